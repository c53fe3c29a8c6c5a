// Attribute commands: the line each writes, when it writes nothing, and the state it
// leaves for the next command.

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "exchange/draw_data.h"
#include "tests/exchange/access.h"
#include "tests/support/platform_overrides.h"
#include "tests/support/test_support.h"

namespace k482 {
namespace {

using test::U16;
using test::U8;
using Access = TDrawDataTestAccess;
using Lines = std::vector<std::string>;

// One call and the lines it must append (none: the call writes nothing).
struct Step {
  // Printed when a step fails, since the steps of one test share the same assertion line in Run.
  const char* what;
  // Receives the fixture's object, so a step sees whatever state the steps before it left behind.
  std::function<void(TDrawData&)> call;
  Lines lines;
};

// googletest builds a new fixture for each test, so remembered values and force flags carry over
// between the steps of one test but not from one test to the next.
class AttrCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The expected lines spell reals with a dot, such as "cn0 3 3 0.5 2", so the separator is
    // pinned before anything is written. TearDown lifts the override again.
    test::OverrideDecimalSeparator(u'.');
    // Leaves the attributes forced: the next call of a command writes its line even when the value
    // equals the remembered start value. Many first steps below rely on this.
    d.S_Init();
  }
  void TearDown() override { test::OverrideDecimalSeparator(std::nullopt); }

  // The lines that `call` appends to the command buffer, as UTF-8.
  Lines Emitted(const std::function<void(TDrawData&)>& call) {
    // The buffer is not emptied between calls, so the new lines are those from the old count up to
    // the new one.
    const int32_t before = d.t_MemN;
    call(d);
    Lines out;
    for (int32_t i = before; i < d.t_MemN; ++i) out.push_back(U8(d.t_Mem[i]));
    return out;
  }

  // Runs the steps in order on the same object, so inserting, removing or reordering a step can
  // change what later ones must write. A failed step does not stop the rest.
  void Run(const std::vector<Step>& steps) {
    for (const Step& step : steps) EXPECT_EQ(Emitted(step.call), step.lines) << step.what;
  }

  TDrawData d;
};

TEST_F(AttrCommandsTest, FirstCallAfterInitWritesTheStartValueOnceThenNothing) {
  // Each argument equals the value held after S_Init, so the first line can come only from the
  // force flag, and the second call finds neither a force nor a change.
  const std::vector<Step> rows = {
      {"S_LGrp", [](TDrawData& t) { t.S_LGrp(0); }, {"lg0"}},
      {"S_Lay", [](TDrawData& t) { t.S_Lay(0); }, {"ly0"}},
      {"S_Col", [](TDrawData& t) { t.S_Col(1, 0); }, {"lc1"}},
      {"S_Ltp", [](TDrawData& t) { t.S_Ltp(1, 0); }, {"lt1"}},
      {"S_Wid", [](TDrawData& t) { t.S_Wid(0); }, {"lw0"}},
      {"S_Mjs", [](TDrawData& t) { t.S_Mjs(1, 2, 2, 0, 1, 0); }, {"cn1"}},
      {"S_Mbs", [](TDrawData& t) { t.S_Mbs(0); }, {"cc0"}},
      {"S_Font", [](TDrawData& t) { t.S_Font(U16("<ＭＳ ゴシック>")); }, {"cn\"$<ＭＳ ゴシック>"}},
      {"S_PCol", [](TDrawData& t) { t.S_PCol(1, 0); }, {"pn1"}},
      {"S_SColRGB", [](TDrawData& t) { t.S_SColRGB(0, 0, 0); }, {"lc10 0"}},
  };
  for (const Step& row : rows) {
    // A new object per row keeps commands from influencing one another, as S_LGrp would by forcing
    // the layer.
    TDrawData fresh;
    // Without this S_Wid writes nothing. It is set before S_Init and has to survive it for the
    // "lw0" row.
    fresh.WidF = true;
    fresh.S_Init();
    row.call(fresh);
    // Stops the test here on a wrong count, because the next line reads entry 0.
    ASSERT_EQ(fresh.t_MemN, 1) << row.what;
    EXPECT_EQ(U8(fresh.t_Mem[0]), row.lines[0]) << row.what;
    row.call(fresh);
    EXPECT_EQ(fresh.t_MemN, 1) << row.what << " wrote again without a change";
  }
}

TEST_F(AttrCommandsTest, LayerGroupAndLayerInHexadecimalWithTheGroupForcingTheLayer) {
  // Numbers are written as unsigned 32-bit hexadecimal without padding: 10 gives A, 255 gives FF
  // and -1 gives FFFFFFFF. A group line sets the layer's force flag, which the next layer line
  // clears; a group call that writes nothing leaves the flag alone.
  Run({
      {"layer first", [](TDrawData& t) { t.S_Lay(0); }, {"ly0"}},
      {"same layer", [](TDrawData& t) { t.S_Lay(0); }, {}},
      {"group after init", [](TDrawData& t) { t.S_LGrp(0); }, {"lg0"}},
      {"same layer after a group line", [](TDrawData& t) { t.S_Lay(0); }, {"ly0"}},
      {"same layer again", [](TDrawData& t) { t.S_Lay(0); }, {}},
      {"same group", [](TDrawData& t) { t.S_LGrp(0); }, {}},
      {"unwritten group forces nothing", [](TDrawData& t) { t.S_Lay(0); }, {}},
      {"group 10", [](TDrawData& t) { t.S_LGrp(10); }, {"lgA"}},
      {"group 15", [](TDrawData& t) { t.S_LGrp(15); }, {"lgF"}},
      {"layer 11", [](TDrawData& t) { t.S_Lay(11); }, {"lyB"}},
      {"no range check", [](TDrawData& t) { t.S_Lay(255); }, {"lyFF"}},
      {"negative group", [](TDrawData& t) { t.S_LGrp(-1); }, {"lgFFFFFFFF"}},
      {"lowest layer", [](TDrawData& t) { t.S_Lay(INT_MIN); }, {"ly80000000"}},
  });
  // The values are remembered as passed in, sign included, not in their hexadecimal form.
  EXPECT_EQ(Access::LGrp(d), -1);
  EXPECT_EQ(Access::Lay(d), INT_MIN);
  EXPECT_FALSE(Access::FlgLGrp(d));
  EXPECT_FALSE(Access::FlgLay(d));
}

TEST_F(AttrCommandsTest, ColourMapsTheExternalNumberingOnlyWithModeOne) {
  d.CurCol = 7;
  // With mode 1 the number goes through the mapping first, 12 + 91 = 103, and the result is what
  // gets compared and remembered. That is why plain 12 writes after mapped 12. Mode 2 given 103
  // stays 103 instead of becoming 194.
  Run({
      {"mapped 12", [](TDrawData& t) { t.S_Col(12, 1); }, {"lc103"}},
      {"plain 12", [](TDrawData& t) { t.S_Col(12, 0); }, {"lc12"}},
      {"same", [](TDrawData& t) { t.S_Col(12, 0); }, {}},
      {"mapped 0 is the current colour", [](TDrawData& t) { t.S_Col(0, 1); }, {"lc7"}},
      {"mode 2 is plain", [](TDrawData& t) { t.S_Col(103, 2); }, {"lc103"}},
      {"no range check", [](TDrawData& t) { t.S_Col(-1, 0); }, {"lc-1"}},
  });
  EXPECT_EQ(Access::Col(d), -1);
}

TEST_F(AttrCommandsTest, ConvColAndConvLtpTables) {
  d.CurCol = 6;
  d.CurLtp = 4;
  // Zero and below give CurCol, 1 to 9 stay as they are, and from 10 on 91 is added: 10 becomes
  // 101. INT_MAX + 91 wraps round to INT_MIN + 90.
  const std::vector<std::pair<int32_t, int32_t>> colours = {
      {INT_MIN, 6}, {-5, 6},   {0, 6},    {1, 1},
      {9, 9},       {10, 101}, {16, 107}, {INT_MAX, INT_MIN + 90},  // the host's 32-bit sum wraps
  };
  for (const auto& [in, out] : colours) EXPECT_EQ(Access::ConvCol(d, in), out) << in;
  // Zero and below give CurLtp and 1 to 9 stay. 10 to 18 move up by 1, and from 19 on 12 is added,
  // so 18 becomes 19 but 19 becomes 31. INT_MAX + 12 wraps to INT_MIN + 11.
  const std::vector<std::pair<int32_t, int32_t>> types = {
      {-1, 4},  {0, 4},   {1, 1},
      {9, 9},   {10, 11}, {18, 19},
      {19, 31}, {30, 42}, {INT_MAX, INT_MIN + 11},
  };
  for (const auto& [in, out] : types) EXPECT_EQ(Access::ConvLtp(d, in), out) << in;
}

TEST_F(AttrCommandsTest, LineTypeMapsWithModeOne) {
  d.CurLtp = 5;
  // The rows sit on both sides of the mapping's boundaries. Plain 19 still writes after mapped 19,
  // because the remembered value is then 31.
  Run({
      {"9", [](TDrawData& t) { t.S_Ltp(9, 1); }, {"lt9"}},
      {"10", [](TDrawData& t) { t.S_Ltp(10, 1); }, {"lt11"}},
      {"18", [](TDrawData& t) { t.S_Ltp(18, 1); }, {"lt19"}},
      {"19", [](TDrawData& t) { t.S_Ltp(19, 1); }, {"lt31"}},
      {"plain 19", [](TDrawData& t) { t.S_Ltp(19, 0); }, {"lt19"}},
      {"same", [](TDrawData& t) { t.S_Ltp(19, 0); }, {}},
      {"mapped 0 is the current type", [](TDrawData& t) { t.S_Ltp(0, 1); }, {"lt5"}},
  });
}

TEST_F(AttrCommandsTest, WidthOnlyForAHostThatAnnouncedWidths) {
  d.CurWid = 3;
  EXPECT_TRUE(Emitted([](TDrawData& t) { t.S_Wid(5); }).empty());
  // The ignored call must not remember 5 or use up the force flag; otherwise the first width after
  // WidF is set could be suppressed wrongly.
  EXPECT_EQ(Access::Wid(d), 0);
  EXPECT_TRUE(Access::FlgWid(d));

  d.WidF = true;
  // -1 stands for CurWid and is resolved before the comparison, so 3 counts as unchanged after it.
  // Other values outside 0 to 30000 become 0, hence 30001 writes nothing straight after -2.
  Run({
      {"current width", [](TDrawData& t) { t.S_Wid(-1); }, {"lw3"}},
      {"same as -1", [](TDrawData& t) { t.S_Wid(3); }, {}},
      {"upper end", [](TDrawData& t) { t.S_Wid(30000); }, {"lw30000"}},
      {"-2 is 0", [](TDrawData& t) { t.S_Wid(-2); }, {"lw0"}},
      {"30001 is 0", [](TDrawData& t) { t.S_Wid(30001); }, {}},
      {"back to current", [](TDrawData& t) { t.S_Wid(-1); }, {"lw3"}},
  });
  // CurWid is substituted first and checked afterwards: -1 becomes 40000, then 0, which differs
  // from the remembered 3.
  d.CurWid = 40000;  // the range applies to the current width too
  Run({{"current out of range", [](TDrawData& t) { t.S_Wid(-1); }, {"lw0"}}});
}

TEST_F(AttrCommandsTest, TextTypeWithFreeSizes) {
  // For type 0 a change in any one of width, height, spacing or colour writes the whole line
  // again. For the other types only the type number is compared and written. With mode 1 the text
  // colour is mapped like a line colour, 12 to 103.
  Run({
      {"free size", [](TDrawData& t) { t.S_Mjs(0, 3, 3, 0.5, 2, 0); }, {"cn0 3 3 0.5 2"}},
      {"same free size", [](TDrawData& t) { t.S_Mjs(0, 3, 3, 0.5, 2, 0); }, {}},
      {"other spacing", [](TDrawData& t) { t.S_Mjs(0, 3, 3, 0.6, 2, 0); }, {"cn0 3 3 0.6 2"}},
      {"other width", [](TDrawData& t) { t.S_Mjs(0, 3.25, 3, 0.6, 2, 0); }, {"cn0 3.25 3 0.6 2"}},
      {"other height", [](TDrawData& t) { t.S_Mjs(0, 3.25, 4, 0.6, 2, 0); }, {"cn0 3.25 4 0.6 2"}},
      {"other colour", [](TDrawData& t) { t.S_Mjs(0, 3.25, 4, 0.6, 5, 0); }, {"cn0 3.25 4 0.6 5"}},
      {"type 4", [](TDrawData& t) { t.S_Mjs(4, 9, 9, 9, 9, 0); }, {"cn4"}},
      {"type 4, other sizes", [](TDrawData& t) { t.S_Mjs(4, 1, 1, 1, 1, 0); }, {}},
      // Type 4 left the free sizes remembered, so only the type change writes.
      {"back to free", [](TDrawData& t) { t.S_Mjs(0, 3.25, 4, 0.6, 5, 0); }, {"cn0 3.25 4 0.6 5"}},
      {"mapped colour",
       [](TDrawData& t) { t.S_Mjs(0, 3.25, 4, 0.6, 12, 1); },
       {"cn0 3.25 4 0.6 103"}},
      {"type 10", [](TDrawData& t) { t.S_Mjs(10, 0, 0, 0, 0, 0); }, {"cn10"}},
  });
  // The zeros passed with type 10 must not reach the remembered sizes, which still come from the
  // last type 0 call.
  EXPECT_EQ(Access::Mjs(d), 10);
  EXPECT_EQ(Access::MjsW(d), 3.25);
  EXPECT_EQ(Access::MjsH(d), 4.0);
  EXPECT_EQ(Access::MjsD(d), 0.6);
  EXPECT_EQ(Access::MjsC(d), 103);
}

TEST_F(AttrCommandsTest, TextTypeOutOfRangeTakesTheCurrentOne) {
  d.CurMjs = 0;
  d.CurMjsW = 2.5;
  d.CurMjsH = 4;
  d.CurMjsD = 0.25;
  d.CurMjsC = 5;
  // A type outside 0 to 10 is replaced by CurMjs. When that is 0, the sizes and colour come from
  // the Cur fields too and the arguments are dropped, so the 9s and 7s never show up in a line.
  Run({
      {"11 is the current free size",
       [](TDrawData& t) { t.S_Mjs(11, 9, 9, 9, 9, 0); },
       {"cn0 2.5 4 0.25 5"}},
      {"-1 is the same", [](TDrawData& t) { t.S_Mjs(-1, 7, 7, 7, 7, 0); }, {}},
  });
  // The substitution happens at call time, so changing CurMjs makes the same argument 11 give
  // another type. The comparison uses the resolved type, so an explicit 6 is then no change.
  d.CurMjs = 6;
  Run({
      {"11 is the current type", [](TDrawData& t) { t.S_Mjs(11, 9, 9, 9, 9, 0); }, {"cn6"}},
      {"6 is the same", [](TDrawData& t) { t.S_Mjs(6, 9, 9, 9, 9, 0); }, {}},
  });
}

TEST_F(AttrCommandsTest, CcValueOutsideZeroToEightIsZero) {
  // The first line comes from the force after S_Init. Later calls compare the value after
  // correction: 9 and -1 both count as 0, which writes only once 8 has come between.
  Run({
      {"forced", [](TDrawData& t) { t.S_Mbs(9); }, {"cc0"}},
      {"9 is 0", [](TDrawData& t) { t.S_Mbs(9); }, {}},
      {"-1 is 0", [](TDrawData& t) { t.S_Mbs(-1); }, {}},
      {"8", [](TDrawData& t) { t.S_Mbs(8); }, {"cc8"}},
      {"9 after 8", [](TDrawData& t) { t.S_Mbs(9); }, {"cc0"}},
      {"3", [](TDrawData& t) { t.S_Mbs(3); }, {"cc3"}},
  });
}

TEST_F(AttrCommandsTest, FontComparedExactlyWithTheCurrentFontForEmptyOrBrackets) {
  d.CurFont = U16("<ＭＳ 明朝>");
  // An empty name and "<>" are replaced by CurFont before the comparison, so the second of them
  // finds the font already set. Names are compared character by character, with case and trailing
  // blanks significant.
  Run({
      {"start font",
       [](TDrawData& t) { t.S_Font(U16("<ＭＳ ゴシック>")); },
       {"cn\"$<ＭＳ ゴシック>"}},
      {"same font", [](TDrawData& t) { t.S_Font(U16("<ＭＳ ゴシック>")); }, {}},
      {"empty is current", [](TDrawData& t) { t.S_Font(u""); }, {"cn\"$<ＭＳ 明朝>"}},
      {"<> is current", [](TDrawData& t) { t.S_Font(u"<>"); }, {}},
      {"trailing blank differs",
       [](TDrawData& t) { t.S_Font(U16("<ＭＳ 明朝> ")); },
       {"cn\"$<ＭＳ 明朝> "}},
      {"case differs", [](TDrawData& t) { t.S_Font(u"Arial"); }, {"cn\"$Arial"}},
      {"case differs 2", [](TDrawData& t) { t.S_Font(u"arial"); }, {"cn\"$arial"}},
      // A line break would start a command line of its own in the file.
      {"line breaks left out", [](TDrawData& t) { t.S_Font(u"A\r\nlc5"); }, {"cn\"$Alc5"}},
  });
  // The remembered name is the one without line breaks, the same text that was written.
  EXPECT_EQ(Access::Font(d), u"Alc5");
  // What is left after the line breaks decides whether the current font is meant.
  Run({
      {"breaks alone are current", [](TDrawData& t) { t.S_Font(u"\r\n"); }, {"cn\"$<ＭＳ 明朝>"}},
      {"<> around a NUL is current",
       [](TDrawData& t) { t.S_Font(std::u16string(u"<\0>", 3)); },
       {}},
  });
}

TEST_F(AttrCommandsTest, PointColour) {
  d.CurCol = 4;
  // The mapping is the one used for line colours: 12 becomes 103 and 0 becomes CurCol, here 4.
  Run({
      {"start value", [](TDrawData& t) { t.S_PCol(1, 0); }, {"pn1"}},
      {"same", [](TDrawData& t) { t.S_PCol(1, 0); }, {}},
      {"mapped 12", [](TDrawData& t) { t.S_PCol(12, 1); }, {"pn103"}},
      {"mapped 0", [](TDrawData& t) { t.S_PCol(0, 1); }, {"pn4"}},
      {"no range check", [](TDrawData& t) { t.S_PCol(-4, 0); }, {"pn-4"}},
  });
  // The point colour is its own attribute: the line colour is untouched.
  EXPECT_EQ(Access::Col(d), 1);
  // Still raised from S_Init, so the next S_Col would write even for colour 1.
  EXPECT_TRUE(Access::FlgCol(d));
}

TEST_F(AttrCommandsTest, SolidColourSetsLineColourTen) {
  // Values outside 0 to 16777215 (2^24 - 1) become 0. S_SCol also remembers line colour 10, so
  // S_Col(10, 0) has nothing to write. It skips its line only if both the solid colour and line
  // colour 10 are in force: after S_Col(3, 0) the unchanged 100 is written again.
  Run({
      {"below range", [](TDrawData& t) { t.S_SCol(-5); }, {"lc10 0"}},
      {"above range is the same 0", [](TDrawData& t) { t.S_SCol(16777216); }, {}},
      {"100", [](TDrawData& t) { t.S_SCol(100); }, {"lc10 100"}},
      {"colour 10 already set", [](TDrawData& t) { t.S_Col(10, 0); }, {}},
      {"colour 3", [](TDrawData& t) { t.S_Col(3, 0); }, {"lc3"}},
      {"same solid colour, other line colour", [](TDrawData& t) { t.S_SCol(100); }, {"lc10 100"}},
      {"top of range", [](TDrawData& t) { t.S_SCol(16777215); }, {"lc10 16777215"}},
  });
  EXPECT_EQ(Access::Col(d), 10);
  EXPECT_FALSE(Access::FlgCol(d));
  EXPECT_EQ(Access::SlCol(d), 16777215);

  // Above, the too large value followed a 0 and wrote nothing. On a new object the force makes the
  // corrected value itself visible.
  TDrawData fresh;
  fresh.S_Init();
  fresh.S_SCol(16777216);
  ASSERT_EQ(fresh.t_MemN, 1);
  EXPECT_EQ(fresh.t_Mem[0], u"lc10 0");
}

TEST_F(AttrCommandsTest, SolidColourFromComponentsLeavesTheLineColour) {
  // The number is red + 256 * green + 65536 * blue, so blue 255 gives 16711680. A component
  // outside 0 to 255 counts as 0 by itself instead of spilling into the next: (256, 1, 1) gives 0
  // + 256 + 65536 = 65792, and (3, 256, 0) gives 3, not 65539.
  Run({
      {"red", [](TDrawData& t) { t.S_SColRGB(255, 0, 0); }, {"lc10 255"}},
      {"blue", [](TDrawData& t) { t.S_SColRGB(0, 0, 255); }, {"lc10 16711680"}},
      {"256 is 0", [](TDrawData& t) { t.S_SColRGB(256, 1, 1); }, {"lc10 65792"}},
      {"-1 is 0", [](TDrawData& t) { t.S_SColRGB(-1, 1, 1); }, {}},
      {"green 256 is 0", [](TDrawData& t) { t.S_SColRGB(3, 256, 0); }, {"lc10 3"}},
      // Unlike S_SCol the line colour stays as it was: remembered 1, still forced.
      {"line colour 1", [](TDrawData& t) { t.S_Col(1, 0); }, {"lc1"}},
  });
  EXPECT_EQ(Access::SlCol(d), 3);
}

TEST_F(AttrCommandsTest, ColourLineClearsTheSolidColourForce) {
  // On a new object S_SColRGB(0, 0, 0) would write because of the force. A written line colour
  // takes that force away, so the 0 held since S_Init counts as unchanged.
  Run({
      {"colour 3", [](TDrawData& t) { t.S_Col(3, 0); }, {"lc3"}},
      {"black solid is remembered", [](TDrawData& t) { t.S_SColRGB(0, 0, 0); }, {}},
      // S_SCol still writes: the line colour is not 10.
      {"S_SCol 0", [](TDrawData& t) { t.S_SCol(0); }, {"lc10 0"}},
  });
}

TEST_F(AttrCommandsTest, AttributeBitsEveryCallWithFourOnlyWithoutFive) {
  struct Row {
    int32_t att;
    Lines lines;
  };
  // Bits 1, 2, 4, 8 and 16 stand for z1 to z5, written in that order. Bit 16 suppresses z4, so 24
  // = 16 + 8 gives z5 alone. Higher bits are ignored: 32 writes nothing and -1, with all bits set,
  // acts like 31.
  const std::vector<Row> rows = {
      {0, {}},
      {1, {"z1"}},
      {2, {"z2"}},
      {4, {"z3"}},
      {8, {"z4"}},
      {16, {"z5"}},
      {24, {"z5"}},
      {15, {"z1", "z2", "z3", "z4"}},
      {31, {"z1", "z2", "z3", "z5"}},
      {32, {}},
      {-1, {"z1", "z2", "z3", "z5"}},
      {0x29, {"z1", "z4"}},  // 32 + 8 + 1
  };
  // A marker value: S_Attr must neither consult nor change this field, which is checked again at
  // the end.
  Access::Attr(d) = 5;
  for (const Row& row : rows) {
    const int32_t att = row.att;
    auto bit = [att](int32_t value) { return (att & value) != 0; };
    EXPECT_EQ(Emitted([&](TDrawData& t) { t.S_Attr(att); }), row.lines) << "bits " << att;
    // `bit` returns bool, which picks the overload with five flags; it must agree with the packed
    // form for every row.
    EXPECT_EQ(Emitted([&](TDrawData& t) { t.S_Attr(bit(1), bit(2), bit(4), bit(8), bit(16)); }),
              row.lines)
        << "flags " << att;
    // The integer overload counts any value but 0 as set.
    auto num = [att](int32_t value) { return (att & value) != 0 ? -value : 0; };
    // Passing -value shows that negative numbers count as set: for 24 the last two arguments are
    // -8 and -16, and the result is still z5 alone.
    EXPECT_EQ(Emitted([&](TDrawData& t) { t.S_Attr(num(1), num(2), num(4), num(8), num(16)); }),
              row.lines)
        << "numbers " << att;
  }
  // Nothing is compared with an earlier call, so the same attribute twice gives two lines.
  EXPECT_EQ(Emitted([](TDrawData& t) {
              t.S_Attr(1);
              t.S_Attr(1);
            }),
            (Lines{"z1", "z1"}));
  EXPECT_EQ(Access::Attr(d), 5);
}

TEST_F(AttrCommandsTest, AreaOnEveryCall) {
  d.AreaX2 = 420;
  d.AreaY2 = 297;
  // The line lists X1, Y1, X2, Y2 and is written again even when no corner has moved.
  Run({
      {"first", [](TDrawData& t) { t.S_Area(); }, {"hn 0 0 420 297"}},
      {"again", [](TDrawData& t) { t.S_Area(); }, {"hn 0 0 420 297"}},
  });
  d.AreaX1 = -1.5;
  d.AreaY1 = 0.25;
  // Large enough to be written in exponent form, with a capital E and no plus sign.
  d.AreaX2 = 1e16;
  Run({{"reals", [](TDrawData& t) { t.S_Area(); }, {"hn -1.5 0.25 1E16 297"}}});
}

TEST_F(AttrCommandsTest, StopExchangeKeepsTheRememberedValues) {
  d.S_Col(5, 0);
  d.S_LGrp(2);
  d.StopExchange();
  // The pending lines are dropped by resetting the count, so Emitted starts from 0 afterwards.
  EXPECT_EQ(d.t_MemN, 0);
  // Although the line for colour 5 was discarded, 5 is still the remembered colour and is not
  // written again. The layer's force flag survives in the same way.
  Run({
      {"same colour", [](TDrawData& t) { t.S_Col(5, 0); }, {}},
      {"layer still forced by the group", [](TDrawData& t) { t.S_Lay(0); }, {"ly0"}},
  });
}

}  // namespace
}  // namespace k482
