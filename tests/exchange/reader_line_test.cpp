// Cutting exchange-file lines into fields and choosing the row that takes a line.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "exchange/draw_data.h"
#include "exchange/fields.h"
#include "tests/exchange/access.h"
#include "tests/exchange/reader_feed.h"
#include "tests/support/test_support.h"
#include "util/myfunc.h"

namespace k482 {
namespace {

using test::Feed;
using test::U16;
using A = TDrawDataTestAccess;

// The text string of the one text that the line stores.
std::u16string TextOf(std::u16string_view line) {
  TDrawData d;
  Feed(d, line);
  EXPECT_EQ(d.EntTextN, 1) << test::U8(line);
  return d.EntTextN == 1 ? d.EntText[0].st : u"<none>";
}

// A field past the last one reads as empty (and as 0), never as what an earlier,
// longer line held there.
TEST(ReaderTokenizer, AFieldPastTheLastIsEmpty) {
  TLineFields f;
  const std::u16string longer = u"ch 1 2 3 4 \"text\r\npt 5 6\r\n";
  const char16_t* end = longer.data() + longer.size();
  const char16_t* lineEnd = f.Cut(longer.data(), end);
  ASSERT_EQ(f.n(), 6);
  f.Cut(lineEnd + 2, end);
  ASSERT_EQ(f.n(), 3);
  EXPECT_EQ(f[2], u"6");
  EXPECT_EQ(f[3], u"");
  EXPECT_EQ(f[5], u"");
  EXPECT_EQ(f.F(4), 0.0);
  EXPECT_EQ(f.I(3), 0);
}

// The line rules written out the plain way, one unit at a time: the fields of the
// line that starts the text.
std::vector<std::u16string> PlainFields(std::u16string_view text) {
  std::vector<std::u16string> fields(1);
  size_t i = 0;
  for (; i < text.size() && text[i] != u'\r' && text[i] != u'\n' && text[i] != 0; ++i) {
    const char16_t c = text[i];
    if (c == u' ' || c == u'\t') {
      if (fields.back().empty()) continue;
      if (fields.size() == TLineFields::kMaxFields) break;
      fields.emplace_back();
    } else if (c == u'"' || c == u'=') {
      if (c == u'=') fields.back() += c;
      for (++i; i < text.size() && text[i] != u'\r' && text[i] != u'\n' && text[i] != 0; ++i) {
        if (text[i] >= u' ') fields.back() += text[i];
      }
      break;
    } else if (c > u' ') {
      fields.back() += c;
    }
  }
  return fields;
}

// The cutter, which takes runs of units at a time and joins only fields that a
// dropped unit splits, cuts random lines as the plain rules do.
TEST(ReaderTokenizer, CutsRandomLinesAsThePlainRules) {
  const std::u16string alphabet = u"  \t\x01\x7F\"=ci1.-9\u3042\uFF21\xA0\u3000\r\n";
  uint64_t state = 7;
  const auto next = [&] {
    state = state * 6364136223846793005u + 1442695040888963407u;
    return static_cast<size_t>(state >> 33);
  };
  TLineFields f;
  for (int round = 0; round < 20000; ++round) {
    std::u16string text;
    const size_t length = next() % (round % 100 == 0 ? 1200 : 40);
    for (size_t k = 0; k < length; ++k) {
      text += next() % 2 == 0 ? u'7' : alphabet[next() % alphabet.size()];
    }
    const std::vector<std::u16string> want = PlainFields(text);
    f.Cut(text.data(), text.data() + text.size());
    ASSERT_EQ(static_cast<size_t>(f.n()), want.size()) << test::U8(text);
    for (int32_t k = 0; k < f.n(); ++k) ASSERT_EQ(f[k], want[k]) << test::U8(text);
  }
}

TEST(ReaderTokenizer, QuoteMarkAndEqualsSignStopSplitting) {
  struct Case {
    const char* line;
    const char* text;
  };
  const Case cases[] = {
      {"ch 10 20 5 0 \"X Y\"Z", "X Y\"Z"},  // the first quote mark is dropped
      {"ch 0 0 1 0 \" \"word", " \"word"},  // blank and quote mark kept after it
      {"ch 0 0 1 0 a=b c", "a=b c"},        // the equals sign is kept
      {"ch 0 0 1 0 ab cd", "ab"},           // no quote: the sixth field only
      {"ch 0 0 1 0 \"a\tb\x01"
       "c",
       "abc"},                                  // control characters dropped, tab too
      {"ch 0 0 1 0 部品　表", "部品　表"},      // U+3000 is no separator
      {"ch 0 0 1 0 ｱｲ ｳ", "ｱｲ"},                // half-width katakana is half-width
      {"ch 0 0 1 0 \"", ""},                    // empty text
      {"ch 0 0 1 0 ", ""},                      // a trailing blank opens field 5
      {"  ch\t0  0\t\t1 0  \"x", "x"},          // leading blanks, runs, tabs
      {"ch 0 0 1 0 \"𠮷野家 𠮷", "𠮷野家 𠮷"},  // surrogate pairs
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(TextOf(U16(c.line)), U16(c.text));
  }
}

TEST(ReaderTokenizer, FieldCountCountsATrailingBlank) {
  TDrawData d;
  Feed(d, u"ci 1 2 3\nci 1 2 3 \n ci  1   2 3\nci\t4\t5\t6");
  ASSERT_EQ(d.EntCircN, 3);  // the one with five fields is no circle
  EXPECT_EQ(d.EntCirc[1].cx, 1.0);
  EXPECT_EQ(d.EntCirc[2].cr, 6.0);
  EXPECT_EQ(d.EntN, 3);
}

TEST(ReaderTokenizer, EmptyAndBlankLinesChangeNothing) {
  TDrawData d;
  Feed(d, u"pl");
  Feed(d, u"\n   \n\t\t\n\x01\x02");
  EXPECT_EQ(d.EntN, 0);
  EXPECT_EQ(A::CrvNo(d), 1);
  EXPECT_TRUE(A::CrvFl(d));
}

TEST(ReaderTokenizer, LinesWithMoreThan400FieldsAreCut) {
  // hrgb with 499 values: only 356 fit the table; the rest of the line is dropped.
  std::u16string line = u"hrgb";
  for (int k = 1; k < 500; ++k) {
    line.push_back(u' ');
    line.push_back(static_cast<char16_t>(u'0' + k % 10));
  }
  TDrawData d;
  d.RGB[356] = -1;
  Feed(d, line);
  EXPECT_EQ(d.RGB[1], 1);
  EXPECT_EQ(d.RGB[10], 0);
  EXPECT_EQ(d.RGB[356], 6);

  // A solid with 600 fields is still read from its first four points.
  std::u16string solid = u"sl 0 0 5 0 5 5 0 5";
  for (int k = 0; k < 600; ++k) solid += u" 9";
  Feed(d, solid);
  ASSERT_EQ(d.EntSld4N, 1);
  EXPECT_EQ(d.EntSld4[0].y4, 5.0);

  // The 400th field stays; an equals sign beyond it cannot glue more fields on.
  std::u16string long4 = u"BL 1 2 name";
  for (int k = 4; k < 400; ++k) long4 += u" x";
  long4 += u" y=z tail";
  Feed(d, long4);
  ASSERT_EQ(d.EntBlkN, 1);
  EXPECT_EQ(d.EntBlk[0].nam, u"name");
}

// Numbers are read with exactly TextToFloat's result, to the last bit, whatever
// their form.
TEST(ReaderNumbers, SameBitsAsTextToFloat) {
  std::vector<std::string> texts = {
      "0",
      "-0",
      "+0",
      "0.1",
      "0.3",
      "-0.7",
      "5.",
      ".5",
      ".",
      "-",
      "+",
      "1e3",
      "1E-5",
      "-1.5e3",
      "123456789012345",
      "1234.56789012346",
      "0.000123",
      "9999999999999999999",
      "99999999999999999999",
      "18446744073709551615",
      "0.1234567890123456789",
      "000000000000000000000012.5",
      "1,5",
      "0x10",
      "$10",
      "INF",
      "1e400",
      "4.9406564584124654e-324",
      "2.2250738585072011e-308",
      "1.7976931348623157e308",
  };
  // Coordinates of every length that the host writes, and some longer ones.
  uint64_t state = 12345;
  for (int k = 0; k < 3000; ++k) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    const int digits = 1 + static_cast<int>((state >> 33) % 19);
    const int point = static_cast<int>((state >> 40) % (digits + 1));
    std::string text = (state >> 60) % 2 == 0 ? "" : "-";
    uint64_t bits = state;
    for (int i = 0; i < digits; ++i) {
      if (i == point && point > 0) text += '.';
      text += static_cast<char>('0' + bits % 10);
      bits = bits / 10 ^ (bits << 7);
    }
    texts.push_back(text);
  }
  for (const std::string& text : texts) {
    TDrawData d;
    Feed(d, U16("ci " + text + " 0 0"));
    ASSERT_EQ(d.EntCircN, 1) << text;
    const double expected = TextToFloat(U16(text));
    EXPECT_EQ(std::memcmp(&d.EntCirc[0].cx, &expected, sizeof expected), 0)
        << text << ": " << d.EntCirc[0].cx << " vs " << expected;
  }
}

// Lines that no keyword row takes and that have four fields become line entities,
// whatever their first field holds.
TEST(ReaderDispatch, FourFieldLinesFallThroughToALine) {
  struct Case {
    const char* line;
    double x1, y1, x2, y2;
  };
  const Case cases[] = {
      {"5 6 7 8", 5, 6, 7, 8},
      {"abc 1 2 3", 0, 1, 2, 3},
      {"hcw 1 2 3", 0, 1, 2, 3},   // needs 11 fields
      {"hs 1 2 3", 0, 1, 2, 3},    // needs 17
      {"hn 1 2 3", 0, 1, 2, 3},    // needs 5
      {"hrgb 1 2 3", 0, 1, 2, 3},  // needs 9
      {"ch 1 2 3", 0, 1, 2, 3},    // a text needs 6
      {"pt 1 2 3", 0, 1, 2, 3},    // a point 3, a mark 6
      {"sl 1 2 3", 0, 1, 2, 3},    // solids 5, 7 or 9 and more
      {"sc 1 2 3", 0, 1, 2, 3},    // 9 and more
      {"-1.5 1e2 .5 x", -1.5, 100, 0.5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    TDrawData d;
    Feed(d, U16(c.line));
    ASSERT_EQ(d.EntLineN, 1);
    ASSERT_EQ(d.EntN, 1);
    EXPECT_EQ(d.EntLine[0].x1, c.x1);
    EXPECT_EQ(d.EntLine[0].y1, c.y1);
    EXPECT_EQ(d.EntLine[0].x2, c.x2);
    EXPECT_EQ(d.EntLine[0].y2, c.y2);
  }
}

// Rows that take a line whatever its field count, or with the count it has here,
// keep a four-field line from becoming a line entity.
TEST(ReaderDispatch, KeywordRowsTakeTheirLinesFirst) {
  struct Case {
    const char* line;
    bool (*taken)(TDrawData&);
  };
  const Case cases[] = {
      {"xfile=a b c d", [](TDrawData& d) { return d.ZumenFile == u"=a b c d"; }},
      {"hzs 10 20 30", [](TDrawData& d) { return d.ZumenXsize == 10 && d.ZumenYsize == 20; }},
      {"bz 1 2 3", [](TDrawData& d) { return d.Zusun; }},
      {"lgn 1 2 3", [](TDrawData& d) { return d.LGrpName[0] == u" 1 2 3"; }},
      {"lg1 2 3 4", [](TDrawData& d) { return d.LGrpStat[1] == 2; }},
      {"lc 1 2 3", [](TDrawData& d) { return A::Col(d) == 0; }},
      {"cn$ 1 2 3", [](TDrawData& d) { return A::Font(d).empty(); }},
      {"cc2 1 2 3", [](TDrawData& d) { return A::Mbs(d) == 2; }},
      {"z2 1 2 3", [](TDrawData& d) { return A::Attr(d) == 2; }},
      {"pn3 1 2 3", [](TDrawData& d) { return A::PtCol(d) == 3; }},
      {"pl 1 2 3", [](TDrawData& d) { return A::CrvNo(d) == 1; }},
      {"msg 1 2 3", [](TDrawData& d) { return A::DimFl(d); }},
      {"# 1 2 3", [](TDrawData&) { return true; }},
      {"hp4 1 2 3", [](TDrawData& d) { return d.IPoints[4].flg; }},
      {"hp 1 2 3", [](TDrawData& d) { return d.IPointN == 0; }},  // number 0: dropped
      {"hhp4 1 2 3", [](TDrawData& d) { return A::IPNo(d) == 4; }},
      {"ci 1 2 3", [](TDrawData& d) { return d.EntCircN == 1; }},
      {"BL 1 2 3", [](TDrawData& d) { return d.EntBlkN == 1; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    TDrawData d;
    Feed(d, U16(c.line));
    EXPECT_EQ(d.EntLineN, 0);
    EXPECT_TRUE(c.taken(d));
  }
}

TEST(ReaderDispatch, KeywordsAreCaseSensitiveAndNoRowMeansIgnored) {
  TDrawData d;
  Feed(d,
       u"CI 1 2 3 4 5 6 7\nbl 1 2 3 4 5\nHK 5\nci 1 2 3 4 5\npt 1 2 3 4\nsl 1 2 3 4 5\n"
       u"unknown\nxyz 1 2 3 4 5");
  EXPECT_EQ(d.EntN, 0);
  EXPECT_EQ(d.Jikukaku, 0.0);
}

}  // namespace
}  // namespace k482
