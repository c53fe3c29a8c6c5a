// Header, layer, attribute, mode and indicated-point lines of the exchange file.

#include <gtest/gtest.h>

#include <string>

#include "exchange/draw_data.h"
#include "tests/exchange/access.h"
#include "tests/exchange/reader_feed.h"
#include "tests/support/test_support.h"

namespace k482 {
namespace {

using test::Feed;
using test::U16;
using A = TDrawDataTestAccess;

TEST(ReaderHeader, HeaderValues) {
  TDrawData d;
  // One value per slot, each different where a list is read, so a value landing one index off
  // shows up. Group scales fill indexes 0 to 15, while text types and colours start at 1.
  Feed(d, U16("file=C:\\図面\\a b.cad\n"
              "hk 12.5\n"
              "hs 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16\n"
              "hzs 420 297 7\n"
              "hcw 1 2 3 4 5 6 7 8 9 10\n"
              "hch 11 12 13 14 15 16 17 18 19 20\n"
              "hcd 0.1 0.2 0.3 0.4 0.5 0.6 0.7 0.8 0.9 1.0\n"
              "hcc 1 2 3 4 5 6 7 8 9 $A\n"
              "bz\n"
              "hn -1 -2 3 4\n"
              "hrgb 1 2 3 4 5 6 7 $FF0000\n"));
  EXPECT_EQ(d.ZumenFile, U16("C:\\図面\\a b.cad"));
  EXPECT_EQ(d.Jikukaku, 12.5);
  for (int g = 0; g < 16; ++g) EXPECT_EQ(d.LGrpScale[g], g + 1.0);
  EXPECT_EQ(d.ZumenXsize, 420.0);
  EXPECT_EQ(d.ZumenYsize, 297.0);
  for (int k = 1; k <= 10; ++k) {
    EXPECT_EQ(d.Mojisyu[k].w, k);
    EXPECT_EQ(d.Mojisyu[k].h, 10.0 + k);
    // The exact compare holds because k / 10.0 and a correctly rounded reading of the decimal text
    // give the same double; a reader that lost the last bit would fail here.
    EXPECT_EQ(d.Mojisyu[k].d, k / 10.0);
    // The tenth field is written $A, so the last pass also checks that a dollar sign marks a
    // hexadecimal number.
    EXPECT_EQ(d.Mojisyu[k].col, k);
  }
  EXPECT_TRUE(d.Zusun);
  EXPECT_EQ(d.AreaX1, -1.0);
  EXPECT_EQ(d.AreaY1, -2.0);
  EXPECT_EQ(d.AreaX2, 3.0);
  EXPECT_EQ(d.AreaY2, 4.0);
  EXPECT_EQ(d.RGB[7], 7);
  EXPECT_EQ(d.RGB[8], 0xFF0000);
  // Eight values fill slots 1 to 8; slot 9 must stay as it was.
  EXPECT_EQ(d.RGB[9], 0);
  // None of them touches the working attributes or the modes.
  EXPECT_EQ(A::Col(d), 1);
  EXPECT_TRUE(A::FlgCol(d));
  EXPECT_EQ(d.EntN, 0);
}

// Each line lacks at least one value, such as 15 scales where 16 are needed. A short line is
// dropped whole: the values it does have are not stored either.
TEST(ReaderHeader, ShortHeaderLinesChangeNothing) {
  TDrawData d;
  // 42 is neither the 1 that the line carries nor a cleared slot, so both a partial store and a
  // reset would show.
  d.RGB[1] = 42;
  Feed(d,
       u"hk\nhs 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2\nhzs 5\nhch 1 2 3 4 5 6 7 8 9\n"
       u"hn 1 2\nhrgb 1 2 3 4 5 6 7");
  EXPECT_EQ(d.Jikukaku, 0.0);
  for (const double scale : d.LGrpScale) EXPECT_EQ(scale, 1.0);
  EXPECT_EQ(d.ZumenXsize, 1189.0);
  EXPECT_EQ(d.Mojisyu[1].h, 3.0);
  EXPECT_EQ(d.AreaX1, 0.0);
  EXPECT_EQ(d.RGB[1], 42);
  EXPECT_EQ(d.EntN, 0);
}

TEST(ReaderLayers, GroupAndLayerDigits) {
  struct Case {
    const char* line;
    int32_t group;
    int32_t stateIndex;  // -1: no state value
    int32_t state;
  };
  // One hexadecimal digit of either case names the group, and further characters up to the blank
  // are passed over: lg12 5 gives group 1 state 5. A missing or invalid digit means group 0. The
  // state is a separate field, so without it no state is written.
  const Case cases[] = {
      {"lgA 3", 10, 10, 3}, {"lga 3", 10, 10, 3}, {"lgF", 15, -1, 0},    {"lgG 4", 0, 0, 4},
      {"lg", 0, -1, 0},     {"lg12 5", 1, 1, 5},  {"lg7 $1F", 7, 7, 31}, {"lg7 x", 7, 7, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    TDrawData d;
    // No case expects 9, so the cases that end in group 0 prove that the line set it.
    A::LGrp(d) = 9;
    Feed(d, U16(c.line));
    EXPECT_EQ(A::LGrp(d), c.group);
    EXPECT_EQ(d.CurLGrp, c.group);
    for (int g = 0; g < 16; ++g) {
      EXPECT_EQ(d.LGrpStat[g], g == c.stateIndex ? c.state : 0) << g;
    }
  }
}

TEST(ReaderLayers, FirstOccurrenceAndLayerState) {
  TDrawData d;
  // The Cur values keep the first lg and ly line, the working values follow the latest. A layer's
  // state goes to the group working at that moment: ly5 2 under group 3 lands at 3 * 16 + 5 = 53,
  // lyC 9 under group 4 at 4 * 16 + 12 = 76.
  Feed(d, u"lg3\nly5 2\nlg4 1\nly6\nlyC 9");
  EXPECT_EQ(d.CurLGrp, 3);
  EXPECT_EQ(A::LGrp(d), 4);
  EXPECT_EQ(d.CurLay, 5);
  EXPECT_EQ(A::Lay(d), 12);
  EXPECT_EQ(d.LayStat[3 * 16 + 5], 2);
  EXPECT_EQ(d.LayStat[4 * 16 + 12], 9);
  // These flags are true until the first such line has set its Cur value; if they stayed up, later
  // lines would overwrite it.
  EXPECT_FALSE(A::FlgLGrp(d));
  EXPECT_FALSE(A::FlgLay(d));
}

TEST(ReaderLayers, Names) {
  TDrawData d;
  // After a quote mark the name is taken as it stands, double blanks included. Without one it is
  // put together from blank-separated fields, so a run of blanks shrinks to one.
  Feed(d, U16("lg2\nlgn\"機械 部品  A\nly5\nlyn  配管   系統 \nly6\nlynX\n"));
  EXPECT_EQ(d.LGrpName[2], U16("機械 部品  A"));
  EXPECT_EQ(d.LayName[2 * 16 + 5], U16(" 配管 系統 "));  // trailing blank: empty field
  EXPECT_EQ(d.LayName[2 * 16 + 6], u"X");
}

TEST(ReaderLayers, OutOfRangeWorkingLayersNeverWriteOutsideTheTables) {
  // Checking the combined index would not be enough. Group 0 with layer 16 gives 16, which is
  // layer 0 of group 1, and group 3 with layer -2 gives 46, which is layer 14 of group 2. Group
  // and layer must each be in range.
  for (const auto& [group, layer] : {std::pair{16, 0}, {-1, 0}, {0, 16}, {3, -2}, {99, 99}}) {
    SCOPED_TRACE(testing::Message() << group << "/" << layer);
    TDrawData d;
    A::LGrp(d) = group;
    A::Lay(d) = layer;
    Feed(d, u"lgn name\nlyn name\nly2 7");
    const bool groupOk = group >= 0 && group < 16;
    for (int g = 0; g < 16; ++g) EXPECT_EQ(d.LGrpName[g].empty(), !(groupOk && g == group));
    for (const auto& name : d.LayName) EXPECT_TRUE(name.empty());
    EXPECT_EQ(A::Lay(d), 2);
    // The state of layer 2 lands in the working group's row when the group fits.
    int stored = 0;
    // The sum over the whole table also catches a state written to a wrong cell, which looking at
    // the expected cell alone would miss.
    for (const int32_t state : d.LayStat) stored += state;
    EXPECT_EQ(stored, groupOk ? 7 : 0);
    if (groupOk) {
      EXPECT_EQ(d.LayStat[group * 16 + 2], 7);
    }
  }
}

TEST(ReaderAttributes, ColourLineTypeWidthAndFirstOccurrence) {
  TDrawData d;
  Feed(d, u"lc10 255\nlt3\nlw4\nlc5 7\nlt$A\nlw-1\n");
  EXPECT_EQ(d.CurCol, 10);
  EXPECT_EQ(A::Col(d), 5);
  EXPECT_EQ(A::SlCol(d), 255);  // only colour 10 takes the value
  EXPECT_EQ(d.CurLtp, 3);
  EXPECT_EQ(A::Ltp(d), 10);
  EXPECT_EQ(d.CurWid, 4);
  EXPECT_EQ(A::Wid(d), -1);
  // An lw line raises WidF; the second model reads none and keeps it false.
  EXPECT_TRUE(d.WidF);

  TDrawData e;
  Feed(e, u"lc10\nlcx\n");
  EXPECT_EQ(A::SlCol(e), 0);
  EXPECT_EQ(A::Col(e), 0);
  EXPECT_EQ(e.CurCol, 10);
  EXPECT_FALSE(e.WidF);
}

TEST(ReaderAttributes, TextTypeAndFreeSize) {
  TDrawData d;
  // The cn3 between the two type-0 lines must not clear the free size, since the last cn0 falls
  // back on it.
  Feed(d, u"cn0 3 4 0.5 2\ncn3\ncn0\n");
  EXPECT_EQ(d.CurMjs, 0);
  EXPECT_EQ(d.CurMjsW, 3.0);
  EXPECT_EQ(d.CurMjsH, 4.0);
  EXPECT_EQ(d.CurMjsD, 0.5);
  EXPECT_EQ(d.CurMjsC, 2);
  EXPECT_EQ(A::Mjs(d), 0);
  EXPECT_EQ(A::MjsW(d), 3.0);  // a type-0 line without sizes keeps the free size
  EXPECT_EQ(A::MjsC(d), 2);

  TDrawData e;
  Feed(e, u"cn2 9 9 9 9\ncn0 1 1 1\ncn0 5 6 7 8\n");
  EXPECT_EQ(e.CurMjs, 2);
  // CurMjsW belongs to the first cn line. The later cn0 5 6 7 8 changes the working size only, so
  // 2.0 stays.
  EXPECT_EQ(e.CurMjsW, 2.0);  // sizes of a non-zero type are not taken
  EXPECT_EQ(A::Mjs(e), 0);
  EXPECT_EQ(A::MjsW(e), 5.0);
  EXPECT_EQ(A::MjsH(e), 6.0);
  EXPECT_EQ(A::MjsD(e), 7.0);
  EXPECT_EQ(A::MjsC(e), 8);
}

TEST(ReaderAttributes, FontLines) {
  TDrawData d;
  Feed(d, U16("cn\"$ＭＳ 明朝\ncn$Arial Bold\n"));
  EXPECT_EQ(d.CurFont, U16("ＭＳ 明朝"));
  EXPECT_EQ(A::Font(d), u"Arial");  // without the quote mark the name ends at a blank
  // The flag is still up, so a numbered cn line after these would count as the first and set
  // CurMjs.
  EXPECT_TRUE(A::FlgMjs(d));        // a font line is no text-type line
}

TEST(ReaderAttributes, CcValues) {
  struct Case {
    const char* line;
    int32_t mbs;
  };
  // One decimal digit from 1 to 8 is taken, so cc12 reads as 1; the other forms give 0. Starting
  // from 4 shows that such a line resets the value instead of leaving it.
  const Case cases[] = {{"cc5", 5},  {"cc8", 8}, {"cc9", 0}, {"cc", 0},
                        {"cc12", 1}, {"ccx", 0}, {"cc-1", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    TDrawData d;
    A::Mbs(d) = 4;
    Feed(d, U16(c.line));
    EXPECT_EQ(A::Mbs(d), c.mbs);
  }
}

TEST(ReaderAttributes, AttributeBitsAndPointColour) {
  TDrawData d;
  // zN sets bit N - 1, so z3 gives 4, and repeating it must not add up to 8. With z1 and z5 the
  // value becomes 4 + 1 + 16 = 21; z6 is out of range and would otherwise make it 53.
  Feed(d, u"z3\nz3\n");
  EXPECT_EQ(A::Attr(d), 4);
  Feed(d, u"z1\nz5\npn6\n");
  EXPECT_EQ(A::Attr(d), 21);
  EXPECT_EQ(A::PtCol(d), 6);
  Feed(d, u"z6\nz1x\n");
  EXPECT_EQ(A::Attr(d), 21);
}

TEST(ReaderModes, PolylineModeEndsWithAttributeLines) {
  const char* enders[] = {"lg1", "ly1", "lc1", "lt1", "lw1", "cn$F",
                          "cn1", "cc1", "pn1", "msg", "#"};
  for (const char* line : enders) {
    SCOPED_TRACE(line);
    TDrawData d;
    Feed(d, u"pl");
    Feed(d, U16(line));
    EXPECT_FALSE(A::CrvFl(d));
  }
  // lgn and lyn share their first letters with lg and ly, which do end the mode, so the name lines
  // have to be told apart before a layer digit is looked for.
  const char* keepers[] = {"z1",   "lgn a", "lyn a",  "hp1 0 0", "hhp1",
                           "hk 1", "bz",    "file=x", "unknown"};
  for (const char* line : keepers) {
    SCOPED_TRACE(line);
    TDrawData d;
    Feed(d, u"pl");
    Feed(d, U16(line));
    EXPECT_TRUE(A::CrvFl(d));
  }
}

TEST(ReaderModes, PolylineAndDimensionModes) {
  TDrawData d;
  // Each pl starts a new curve number, even inside polyline mode. msg and # leave the number
  // alone, so it stands at 3 after the third pl.
  Feed(d, u"pl\npl\n");
  EXPECT_EQ(A::CrvNo(d), 2);
  EXPECT_TRUE(A::CrvFl(d));
  Feed(d, u"msg\n");
  EXPECT_TRUE(A::DimFl(d));
  EXPECT_FALSE(A::CrvFl(d));
  Feed(d, u"lc3\nz1\n");  // attribute lines leave dimension mode alone
  EXPECT_TRUE(A::DimFl(d));
  Feed(d, u"pl\n");
  EXPECT_FALSE(A::DimFl(d));
  EXPECT_EQ(A::CrvNo(d), 3);
  Feed(d, u"msg\n#\n");
  EXPECT_FALSE(A::DimFl(d));
  EXPECT_FALSE(A::CrvFl(d));
  EXPECT_EQ(A::CrvNo(d), 3);
}

TEST(ReaderPoints, IndicatedPoints) {
  struct Case {
    const char* line;
    int32_t number;  // 0: nothing stored
    int32_t sta;
  };
  // The number must come first, lie in 1 to 99 and be followed by at most one mark: none gives sta
  // 0, - gives 1, ln 2, ci 3 and ch 4. Otherwise nothing is stored.
  const Case cases[] = {
      {"hp12 10 20", 12, 0},  {"hp5ln 10 20", 5, 2}, {"hp5- 10 20", 5, 1},  {"hp7ci 10 20", 7, 3},
      {"hp7ch 10 20", 7, 4},  {"hp99 10 20", 99, 0}, {"hp100 10 20", 0, 0}, {"hp0 10 20", 0, 0},
      {"hp3-ln 10 20", 0, 0}, {"hp 10 20", 0, 0},    {"hp$A 10 20", 10, 0}, {"hpch3 10 20", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    TDrawData d;
    Feed(d, U16(c.line));
    EXPECT_EQ(d.IPointN, c.number == 0 ? 0 : 1);
    // Number 0 stands for a refused line, so the k != 0 term makes the check expect every flag
    // clear in those cases.
    for (int k = 0; k < 100; ++k) EXPECT_EQ(d.IPoints[k].flg, k == c.number && k != 0) << k;
    if (c.number != 0) {
      EXPECT_EQ(d.IPoints[c.number].x, 10.0);
      EXPECT_EQ(d.IPoints[c.number].y, 20.0);
      EXPECT_EQ(d.IPoints[c.number].sta, c.sta);
    }
  }

  TDrawData d;
  Feed(d, u"hp4 1 2\nhp4ch 3 4\nhp4 5\n");  // the last has too few fields
  // IPointN counts accepted lines, not distinct points: the second hp4 overwrites slot 4 and still
  // raises the count to 2.
  EXPECT_EQ(d.IPointN, 2);
  EXPECT_EQ(d.IPoints[4].x, 3.0);
  EXPECT_EQ(d.IPoints[4].sta, 4);
}

TEST(ReaderPoints, EntityTiedToAnIndicatedPoint) {
  struct Case {
    const char* line;
    int32_t number;
  };
  const Case cases[] = {{"hhp7", 7}, {"hhp7ch", 7}, {"hhp12ln", 12}, {"hhp3ci", 3},
                        {"hhp", 0},  {"hhpx", 0},   {"hhp5 9", 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    TDrawData d;
    // -1 is no expected result, so a line without a number is seen to set 0. A mark after the
    // number, or a further field as in hhp5 9, does not change it.
    A::IPNo(d) = -1;
    Feed(d, U16(c.line));
    EXPECT_EQ(A::IPNo(d), c.number);
  }
}

}  // namespace
}  // namespace k482
