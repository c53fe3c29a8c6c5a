// UTF-8 to UTF-16 and back: a table of cases, and a random differential against
// plain decoders written here from the rules of the Unicode standard (its table of
// well-formed byte sequences; one U+FFFD for each maximal invalid subpart, and for
// each lone surrogate). The inputs mix ASCII runs of every length with other
// sequences, so that the conversions' runs of ASCII taken many units at a time start
// and end at every place.

#include "platform/unicode.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace k482 {
namespace {

std::string Hex(std::string_view bytes) {
  std::string out;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    out += "0123456789ABCDEF"[byte >> 4];
    out += "0123456789ABCDEF"[byte & 15];
    out += ' ';
  }
  return out;
}

// --- the plain conversions ---------------------------------------------------------

// The well-formed sequences: the range of each byte, for each kind of lead byte.
struct Form {
  unsigned char low[4], high[4];
  int length;
};
constexpr Form kForms[] = {
    {{0x00}, {0x7F}, 1},
    {{0xC2, 0x80}, {0xDF, 0xBF}, 2},
    {{0xE0, 0xA0, 0x80}, {0xE0, 0xBF, 0xBF}, 3},
    {{0xE1, 0x80, 0x80}, {0xEC, 0xBF, 0xBF}, 3},
    {{0xED, 0x80, 0x80}, {0xED, 0x9F, 0xBF}, 3},
    {{0xEE, 0x80, 0x80}, {0xEF, 0xBF, 0xBF}, 3},
    {{0xF0, 0x90, 0x80, 0x80}, {0xF0, 0xBF, 0xBF, 0xBF}, 4},
    {{0xF1, 0x80, 0x80, 0x80}, {0xF3, 0xBF, 0xBF, 0xBF}, 4},
    {{0xF4, 0x80, 0x80, 0x80}, {0xF4, 0x8F, 0xBF, 0xBF}, 4},
};

void PutCodePoint(char32_t cp, std::u16string& out) {
  if (cp < 0x10000) {
    out += static_cast<char16_t>(cp);
  } else {
    out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
    out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
  }
}

std::u16string PlainUtf8ToUtf16(std::string_view bytes) {
  std::u16string out;
  for (size_t i = 0; i < bytes.size();) {
    const auto byteAt = [&](size_t k) { return static_cast<unsigned char>(bytes[i + k]); };
    const Form* form = nullptr;
    for (const Form& f : kForms) {
      if (byteAt(0) >= f.low[0] && byteAt(0) <= f.high[0]) form = &f;
    }
    // The bytes that begin a well-formed sequence: all of it, or a maximal subpart.
    size_t matched = 1;
    while (form != nullptr && matched < static_cast<size_t>(form->length) &&
           i + matched < bytes.size() && byteAt(matched) >= form->low[matched] &&
           byteAt(matched) <= form->high[matched]) {
      ++matched;
    }
    if (form == nullptr || matched < static_cast<size_t>(form->length)) {
      out += u'\uFFFD';
    } else {
      const unsigned char leadBits[] = {0x7F, 0x1F, 0x0F, 0x07};
      char32_t cp = byteAt(0) & leadBits[matched - 1];
      for (size_t k = 1; k < matched; ++k) cp = (cp << 6) | (byteAt(k) & 0x3F);
      PutCodePoint(cp, out);
    }
    i += matched;
  }
  return out;
}

std::string PlainUtf16ToUtf8(std::u16string_view units) {
  std::string out;
  for (size_t i = 0; i < units.size(); ++i) {
    char32_t cp = units[i];
    const bool high = cp >= 0xD800 && cp <= 0xDBFF;
    if (high && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (units[++i] - 0xDC00);
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;
    }
    // The bytes after the lead: six bits each, from the top.
    const int tail = cp < 0x80 ? 0 : cp < 0x800 ? 1 : cp < 0x10000 ? 2 : 3;
    const unsigned char leadMark[] = {0x00, 0xC0, 0xE0, 0xF0};
    out += static_cast<char>(leadMark[tail] | (cp >> (6 * tail)));
    for (int k = tail - 1; k >= 0; --k) out += static_cast<char>(0x80 | ((cp >> (6 * k)) & 0x3F));
  }
  return out;
}

// --- cases ---------------------------------------------------------------------------

TEST(Utf8ToUtf16, DecodesWellFormedSequencesAndReplacesEachMaximalInvalidSubpart) {
  const struct {
    std::string bytes;
    std::u16string units;
  } cases[] = {
      {"", u""},
      {"abc", u"abc"},
      {"0123456789abcdef0123456789abcdef!", u"0123456789abcdef0123456789abcdef!"},
      {"\xC3\xA9\xE9\x83\xA8\xE5\x93\x81", u"é部品"},
      {"\xF0\x9F\x98\x80", u"\U0001F600"},  // a pair of surrogates
      {"\xEF\xBF\xBF\xF4\x8F\xBF\xBF", u"\uFFFF\U0010FFFF"},
      {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
      {"\x80", u"\uFFFD"},
      {"\xC0\xAF", u"\uFFFD\uFFFD"},                      // overlong: no lead byte
      {"\xE0\x80\x80", u"\uFFFD\uFFFD\uFFFD"},            // overlong: E0 wants A0..BF next
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},            // a surrogate
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
      {"\xF5\x80", u"\uFFFD\uFFFD"},
      {"\xE3\x81", u"\uFFFD"},  // cut off at the end: one subpart
      {"\xE3\x81"
       "a",
       u"\uFFFDa"},
      {"\xF0\x9F\x98"
       "x",
       u"\uFFFDx"},
      {"\xFF\xFE", u"\uFFFD\uFFFD"},
      // The example of the Unicode standard's chapter 3 (U+FFFD for maximal subparts).
      {"\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64",
       u"a\uFFFD\uFFFD\uFFFDb\uFFFDc\uFFFD\uFFFDd"},
      // Sequences across the sixteen-byte steps.
      {"aaaaaaaaaaaaaaa\xE3\x81\x82"
       "bbbbbbbbbbbbbbbbbbb",
       u"aaaaaaaaaaaaaaaあbbbbbbbbbbbbbbbbbbb"},
      {"aaaaaaaaaaaaaaaa\xE3\x81", u"aaaaaaaaaaaaaaaa\uFFFD"},
      {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\xC3", u"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\uFFFD"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8ToUtf16(c.bytes), c.units) << Hex(c.bytes);
    EXPECT_EQ(PlainUtf8ToUtf16(c.bytes), c.units) << Hex(c.bytes);
  }
}

TEST(Utf16ToUtf8, EncodesCodePointsAndReplacesLoneSurrogates) {
  const struct {
    std::u16string units;
    std::string bytes;
  } cases[] = {
      {u"", ""},
      {u"abc", "abc"},
      {u"é部品", "\xC3\xA9\xE9\x83\xA8\xE5\x93\x81"},
      {u"\U0001F600", "\xF0\x9F\x98\x80"},
      {u"\u07FF\u0800\uFFFF", "\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF"},
      {u"\xD800", "\xEF\xBF\xBD"},  // a lone high surrogate
      {u"\xDC00"
       "a",
       "\xEF\xBF\xBD"
       "a"},
      {u"\xD83D\xD83D\xDE00", "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
      {u"abcdefg\U0001F600", "abcdefg\xF0\x9F\x98\x80"},  // a pair across the eight-unit step
      {u"abcdefgh\xD800", "abcdefgh\xEF\xBF\xBD"},
      {u"0123456789abcdef\u3000", "0123456789abcdef\xE3\x80\x80"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Hex(Utf16ToUtf8(c.units)), Hex(c.bytes));
    EXPECT_EQ(Hex(PlainUtf16ToUtf8(c.units)), Hex(c.bytes));
  }
}

// --- random differential ------------------------------------------------------------

class Mixer {
 public:
  explicit Mixer(uint32_t seed) : rng_(seed) {}
  uint32_t Below(uint32_t n) { return static_cast<uint32_t>(rng_() % n); }

  // Bytes: runs of ASCII, well-formed sequences of every length, and broken ones.
  std::string Bytes() {
    std::string out;
    for (uint32_t pieces = Below(12); pieces > 0; --pieces) {
      switch (Below(6)) {
        case 0:
        case 1:
          for (uint32_t n = Below(40); n > 0; --n) out += static_cast<char>(0x20 + Below(0x5F));
          break;
        case 2: {
          const Form& form = kForms[1 + Below(std::size(kForms) - 1)];
          for (int k = 0; k < form.length; ++k) {
            out += static_cast<char>(form.low[k] + Below(form.high[k] - form.low[k] + 1u));
          }
          break;
        }
        case 3: {
          // A well-formed sequence cut short, or with one byte out of its range.
          const Form& form = kForms[1 + Below(std::size(kForms) - 1)];
          const auto cut = static_cast<int>(1 + Below(static_cast<uint32_t>(form.length) - 1));
          for (int k = 0; k < cut; ++k) out += static_cast<char>(form.low[k]);
          if (Below(2) == 0) out += static_cast<char>(Below(2) == 0 ? 0x41 : 0xC0);
          break;
        }
        default:
          for (uint32_t n = 1 + Below(4); n > 0; --n) out += static_cast<char>(0x80 + Below(0x80));
          break;
      }
    }
    return out;
  }

  // Units: runs of ASCII, other units of the basic plane, pairs and lone surrogates.
  std::u16string Units() {
    std::u16string out;
    for (uint32_t pieces = Below(12); pieces > 0; --pieces) {
      switch (Below(5)) {
        case 0:
        case 1:
          for (uint32_t n = Below(30); n > 0; --n) out += static_cast<char16_t>(Below(0x80));
          break;
        case 2:
          out += static_cast<char16_t>(0x80 + Below(0xD800 - 0x80));
          break;
        case 3:
          out += static_cast<char16_t>(0xD800 + Below(0x400));
          out += static_cast<char16_t>(0xDC00 + Below(0x400));
          break;
        default:
          out += static_cast<char16_t>(0xD800 + Below(0x800));  // either half alone
          break;
      }
    }
    return out;
  }

 private:
  std::mt19937 rng_;
};

TEST(Utf8ToUtf16, AgreesWithThePlainDecoderOnMixedInput) {
  Mixer mix(8);
  std::u16string reused = u"left over from a longer text than any of these";
  for (int i = 0; i < 20000; ++i) {
    const std::string bytes = mix.Bytes();
    const std::u16string expected = PlainUtf8ToUtf16(bytes);
    ASSERT_EQ(Utf8ToUtf16(bytes), expected) << i;
    Utf8ToUtf16(bytes, reused);
    ASSERT_EQ(reused, expected) << i;
  }
}

TEST(Utf16ToUtf8, AgreesWithThePlainEncoderOnMixedInput) {
  Mixer mix(16);
  for (int i = 0; i < 20000; ++i) {
    const std::u16string units = mix.Units();
    const std::string expected = PlainUtf16ToUtf8(units);
    ASSERT_EQ(Utf16ToUtf8(units), expected) << i;
    std::string appended = "x";
    AppendUtf8(units, appended);
    ASSERT_EQ(appended, "x" + expected) << i;
    // Into room of exactly kUtf8PerUnit bytes a unit (the sanitizers' build would see
    // a write past it).
    std::vector<char> room(kUtf8PerUnit * units.size());
    const char* const end = EncodeUtf8(units, room.data());
    ASSERT_EQ(std::string(static_cast<const char*>(room.data()), end), expected) << i;
  }
}

}  // namespace
}  // namespace k482
