// Entity commands: the line (or lines) each writes, and the degenerate input that
// writes nothing.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "exchange/draw_data.h"
#include "tests/support/platform_overrides.h"
#include "tests/support/test_support.h"

namespace k482 {
namespace {

using test::U16;
using test::U8;
using Lines = std::vector<std::string>;

// Calls the S_ entity commands on a TDrawData and compares the lines they append to t_Mem with the
// expected text. Most tests list rows of a call and its lines, which the fixture's Check runs one
// by one; the others loop over their own tables or build a sequence on one object. Sizes and
// distances within 1e-10 count as zero, and such input mostly writes nothing. Polylines take two
// steps: S_PLineSet collects segments in t_PLine and S_PLine writes them, leaving the buffer
// filled until S_PLineReset. The expected numbers hold only while the decimal separator is fixed,
// which the fixture does around each test.
struct Row {
  const char* what;
  std::function<void(TDrawData&)> call;
  Lines lines;  // empty: nothing is written
};

// Gives the tests a fixed decimal separator and the helpers that run rows and collect the written
// lines.
class EntityCommandsTest : public ::testing::Test {
 protected:
  // Reals are written with the regional separator, so without this override an expected "5.5"
  // would depend on the settings of the machine.
  void SetUp() override { test::OverrideDecimalSeparator(u'.'); }
  // Removes the override rather than setting a point again, so neither the point nor the comma of
  // a single test outlives its test.
  void TearDown() override { test::OverrideDecimalSeparator(std::nullopt); }

  // t_MemN decides how many lines count. The UTF-16 lines are converted so that the tables can
  // hold plain string literals.
  static Lines Written(const TDrawData& d) {
    Lines out;
    for (int32_t i = 0; i < d.t_MemN; ++i) out.push_back(U8(d.t_Mem[i]));
    return out;
  }

  // Every row runs on a fresh object: entity commands keep no state of their own.
  static void Check(const std::vector<Row>& rows) {
    for (const Row& row : rows) {
      TDrawData d;
      row.call(d);
      // Whole lists are compared, so a surplus line fails as well as a missing or different one. A
      // failed row does not stop the rows after it.
      EXPECT_EQ(Written(d), row.lines) << row.what;
    }
  }
};

// A line is dropped only when both its x and its y difference lie within 1e-10: from 3,1 to 3,-1
// is written although x is equal. Points have no size and are written even at the origin.
TEST_F(EntityCommandsTest, LinePointAndMark) {
  // A mark is never dropped in these rows; its values are repaired instead. A scale within 1e-10
  // of zero, of either sign, becomes 1, while -2 stays. Codes from -7 to 11 are kept, and the
  // neighbours -8 and 12 both turn into -3.
  Check({
      {"line", [](TDrawData& d) { d.S_Line(0, 0, 100, 50); }, {"0 0 100 50"}},
      {"line, x within 1e-10", [](TDrawData& d) { d.S_Line(0, 0, 0.00000000005, 0); }, {}},
      {"line, x beyond 1e-10",
       [](TDrawData& d) { d.S_Line(0, 0, 0.0000000002, 0); },
       {"0 0 2E-10 0"}},
      {"line, y within 1e-10", [](TDrawData& d) { d.S_Line(0, 0, 0, 0.00000000005); }, {}},
      {"line, same ends", [](TDrawData& d) { d.S_Line(1.5, -2.25, 1.5, -2.25); }, {}},
      {"line, only x equal", [](TDrawData& d) { d.S_Line(3, 1, 3, -1); }, {"3 1 3 -1"}},
      {"point", [](TDrawData& d) { d.S_Ten(1.5, -2); }, {"pt 1.5 -2"}},
      {"point at origin", [](TDrawData& d) { d.S_Ten(0, 0); }, {"pt 0 0"}},
      {"mark", [](TDrawData& d) { d.S_Mark(1, 2, 0.5, 45, 3); }, {"pt 1 2 0.5 45 3"}},
      {"mark, void scale and code 12",
       [](TDrawData& d) { d.S_Mark(1, 2, 0, 45, 12); },
       {"pt 1 2 1 45 -3"}},
      {"mark, tiny negative scale",
       [](TDrawData& d) { d.S_Mark(1, 2, -5e-11, 0, 1); },
       {"pt 1 2 1 0 1"}},
      {"mark, negative scale kept",
       [](TDrawData& d) { d.S_Mark(1, 2, -2, 0, 1); },
       {"pt 1 2 -2 0 1"}},
      {"mark, code -7 kept", [](TDrawData& d) { d.S_Mark(0, 0, 1, 0, -7); }, {"pt 0 0 1 0 -7"}},
      {"mark, code 11 kept", [](TDrawData& d) { d.S_Mark(0, 0, 1, 0, 11); }, {"pt 0 0 1 0 11"}},
      {"mark, code -8", [](TDrawData& d) { d.S_Mark(0, 0, 1, 0, -8); }, {"pt 0 0 1 0 -3"}},
  });
}

// The double 1e-10 lies a little above 1e-10 itself; the tests run in extended
// precision and so take it as a size above the tolerance.
TEST_F(EntityCommandsTest, ToleranceIsComparedInExtendedPrecision) {
  // Rounded to double, the argument and the tolerance would be equal, and a test for "greater"
  // would give the opposite outcome: no circle, no text, and a mark scale replaced by 1. The rows
  // fix the outcome at exactly this boundary.
  Check({
      {"radius 1e-10", [](TDrawData& d) { d.S_Circle(1, 2, 1e-10); }, {"ci 1 2 1E-10"}},
      {"text vector 1e-10",
       [](TDrawData& d) { d.S_Text(0, 0, 0, 1e-10, 0, u"A"); },
       {"ch 0 0 1E-10 0 \"A"}},
      {"mark scale 1e-10", [](TDrawData& d) { d.S_Mark(0, 0, 1e-10, 0, 0); }, {"pt 0 0 1E-10 0 0"}},
  });
}

// The radius is tested with its sign, so -3 is dropped like 0. The h of an arc is tested by its
// magnitude: -0.5 is written and -5e-11 is not. Angles and the last argument pass through without
// a range check, even -720 and 1e300.
TEST_F(EntityCommandsTest, CircleAndArc) {
  Check({
      {"circle", [](TDrawData& d) { d.S_Circle(10, -20, 5.5); }, {"ci 10 -20 5.5"}},
      {"radius 0.5e-10", [](TDrawData& d) { d.S_Circle(0, 0, 0.5e-10); }, {}},
      {"radius 0", [](TDrawData& d) { d.S_Circle(0, 0, 0); }, {}},
      {"negative radius", [](TDrawData& d) { d.S_Circle(0, 0, -3); }, {}},
      {"radius 2e-10", [](TDrawData& d) { d.S_Circle(0, 0, 2e-10); }, {"ci 0 0 2E-10"}},
      {"arc, negative h",
       [](TDrawData& d) { d.S_Arc(0, 0, 5, 0, 90, -0.5, 1); },
       {"ci 0 0 5 0 90 -0.5 1"}},
      {"arc, h 0", [](TDrawData& d) { d.S_Arc(0, 0, 5, 0, 90, 0, 1); }, {}},
      {"arc, h within 1e-10", [](TDrawData& d) { d.S_Arc(0, 0, 5, 0, 90, -5e-11, 1); }, {}},
      {"arc, radius 0", [](TDrawData& d) { d.S_Arc(0, 0, 0, 0, 90, 1, 1); }, {}},
      {"arc, angles and ka unchecked",
       [](TDrawData& d) { d.S_Arc(0, 0, 5, -720, 1e300, 1, 0); },
       {"ci 0 0 5 -720 1E300 1 0"}},
  });
}

TEST_F(EntityCommandsTest, TextKeywordFollowsTheKind) {
  const char* keywords[] = {"ch", "cv", "cs", "cr", "co", "cp", "ct", "ck", "cz", "c2"};
  for (int32_t no = -2; no <= 12; ++no) {
    TDrawData d;
    d.S_Text(no, 10, 20, 1, 0, u"ABC");
    // Numbers outside 0 to 9 get the keyword of kind 0; the text is still written. The loop runs
    // past both ends to cover this.
    const std::string keyword = (no >= 0 && no <= 9) ? keywords[no] : "ch";
    EXPECT_EQ(Written(d), Lines{keyword + " 10 20 1 0 \"ABC"}) << no;
  }
}

// The text follows one opening quote and runs to the end of the line, so inner quotes need no
// escape. Blank means ASCII blanks, full-width blanks and tabs, and such a text writes nothing.
// Removed line breaks leave no gap: A, a break and lc5 become Alc5.
TEST_F(EntityCommandsTest, TextIsWrittenUnstrippedAndUnquotedAtTheEnd) {
  // The vector is an offset from the text position, not an end point, so 0,0 is a null vector even
  // at 1e6,1e6. One component above the tolerance is enough, as the vertical row shows.
  Check({
      {"leading blanks kept",
       [](TDrawData& d) { d.S_Text(0, 0, 0, 1, 0, u"  A"); },
       {"ch 0 0 1 0 \"  A"}},
      {"quote inside",
       [](TDrawData& d) { d.S_Text(0, 0, 0, 1, 0, u"a\"b\""); },
       {"ch 0 0 1 0 \"a\"b\""}},
      {"Japanese",
       [](TDrawData& d) { d.S_Text(0, 0, 0, 1, 0, U16("部品Ａ　1")); },
       {"ch 0 0 1 0 \"部品Ａ　1"}},
      {"blanks only", [](TDrawData& d) { d.S_Text(0, 0, 0, 1, 0, U16(" 　\t")); }, {}},
      {"empty", [](TDrawData& d) { d.S_Text(0, 0, 0, 1, 0, u""); }, {}},
      {"null vector far from origin", [](TDrawData& d) { d.S_Text(0, 1e6, 1e6, 0, 0, u"A"); }, {}},
      {"vector within 1e-10", [](TDrawData& d) { d.S_Text(0, 0, 0, 5e-11, -5e-11, u"A"); }, {}},
      {"vertical vector",
       [](TDrawData& d) { d.S_Text(1, 0, 0, 0, -2, u"A"); },
       {"cv 0 0 0 -2 \"A"}},
      // A line break would let the rest of the text be read as a command line.
      {"line breaks left out",
       [](TDrawData& d) { d.S_Text(0, 0, 0, 1, 0, u"A\r\nlc5\n"); },
       {"ch 0 0 1 0 \"Alc5"}},
      {"line breaks only", [](TDrawData& d) { d.S_Text(0, 0, 0, 1, 0, u"\r\n"); }, {}},
  });
}

// The three lines are written together or not at all: coinciding ends or a null text vector must
// not leave a lone "msg" behind. A blank text is replaced by the distance of the ends, here 5 for
// 3 and 4, whereas a text with content keeps its leading blank.
TEST_F(EntityCommandsTest, DimensionWritesOpenerLineAndText) {
  Check({
      {"own text",
       [](TDrawData& d) { d.S_Dim(0, 0, 3, 4, 1, 2, 1, 0, u"12mm"); },
       {"msg", "0 0 3 4", "cs 1 2 1 0 \"12mm"}},
      {"own text unstripped",
       [](TDrawData& d) { d.S_Dim(0, 0, 3, 4, 1, 2, 1, 0, u" A"); },
       {"msg", "0 0 3 4", "cs 1 2 1 0 \" A"}},
      {"empty text is the length",
       [](TDrawData& d) { d.S_Dim(0, 0, 3, 4, 1, 2, 1, 0, u""); },
       {"msg", "0 0 3 4", "cs 1 2 1 0 \"5"}},
      {"blank text is the length",
       [](TDrawData& d) { d.S_Dim(0, 0, 3, 4, 1, 2, 1, 0, U16(" 　")); },
       {"msg", "0 0 3 4", "cs 1 2 1 0 \"5"}},
      {"line ends coincide",
       [](TDrawData& d) { d.S_Dim(1, 1, 1, 1.00000000005, 0, 0, 1, 0, u"A"); },
       {}},
      {"null text vector", [](TDrawData& d) { d.S_Dim(0, 0, 3, 4, 1, 2, 0, 0, u"A"); }, {}},
      {"text line breaks left out",
       [](TDrawData& d) { d.S_Dim(0, 0, 3, 4, 1, 2, 1, 0, u"A\nmsg"); },
       {"msg", "0 0 3 4", "cs 1 2 1 0 \"Amsg"}},
  });
}

TEST_F(EntityCommandsTest, DimensionLengthRoundedHalfUpToTenDecimals) {
  struct LengthRow {
    double x2;
    double y2;
    const char* text;
  };
  const std::vector<LengthRow> rows = {
      {100, 0, "100"},
      {99.999999999999, 0, "100"},             // 1e-12 short of a whole number
      {100.00000000004, 0, "100"},             // below half a step above
      {100.00000000006, 0, "100.0000000001"},  // above half a step above
      {1, 1, "1.4142135624"},
      {-0.125, 0, "0.125"},
      {2e9, 0, "2000000000"},  // beyond the range of a 64-bit count of steps
      {0, 1.23456789012345e-5, "1.23457E-5"},
  };
  for (const LengthRow& row : rows) {
    TDrawData d;
    d.S_Dim(0, 0, row.x2, row.y2, 0, 0, 1, 0, u"");
    // The text is the third line of the group, so the count has to be confirmed before t_Mem[2] is
    // read.
    ASSERT_EQ(d.t_MemN, 3) << row.x2;
    EXPECT_EQ(U8(d.t_Mem[2]), std::string("cs 0 0 1 0 \"") + row.text) << row.x2;
  }
}

// A triangle needs three distinct corners. Each of its three pairs is tested, including P1 with
// P3, which do not follow each other in the argument list.
TEST_F(EntityCommandsTest, SolidsOfTwoAndThreePoints) {
  Check({
      {"two points", [](TDrawData& d) { d.S_Solid2(0, 0, 5, 5); }, {"sl 0 0 5 5"}},
      {"two coinciding", [](TDrawData& d) { d.S_Solid2(5, 5, 5.00000000005, 5); }, {}},
      {"three points", [](TDrawData& d) { d.S_Solid3(0, 0, 5, 0, 5, 5); }, {"sl 0 0 5 0 5 5"}},
      {"P1 = P2", [](TDrawData& d) { d.S_Solid3(0, 0, 0, 0, 5, 5); }, {}},
      {"P1 = P3", [](TDrawData& d) { d.S_Solid3(0, 0, 5, 0, 0, 0); }, {}},
      {"P2 = P3", [](TDrawData& d) { d.S_Solid3(0, 0, 5, 0, 5, 0); }, {}},
  });
}

// When two neighbouring corners coincide, P4 and P1 included, the solid shrinks to a triangle.
// When two opposite corners coincide, P1 and P3 or P2 and P4, nothing is written.
TEST_F(EntityCommandsTest, FourPointSolidCornerRules) {
  constexpr double e = 5e-11;  // inside the tolerance: shows which corner is written
  // Of a coinciding pair the corner with the lower number is kept: with P2 at 5e-11,0 the line
  // starts with P1's 0 0, and a wrong choice would print 5E-11. In the last row P2 = P1 leaves P1
  // P3 P4 = 0,0 5,5 5,5, which is dropped because two of its corners coincide.
  Check({
      {"four corners",
       [](TDrawData& d) { d.S_Solid4(0, 0, 5, 0, 5, 5, 0, 5); },
       {"sl 0 0 5 0 5 5 0 5"}},
      {"P2 = P1: P1 P3 P4",
       [](TDrawData& d) { d.S_Solid4(0, 0, e, 0, 5, 5, 0, 5); },
       {"sl 0 0 5 5 0 5"}},
      {"P3 = P1: nothing", [](TDrawData& d) { d.S_Solid4(0, 0, 5, 0, 0, e, 0, 5); }, {}},
      {"P4 = P1: P1 P2 P3",
       [](TDrawData& d) { d.S_Solid4(0, 0, 5, 0, 5, 5, e, e); },
       {"sl 0 0 5 0 5 5"}},
      {"P3 = P2: P1 P2 P4",
       [](TDrawData& d) { d.S_Solid4(0, 0, 5, 0, 5, e, 0, 5); },
       {"sl 0 0 5 0 0 5"}},
      {"P4 = P2: nothing", [](TDrawData& d) { d.S_Solid4(0, 0, 5, 0, 5, 5, 5, e); }, {}},
      {"P4 = P3: P1 P2 P3",
       [](TDrawData& d) { d.S_Solid4(0, 0, 5, 0, 5, 5, 5 + e, 5); },
       {"sl 0 0 5 0 5 5"}},
      {"all four equal", [](TDrawData& d) { d.S_Solid4(1, 1, 1, 1, 1, 1, 1, 1); }, {}},
      // The triangle left over is tested again.
      {"P2 = P1 and P4 = P3", [](TDrawData& d) { d.S_Solid4(0, 0, 0, 0, 5, 5, 5, 5); }, {}},
  });
}

// The two commands accept different final codes. S_SolidC writes 100, 5, 0 and -1 but drops 1 and
// -2; S_SolidD writes 100 and 0 but drops 5 and -1. As with arcs, the radius must be positive,
// while h may be negative but not within the tolerance of zero.
TEST_F(EntityCommandsTest, ArcSolids) {
  Check({
      {"sc 100",
       [](TDrawData& d) { d.S_SolidC(1, 2, 3, 0.5, 10, 20, 30, 100); },
       {"sc 1 2 3 0.5 10 20 30 100"}},
      {"sc 5",
       [](TDrawData& d) { d.S_SolidC(1, 2, 3, -0.5, 10, 20, 30, 5); },
       {"sc 1 2 3 -0.5 10 20 30 5"}},
      {"sc 0", [](TDrawData& d) { d.S_SolidC(1, 2, 3, 1, 0, 0, 0, 0); }, {"sc 1 2 3 1 0 0 0 0"}},
      {"sc -1", [](TDrawData& d) { d.S_SolidC(1, 2, 3, 1, 0, 0, 0, -1); }, {"sc 1 2 3 1 0 0 0 -1"}},
      {"sc 1", [](TDrawData& d) { d.S_SolidC(1, 2, 3, 1, 0, 0, 0, 1); }, {}},
      {"sc -2", [](TDrawData& d) { d.S_SolidC(1, 2, 3, 1, 0, 0, 0, -2); }, {}},
      {"sc radius 0", [](TDrawData& d) { d.S_SolidC(1, 2, 0, 1, 0, 0, 0, 0); }, {}},
      {"sc h within 1e-10", [](TDrawData& d) { d.S_SolidC(1, 2, 3, 5e-11, 0, 0, 0, 0); }, {}},
      {"se 100",
       [](TDrawData& d) { d.S_SolidD(1, 2, 3, 0.5, 10, 20, 30, 100); },
       {"se 1 2 3 0.5 10 20 30 100"}},
      {"se 0", [](TDrawData& d) { d.S_SolidD(1, 2, 3, 1, 0, 0, 0, 0); }, {"se 1 2 3 1 0 0 0 0"}},
      {"se 5", [](TDrawData& d) { d.S_SolidD(1, 2, 3, 1, 0, 0, 0, 5); }, {}},
      {"se -1", [](TDrawData& d) { d.S_SolidD(1, 2, 3, 1, 0, 0, 0, -1); }, {}},
      {"se negative radius", [](TDrawData& d) { d.S_SolidD(1, 2, -3, 1, 0, 0, 0, 0); }, {}},
      {"se h 0", [](TDrawData& d) { d.S_SolidD(1, 2, 3, 0, 0, 0, 0, 0); }, {}},
  });
}

TEST_F(EntityCommandsTest, RingSolidsOfBothKinds) {
  // One row serves both ring commands, which follow the same rules and differ only in the keyword.
  // The inner radius must be more than 1e-10 above zero and more than 1e-10 below the outer one,
  // so 10 - 5e-11 inside 10 is dropped.
  struct RingRow {
    const char* what;
    double r, h, ri;
    const char* tail;  // the line after its keyword; null: nothing is written
  };
  const std::vector<RingRow> rows = {
      {"ring", 10, 1, 9.9, " 1 2 10 1 3 4 5 9.9"},
      {"negative h", 10, -1, 5, " 1 2 10 -1 3 4 5 5"},
      {"inner equals outer", 10, 1, 10, nullptr},
      {"inner within 1e-10 of outer", 10, 1, 10 - 5e-11, nullptr},
      {"inner above outer", 10, 1, 11, nullptr},
      {"inner 0", 10, 1, 0, nullptr},
      {"inner within 1e-10", 10, 1, 5e-11, nullptr},
      {"outer 0", 0, 1, 0.5, nullptr},
      {"h 0", 10, 0, 5, nullptr},
  };
  for (const RingRow& row : rows) {
    TDrawData d;
    d.S_SolidO(1, 2, row.r, row.h, 3, 4, 5, row.ri);
    d.S_SolidG(1, 2, row.r, row.h, 3, 4, 5, row.ri);
    // The "so" line comes first because S_SolidO is called first. A null tail must not reach the
    // string concatenation, so it is turned into an empty list here.
    const Lines expected =
        row.tail ? Lines{std::string("so") + row.tail, std::string("sg") + row.tail} : Lines{};
    EXPECT_EQ(Written(d), expected) << row.what;
  }
}

// The counter t_PLineN and the size of t_PLine must move together, both when a segment is added
// and on reset.
TEST_F(EntityCommandsTest, PolylineBufferGrowsByOneAndIsReleased) {
  TDrawData d;
  for (int32_t k = 1; k <= 3; ++k) {
    d.S_PLineSet(k, k + 0.5, -k, 0);
    ASSERT_EQ(d.t_PLineN, k);
    ASSERT_EQ(d.t_PLine.size(), static_cast<size_t>(k));
    EXPECT_EQ(d.t_PLine.back().x1, k);
    EXPECT_EQ(d.t_PLine.back().y1, k + 0.5);
    EXPECT_EQ(d.t_PLine.back().x2, -k);
    EXPECT_EQ(d.t_PLine.back().y2, 0);
  }
  EXPECT_EQ(d.t_PLine[0].x1, 1);  // earlier segments stay
  EXPECT_EQ(d.t_MemN, 0);         // setting writes nothing
  d.S_PLineReset();
  EXPECT_EQ(d.t_PLineN, 0);
  EXPECT_TRUE(d.t_PLine.empty());
  // Emptying the vector would not be enough: clear() leaves the capacity as it is, so a reset also
  // has to give the storage back.
  EXPECT_EQ(d.t_PLine.capacity(), 0u);
  d.S_PLineSet(0, 0, 1, 1);
  // A lone line without brackets proves that none of the three earlier segments survived the
  // reset.
  d.S_PLine();
  EXPECT_EQ(Written(d), Lines{"0 0 1 1"});
}

// The brackets depend on how many segments were collected, not on how many get written. Two
// degenerate segments therefore give an empty "pl" and "#" pair, whereas a single segment never
// gets brackets, written or not.
TEST_F(EntityCommandsTest, PolylineWrites) {
  using Segments = std::vector<TPLine>;
  struct PolyRow {
    const char* what;
    Segments segments;
    Lines lines;
  };
  const std::vector<PolyRow> rows = {
      {"empty buffer", {}, {}},
      {"one segment, no brackets", {{0, 0, 1, 0}}, {"0 0 1 0"}},
      {"one degenerate segment", {{2, 2, 2, 2}}, {}},
      {"two degenerate segments", {{2, 2, 2, 2}, {3, 3, 3, 3.00000000005}}, {"pl", "#"}},
      {"degenerate one dropped inside",
       {{0, 0, 1, 0}, {1, 0, 1, 0}, {1, 0, 1, 1}},
       {"pl", "0 0 1 0", "1 0 1 1", "#"}},
  };
  for (const PolyRow& row : rows) {
    TDrawData d;
    for (const TPLine& s : row.segments) d.S_PLineSet(s.x1, s.y1, s.x2, s.y2);
    d.S_PLine();
    EXPECT_EQ(Written(d), row.lines) << row.what;
    // Writing changes neither the buffer nor its count, and segments dropped from the output still
    // count.
    EXPECT_EQ(d.t_PLineN, static_cast<int32_t>(row.segments.size())) << row.what;
  }
}

// Since S_PLine does not empty the buffer, a caller has to call S_PLineReset before collecting the
// next polyline, or the old segments are written again along with the new ones.
TEST_F(EntityCommandsTest, PolylineWrittenTwiceWithoutReset) {
  TDrawData d;
  d.S_PLineSet(0, 0, 1, 0);
  d.S_PLineSet(1, 0, 1, 1);
  d.S_PLine();
  d.S_PLine();
  const Lines group = {"pl", "0 0 1 0", "1 0 1 1", "#"};
  Lines twice = group;
  // The copy is taken from group because a vector must not be given its own elements as the range
  // to insert.
  twice.insert(twice.end(), group.begin(), group.end());
  EXPECT_EQ(Written(d), twice);
}

// The brackets are written unconditionally, even with nothing between them. A line inside them
// follows the usual rule, so the one from 1,0 to 1,0 is left out.
TEST_F(EntityCommandsTest, BracketsAlone) {
  Check({
      {"start", [](TDrawData& d) { d.S_PLineStart(); }, {"pl"}},
      {"end", [](TDrawData& d) { d.S_PLineEnd(); }, {"#"}},
      {"brackets around lines",
       [](TDrawData& d) {
         d.S_PLineStart();
         d.S_Line(0, 0, 1, 0);
         d.S_Line(1, 0, 1, 0);
         d.S_PLineEnd();
       },
       {"pl", "0 0 1 0", "#"}},
  });
}

TEST_F(EntityCommandsTest, RealsUseTheRegionalDecimalSeparator) {
  // Replaces the point set in SetUp for this test alone. Values stay separated by blanks, so a
  // decimal comma does not blur where one number ends, and whole values such as 1 or -2 carry no
  // separator.
  test::OverrideDecimalSeparator(u',');
  TDrawData d;
  d.S_Line(0.5, 0, 1.25, -2);
  d.S_Mark(0.5, 0, 1, 2.5, 3);  // the code is an integer
  EXPECT_EQ(Written(d), (Lines{"0,5 0 1,25 -2", "pt 0,5 0 1 2,5 3"}));
}

// The exact list of four lines is the proof: if one of the three entity commands reset the
// remembered colour, the repeated S_Col(5, 0) would add a second "lc5" at the end.
TEST_F(EntityCommandsTest, EntityCommandsLeaveTheAttributeState) {
  TDrawData d;
  d.S_Init();
  d.S_Col(5, 0);
  d.S_Line(0, 0, 1, 1);
  d.S_Text(0, 0, 0, 1, 0, u"A");
  d.S_SolidC(0, 0, 1, 1, 0, 0, 0, 0);
  d.S_Col(5, 0);  // still remembered: nothing written
  EXPECT_EQ(Written(d), (Lines{"lc5", "0 0 1 1", "ch 0 0 1 0 \"A", "sc 0 0 1 1 0 0 0 0"}));
}

}  // namespace
}  // namespace k482
