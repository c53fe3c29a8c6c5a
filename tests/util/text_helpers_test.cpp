// Substrings with 0-based positions, blank stripping, character classes, upper
// case and the comma-text split.

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <random>
#include <string>
#include <vector>

#include "tests/support/plain_split.h"
#include "tests/support/test_support.h"
#include "util/myfunc.h"

namespace k482 {
namespace {

using test::U16;
using test::U8;

// Lengths come back as int32_t and count UTF-16 units, not characters, which is the same measure
// the positions in the tests below use.
TEST(TextLen, CountsCodeUnits) {
  EXPECT_EQ(TextLen(u""), 0);
  EXPECT_EQ(TextLen(u"abc"), 3);
  EXPECT_EQ(TextLen(u"部品"), 2);
  EXPECT_EQ(TextLen(u"\U0001F600"), 2);  // outside the basic plane: two units
}

TEST(CharAt, GivesOneCodeUnit) {
  EXPECT_EQ(CharAt(u"abc", 0), u"a");
  EXPECT_EQ(CharAt(u"abc", 2), u"c");
  // U+1F600 is stored as the pair D83D DE00, so position 1 yields a lone low surrogate: a caller
  // stepping through text with CharAt can land inside a pair.
  EXPECT_EQ(CharAt(u"\U0001F600", 1), u"\xDE00");
  // A position at the end, past it or below zero gives an empty text instead of failing.
  EXPECT_EQ(CharAt(u"abc", 3), u"");
  EXPECT_EQ(CharAt(u"abc", -1), u"");
  EXPECT_EQ(CharAt(u"", 0), u"");
}

// The text sought comes first, the text searched second. The result is the 0-based position of the
// first match or -1. An empty text is never found, not even in an empty one, whereas
// std::u16string::find would answer 0.
TEST(FindText, ComparesCodeUnits) {
  const struct {
    const char16_t* sub;
    const char16_t* text;
    int32_t at;
  } cases[] = {
      {u"ab(", u"ab(1)", 0}, {u"ab(", u"ab", -1},   {u"", u"abc", -1},  {u"a", u"", -1},
      {u"", u"", -1},        {u"c", u"abc", 2},     {u"B", u"abc", -1}, {u"bc", u"abcbc", 1},
      {u"品", u"部品", 1},   {u"abcd", u"abc", -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FindText(c.sub, c.text), c.at) << U8(c.sub) << " in " << U8(c.text);
  }
}

TEST(TextFromAndTextMid, ClampPositionsToTheText) {
  EXPECT_EQ(TextFrom(u"abc", 0), u"abc");
  EXPECT_EQ(TextFrom(u"abc", 1), u"bc");
  EXPECT_EQ(TextFrom(u"abc", 3), u"");
  EXPECT_EQ(TextFrom(u"abc", 100), u"");
  EXPECT_EQ(TextFrom(u"abc", -5), u"abc");
  EXPECT_EQ(TextFrom(u"", 0), u"");

  // A negative index moves to 0 without shortening the count: (-1, 2) gives "ab", not "a". A
  // negative count gives nothing. With the INT32_MAX index, adding the count in 32 bits would
  // overflow, so the end has to be clamped another way.
  const struct {
    int32_t index, count;
    const char16_t* result;
  } cases[] = {
      {-1, 2, u"ab"},       {1, 99, u"bc"},      {0, -1, u""}, {3, 1, u""},
      {1, 0, u""},          {0, 3, u"abc"},      {2, 1, u"c"}, {0, INT32_MAX, u"abc"},
      {INT32_MIN, 1, u"a"}, {INT32_MAX, 1, u""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TextMid(u"abc", c.index, c.count), c.result) << c.index << ", " << c.count;
  }
}

// Blanks go wherever they stand, inside the text as well as at its ends: the two letters around a
// space in the first case close up.
TEST(StripBlanks, RemovesControlsSpacesAndIdeographicSpace) {
  const struct {
    const char16_t* text;
    const char16_t* result;
  } cases[] = {
      {u"\u3000Ａ Ｂ\t", u"ＡＢ"},
      {u" \t\r\n\u3000\x01\x1F", u""},
      {u"", u""},
      {u"a b\x7F", u"ab\x7F"},
      // Other spaces are kept: only U+3000 and units up to U+0020 go.
      {u"\u00A0x\u2002", u"\u00A0x\u2002"},
      {u"ボルト M6", u"ボルトM6"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StripBlanks(c.text), c.result) << U8(c.text);
  }
}

// The whole text is compared as a string with the ranges " " to "~" and U+FF61 to U+FF9F, not unit
// by unit. "AB" sorts between the first two bounds and passes; "~~" is longer than "~", so it
// sorts after it and fails. The empty text sorts before " " and fails too.
TEST(IsHalfWidth, ComparesWithTheBoundsInCodeUnitOrder) {
  const struct {
    const char16_t* text;
    bool half;
  } cases[] = {
      {u" ", true},       {u"~", true},   {u"A", true},       {u"\x1F", false},  {u"\x7F", false},
      {u"ｱ", true},       {u"ア", false}, {u"", false},       {u"AB", true},     {u"~~", false},
      {u"ﾟｱ", false},     {u"ｱｲ", true},  {u"\uFF61", true},  {u"\uFF9F", true}, {u"\uFF60", false},
      {u"\uFFA0", false}, {u"Ａ", false}, {u"\u00E9", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsHalfWidth(c.text), c.half) << U8(c.text);
  }
}

// 1 stands for a high surrogate, 2 for a low one and 0 for everything else, including the empty
// text. U+D7FF and U+E000 are the neighbours just outside the surrogate range.
TEST(SurrogateKind, LooksAtTheFirstUnit) {
  EXPECT_EQ(SurrogateKind(u"\xD800"), 1);
  EXPECT_EQ(SurrogateKind(u"\xDBFFx"), 1);
  EXPECT_EQ(SurrogateKind(u"\xDC00"), 2);
  EXPECT_EQ(SurrogateKind(u"\xDFFF"), 2);
  EXPECT_EQ(SurrogateKind(u"\U0001F600"), 1);
  EXPECT_EQ(SurrogateKind(u"a\xD800"), 0);
  EXPECT_EQ(SurrogateKind(u"\xD7FF"), 0);
  EXPECT_EQ(SurrogateKind(u"\xE000"), 0);
  EXPECT_EQ(SurrogateKind(u""), 0);
}

// No single offset serves all letters: U+0430 goes down by 0x20 to U+0410, U+0450 by 0x50 to
// U+0400, and U+00FF goes up to U+0178.
TEST(UpperText, MapsLettersAndKeepsEverythingElse) {
  const struct {
    const char16_t* text;
    const char16_t* upper;
  } cases[] = {
      {u"", u""},
      {u"abcxyz", u"ABCXYZ"},
      {u"Bolt m6-10!", u"BOLT M6-10!"},
      {u"ａｂｚ", u"ＡＢＺ"},  // full-width letters
      {u"ＡＢＣ１２３", u"ＡＢＣ１２３"},
      {u"ボルトｱｲｳ部品ぁ", u"ボルトｱｲｳ部品ぁ"},  // kana keep their size and width
      {u"ﾎﾞﾙﾄ", u"ﾎﾞﾙﾄ"},
      {u"\u00E9\u00E0", u"\u00C9\u00C0"},
      {u"\u00F7\u00DF\u00FF", u"\u00F7\u00DF\u0178"},  // sign and sharp s stay
      {u"\u03B1\u03C9", u"\u0391\u03A9"},              // Greek
      {u"\u0430\u044F", u"\u0410\u042F"},              // Cyrillic
      {u"\u0450\u045F\u0460", u"\u0400\u040F\u0460"},
  };
  for (const auto& c : cases) {
    const std::u16string upper = UpperText(c.text);
    EXPECT_EQ(upper, c.upper) << U8(c.text);
    // The mapping is one unit for one unit, so positions found in the original also hold in the
    // upper-case text. Turning sharp s into "SS" would break this.
    EXPECT_EQ(upper.size(), std::u16string_view(c.text).size()) << U8(c.text);
  }
}

// --- comma-text split -----------------------------------------------------------

std::vector<std::u16string> Split(std::u16string_view text) {
  std::array<std::u16string, 16> fields;
  const int32_t count = SplitFields(text, fields);
  EXPECT_GE(count, 0);
  EXPECT_LE(count, 16);
  // Only the entries that were filled are returned; a negative count is raised to 0 so that the
  // range cannot run backwards.
  return std::vector<std::u16string>(fields.begin(), fields.begin() + std::max(count, 0));
}

TEST(SplitFields, FollowsTheCommaTextRules) {
  using Fields = std::vector<std::u16string>;
  // The text is a std::u16string because the last cases contain a NUL: their explicit lengths keep
  // the units after it, which a plain literal would lose on conversion.
  const struct {
    std::u16string text;
    Fields fields;
  } cases[] = {
      {u"a,b,c", {u"a", u"b", u"c"}},
      {u"Bolt M6,10", {u"Bolt", u"M6", u"10"}},
      {u"a,,b", {u"a", u"", u"b"}},
      {u"a,", {u"a", u""}},
      {u"a, ", {u"a"}},
      {u"", {}},
      {u" \t ", {}},
      {u"\"x,y\",z", {u"x,y", u"z"}},  // two commas, two fields
      {u"\"say \"\"hi\"\"\"", {u"say \"hi\""}},
      {u"\"\"", {u""}},
      {u"\"open, ended", {u"open, ended"}},
      {u"  a  b  ", {u"a", u"b"}},
      {u"a\"b,c", {u"a\"b", u"c"}},  // quotes inside an unquoted field stay
      {u"\"ab\"cd", {u"ab", u"cd"}},
      {u",a", {u"", u"a"}},
      {u",,", {u"", u"", u""}},
      {u"a ,b", {u"a", u"b"}},
      {u"a\t,\tb", {u"a", u"b"}},
      {u"部品,\u3000数量", {u"部品", u"\u3000数量"}},  // U+3000 is no separator
      {std::u16string(u"a\0b,c", 5), {u"a"}},          // a NUL ends the text
      {std::u16string(u"a,\0b", 4), {u"a", u""}},
      {std::u16string(u"\"a\0\"", 4), {u"a"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Split(c.text), c.fields) << U8(c.text);
  }
}

TEST(SplitFields, NeverWritesPastTheSpanAndCountsAllFields) {
  std::array<std::u16string, 5> storage = {u"keep0", u"keep1", u"keep2", u"keep3", u"keep4"};
  // The span covers two of the five entries. All four fields are counted, but only "a" and "b" are
  // stored, so a caller can detect a short span by a count above its size.
  const int32_t count = SplitFields(u"a,b,c,d", std::span(storage).first(2));
  EXPECT_EQ(count, 4);
  EXPECT_EQ(storage[0], u"a");
  EXPECT_EQ(storage[1], u"b");
  EXPECT_EQ(storage[2], u"keep2");
  EXPECT_EQ(storage[3], u"keep3");

  // Entries beyond the field count keep their values.
  EXPECT_EQ(SplitFields(u"x", storage), 1);
  EXPECT_EQ(storage[0], u"x");
  EXPECT_EQ(storage[1], u"b");
  EXPECT_EQ(storage[4], u"keep4");

  // An empty span turns the call into a pure field counter.
  EXPECT_EQ(SplitFields(u"a b c", std::span<std::u16string>()), 3);
}

// Any mix of the characters the rules react to: the split ends, counts the same
// fields whatever the span's size, and stores exactly the first ones.
TEST(SplitFields, AgreesWithItselfOnArbitraryInput) {
  const char16_t alphabet[] = {u'a', u',', u'"', u' ', u'\t', u'\0', u'b', u'\x01'};
  // The fixed seed and plain remainders, with no standard distribution, repeat the same texts on
  // every run.
  std::mt19937 random(482);
  for (int i = 0; i < 5000; ++i) {
    std::u16string text;
    const size_t length = random() % 24;
    for (size_t j = 0; j < length; ++j) text.push_back(alphabet[random() % std::size(alphabet)]);

    // "?" is not in the alphabet, so an entry still holding it was not written.
    std::vector<std::u16string> wide(64, u"?");
    const int32_t count = SplitFields(text, wide);
    ASSERT_GE(count, 0);
    // At most 23 units are drawn, and 23 commas would make 24 empty fields, just as ",," makes
    // three.
    ASSERT_LE(count, 24);
    std::array<std::u16string, 4> narrow;
    narrow.fill(u"untouched");
    ASSERT_EQ(SplitFields(text, std::span(narrow).first(2)), count);
    for (int32_t j = 0; j < std::min(count, 2); ++j) EXPECT_EQ(narrow[j], wide[j]);
    EXPECT_EQ(narrow[2], u"untouched");
    EXPECT_EQ(narrow[3], u"untouched");
    for (size_t j = static_cast<size_t>(count); j < wide.size(); ++j) ASSERT_EQ(wide[j], u"?");
  }
}

// Fields of every length among the units the rules react to: the splitter, which
// passes eight units at a time inside a field, finds the fields of the rules written
// out the plain way.
TEST(SplitFields, AgreesWithThePlainRulesOnFieldsOfAnyLength) {
  // U+0021 is the first unit above the space, and U+3000 is a blank to StripBlanks but no
  // separator here.
  const char16_t stops[] = {u',', u'"', u' ', u'\t', u'\0', u'\x01', u'\x20', u'\x21', u'\u3000'};
  std::mt19937 random(3);
  std::array<std::u16string, 64> fields;
  for (int i = 0; i < 20000; ++i) {
    std::u16string text;
    for (auto pieces = random() % 10; pieces > 0; --pieces) {
      // Runs of 0 to 19 units hold none, one or two whole blocks of eight plus a remainder. Mixing
      // an ASCII letter with a kanji exercises both small and large unit values, and a run of 0
      // puts two stops side by side.
      for (auto n = random() % 20; n > 0; --n) text += random() % 2 == 0 ? u'x' : u'部';
      text += stops[random() % std::size(stops)];
    }
    const std::vector<std::u16string> expected = test::PlainSplit(text);
    ASSERT_EQ(SplitFields(text, fields), static_cast<int32_t>(expected.size())) << U8(text);
    // The array is reused between rounds, so entries past the expected count may still hold fields
    // of earlier texts and are not compared.
    for (size_t k = 0; k < expected.size() && k < fields.size(); ++k) {
      ASSERT_EQ(fields[k], expected[k]) << U8(text) << " field " << k;
    }
  }
}

}  // namespace
}  // namespace k482
