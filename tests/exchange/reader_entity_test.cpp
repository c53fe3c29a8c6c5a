// Entity lines of the exchange file: what is stored, with which attributes, and the
// entity index.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "exchange/draw_data.h"
#include "tests/exchange/access.h"
#include "tests/exchange/entity_index.h"
#include "tests/exchange/reader_feed.h"
#include "tests/support/test_support.h"

namespace k482 {
namespace {

using test::ExpectIndexInvariant;
using test::Feed;
using test::U16;
using A = TDrawDataTestAccess;

// Stops at EntN, not at the size of the index, since the array grows in blocks and its unused tail
// holds zeroed entries of kind 0.
std::vector<int32_t> Kinds(const TDrawData& d) {
  std::vector<int32_t> kinds;
  for (int32_t i = 0; i < d.EntN; ++i) kinds.push_back(d.EntNo[i].yn);
  return kinds;
}

// Each "pl" takes the next number and the lines after it carry that number until something ends
// the run. Here "#", the colour change "lc2" and the circle each do so, and the next line gets 0:
// 1 1 1, then 0 after "#", 2 2, 0 after "lc2", 3, 0 after "ci".
TEST(ReaderEntities, PolylinesShareTheirNumber) {
  TDrawData d;
  Feed(d,
       u"pl\n0 0 1 0\n1 0 1 1\n1 1 0 1\n#\n5 5 6 6\npl\n0 0 2 2\n2 2 3 3\nlc2\n3 3 4 4\n"
       u"pl\n0 0 1 1\nci 0 0 1\n1 1 2 2\n");
  ASSERT_EQ(d.EntLineN, 9);
  const int32_t expected[] = {1, 1, 1, 0, 2, 2, 0, 3, 0};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(d.EntLine[i].CrvNo, expected[i]) << i;
  EXPECT_EQ(d.EntLine[3].x1, 5.0);
  ExpectIndexInvariant(d);
}

// Layer, colour, line type and width stay in force from entity to entity. Attribute bits and the
// indicated point are used up: the first circle takes "z2" and "hhp9", so the line after it has
// neither.
TEST(ReaderEntities, StoredEntitiesTakeTheWorkingAttributes) {
  TDrawData d;
  Feed(d,
       u"lg2\nly3\nlc4\nlt5\nlw6\nz2\nhhp9\nci 1 2 3\n0 0 1 1\n"
       u"z1\nz4\nhhp3\n0 0 1 1\nci 1 1 1\n");
  ASSERT_EQ(d.EntCircN, 2);
  ASSERT_EQ(d.EntLineN, 2);
  const TEntAttr& c = d.EntCirc[0].att;
  EXPECT_EQ(c.IPNo, 9);
  EXPECT_EQ(c.LGrp, 2);
  EXPECT_EQ(c.Lay, 3);
  EXPECT_EQ(c.Col, 4);
  EXPECT_EQ(c.Ltp, 5);
  EXPECT_EQ(c.Wid, 6);
  EXPECT_EQ(c.Attr, 2);
  // Attribute bits and the indicated point belong to the next entity only; a line
  // counts as one.
  EXPECT_EQ(d.EntLine[0].att.Attr, 0);
  EXPECT_EQ(d.EntLine[0].att.IPNo, 0);
  EXPECT_EQ(d.EntLine[0].att.Col, 4);
  // "z1" gives bit value 1 and "z4" gives 8; the two lines add up to 9 instead of the later
  // replacing the earlier.
  EXPECT_EQ(d.EntLine[1].att.Attr, 9);
  EXPECT_EQ(d.EntLine[1].att.IPNo, 3);
  EXPECT_EQ(d.EntCirc[1].att.Attr, 0);
  EXPECT_EQ(d.EntCirc[1].att.IPNo, 0);
}

// The number of fields, keyword included, picks the kind: four make a circle, eight or more an
// arc. The lines with six and seven fields match neither and store nothing, which leaves two of
// each from six lines.
TEST(ReaderEntities, CirclesAndArcs) {
  TDrawData d;
  Feed(d,
       u"ci 1 2 3\nci 1 2 3 4 5\nci 1 2 3 4 5 6\nci 1 2 3 4 5 6 7\nci 1 2 -3 4 5 6 7 8 9\n"
       u"ci 0 0 0\n");
  ASSERT_EQ(d.EntCircN, 2);
  ASSERT_EQ(d.EntArcN, 2);
  EXPECT_EQ(d.EntCirc[0].cx, 1.0);
  EXPECT_EQ(d.EntCirc[0].cy, 2.0);
  EXPECT_EQ(d.EntCirc[0].cr, 3.0);
  EXPECT_EQ(d.EntCirc[1].cr, 0.0);  // no value is tested
  // This arc comes from the ten-field line: the surplus 8 and 9 are ignored, and the negative
  // radius is kept as read.
  const TEntArc& a = d.EntArc[1];
  EXPECT_EQ(a.cr, -3.0);
  EXPECT_EQ(a.sa, 4.0);
  EXPECT_EQ(a.ea, 5.0);
  EXPECT_EQ(a.he, 6.0);
  EXPECT_EQ(a.ka, 7.0);
  EXPECT_EQ(Kinds(d), (std::vector<int32_t>{2, 3, 3, 2}));
}

TEST(ReaderEntities, PointsAndMarks) {
  TDrawData d;
  Feed(d, u"lc7\npn3\npt 1 2\npt 1 2 3 4\npt 1 2 3\npt 5 6 0.5 45 12\npt 5 6 0.5 45 $C 9\n");
  ASSERT_EQ(d.EntPntN, 1);
  EXPECT_EQ(d.EntPnt[0].px, 1.0);
  EXPECT_EQ(d.EntPnt[0].py, 2.0);
  EXPECT_EQ(d.EntPnt[0].att.Col, 3);  // the point colour, not the colour
  ASSERT_EQ(d.EntMarkN, 2);           // six fields or more
  // Written as "$C" in the file: a dollar sign introduces a hexadecimal number, so the code is 12,
  // and the 9 after it is surplus.
  EXPECT_EQ(d.EntMark[1].cod, 12);
  const TEntMark& m = d.EntMark[0];
  EXPECT_EQ(m.px, 5.0);
  EXPECT_EQ(m.bai, 0.5);
  EXPECT_EQ(m.ang, 45.0);
  EXPECT_EQ(m.cod, 12);
  EXPECT_EQ(m.att.Col, 3);
  ASSERT_EQ(d.EntLineN, 1);  // the four-field "pt" line
  // The keyword occupies the first coordinate's place, so 1, 2 and 3 land in y1, x2 and y2. Being
  // a line, it takes colour 7 and not the point colour.
  EXPECT_EQ(d.EntLine[0].y1, 1.0);
  EXPECT_EQ(d.EntLine[0].y2, 3.0);
  EXPECT_EQ(d.EntLine[0].att.Col, 7);
}

// After a quote mark the name runs to the end of the line, with inner and trailing blanks and "="
// kept. Without one it ends at the next blank, so "M6" is lost from the second name. A quote mark
// alone gives an empty name but still a block.
TEST(ReaderEntities, Blocks) {
  TDrawData d;
  Feed(d, U16("BL 10 20 \"ボルト M6 x 20\nBL 1 2 ナット M6\nBL 1 2 \"\nBL 3 4 \" a=b \n"));
  ASSERT_EQ(d.EntBlkN, 4);
  EXPECT_EQ(d.EntBlk[0].px, 10.0);
  EXPECT_EQ(d.EntBlk[0].py, 20.0);
  EXPECT_EQ(d.EntBlk[0].nam, U16("ボルト M6 x 20"));
  EXPECT_EQ(d.EntBlk[1].nam, U16("ナット"));
  EXPECT_EQ(d.EntBlk[2].nam, u"");
  EXPECT_EQ(d.EntBlk[3].nam, u" a=b ");
}

TEST(ReaderTexts, KeywordsGiveTheTextKind) {
  // The order matters: a keyword's position in this list is the kind number expected in the text,
  // so "ch" is 0, "cs" is 2 and "c2" is 9.
  const char* keywords[] = {"ch", "cv", "cs", "cr", "co", "cp", "ct", "ck", "cz", "c2"};
  TDrawData d;
  for (const char* keyword : keywords) Feed(d, U16(std::string(keyword) + " 1 2 3 4 x"));
  ASSERT_EQ(d.EntTextN, 10);
  for (int k = 0; k < 10; ++k) EXPECT_EQ(d.EntText[k].no, k);
  EXPECT_EQ(d.EntText[4].x1, 1.0);
  EXPECT_EQ(d.EntText[4].y1, 2.0);
  EXPECT_EQ(d.EntText[4].x2, 3.0);
  EXPECT_EQ(d.EntText[4].y2, 4.0);
  Feed(d, u"c3 1 2 3 4 x\nch 1 2 3 x\n");  // no text keyword; too few fields
  EXPECT_EQ(d.EntTextN, 10);
  // The total is checked too, so the two rejected lines have not turned into entities of another
  // kind either.
  EXPECT_EQ(d.EntN, 10);
}

TEST(ReaderTexts, TextTypeDecidesSizeAndColour) {
  TDrawData d;
  // The tables list one value for each text type from 1 to 10, so "cn3" picks the third of each:
  // width 3.5, height 4.5, spacing 0.25, colour 6. The "lc9" is there to show that the drawing
  // colour does not reach a text.
  Feed(d, U16("hcw 1 2 3.5 4 5 6 7 8 9 10\nhch 1 2 4.5 4 5 6 7 8 9 10\n"
              "hcd 0 0 0.25 0 0 0 0 0 0 0\nhcc 1 2 6 4 5 6 7 8 9 10\n"
              "lc9\ncc4\ncn\"$ＭＳ 明朝\ncn3\nch 0 0 1 0 \"部品\n"
              "cn0 2.5 3.5 0.5 7\nch 0 0 1 0 \"free\n"
              "cn11\nch 0 0 1 0 \"eleven\n"));
  ASSERT_EQ(d.EntTextN, 3);
  const TEntText& t = d.EntText[0];
  EXPECT_EQ(t.cn, 3);
  EXPECT_EQ(t.mw, 3.5);
  EXPECT_EQ(t.mh, 4.5);
  EXPECT_EQ(t.md, 0.25);
  EXPECT_EQ(t.att.Col, 6);
  EXPECT_EQ(t.cc, 4);
  EXPECT_EQ(t.fo, U16("ＭＳ 明朝"));
  EXPECT_EQ(t.st, U16("部品"));

  const TEntText& f = d.EntText[1];
  EXPECT_EQ(f.cn, 0);
  EXPECT_EQ(f.mw, 2.5);
  EXPECT_EQ(f.mh, 3.5);
  EXPECT_EQ(f.md, 0.5);
  EXPECT_EQ(f.att.Col, 7);
  // Type 11 has no table entry, so it uses the free values, and its colour 7 is the one left by
  // the earlier "cn0" line.
  EXPECT_EQ(d.EntText[2].cn, 11);  // outside 1..10: free size
  EXPECT_EQ(d.EntText[2].att.Col, 7);
}

TEST(ReaderTexts, DefaultFontAndTextType) {
  TDrawData d;
  Feed(d, u"ch 0 0 1 0 \"x");
  ASSERT_EQ(d.EntTextN, 1);
  EXPECT_EQ(d.EntText[0].fo, U16("<ＭＳ ゴシック>"));
  EXPECT_EQ(d.EntText[0].cn, 1);
  // Width 3 and colour 2 come from the table entry of type 1. The free values start at 2 and 1, so
  // a text that took those by mistake would fail here.
  EXPECT_EQ(d.EntText[0].mw, 3.0);
  EXPECT_EQ(d.EntText[0].att.Col, 2);
}

// "msg" makes the next line wait as a dimension line, and the following "cs" joins it into one
// entity that has a single index entry. The attribute line between them does not end the mode, but
// the finished dimension does.
TEST(ReaderDimensions, MsgLineAndCsMakeOneDimension) {
  TDrawData d;
  Feed(d, u"lc3\nz2\nmsg\nlc4\n1 2 3 4\ncs 5 6 7 8 \"100\ncs 0 0 1 0 \"plain\n");
  ASSERT_EQ(d.EntDimN, 1);
  EXPECT_EQ(d.EntLineN, 0);
  ASSERT_EQ(d.EntTextN, 1);  // the second "cs" is a plain text
  EXPECT_EQ(d.EntText[0].st, u"plain");
  EXPECT_EQ(Kinds(d), (std::vector<int32_t>{7, 4}));

  const TEntDim& dim = d.EntDim[0];
  EXPECT_EQ(dim.lin.x1, 1.0);
  EXPECT_EQ(dim.lin.y2, 4.0);
  EXPECT_EQ(dim.lin.CrvNo, 0);
  EXPECT_EQ(dim.lin.att.Col, 4);   // attributes in force when the line was read
  EXPECT_EQ(dim.lin.att.Attr, 2);  // the bits went with the dimension line
  EXPECT_EQ(dim.att.Attr, 0);      // and were cleared by it
  EXPECT_EQ(dim.att.Col, 4);
  // The text inside a dimension keeps the kind number of its keyword, 2 for "cs".
  EXPECT_EQ(dim.txt.no, 2);
  EXPECT_EQ(dim.txt.st, u"100");
  EXPECT_EQ(dim.txt.x1, 5.0);
  EXPECT_EQ(dim.txt.y2, 8.0);
  EXPECT_EQ(dim.txt.att.Col, 2);  // the text type's colour
  EXPECT_FALSE(A::DimFl(d));
  ExpectIndexInvariant(d);
}

TEST(ReaderDimensions, AnotherEntityEndsDimensionMode) {
  TDrawData d;
  Feed(d, u"msg\n1 2 3 4\nch 0 0 1 0 \"t\n0 0 9 9\ncs 0 0 1 0 \"u\n");
  EXPECT_EQ(d.EntDimN, 0);
  EXPECT_EQ(d.EntTextN, 2);
  ASSERT_EQ(d.EntLineN, 1);
  EXPECT_EQ(d.EntLine[0].x2, 9.0);
  EXPECT_EQ(d.EntSunLine.x1, 1.0);  // the lost dimension line waits there

  // "pl" ends the mode as well: the line goes into polyline 1 instead of waiting for a dimension
  // text.
  TDrawData e;
  Feed(e, u"msg\npl\n1 2 3 4\n");
  ASSERT_EQ(e.EntLineN, 1);
  EXPECT_EQ(e.EntLine[0].CrvNo, 1);
}

TEST(ReaderDimensions, TextWithoutItsLineTakesTheWaitingLine) {
  TDrawData d;
  Feed(d, u"lc5\nmsg\ncs 0 0 1 0 \"a\nmsg\n1 1 2 2\nmsg\ncs 0 0 1 0 \"b\n");
  ASSERT_EQ(d.EntDimN, 2);
  EXPECT_EQ(d.EntDim[0].lin.x2, 1.0);  // the initial dimension line
  EXPECT_EQ(d.EntDim[0].lin.att.Col, 1);
  EXPECT_EQ(d.EntDim[0].lin.att.Ltp, 1);
  EXPECT_EQ(d.EntDim[1].lin.x2, 2.0);  // the one read before, kept across "msg"
  EXPECT_EQ(d.EntDim[1].lin.att.Col, 5);
}

TEST(ReaderSolids, ReductionRules) {
  // Kind is the expected entity kind, with 0 for a line that stores nothing; points are the
  // corners left after the reduction, in order.
  struct Case {
    const char* line;
    int32_t kind;
    std::vector<double> points;
  };
  // Corners whose coordinates differ by at most 1e-12 count as one, and those left decide the
  // kind: two give 9, three 10, four 11. For example 0 0 5 0 0 0 5 5 loses P3, P4 moves up, and a
  // three-corner solid remains. A solid given with two corners stays one even if they coincide.
  const std::vector<Case> cases = {
      {"sl 1 2 3", 1, {}},  // four fields: a line
      {"sl 1 2 1 2", 9, {1, 2, 1, 2}},
      {"sl 0 0 0 0 5 5", 9, {0, 0, 5, 5}},
      {"sl 0 0 5 5 5 5", 9, {0, 0, 5, 5}},
      {"sl 0 0 5 0 5 5", 10, {0, 0, 5, 0, 5, 5}},
      {"sl 0 0 1e-13 0 5 5", 9, {0, 0, 5, 5}},
      {"sl 0 0 0 1e-12 5 5", 9, {0, 0, 5, 5}},
      {"sl 0 0 1e-11 0 5 5", 10, {0, 0, 1e-11, 0, 5, 5}},
      // Differences just above 1e-12 that a double subtraction rounds down to it.
      {"sl 1e-12 0 -3e-29 0 5 5", 10, {1e-12, 0, -3e-29, 0, 5, 5}},
      {"sl 0 -1e-12 0 3e-29 5 5", 10, {0, -1e-12, 0, 3e-29, 5, 5}},
      {"sl 0 0 0 0 0 0 7 7", 9, {0, 0, 7, 7}},         // 1: P2, P3 at P1
      {"sl 0 0 3 3 3 3 3 3", 9, {0, 0, 3, 3}},         // 2: P3, P4 at P2
      {"sl 0 0 0 0 3 3 3 3", 9, {0, 0, 3, 3}},         // 3: P1 = P2, P3 = P4
      {"sl 0 0 5 0 5 5 0 0", 10, {0, 0, 5, 0, 5, 5}},  // 4: P4 at P1
      {"sl 0 0 5 0 5 5 5 0", 10, {0, 0, 5, 0, 5, 5}},  // 4: P4 at P2
      {"sl 0 0 5 0 5 5 5 5", 10, {0, 0, 5, 0, 5, 5}},  // 4: P4 at P3
      {"sl 0 0 5 0 0 0 5 5", 10, {0, 0, 5, 0, 5, 5}},  // 5: P3 at P1
      {"sl 0 0 5 0 5 0 5 5", 10, {0, 0, 5, 0, 5, 5}},  // 5: P3 at P2
      {"sl 0 0 0 0 5 0 5 5", 10, {0, 0, 5, 0, 5, 5}},  // 6: P2 at P1
      {"sl 0 0 5 0 5 5 0 5", 11, {0, 0, 5, 0, 5, 5, 0, 5}},
      {"sl 0 0 5 0 5 5 0 5 9 9", 11, {0, 0, 5, 0, 5, 5, 0, 5}},
      {"sl 0 0 5 0 5", 0, {}},      // six fields
      {"sl 0 0 5 0 5 5 0", 0, {}},  // eight fields
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    TDrawData d;
    // Fed separately, since the colour set by one feed stays in force for the next one on the same
    // model.
    Feed(d, u"lc10 $00FF00\n");
    Feed(d, U16(c.line));
    if (c.kind == 0) {
      EXPECT_EQ(d.EntN, 0);
      continue;
    }
    ASSERT_EQ(d.EntN, 1);
    ASSERT_EQ(d.EntNo[0].yn, c.kind);
    std::vector<double> got;
    // Start values that no expected colour has, so a branch that failed to fill them could not
    // pass.
    int32_t color = -1;
    int32_t col = -1;
    if (c.kind == 9) {
      const TEntSld2& s = d.EntSld2[0];
      got = {s.x1, s.y1, s.x2, s.y2};
      color = s.Color;
      col = s.att.Col;
    } else if (c.kind == 10) {
      const TEntSld3& s = d.EntSld3[0];
      got = {s.x1, s.y1, s.x2, s.y2, s.x3, s.y3};
      color = s.Color;
      col = s.att.Col;
    } else if (c.kind == 11) {
      const TEntSld4& s = d.EntSld4[0];
      got = {s.x1, s.y1, s.x2, s.y2, s.x3, s.y3, s.x4, s.y4};
      color = s.Color;
      col = s.att.Col;
    } else {
      // A plain line has no solid colour or corner list to compare; its kind was checked above.
      continue;
    }
    // Exact comparison is right here: the surviving corners are the values read, not averages of
    // those merged.
    EXPECT_EQ(got, c.points);
    EXPECT_EQ(color, 0x00FF00);  // the solid colour of the "lc10" line
    EXPECT_EQ(col, 10);
  }
}

// Nine fields are needed, so the last "sc" line with eight stores nothing, and a surplus field is
// ignored. The last value is an integer flag for "sc" and "se" but a real number for "so" and
// "sg". Unlike in "ci", he and ka come before the angles.
TEST(ReaderSolids, ArcSolids) {
  TDrawData d;
  Feed(d,
       u"lc10 255\nz1\nsc 1 2 3 4 5 6 7 8\nse 1 2 3 4 5 6 7 9 x\nso 1 2 3 4 5 6 7 8.5\n"
       u"sg 1 2 3 4 5 6 7 9.5\nsc 1 2 3 4 5 6 7\n");
  ASSERT_EQ(d.EntSldCN, 1);
  ASSERT_EQ(d.EntSldEN, 1);
  ASSERT_EQ(d.EntSldON, 1);
  ASSERT_EQ(d.EntSldGN, 1);
  const TEntSldC& c = d.EntSldC[0];
  EXPECT_EQ(c.Color, 255);
  EXPECT_EQ(c.att.Attr, 1);
  EXPECT_EQ(c.cx, 1.0);
  EXPECT_EQ(c.cy, 2.0);
  EXPECT_EQ(c.cr, 3.0);
  EXPECT_EQ(c.he, 4.0);
  EXPECT_EQ(c.ka, 5.0);
  EXPECT_EQ(c.sa, 6.0);
  EXPECT_EQ(c.da, 7.0);
  EXPECT_EQ(c.fl, 8);
  EXPECT_EQ(d.EntSldE[0].fl, 9);
  EXPECT_EQ(d.EntSldE[0].att.Attr, 0);
  EXPECT_EQ(d.EntSldO[0].ri, 8.5);
  EXPECT_EQ(d.EntSldO[0].da, 7.0);
  EXPECT_EQ(d.EntSldG[0].ri, 9.5);
  EXPECT_EQ(d.EntSldG[0].Color, 255);
  EXPECT_EQ(Kinds(d), (std::vector<int32_t>{12, 13, 14, 15}));
}

TEST(ReaderEntities, IndexFollowsFileOrderAcrossAllKinds) {
  TDrawData d;
  Feed(d,
       u"0 0 1 1\nci 0 0 1\nci 0 0 1 0 90 1 0\nch 0 0 1 0 \"t\npt 1 1\n"
       u"pt 1 1 1 0 3\nmsg\n0 0 1 0\ncs 0 0 1 0 \"10\nBL 0 0 \"b\nsl 0 0 1 1\n"
       u"sl 0 0 1 0 1 1\nsl 0 0 1 0 1 1 0 1\nsc 0 0 1 1 0 0 1 0\n"
       u"se 0 0 1 1 0 0 1 0\nso 0 0 1 1 0 0 1 0\nsg 0 0 1 1 0 0 1 0\n"
       u"2 2 3 3\nci 5 5 1\nBL 1 1 \"c\n");
  // Eighteen entries, because "msg", its line and its "cs" together count as the one entry of kind
  // 7.
  EXPECT_EQ(Kinds(d),
            (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 1, 2, 8}));
  ExpectIndexInvariant(d);
  // Positions count from 0 within a kind, so the second line entity has position 1 although it is
  // the sixteenth entry of the index; the pair of kind and position leads back to the stored
  // record.
  EXPECT_EQ(d.EntNo[15].no, 1);
  EXPECT_EQ(d.EntLine[d.EntNo[15].no].x1, 2.0);
  EXPECT_EQ(d.EntBlk[d.EntNo[17].no].nam, u"c");
}

TEST(ReaderEntities, ArraysGrowInBlocksOfThousand) {
  TDrawData d;
  std::u16string lines;
  for (int i = 0; i < 1000; ++i) lines += u"0 0 1 1\n";
  Feed(d, lines);
  EXPECT_EQ(d.EntLineN, 1000);
  EXPECT_EQ(d.EntLine.size(), 1000u);
  EXPECT_EQ(d.EntNo.size(), 1000u);
  // Two more entities: the line opens the second block of its own array, and the index, now at
  // 1002 entries, grows as well. The first circle allocates a full block for its kind alone.
  Feed(d, u"5 5 6 6\nci 0 0 1");
  EXPECT_EQ(d.EntLineN, 1001);
  EXPECT_EQ(d.EntLine.size(), 2000u);
  EXPECT_EQ(d.EntLine[1000].x1, 5.0);
  EXPECT_EQ(d.EntLine[1001].x1, 0.0);  // unused entries stay zeroed
  EXPECT_EQ(d.EntNo.size(), 2000u);
  EXPECT_EQ(d.EntCirc.size(), 1000u);
  ExpectIndexInvariant(d);
}

}  // namespace
}  // namespace k482
