// What the command writer emits, the reader takes back into the same entities: each
// kind is written, saved as an exchange file, and read into a fresh drawing model,
// once in UTF-8 and once in the ANSI code page.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "exchange/draw_data.h"
#include "tests/support/platform_overrides.h"
#include "tests/support/test_support.h"

namespace k482 {
namespace {

using test::U16;
using test::U8;

// Expected attributes of one entity, in the order used by the braced lists in the tests: group,
// layer, colour, line type, width, attribute bits. All six are int32_t, so two values swapped in a
// list still compile and only show up as a failed check.
struct Attr {
  int32_t lgrp, lay, col, ltp, wid, attr;
};

// Uses EXPECT rather than ASSERT so that one run reports each differing field, labelled with the
// entity's name. IPNo has no place in Attr because it must be 0 for every entity checked here.
void ExpectAttr(const TEntAttr& at, const Attr& expected, const std::string& what) {
  EXPECT_EQ(at.IPNo, 0) << what;
  EXPECT_EQ(at.LGrp, expected.lgrp) << what;
  EXPECT_EQ(at.Lay, expected.lay) << what;
  EXPECT_EQ(at.Col, expected.col) << what;
  EXPECT_EQ(at.Ltp, expected.ltp) << what;
  EXPECT_EQ(at.Wid, expected.wid) << what;
  EXPECT_EQ(at.Attr, expected.attr) << what;
}

// The parameter: the file is written in UTF-8 (true) or in the ANSI code page.
class RoundTripTest : public ::testing::TestWithParam<bool> {
 protected:
  // Numbers go through text on their way to the reader, so the separator is fixed to a point to
  // keep the results independent of the machine's regional settings.
  void SetUp() override { test::OverrideDecimalSeparator(u'.'); }
  // Googletest runs this after a failed ASSERT too, so the override does not leak into later tests
  // of the same process.
  void TearDown() override { test::OverrideDecimalSeparator(std::nullopt); }

  // Writes with a writer fresh from S_Init (widths announced), saves, and reads the
  // file into a fresh model.
  TDrawData RoundTrip(const std::function<void(TDrawData&)>& write) {
    // The settings come after S_Init and before the callback, so each test starts from the same
    // state and only adds its own commands. The reader is a separate object that is given nothing
    // but the path; whatever a test checks must have come through the file.
    TDrawData writer;
    writer.S_Init();
    writer.WidF = true;
    writer.MojiCode = GetParam();
    write(writer);
    const std::u16string path = dir_.File("JWC_TEMP.TXT");
    // EXPECT is needed here because ASSERT macros return without a value and do not compile in a
    // function that returns a TDrawData. After a failed save or open the test therefore goes on
    // with whatever the reader holds.
    EXPECT_TRUE(writer.SaveTempFile(path));
    TDrawData reader;
    EXPECT_TRUE(reader.OpenTempFile(path));
    // The encoding is not passed to the reader, so this checks that it settles on the right one
    // from the file itself.
    EXPECT_EQ(reader.MojiCode, GetParam());
    return reader;
  }

 private:
  // Googletest builds a new fixture for each test and parameter, so the fixed file name is used
  // with a separate TempDir object each time.
  test::TempDir dir_;
};

// Shows which settings last. Colour, line type and width are set once and hold for both lines,
// while the attribute bits 1 | 4 = 5 reach only the first line and the second reads back 0. Line
// type 10 with second argument 1 is expected as 11.
TEST_P(RoundTripTest, LinesTakeTheWrittenAttributes) {
  const TDrawData r = RoundTrip([](TDrawData& w) {
    w.S_LGrp(10);
    w.S_Lay(15);
    w.S_Col(5, 0);
    w.S_Ltp(10, 1);
    w.S_Wid(4);
    w.S_Attr(1 | 4);
    w.S_Line(0, 0, 100, 50);
    w.S_Line(0, 0, 0.00000000005, 0);  // degenerate: not written
    w.S_LGrp(0);
    w.S_Lay(15);  // written again after the group line
    // A negative value, a very small one and one with many digits, to check that the number format
    // loses nothing that EXPECT_DOUBLE_EQ (4 units in the last place) would notice.
    w.S_Line(-1.5, 2.25, 1e-5, 123456.789);
  });
  // Three S_Line calls, two entities. This has to be an ASSERT, since the checks below index the
  // array.
  ASSERT_EQ(r.EntLineN, 2);
  ExpectAttr(r.EntLine[0].att, {10, 15, 5, 11, 4, 5}, "first");
  EXPECT_EQ(r.EntLine[0].CrvNo, 0);
  EXPECT_DOUBLE_EQ(r.EntLine[0].x2, 100);
  EXPECT_DOUBLE_EQ(r.EntLine[0].y2, 50);
  ExpectAttr(r.EntLine[1].att, {0, 15, 5, 11, 4, 0}, "second");
  EXPECT_DOUBLE_EQ(r.EntLine[1].x1, -1.5);
  EXPECT_DOUBLE_EQ(r.EntLine[1].y1, 2.25);
  EXPECT_DOUBLE_EQ(r.EntLine[1].x2, 1e-5);
  EXPECT_DOUBLE_EQ(r.EntLine[1].y2, 123456.789);
  // The current group is the first one written, 10, and not the 0 in force for the second line.
  EXPECT_EQ(r.CurLGrp, 10);
  EXPECT_EQ(r.CurLay, 15);
}

// Covers the two ways to form a curve: segments collected by S_PLineSet and put out by S_PLine,
// and ordinary S_Line calls between S_PLineStart and S_PLineEnd. Each curve gets the next number
// from 1; lines outside a curve carry 0.
TEST_P(RoundTripTest, PolylinesShareACurveNumber) {
  const TDrawData r = RoundTrip([](TDrawData& w) {
    w.S_PLineSet(0, 0, 10, 0);
    w.S_PLineSet(10, 0, 10, 0);  // degenerate: dropped inside the brackets
    w.S_PLineSet(10, 0, 10, 10);
    w.S_PLineSet(10, 10, 0, 10);
    w.S_PLine();
    w.S_PLineStart();
    w.S_Line(0, 0, -5, 0);
    w.S_Line(-5, 0, -5, -5);
    w.S_PLineEnd();
    w.S_Line(1, 1, 2, 2);
    w.S_PLineReset();
    w.S_PLineSet(3, 3, 4, 4);  // a single segment: a plain line
    w.S_PLine();
  });
  // One number per line in writing order: three segments left of the first polyline, two bracketed
  // lines, the plain line, and the single segment that does not count as a curve.
  const std::vector<int32_t> curves = {1, 1, 1, 2, 2, 0, 0};
  ASSERT_EQ(r.EntLineN, static_cast<int32_t>(curves.size()));
  for (size_t i = 0; i < curves.size(); ++i) EXPECT_EQ(r.EntLine[i].CrvNo, curves[i]) << i;
  // These end points tell the segments apart, so they would reveal it if a segment other than the
  // degenerate one had been dropped.
  EXPECT_DOUBLE_EQ(r.EntLine[1].y2, 10);
  EXPECT_DOUBLE_EQ(r.EntLine[2].x2, 0);
  EXPECT_DOUBLE_EQ(r.EntLine[4].y2, -5);
  EXPECT_DOUBLE_EQ(r.EntLine[6].x2, 4);
}

TEST_P(RoundTripTest, CirclesAndArcsWithAttributeBits) {
  const TDrawData r = RoundTrip([](TDrawData& w) {
    // Colour 12 with second argument 1 is expected back as 103, for the circle as well as the arc.
    w.S_Col(12, 1);
    w.S_Attr(24);  // "z4" is left out when "z5" is set
    w.S_Circle(1.5, -2.25, 3.125);
    // The fourth flag stands for bit 8, as the arc's expected attributes show. It serves one
    // entity only: the next arc reads back 0.
    w.S_Attr(false, false, false, true, false);
    w.S_Arc(0, 0, 5, 0, 90, -0.5, 1.75);
    w.S_Circle(0, 0, 0);  // void: not written
    // The angles run from -30 to 400, more than a full turn, and must come back as given, without
    // being brought into 0 to 360.
    w.S_Arc(7, 8, 2, -30, 400, 1, 0.25);
  });
  ASSERT_EQ(r.EntCircN, 1);
  ASSERT_EQ(r.EntArcN, 2);
  ExpectAttr(r.EntCirc[0].att, {0, 0, 103, 1, 0, 16}, "circle");
  EXPECT_DOUBLE_EQ(r.EntCirc[0].cx, 1.5);
  EXPECT_DOUBLE_EQ(r.EntCirc[0].cy, -2.25);
  EXPECT_DOUBLE_EQ(r.EntCirc[0].cr, 3.125);
  ExpectAttr(r.EntArc[0].att, {0, 0, 103, 1, 0, 8}, "arc");
  const TEntArc& a = r.EntArc[1];
  EXPECT_EQ(a.att.Attr, 0);
  EXPECT_DOUBLE_EQ(a.cx, 7);
  EXPECT_DOUBLE_EQ(a.cy, 8);
  EXPECT_DOUBLE_EQ(a.cr, 2);
  EXPECT_DOUBLE_EQ(a.sa, -30);
  EXPECT_DOUBLE_EQ(a.ea, 400);
  EXPECT_DOUBLE_EQ(a.he, 1);
  EXPECT_DOUBLE_EQ(a.ka, 0.25);
  EXPECT_DOUBLE_EQ(r.EntArc[0].he, -0.5);
}

// The index of each string serves as its text number and x, and twice the index as its y, so a
// text that is lost or out of order shows up at once. The strings include spaces, quotes,
// separators and forms that could pass for other file content, such as four bare numbers.
TEST_P(RoundTripTest, TextsOfEveryKindWithTypeCcAndFont) {
  std::vector<std::u16string> texts = {
      u"ABC",   u"  leading", u"q\"uote\"", U16("部品Ａ　Ｂ"), u"a=b c", U16("ﾊﾝｶｸ ｶﾅ"),
      u"x,y;z", u"#",         u"pl",        u"1 2 3 4",
  };
  // The first character lies beyond the 16-bit range and takes two UTF-16 units, so the UTF-8 run
  // also covers surrogate pairs. The ANSI run keeps the four numbers.
  if (GetParam()) texts[9] = U16("𠮷野家");  // outside the ANSI code page
  const TDrawData r = RoundTrip([&texts](TDrawData& w) {
    w.S_Mjs(0, 2.5, 4, 0.5, 6, 0);
    w.S_Mbs(2);
    w.S_Font(U16("<ＭＳ 明朝>"));
    for (int32_t no = 0; no <= 9; ++no) w.S_Text(no, no, 2.0 * no, 1, 0.5, texts[no]);
    w.S_Text(0, 0, 0, 0, 0, u"void");  // null vector: not written
    w.S_Mjs(3, 0, 0, 0, 0, 0);
    w.S_Mbs(9);
    w.S_Font(u"");  // the current font of the writer's drawing: none
    w.S_Font(u"Arial");
    // Text number 12 and the S_Mbs value 9 set above both read back as 0, unlike the numbers 0 to
    // 9 and the value 2 of the earlier texts.
    w.S_Text(12, 1, 1, 0, -1, u"typed");
  });
  ASSERT_EQ(r.EntTextN, 11);
  for (int32_t no = 0; no <= 9; ++no) {
    const TEntText& t = r.EntText[no];
    EXPECT_EQ(t.no, no);
    EXPECT_EQ(t.st, texts[no]) << no;
    EXPECT_EQ(t.cn, 0);
    EXPECT_EQ(t.cc, 2);
    EXPECT_DOUBLE_EQ(t.mw, 2.5);
    EXPECT_DOUBLE_EQ(t.mh, 4);
    EXPECT_DOUBLE_EQ(t.md, 0.5);
    EXPECT_EQ(t.att.Col, 6);
    EXPECT_EQ(t.fo, U16("<ＭＳ 明朝>"));
    EXPECT_DOUBLE_EQ(t.x1, no);
    EXPECT_DOUBLE_EQ(t.y1, 2.0 * no);
    EXPECT_DOUBLE_EQ(t.x2, 1);
    EXPECT_DOUBLE_EQ(t.y2, 0.5);
  }
  const TEntText& typed = r.EntText[10];
  EXPECT_EQ(typed.no, 0);
  EXPECT_EQ(typed.st, u"typed");
  EXPECT_EQ(typed.cn, 3);
  EXPECT_EQ(typed.cc, 0);
  EXPECT_EQ(typed.fo, u"Arial");
  // Type 3 takes its sizes and colour from the reading model's table.
  EXPECT_DOUBLE_EQ(typed.mw, r.Mojisyu[3].w);
  EXPECT_EQ(typed.att.Col, r.Mojisyu[3].col);
  EXPECT_DOUBLE_EQ(typed.y2, -1);
  // As with the group and layer, the current font is the first one written, although the last text
  // uses another.
  EXPECT_EQ(r.CurFont, U16("<ＭＳ 明朝>"));
}

// Points and marks follow S_PCol, not S_Col: colour 3 set first must not appear. Mark code 12 is
// replaced by -3, whereas -7 passes through unchanged.
TEST_P(RoundTripTest, PointsAndMarksTakeThePointColour) {
  const TDrawData r = RoundTrip([](TDrawData& w) {
    w.S_Col(3, 0);
    w.S_PCol(7, 0);
    w.S_Ten(1, 2);
    w.S_Mark(3, 4, 0, 30, 12);  // scale 1 and code -3 are written
    w.S_PCol(12, 1);
    w.S_Mark(-3, -4, 2.5, -45, -7);
  });
  ASSERT_EQ(r.EntPntN, 1);
  ASSERT_EQ(r.EntMarkN, 2);
  ExpectAttr(r.EntPnt[0].att, {0, 0, 7, 1, 0, 0}, "point");
  EXPECT_DOUBLE_EQ(r.EntPnt[0].px, 1);
  EXPECT_DOUBLE_EQ(r.EntPnt[0].py, 2);
  const TEntMark& m = r.EntMark[0];
  EXPECT_EQ(m.att.Col, 7);
  EXPECT_DOUBLE_EQ(m.px, 3);
  EXPECT_DOUBLE_EQ(m.py, 4);
  EXPECT_DOUBLE_EQ(m.bai, 1);
  EXPECT_DOUBLE_EQ(m.ang, 30);
  EXPECT_EQ(m.cod, -3);
  EXPECT_EQ(r.EntMark[1].att.Col, 103);
  EXPECT_DOUBLE_EQ(r.EntMark[1].bai, 2.5);
  EXPECT_DOUBLE_EQ(r.EntMark[1].ang, -45);
  EXPECT_EQ(r.EntMark[1].cod, -7);
}

TEST_P(RoundTripTest, DimensionsAreOneEntityEach) {
  const TDrawData r = RoundTrip([](TDrawData& w) {
    w.S_Col(4, 0);
    w.S_Ltp(2, 0);
    w.S_Mjs(5, 0, 0, 0, 0, 0);
    w.S_Dim(0, 0, 3, 4, 1, 2, 1, 0, u"");
    // It has the same text number, 2, as the dimension's own text, so the number alone cannot be
    // what ties a text to a dimension.
    w.S_Text(2, 9, 9, 1, 0, u"plain");  // a "cs" line after a dimension is a text
    w.S_Dim(10, 0, 10, 7.5, -1, 3, 0, 1, U16(" R５"));
  });
  ASSERT_EQ(r.EntDimN, 2);
  // The line and text of a dimension are held inside its EntDim entry and are not counted again
  // among the lines and texts.
  ASSERT_EQ(r.EntLineN, 0);
  ASSERT_EQ(r.EntTextN, 1);
  const TEntDim& d = r.EntDim[0];
  ExpectAttr(d.lin.att, {0, 0, 4, 2, 0, 0}, "dimension line");
  EXPECT_EQ(d.lin.CrvNo, 0);
  EXPECT_DOUBLE_EQ(d.lin.x2, 3);
  EXPECT_DOUBLE_EQ(d.lin.y2, 4);
  EXPECT_EQ(d.txt.no, 2);
  // The expected text equals the length of the dimension line from (0, 0) to (3, 4): the root of 9
  // + 16 is 5. The second dimension keeps its given text, leading space included.
  EXPECT_EQ(d.txt.st, u"5");
  EXPECT_EQ(d.txt.cn, 5);
  EXPECT_DOUBLE_EQ(d.txt.x1, 1);
  EXPECT_DOUBLE_EQ(d.txt.y1, 2);
  EXPECT_DOUBLE_EQ(d.txt.x2, 1);
  EXPECT_DOUBLE_EQ(d.txt.y2, 0);
  EXPECT_EQ(r.EntText[0].st, u"plain");
  EXPECT_EQ(r.EntText[0].no, 2);
  EXPECT_EQ(r.EntDim[1].txt.st, U16(" R５"));
  EXPECT_DOUBLE_EQ(r.EntDim[1].lin.x1, 10);
  EXPECT_DOUBLE_EQ(r.EntDim[1].lin.y2, 7.5);
  EXPECT_DOUBLE_EQ(r.EntDim[1].txt.x1, -1);
  EXPECT_DOUBLE_EQ(r.EntDim[1].txt.y2, 1);
}

// The four flat solids share one colour and the four round ones another, so a colour that failed
// to change would be seen. S_SolidD fills EntSldE, not an array named after its own letter.
TEST_P(RoundTripTest, SolidsOfEveryKindTakeTheSolidColour) {
  const TDrawData r = RoundTrip([](TDrawData& w) {
    w.S_SCol(0x123456);
    w.S_Solid2(0, 0, 5, 5);
    w.S_Solid3(0, 0, 5, 0, 5, 5);
    w.S_Solid4(0, 0, 5, 0, 5, 5, 0, 5);
    w.S_Solid4(0, 0, 5, 0, 5, 5, 5, 5);  // written as the triangle P1 P2 P3
    w.S_SColRGB(1, 2, 3);
    w.S_SolidC(1, 2, 3, 0.5, 10, 20, 30, 5);
    w.S_SolidD(4, 5, 6, -0.5, 11, 21, 31, 100);
    w.S_SolidO(7, 8, 10, 1, 12, 22, 32, 9.5);
    w.S_SolidG(9, 10, 11, -1, 13, 23, 33, 0.25);
  });
  ASSERT_EQ(r.EntSld2N, 1);
  // One from S_Solid3 and one from the S_Solid4 call whose last two corners coincide.
  ASSERT_EQ(r.EntSld3N, 2);
  ASSERT_EQ(r.EntSld4N, 1);
  ASSERT_EQ(r.EntSldCN, 1);
  ASSERT_EQ(r.EntSldEN, 1);
  ASSERT_EQ(r.EntSldON, 1);
  ASSERT_EQ(r.EntSldGN, 1);
  EXPECT_EQ(r.EntSld2[0].Color, 0x123456);
  EXPECT_EQ(r.EntSld2[0].att.Col, 10);
  EXPECT_DOUBLE_EQ(r.EntSld2[0].x2, 5);
  EXPECT_DOUBLE_EQ(r.EntSld3[0].x3, 5);
  EXPECT_DOUBLE_EQ(r.EntSld3[1].y3, 5);
  const TEntSld4& q = r.EntSld4[0];
  EXPECT_EQ(q.Color, 0x123456);
  EXPECT_DOUBLE_EQ(q.x2, 5);
  EXPECT_DOUBLE_EQ(q.y3, 5);
  EXPECT_DOUBLE_EQ(q.x4, 0);
  EXPECT_DOUBLE_EQ(q.y4, 5);

  const TEntSldC& c = r.EntSldC[0];
  // Red is in the lowest byte: 1 + 512 + 196608 = 197121.
  EXPECT_EQ(c.Color, 1 + 2 * 256 + 3 * 65536);
  EXPECT_EQ(c.att.Col, 10);  // the solid colour line sets colour 10 for the reader
  const std::vector<double> cValues = {c.cx, c.cy, c.cr, c.he, c.ka, c.sa, c.da};
  // Comparing vectors is exact, with no tolerance. That works because values such as 0.5, 9.5 and
  // 0.25 have exact binary forms; a value like 0.1 would depend on exact text conversion.
  EXPECT_EQ(cValues, (std::vector<double>{1, 2, 3, 0.5, 10, 20, 30}));
  EXPECT_EQ(c.fl, 5);
  const TEntSldC& e = r.EntSldE[0];
  const std::vector<double> eValues = {e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da};
  EXPECT_EQ(eValues, (std::vector<double>{4, 5, 6, -0.5, 11, 21, 31}));
  EXPECT_EQ(e.fl, 100);
  const TEntSldD& o = r.EntSldO[0];
  const std::vector<double> oValues = {o.cx, o.cy, o.cr, o.he, o.ka, o.sa, o.da, o.ri};
  EXPECT_EQ(oValues, (std::vector<double>{7, 8, 10, 1, 12, 22, 32, 9.5}));
  const TEntSldD& g = r.EntSldG[0];
  const std::vector<double> gValues = {g.cx, g.cy, g.cr, g.he, g.ka, g.sa, g.da, g.ri};
  EXPECT_EQ(gValues, (std::vector<double>{9, 10, 11, -1, 13, 23, 33, 0.25}));
  EXPECT_EQ(g.Color, 1 + 2 * 256 + 3 * 65536);
}

// Writes each kind once, in an order unlike that of the kind numbers, so that the index cannot
// pass by listing the arrays one after another.
TEST_P(RoundTripTest, EntityIndexFollowsTheWritingOrderAndAreaReadsBack) {
  const TDrawData r = RoundTrip([](TDrawData& w) {
    w.AreaX1 = -10;
    w.AreaY1 = 0.5;
    w.AreaX2 = 420;
    w.AreaY2 = 297;
    // Writes the four Area fields, so they must be assigned before this call.
    w.S_Area();
    w.S_Circle(0, 0, 1);
    w.S_Line(0, 0, 1, 1);
    w.S_Text(0, 0, 0, 1, 0, u"t");
    w.S_Ten(0, 0);
    w.S_Mark(0, 0, 1, 0, 1);
    w.S_Arc(0, 0, 1, 0, 1, 1, 0);
    w.S_Dim(0, 0, 1, 0, 0, 0, 1, 0, u"d");
    w.S_Solid2(0, 0, 1, 1);
    w.S_Solid3(0, 0, 1, 0, 1, 1);
    w.S_Solid4(0, 0, 1, 0, 1, 1, 0, 1);
    w.S_SolidC(0, 0, 1, 1, 0, 0, 0, 0);
    w.S_SolidD(0, 0, 1, 1, 0, 0, 0, 0);
    w.S_SolidO(0, 0, 1, 1, 0, 0, 0, 0.5);
    w.S_SolidG(0, 0, 1, 1, 0, 0, 0, 0.5);
    w.S_Line(2, 2, 3, 3);
  });
  // Kind numbers in writing order. A dimension adds a single 7, with no extra 1 or 4 for its line
  // and text.
  const std::vector<int32_t> kinds = {2, 1, 4, 5, 6, 3, 7, 9, 10, 11, 12, 13, 14, 15, 1};
  ASSERT_EQ(r.EntN, static_cast<int32_t>(kinds.size()));
  for (size_t i = 0; i < kinds.size(); ++i) EXPECT_EQ(r.EntNo[i].yn, kinds[i]) << i;
  // The number is a zero-based position within the array of that kind, so kind 1 with number 1
  // means EntLine[1].
  EXPECT_EQ(r.EntNo[14].no, 1);  // the second line
  EXPECT_DOUBLE_EQ(r.AreaX1, -10);
  EXPECT_DOUBLE_EQ(r.AreaY1, 0.5);
  EXPECT_DOUBLE_EQ(r.AreaX2, 420);
  EXPECT_DOUBLE_EQ(r.AreaY2, 297);
}

// Runs each test once per encoding. The generated names must be unique and may hold only letters,
// digits and underscores, so a further parameter value would need its own name here.
INSTANTIATE_TEST_SUITE_P(Encodings, RoundTripTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& p) {
                           return p.param ? "Utf8" : "Ansi";
                         });

}  // namespace
}  // namespace k482
