// The attribute setters of the entity-adding interface and the display colours.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "exchange/draw_data.h"
#include "tests/exchange/access.h"

namespace k482 {
namespace {

using A = TDrawDataTestAccess;

// Drives the A_ setters and GetColorDisp of TDrawData through small case tables and reads the
// stored attributes back through the access class A. Display colours are packed with red in the
// lowest byte, so full blue is 255 * 65536 = 16711680. A setter changes the remembered attribute
// and, for colours, also aCol or aSCol, but appends no command line. The command writer compares
// against the same remembered values, which the closing test shows by mixing both. Fields are
// often preset to a value the case does not expect, so that a skipped store shows.
constexpr int32_t Rgb(int32_t r, int32_t g, int32_t b) {
  return r + g * 256 + b * 65536;
}

// A result of 0 does not tell an unknown number from a known one: 2, 101 and 108 are listed as
// black and give the same 0 as numbers outside the table.
TEST(GetColorDisp, GivesTheFixedTableAndZeroElsewhere) {
  struct Case {
    int32_t col;
    int32_t rgb;
  };
  const Case cases[] = {
      {1, Rgb(0, 192, 192)},
      {2, Rgb(0, 0, 0)},
      {3, Rgb(0, 192, 0)},
      {4, Rgb(192, 192, 0)},
      {5, Rgb(192, 0, 192)},
      {6, Rgb(0, 0, 255)},
      {7, Rgb(0, 128, 128)},
      {8, Rgb(255, 0, 128)},
      {9, Rgb(255, 128, 255)},
      {101, Rgb(0, 0, 0)},
      {102, Rgb(255, 0, 0)},
      {103, Rgb(0, 255, 0)},
      {104, Rgb(0, 0, 255)},
      {105, Rgb(255, 255, 0)},
      {106, Rgb(255, 0, 255)},
      {107, Rgb(0, 255, 255)},
      {108, Rgb(0, 0, 0)},
      {109, Rgb(192, 0, 128)},
      {110, Rgb(192, 128, 64)},
      {111, Rgb(255, 128, 0)},
      {112, Rgb(128, 192, 128)},
      {113, Rgb(0, 128, 255)},
      {114, Rgb(128, 64, 255)},
      {115, Rgb(192, 192, 192)},
      {116, Rgb(128, 128, 128)},
      // Numbers without a display colour.
      {0, 0},
      {10, 0},
      {50, 0},
      {100, 0},
      {117, 0},
      {-1, 0},
      {INT32_MIN, 0},
      {INT32_MAX, 0},
  };
  TDrawData d;
  d.RGB[6] = 12345;  // the drawing's own colour values play no part
  for (const Case& c : cases) EXPECT_EQ(d.GetColorDisp(c.col), c.rgb) << "colour " << c.col;
  // Different numbers may share one display colour, here 16711680, so a colour number cannot be
  // recovered from its display value.
  EXPECT_EQ(d.GetColorDisp(6), d.GetColorDisp(104));
}

TEST(AttrSetters, LayerGroupAndLayerAreStoredUnchecked) {
  TDrawData d;
  d.A_LGrp(99);
  d.A_Lay(-5);
  EXPECT_EQ(A::LGrp(d), 99);
  EXPECT_EQ(A::Lay(d), -5);
}

// The display colour is looked up from the stored number, not from the argument: 12 in mode 1 is
// stored as 103 and shows green, while 12 in mode 0 stays 12, which has no display colour, and
// gives 0.
TEST(AttrSetters, ColourNumbersMapOnlyInModeOneAndSetTheDisplayColour) {
  struct Case {
    int32_t col, mode, stored, display;
  };
  // CurCol 5 is what the external number 0 maps to.
  const Case cases[] = {
      {12, 1, 103, Rgb(0, 255, 0)},
      {12, 0, 12, 0},
      {12, 2, 12, 0},
      {3, 1, 3, Rgb(0, 192, 0)},
      {0, 0, 0, 0},
      {0, 1, 5, Rgb(192, 0, 192)},
      {-2, 0, -2, 0},
      {101, 0, 101, 0},
      {102, 0, 102, Rgb(255, 0, 0)},
  };
  for (const Case& c : cases) {
    TDrawData line;
    line.CurCol = 5;
    // The display table never yields -7, so rows that expect 0 prove that the setter wrote the 0.
    line.aCol = -7;
    line.A_Col(c.col, c.mode);
    EXPECT_EQ(A::Col(line), c.stored) << "A_Col " << c.col << "," << c.mode;
    EXPECT_EQ(line.aCol, c.display) << "A_Col " << c.col << "," << c.mode;
    EXPECT_EQ(A::PtCol(line), 1) << "A_Col leaves the point colour";

    // The point colour gets an object of its own; on the first one the line colour would already
    // have been changed, and the check that A_PCol leaves it at its initial 1 would fail.
    TDrawData point;
    point.CurCol = 5;
    point.aCol = -7;
    point.A_PCol(c.col, c.mode);
    EXPECT_EQ(A::PtCol(point), c.stored) << "A_PCol " << c.col << "," << c.mode;
    EXPECT_EQ(point.aCol, c.display) << "A_PCol " << c.col << "," << c.mode;
    EXPECT_EQ(A::Col(point), 1) << "A_PCol leaves the line colour";
  }
}

// In mode 1 the numbers up to 9 stay, 10 and 18 move up by one to 11 and 19, and 19 becomes 31.
// Zero and negative numbers take CurLtp. Mode 0 stores even -3 as given.
TEST(AttrSetters, LineTypesMapOnlyInModeOne) {
  struct Case {
    int32_t ltp, mode, stored;
  };
  const Case cases[] = {{9, 1, 9}, {10, 1, 11}, {18, 1, 19}, {19, 1, 31},
                        {0, 1, 4}, {-3, 1, 4},  {10, 0, 10}, {-3, 0, -3}};
  for (const Case& c : cases) {
    TDrawData d;
    d.CurLtp = 4;
    d.aCol = -7;
    d.A_Ltp(c.ltp, c.mode);
    EXPECT_EQ(A::Ltp(d), c.stored) << c.ltp << "," << c.mode;
    EXPECT_EQ(d.aCol, -7) << "the display colour stays";
  }
}

TEST(AttrSetters, WidthTakesTheCurrentWidthForMinusOneAndKeepsItInRange) {
  struct Case {
    int32_t wid, curWid, stored;
  };
  // The current width is put in for -1 before the range check, so it must itself lie in 0 to
  // 30000: a current width of 40000 or -3 ends as 0. Other negative widths, such as -2, become 0
  // without a look at CurWid.
  const Case cases[] = {{-1, 7, 7},    {-1, 40000, 0}, {-1, -3, 0}, {30000, 0, 30000},
                        {30001, 0, 0}, {-2, 7, 0},     {0, 7, 0},   {25, 7, 25}};
  for (const Case& c : cases) {
    TDrawData d;
    d.WidF = false;  // unlike the command, the setter acts without a width line in the file
    d.CurWid = c.curWid;
    d.A_Wid(c.wid);
    EXPECT_EQ(A::Wid(d), c.stored) << c.wid << " with current " << c.curWid;
  }
}

// Types 0 to 10 are taken as given, others are replaced by CurMjs. Only when that replacement
// yields type 0 do size, spacing and colour come from the current values too; the current colour
// is then stored without mapping. So type 11 with CurMjs 3 still keeps the caller's 4 x 5 and
// colour 6.
TEST(AttrSetters, TextTypeFallsBackOnTheCurrentTypeAndStoresTheFreeSize) {
  struct Case {
    const char* what;
    int32_t curMjs;
    int32_t mjs;
    int32_t col, mode;
    int32_t storedMjs;
    double w, h, d;
    int32_t storedCol;
  };
  // The call passes width 4, height 5 and spacing 0.5; the current free size is
  // 7 x 8 with spacing 0.25 and colour 104.
  const Case cases[] = {
      {"out of range takes the current type", 3, 11, 6, 0, 3, 4, 5, 0.5, 6},
      {"current free size, colour unmapped", 0, -1, 12, 1, 0, 7, 8, 0.25, 104},
      {"free size, colour mapped", 3, 0, 12, 1, 0, 4, 5, 0.5, 103},
      {"table type keeps the free size too", 0, 5, 2, 0, 5, 4, 5, 0.5, 2},
      {"type 10 is in range", 0, 10, 9, 0, 10, 4, 5, 0.5, 9},
  };
  for (const Case& c : cases) {
    TDrawData d;
    d.CurMjs = c.curMjs;
    d.CurMjsW = 7;
    d.CurMjsH = 8;
    d.CurMjsD = 0.25;
    d.CurMjsC = 104;
    d.aCol = -7;
    d.A_Mjs(c.mjs, 4, 5, 0.5, c.col, c.mode);
    EXPECT_EQ(A::Mjs(d), c.storedMjs) << c.what;
    EXPECT_EQ(A::MjsW(d), c.w) << c.what;
    EXPECT_EQ(A::MjsH(d), c.h) << c.what;
    EXPECT_EQ(A::MjsD(d), c.d) << c.what;
    EXPECT_EQ(A::MjsC(d), c.storedCol) << c.what;
    EXPECT_EQ(d.aCol, d.GetColorDisp(c.storedCol)) << c.what;
  }
  // The loop compares aCol with GetColorDisp itself; this case checks it against a fixed value.
  // The passed colour 1 has no effect, because type -1 falls back on the current type 0.
  TDrawData d;
  d.CurMjsC = 104;
  d.CurMjs = 0;
  d.A_Mjs(-1, 4, 5, 0.5, 1, 1);
  EXPECT_EQ(d.aCol, Rgb(0, 0, 255)) << "the display colour of the current colour 104";
}

TEST(AttrSetters, CcValueOutsideZeroToEightBecomesZero) {
  const int32_t cases[][2] = {{0, 0}, {5, 5}, {8, 8}, {9, 0}, {-1, 0}, {INT32_MAX, 0}};
  for (const auto& c : cases) {
    TDrawData d;
    // A preset inside the range makes the rows that expect 0 show a real store.
    A::Mbs(d) = 3;
    d.A_Mbs(c[0]);
    EXPECT_EQ(A::Mbs(d), c[1]) << c[0];
  }
}

// The match is exact. Blanks alone, or a blank between the brackets, count as a font name and are
// stored as given, as is a name without brackets.
TEST(AttrSetters, FontEmptyOrAngleBracketsTakesTheCurrentFont) {
  const std::u16string cases[][2] = {
      {u"", u"<Cur>"},
      {u"<>", u"<Cur>"},
      {u"  ", u"  "},
      {u"< >", u"< >"},
      {u"<ＭＳ 明朝>", u"<ＭＳ 明朝>"},
      {u"plain", u"plain"},
  };
  for (const auto& c : cases) {
    TDrawData d;
    d.CurFont = u"<Cur>";
    d.A_Font(c[0]);
    EXPECT_EQ(A::Font(d), c[1]);
  }
}

// The valid range is 0 to 16777215, the largest 24-bit value; numbers outside it become 0. The
// number is not taken as a packed colour for display: 255 is stored, but aSCol becomes 0 because
// the table has no entry 255.
TEST(AttrSetters, SolidColourByNumberLooksUpTheDisplayColour) {
  struct Case {
    int32_t col, stored, display;
  };
  const Case cases[] = {{255, 255, 0},    {102, 102, Rgb(255, 0, 0)},
                        {-1, 0, 0},       {16777215, 16777215, 0},
                        {16777216, 0, 0}, {3, 3, Rgb(0, 192, 0)}};
  for (const Case& c : cases) {
    TDrawData d;
    A::Col(d) = 4;
    d.aSCol = -7;
    d.A_SCol(c.col);
    EXPECT_EQ(A::SlCol(d), c.stored) << c.col;
    EXPECT_EQ(d.aSCol, c.display) << c.col;
    EXPECT_EQ(A::Col(d), 4) << "the line colour stays";
  }
}

// A component outside 0 to 255 counts as 0 and the others are kept: 300, 128, -1 gives 128 * 256 =
// 32768. Here aSCol receives the packed value itself, with no table lookup.
TEST(AttrSetters, SolidColourByComponentsPacksTheRgbValue) {
  struct Case {
    int32_t r, g, b, v;
  };
  const Case cases[] = {{300, 128, -1, 32768},
                        {255, 0, 0, 255},
                        {0, 0, 255, 16711680},
                        {256, 1, 1, 65792},
                        {1, 2, 3, Rgb(1, 2, 3)}};
  for (const Case& c : cases) {
    TDrawData d;
    A::Col(d) = 4;
    d.A_SColRGB(c.r, c.g, c.b);
    EXPECT_EQ(A::SlCol(d), c.v);
    EXPECT_EQ(d.aSCol, c.v);
    EXPECT_EQ(A::Col(d), 4);
  }
}

// Only the low five bits count, and bit 16 switches bit 8 off. So 63 is cut to 31 and then loses
// 8, giving 23, while 9 has no bit 16 and stays 9.
TEST(AttrSetters, AttributeBitsFollowTheRuleOfTheCommand) {
  const int32_t cases[][2] = {{24, 16}, {31, 23}, {9, 9}, {32, 0},
                              {8, 8},   {63, 23}, {0, 0}, {-1, 23}};
  for (const auto& c : cases) {
    TDrawData d;
    A::Attr(d) = 5;
    d.A_Attr(c[0]);
    EXPECT_EQ(A::Attr(d), c[1]) << c[0];
  }
}

TEST(AttrSetters, NeverTouchTheForceFlagsOrTheIndicatedPoint) {
  // Both starting states are needed: with false alone a setter that clears a flag would go
  // unnoticed, with true alone one that sets it.
  for (const bool flag : {false, true}) {
    TDrawData d;
    bool* flags[] = {&A::FlgLGrp(d), &A::FlgLay(d), &A::FlgCol(d),  &A::FlgLtp(d),  &A::FlgWid(d),
                     &A::FlgMjs(d),  &A::FlgMbs(d), &A::FlgFont(d), &A::FlgPCol(d), &A::FlgSCol(d)};
    for (bool* f : flags) *f = flag;
    A::IPNo(d) = 42;
    d.A_LGrp(3);
    d.A_Lay(4);
    d.A_Col(5, 1);
    d.A_Ltp(6, 1);
    d.A_Wid(7);
    d.A_Mjs(0, 1, 2, 3, 4, 1);
    d.A_Mbs(2);
    d.A_Font(u"<X>");
    d.A_PCol(6, 0);
    d.A_SCol(100);
    d.A_SColRGB(1, 2, 3);
    d.A_Attr(3);
    for (bool* f : flags) EXPECT_EQ(*f, flag);
    EXPECT_EQ(A::IPNo(d), 42);
    EXPECT_EQ(d.t_MemN, 0) << "setters write no command line";
    EXPECT_EQ(d.EntN, 0);
  }
}

TEST(AttrSetters, TheCommandWriterComparesAgainstWhatASetterStored) {
  TDrawData d;
  d.S_Init();
  // Without this first command the force flag would still be set, and the later S_Col(5, 0) would
  // write its line even though 5 is already remembered.
  d.S_Col(1, 0);  // writes and clears the colour's force flag
  d.A_Col(5, 0);
  d.S_Col(5, 0);
  EXPECT_EQ(d.t_MemN, 1) << "the second colour command finds 5 remembered";
  d.S_Col(6, 0);
  // Stops the test if the second line is absent, since the next check indexes it.
  ASSERT_EQ(d.t_MemN, 2);
  EXPECT_EQ(d.t_Mem[1], u"lc6");
}

}  // namespace
}  // namespace k482
