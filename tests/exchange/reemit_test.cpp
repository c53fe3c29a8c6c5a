// Re-emitting stored entities: the override rules, the order of both walks, the
// polylines rebuilt by S_EntAllp, Esc at the start and in the middle of a walk,
// the fast S_EntAllp against the written loops, and the round trip
// add -> re-emit -> read back.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "exchange/draw_data.h"
#include "tests/exchange/access.h"
#include "tests/exchange/reemit_reference.h"
#include "tests/support/platform_overrides.h"
#include "tests/support/test_support.h"

namespace k482 {
namespace {

using A = TDrawDataTestAccess;
using Lines = std::vector<std::u16string>;
using test::ScriptedEsc;

// t_MemN tells how many lines of t_Mem count, so the copy stops there and not at the end of the
// vector. Comparing the copy as a whole checks the order of the lines together with their text.
Lines Buffer(const TDrawData& d) {
  return Lines(d.t_Mem.begin(), d.t_Mem.begin() + d.t_MemN);
}

// The first list is taken by value, so an expected list that several cases share does not grow
// from one case to the next.
Lines Concat(Lines a, const Lines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The leading 0 is the indicated point, which has no line in the exchange; the arguments then
// follow the field order of TEntAttr.
TEntAttr Att(int32_t lgrp, int32_t lay, int32_t col, int32_t ltp, int32_t wid, int32_t attr = 0) {
  return TEntAttr{0, lgrp, lay, col, ltp, wid, attr};
}

// The writer remembers the default attributes with cleared force flags, and the
// buffer is empty: entities with attributes (0, 0, 1, 1, 0) then need no attribute
// line, and a closing layer group and layer 0 write nothing.
void Prime(TDrawData& d) {
  // S_Init has to come first, because it makes the next attribute commands write their lines even
  // when the value is unchanged. The commands after it use up that force. Width has no command
  // here: tests that call Prime leave WidF alone and expect no lw line.
  d.S_Init();
  d.S_LGrp(0);
  d.S_Lay(0);
  d.S_Col(1, 0);
  d.S_Ltp(1, 0);
  d.S_PCol(1, 0);
  // This drops the lines just written but leaves what the writer remembers. Another S_Init in its
  // place would force the attribute lines again and defeat the preparation.
  d.StopExchange();
}

// The line of one entity command, as the writer writes it.
std::u16string Written(const std::function<void(TDrawData&)>& command) {
  // A fresh model holds no other lines, so a command that works as expected leaves exactly one.
  // Any other count returns a text that matches no entity line; the comparison then fails, and
  // t_Mem[0] is not read from an empty buffer.
  TDrawData w;
  command(w);
  return w.t_MemN == 1 ? w.t_Mem[0] : u"<" + std::u16string(u"no single line") + u">";
}

// A line from (x, 0) to (x, 1) of the given curve, with attributes that need no
// attribute line after Prime.
void AddPlainLine(TDrawData& d, int32_t x, int32_t crv) {
  d.A_Line(Att(0, 0, 1, 1, 0), x, 0, x, 1);
  // The curve number is no argument of A_Line, so it is set on the line just added. That line is
  // found through EntLineN, since the array may be longer than the number of lines in use.
  d.EntLine[static_cast<size_t>(d.EntLineN) - 1].CrvNo = crv;
}

// The line that AddPlainLine's line x (0..9) is written as.
std::u16string LineText(int32_t x) {
  // This works for one digit only: 4 gives "4 0 4 1", but 10 would give a colon instead of a
  // number. Tests with more lines compare counts or attribute lines instead.
  const std::u16string n(1, static_cast<char16_t>(u'0' + x));
  return n + u" 0 " + n + u" 1";
}

enum class Walk { All, Allp };

// The overrides stand in the order layer group, layer, colour, line type, width, text colour, the
// cc value of texts, and the RGB value that goes with colour 10. Both walks take the same list, so
// one table of cases can drive either.
void RunWalk(TDrawData& d, Walk walk, TEscPoll& esc, int32_t a1, int32_t a2, int32_t a3, int32_t a4,
             int32_t a5, int32_t a6, int32_t a7, int32_t a8) {
  if (walk == Walk::All) {
    d.S_EntAll(esc, a1, a2, a3, a4, a5, a6, a7, a8);
  } else {
    d.S_EntAllp(esc, a1, a2, a3, a4, a5, a6, a7, a8);
  }
}

// In the first seven places -1 keeps the stored value. The RGB value needs no such mark, because
// it counts only when the colour override is 10.
void Keep(TDrawData& d, Walk walk, TEscPoll& esc) {
  RunWalk(d, walk, esc, -1, -1, -1, -1, -1, -1, -1, 0);
}

class Reemit : public ::testing::Test {
 protected:
  // Expected lines hold numbers such as 2.5, so the separator is fixed to a point and the regional
  // settings of the machine cannot change the result. TearDown also runs after a failed ASSERT, so
  // the override does not reach later tests.
  void SetUp() override { test::OverrideDecimalSeparator(u'.'); }
  void TearDown() override { test::OverrideDecimalSeparator(std::nullopt); }

  // Several walks of a test may share this key. Its poll count runs on from walk to walk, but with
  // no first poll set the answer stays false.
  ScriptedEsc keyUp;  // Esc never pressed
};

// --- one walk over a few entities -----------------------------------------------------

TEST_F(Reemit, EmptyModelWritesTheStartAndTheClosingLayersOnly) {
  struct Case {
    bool zusun;
    int32_t curLGrp, curLay;
    bool primed;
    Lines expected;
  };
  // The third and fourth cases show which lines depend on memory: group 0 and layer 0 are already
  // remembered and are left out, while "bz" is written whenever Zusun is set. Layer 10 is written
  // as the digit A.
  const Case cases[] = {
      {true, 0, 0, false, {u"bz", u"lg0", u"ly0"}},
      {false, 3, 10, false, {u"lg3", u"lyA"}},
      {false, 0, 0, true, {}},
      {true, 0, 0, true, {u"bz"}},
  };
  for (const Walk walk : {Walk::All, Walk::Allp}) {
    for (const Case& c : cases) {
      TDrawData d;
      d.Zusun = c.zusun;
      d.CurLGrp = c.curLGrp;
      d.CurLay = c.curLay;
      if (c.primed) {
        Prime(d);
      } else {
        d.S_Init();
      }
      Keep(d, walk, keyUp);
      EXPECT_EQ(Buffer(d), c.expected);
    }
  }
}

TEST_F(Reemit, StoredAttributesAreWrittenOnlyWhenTheyChange) {
  TDrawData d;
  d.WidF = true;
  const TEntAttr bits{9, 1, 2, 3, 4, 5, 1};  // the indicated point 9 is never written
  d.A_Line(bits, 0, 0, 10, 0);
  d.A_Line(bits, 10, 0, 10, 10);
  d.A_Circle(Att(1, 2, 6, 4, 5), 5, 5, 2);
  d.S_Init();
  d.S_EntAll(keyUp, -1, -1, -1, -1, -1, -1, -1, 0);
  // The second line repeats only "z1": the bits are written before each entity that has them,
  // while the other attributes are remembered. The circle differs from the lines in its colour and
  // has no bits, so "lc6" is all it needs.
  EXPECT_EQ(Buffer(d), (Lines{u"lg1", u"ly2", u"lc3", u"lt4", u"lw5", u"z1", u"0 0 10 0", u"z1",
                              u"10 0 10 10", u"lc6", u"ci 5 5 2", u"lg0", u"ly0"}));
}

TEST_F(Reemit, OverridesOfLinesCirclesAndArcs) {
  struct Case {
    int32_t a1, a2, a3, a4, a5;
    Lines attributes;  // the lines before the entity
    Lines closing;
  };
  const Lines back{u"lg0", u"ly0"};
  // Groups and layers are replaced only by 0 to 15, so 15 gives "lyF" while 16, 99 and -2 keep the
  // stored number. With both set to 0 the closing lines vanish, because the entity already stood
  // on the current group and layer.
  const Case cases[] = {
      {-1, -1, -1, -1, -1, {u"lg1", u"ly2", u"lc3", u"lt4", u"lw5"}, back},
      {3, 15, -1, -1, -1, {u"lg3", u"lyF", u"lc3", u"lt4", u"lw5"}, back},
      {16, 16, -1, -1, -1, {u"lg1", u"ly2", u"lc3", u"lt4", u"lw5"}, back},
      {-2, 99, -1, -1, -1, {u"lg1", u"ly2", u"lc3", u"lt4", u"lw5"}, back},
      {0, 0, -1, -1, -1, {u"lg0", u"ly0", u"lc3", u"lt4", u"lw5"}, {}},
      // Any value but -1 is passed on; the command applies its own range rule.
      {-1, -1, -2, -2, -2, {u"lg1", u"ly2", u"lc-2", u"lt-2", u"lw0"}, back},
      {-1, -1, 0, 0, 0, {u"lg1", u"ly2", u"lc0", u"lt0", u"lw0"}, back},
      {-1, -1, 7, 8, 30000, {u"lg1", u"ly2", u"lc7", u"lt8", u"lw30000"}, back},
  };
  struct Kind {
    std::function<void(TDrawData&, TEntAttr)> add;
    std::u16string line;
  };
  const Kind kinds[] = {
      {[](TDrawData& d, TEntAttr at) { d.A_Line(at, 0, 0, 10, 0); }, u"0 0 10 0"},
      {[](TDrawData& d, TEntAttr at) { d.A_Circle(at, 1, 2, 3); }, u"ci 1 2 3"},
      {[](TDrawData& d, TEntAttr at) { d.A_Arc(at, 1, 2, 3, 0, 90, 1, 0); }, u"ci 1 2 3 0 90 1 0"},
  };
  for (const Walk walk : {Walk::All, Walk::Allp}) {
    for (const Kind& k : kinds) {
      for (const Case& c : cases) {
        TDrawData d;
        d.WidF = true;
        k.add(d, Att(1, 2, 3, 4, 5));
        d.S_Init();
        // The values 6, 7 and 8 belong to texts and solids. They are passed here to prove that
        // lines, circles and arcs do not react to them.
        RunWalk(d, walk, keyUp, c.a1, c.a2, c.a3, c.a4, c.a5, 6, 7, 8);
        EXPECT_EQ(Buffer(d), Concat(Concat(c.attributes, {k.line}), c.closing))
            << test::U8(k.line) << " overrides " << c.a1 << " " << c.a2 << " " << c.a3 << " "
            << c.a4 << " " << c.a5;
      }
    }
  }
}

TEST_F(Reemit, OverridesOfPointsAndMarks) {
  struct Case {
    int32_t a3, a4, a5;
    Lines attributes;
  };
  // Points and marks have a point colour and no line type.
  const Case cases[] = {
      {-1, -1, -1, {u"lg1", u"ly2", u"pn3", u"lw5"}},
      {-2, 8, -1, {u"lg1", u"ly2", u"pn-2", u"lw5"}},
      {10, 8, 12, {u"lg1", u"ly2", u"pn10", u"lw12"}},
      {7, -1, -2, {u"lg1", u"ly2", u"pn7", u"lw0"}},
  };
  for (const Case& c : cases) {
    TDrawData d;
    d.WidF = true;
    d.A_Ten(Att(1, 2, 3, 4, 5), 1, 2);
    d.A_Mark(Att(1, 2, 3, 4, 5), 1, 2, 1, 0, 1);
    d.S_Init();
    d.S_EntAll(keyUp, -1, -1, c.a3, c.a4, c.a5, 6, 7, 255);
    // The mark has the attributes of the point before it, so the one set of attribute lines serves
    // both.
    EXPECT_EQ(Buffer(d), Concat(c.attributes, {u"pt 1 2", u"pt 1 2 1 0 1", u"lg0", u"ly0"}))
        << c.a3 << " " << c.a5;
  }
}

TEST_F(Reemit, OverridesOfTexts) {
  struct Case {
    int32_t a3, a4, a5, a6, a7;
    Lines typed;  // text type and cc for a text of type 3 stored with cc 1
    Lines free;   // the same for a free-size text 1.5 x 2.5, spacing 0.25, colour 6
  };
  // Each row gives the same overrides to a typed and a free-size text. With text colour 5 the
  // typed one changes from "cn3" to "cn0 3 3 0 5", while the free one keeps its sizes and changes
  // its last number from 6 to 5. The cc values 9 and -2 are both written as "cc0".
  const Case cases[] = {
      {-1, -1, -1, -1, -1, {u"cn3", u"cc1"}, {u"cn0 1.5 2.5 0.25 6", u"cc1"}},
      // Colour, line type and width are no business of texts.
      {-2, 8, 12, -1, -1, {u"cn3", u"cc1"}, {u"cn0 1.5 2.5 0.25 6", u"cc1"}},
      // A text colour makes a free-size text of the stored sizes.
      {-1, -1, -1, 5, -1, {u"cn0 3 3 0 5", u"cc1"}, {u"cn0 1.5 2.5 0.25 5", u"cc1"}},
      {-1, -1, -1, -1, 4, {u"cn3", u"cc4"}, {u"cn0 1.5 2.5 0.25 6", u"cc4"}},
      {-1, -1, -1, -1, 9, {u"cn3", u"cc0"}, {u"cn0 1.5 2.5 0.25 6", u"cc0"}},
      {-1, -1, -1, -2, -2, {u"cn0 3 3 0 -2", u"cc0"}, {u"cn0 1.5 2.5 0.25 -2", u"cc0"}},
  };
  const std::u16string font = u"cn\"$<ＭＳ 明朝>";
  for (const bool typed : {true, false}) {
    for (const Case& c : cases) {
      TDrawData d;
      d.WidF = true;
      // The cc value, the font and the text type are states that A_Text copies into the text it
      // adds, so they have to be set before it.
      d.A_Mbs(1);
      d.A_Font(u"<ＭＳ 明朝>");
      if (typed) {
        d.A_Mjs(3, 0, 0, 0, 0, 0);  // Mojisyu[3] is 3 x 3, spacing 0
      } else {
        d.A_Mjs(0, 1.5, 2.5, 0.25, 6, 0);
      }
      d.A_Text(Att(1, 2, 6, 4, 5, 2), 1, 1, 2, 1, 0, u"a\"b");  // colour 6 for free size
      d.S_Init();
      d.S_EntAll(keyUp, -1, -1, c.a3, c.a4, c.a5, c.a6, c.a7, 0);
      const Lines& type = typed ? c.typed : c.free;
      // Colour, line type and width lines are missing although WidF is on and the stored
      // attributes hold 6, 4 and 5. The bits come last before the text, after the type, cc and
      // font lines.
      EXPECT_EQ(Buffer(d), (Lines{u"lg1", u"ly2", type[0], type[1], font, u"z2",
                                  u"cv 1 2 1 0 \"a\"b", u"lg0", u"ly0"}))
          << (typed ? "typed " : "free ") << c.a6 << " " << c.a7;
    }
  }
}

TEST_F(Reemit, DimensionTakesLayersAndBitsFromItselfAndTheRestFromItsParts) {
  struct Case {
    int32_t a3, a4, a5, a6, a7;
    Lines attributes;
  };
  const Case cases[] = {
      {-1, -1, -1, -1, -1, {u"lc3", u"lt4", u"lw5", u"cn0 2 2.5 0.5 6", u"cc0", u"cn\"$<F>"}},
      {-2, 7, 12, 1, 3, {u"lc-2", u"lt7", u"lw12", u"cn0 2 2.5 0.5 1", u"cc3", u"cn\"$<F>"}},
  };
  for (const Case& c : cases) {
    TDrawData d;
    d.WidF = true;
    d.A_Dim(0, 0, 30, 40, 0, 5, 1, 0, u"50");
    // The parts are changed by hand below, so the test must stop here if A_Dim stored nothing.
    ASSERT_EQ(d.EntDimN, 1);
    TEntDim& dim = d.EntDim[0];
    // The three attribute sets hold different numbers, so a value taken from the wrong one shows.
    // Group 1, layer 2 and the bits come from the dimension itself, 3, 4 and 5 from its line, and
    // colour 6 from its text; the 7s, 8s and 9s must not appear.
    dim.att = Att(1, 2, 9, 9, 9, 2);
    dim.lin.att = Att(7, 7, 3, 4, 5, 0);
    dim.txt.att = Att(8, 8, 6, 8, 8, 0);
    dim.txt.cn = 0;
    dim.txt.mw = 2;
    dim.txt.mh = 2.5;
    dim.txt.md = 0.5;
    dim.txt.cc = 0;
    dim.txt.fo = u"<F>";
    d.S_Init();
    d.S_EntAll(keyUp, -1, -1, c.a3, c.a4, c.a5, c.a6, c.a7, 0);
    // The bits stand before "msg", and the line and the text follow it directly. The attributes of
    // both parts therefore have to be written before the dimension begins.
    EXPECT_EQ(Buffer(d), Concat(Concat(Lines{u"lg1", u"ly2"}, c.attributes),
                                {u"z2", u"msg", u"0 0 30 40", u"cs 0 5 1 0 \"50", u"lg0", u"ly0"}));
  }
}

TEST_F(Reemit, SolidColourAndWidthRules) {
  struct Solid {
    int32_t kind;
    std::function<void(TDrawData&, TEntAttr)> add;
    std::function<void(TDrawData&)> command;
    bool width;  // two-point solids and "se" solids carry a width
  };
  // Each row pairs the call that stores a solid with the call that writes the same shape. The kind
  // number serves the failure message only.
  const Solid solids[] = {
      {9, [](TDrawData& d, TEntAttr at) { d.A_Solid2(at, 0, 0, 1, 1); },
       [](TDrawData& w) { w.S_Solid2(0, 0, 1, 1); }, true},
      {10, [](TDrawData& d, TEntAttr at) { d.A_Solid3(at, 0, 0, 1, 0, 1, 1); },
       [](TDrawData& w) { w.S_Solid3(0, 0, 1, 0, 1, 1); }, false},
      {11, [](TDrawData& d, TEntAttr at) { d.A_Solid4(at, 0, 0, 1, 0, 1, 1, 0, 1); },
       [](TDrawData& w) { w.S_Solid4(0, 0, 1, 0, 1, 1, 0, 1); }, false},
      {12, [](TDrawData& d, TEntAttr at) { d.A_SolidC(at, 0, 0, 2, 1, 0, 0, 90, 5); },
       [](TDrawData& w) { w.S_SolidC(0, 0, 2, 1, 0, 0, 90, 5); }, false},
      {13, [](TDrawData& d, TEntAttr at) { d.A_SolidD(at, 0, 0, 2, 1, 0, 0, 90, 0); },
       [](TDrawData& w) { w.S_SolidD(0, 0, 2, 1, 0, 0, 90, 0); }, true},
      {14, [](TDrawData& d, TEntAttr at) { d.A_SolidO(at, 0, 0, 2, 1, 0, 0, 90, 1); },
       [](TDrawData& w) { w.S_SolidO(0, 0, 2, 1, 0, 0, 90, 1); }, false},
      {15, [](TDrawData& d, TEntAttr at) { d.A_SolidG(at, 0, 0, 2, 1, 0, 0, 90, 1); },
       [](TDrawData& w) { w.S_SolidG(0, 0, 2, 1, 0, 0, 90, 1); }, false},
  };
  struct Case {
    int32_t storedCol;  // the solid is stored with the RGB value 255
    int32_t a3, a8;
    std::u16string colour;
  };
  // The RGB value belongs to colour 10. A solid stored with 10 keeps its 255 when nothing is
  // overridden; override 10 takes the new value, giving "lc10 65280" or "lc10 7"; any other
  // colour, stored or overriding, drops it. A solid of colour 5 without a colour override
  // therefore ignores 65280.
  const Case cases[] = {
      {10, -1, 0, u"lc10 255"}, {10, 10, 65280, u"lc10 65280"}, {10, 4, 65280, u"lc4"},
      {10, -2, 0, u"lc-2"},     {5, -1, 65280, u"lc5"},         {5, 10, 7, u"lc10 7"},
  };
  for (const Solid& s : solids) {
    for (const Case& c : cases) {
      TDrawData d;
      d.WidF = true;
      d.A_SColRGB(255, 0, 0);
      s.add(d, Att(1, 2, c.storedCol, 4, 5, 1));
      ASSERT_EQ(d.EntN, 1);
      d.S_Init();
      // Line type 8 is passed although no solid writes it, and width 12 must appear only for the
      // kinds marked in the table.
      d.S_EntAll(keyUp, -1, -1, c.a3, 8, 12, 6, 7, c.a8);
      Lines expected{u"lg1", u"ly2", c.colour};
      if (s.width) expected.push_back(u"lw12");
      expected.push_back(u"z1");
      // The shape line comes from the writer's own command, so this test checks the attributes
      // around it and that the stored numbers reach the command unchanged, not how the line is
      // spelled.
      expected.push_back(Written(s.command));
      expected.push_back(u"lg0");
      expected.push_back(u"ly0");
      EXPECT_EQ(Buffer(d), expected)
          << "kind " << s.kind << " colour " << c.storedCol << " a3 " << c.a3;
    }
  }
}

TEST_F(Reemit, BlocksUnknownKindsAndDanglingEntriesWriteNothing) {
  for (const Walk walk : {Walk::All, Walk::Allp}) {
    TDrawData only;
    only.A_Line(Att(3, 0, 1, 1, 0), 0, 0, 1, 0);
    // The copy is taken while the model holds just the line, so the two drawings differ in nothing
    // but the entries added below.
    TDrawData d = only;
    // A block, kinds 0 and 16, and entries that point past their arrays.
    d.EntBlk.resize(1000);
    d.EntBlkN = 1;
    d.EntBlk[0].nam = u"B";
    d.SetEntNo(8, 0);
    d.SetEntNo(0, 0);
    d.SetEntNo(16, 0);
    // One line is stored, so numbers 5 and -1 lie on either side of the array's used part. The
    // text, dimension and solid entries further down point into arrays that hold nothing at all.
    d.SetEntNo(1, 5);
    d.SetEntNo(1, -1);
    d.SetEntNo(4, 0);
    d.SetEntNo(7, 0);
    d.SetEntNo(15, 3);
    only.S_Init();
    d.S_Init();
    Keep(only, walk, keyUp);
    Keep(d, walk, keyUp);
    EXPECT_EQ(Buffer(d), Buffer(only));
    // The lines are also written out here, because two equally wrong walks would pass the
    // comparison above. The closing "ly0" appears although the layer was 0 already: after a change
    // of group the layer is written again.
    EXPECT_EQ(Buffer(d), (Lines{u"lg3", u"ly0", u"lc1", u"lt1", u"0 0 1 0", u"lg0", u"ly0"}));
  }
}

// --- polylines ------------------------------------------------------------------------

TEST_F(Reemit, PolylineMembersAreSingleLinesInS_EntAllAndAGroupInS_EntAllp) {
  // Curve 1 at index positions 0, 5 and 9; a circle at 3; single lines elsewhere.
  TDrawData d;
  // The members lie apart with other entities between them, so the second walk has to gather them
  // from the whole index.
  for (int32_t i = 0; i < 10; ++i) {
    if (i == 3) {
      d.A_Circle(Att(0, 0, 1, 1, 0), 0, 0, 1);
    } else {
      AddPlainLine(d, i, i == 0 || i == 5 || i == 9 ? 1 : 0);
    }
  }
  // Each walk gets its own copy, since a walk fills the buffer and changes what the writer
  // remembers.
  TDrawData all = d;
  Prime(all);
  all.S_EntAll(keyUp, -1, -1, -1, -1, -1, -1, -1, 0);
  EXPECT_EQ(Buffer(all), (Lines{LineText(0), LineText(1), LineText(2), u"ci 0 0 1", LineText(4),
                                LineText(5), LineText(6), LineText(7), LineText(8), LineText(9)}));

  TDrawData allp = d;
  Prime(allp);
  allp.S_EntAllp(keyUp, -1, -1, -1, -1, -1, -1, -1, 0);
  EXPECT_EQ(Buffer(allp),
            (Lines{LineText(1), LineText(2), u"ci 0 0 1", LineText(4), LineText(6), LineText(7),
                   LineText(8), u"pl", LineText(0), LineText(5), LineText(9), u"#"}));
}

TEST_F(Reemit, InterleavedCurvesFollowTheirNumbersAndGapsWriteNothing) {
  // Index: A(2) circle B(1) C(0) D(2) E(4) F(1) point G(-1); curve 3 has no line.
  TDrawData d;
  AddPlainLine(d, 0, 2);
  d.A_Circle(Att(0, 0, 1, 1, 0), 0, 0, 1);
  AddPlainLine(d, 2, 1);
  AddPlainLine(d, 3, 0);
  AddPlainLine(d, 4, 2);
  AddPlainLine(d, 5, 4);
  AddPlainLine(d, 6, 1);
  d.A_Ten(Att(0, 0, 1, 1, 0), 7, 7);
  AddPlainLine(d, 8, -1);

  TDrawData allp = d;
  Prime(allp);
  allp.S_EntAllp(keyUp, -1, -1, -1, -1, -1, -1, -1, 0);
  // Groups follow the curve number, not the first appearance: curve 1 comes before curve 2,
  // although curve 2 owns the first entry. Curve 3 leaves no empty pair of brackets, curve 4 gets
  // its pair for a single line, and -1 counts as no curve.
  EXPECT_EQ(Buffer(allp), (Lines{u"ci 0 0 1", LineText(3), u"pt 7 7", LineText(8),  //
                                 u"pl", LineText(2), LineText(6), u"#",             //
                                 u"pl", LineText(0), LineText(4), u"#",             //
                                 u"pl", LineText(5), u"#"}));

  TDrawData all = d;
  Prime(all);
  all.S_EntAll(keyUp, -1, -1, -1, -1, -1, -1, -1, 0);
  EXPECT_EQ(Buffer(all), (Lines{LineText(0), u"ci 0 0 1", LineText(2), LineText(3), LineText(4),
                                LineText(5), LineText(6), u"pt 7 7", LineText(8)}));
}

TEST_F(Reemit, MemberAttributeLinesStandBeforeTheGroupForTheFirstAndInsideForTheRest) {
  TDrawData d;
  d.A_Line(Att(0, 0, 5, 1, 0, 1), 0, 0, 1, 0);
  d.A_Line(Att(0, 0, 6, 1, 0, 2), 1, 0, 1, 1);
  d.EntLine[0].CrvNo = 1;
  d.EntLine[1].CrvNo = 1;
  d.S_Init();
  d.S_EntAllp(keyUp, -1, -1, -1, -1, -1, -1, -1, 0);
  // For the first member "pl" goes between the remembered attributes and the bits, so "lc5" stands
  // outside the group and "z1" inside. The second member finds the group open, and its "lc6" and
  // "z2" both fall inside.
  EXPECT_EQ(Buffer(d), (Lines{u"lg0", u"ly0", u"lc5", u"lt1", u"pl", u"z1", u"0 0 1 0", u"lc6",
                              u"z2", u"1 0 1 1", u"#"}));
}

TEST_F(Reemit, LineReEmitterTellsWhetherThePolylineGoesOn) {
  // Index: L(1) L(1) L(2) circle L(2) L(0)
  TDrawData model;
  AddPlainLine(model, 0, 1);
  AddPlainLine(model, 1, 1);
  AddPlainLine(model, 2, 2);
  model.A_Circle(Att(0, 0, 1, 1, 0), 0, 0, 1);
  AddPlainLine(model, 4, 2);
  AddPlainLine(model, 5, 0);
  // crvIn is the number of the curve that is open before the call, 0 for none, and crvOut what the
  // call leaves in it. The result is true while the curve stays open. pos need not be the line's
  // own place: the call looks at the entry after pos to decide whether to write "#".
  struct Case {
    const char* what;
    int32_t no, pos, crvIn;
    bool result;
    int32_t crvOut;
    Lines lines;
  };
  // The index has six entries, so with pos 5 or 6 there is no next entry and the group closes,
  // just as with -5. With pos 3 the next entry is the second line of curve 2, so that curve stays
  // open; note that opening it over curve 1 writes no "#" for curve 1.
  const Case cases[] = {
      {"first member opens", 0, 0, 0, true, 1, {u"pl", LineText(0)}},
      {"member of the open curve", 1, 0, 1, true, 1, {LineText(1)}},
      {"next entry of another curve closes", 1, 1, 1, false, 0, {LineText(1), u"#"}},
      {"a circle next closes", 2, 2, 0, false, 0, {u"pl", LineText(2), u"#"}},
      {"a new curve opens over an open one", 2, 3, 1, true, 2, {u"pl", LineText(2)}},
      {"past the end closes", 3, 6, 2, false, 0, {LineText(4), u"#"}},
      {"the last entry closes", 3, 5, 2, false, 0, {LineText(4), u"#"}},
      {"a single line stays single", 4, 5, 0, false, 0, {LineText(5)}},
      {"a single line closes an open curve", 4, 4, 1, false, 0, {LineText(5), u"#"}},
      // Only the entry after pos counts: a member of the open curve there continues it.
      {"a single line before a member", 4, 0, 1, true, 1, {LineText(5)}},
      {"a position before the index", 0, -5, 0, false, 0, {u"pl", LineText(0), u"#"}},
  };
  for (const Case& c : cases) {
    TDrawData d = model;
    Prime(d);
    // The number is passed by reference and changed by the call, so each case starts from a copy
    // of its own.
    int32_t crv = c.crvIn;
    EXPECT_EQ(A::S_EntLineP(d, c.no, c.pos, crv, -1, -1, -1, -1, -1), c.result) << c.what;
    EXPECT_EQ(crv, c.crvOut) << c.what;
    EXPECT_EQ(Buffer(d), c.lines) << c.what;
  }

  TDrawData single = model;
  TDrawData plain = model;
  single.S_Init();
  plain.S_Init();
  int32_t crv = 0;
  A::S_EntLineP(single, 5, 5, crv, 3, 4, 5, 6, 7);
  A::S_EntLine(plain, 5, 3, 4, 5, 6, 7);
  EXPECT_EQ(Buffer(single), Buffer(plain));
}

// --- Esc -------------------------------------------------------------------------------

TEST_F(Reemit, EscAtTheStartEmptiesTheBufferBeforeTheClosingLayers) {
  struct Case {
    const char* what;
    bool primed;
    bool entities;
    Lines expected;
  };
  // With Esc down at the first poll, "bz" and the earlier comment line are thrown away and the
  // closing lines follow. They appear after S_Init, which forces them, and not after Prime. The
  // first poll belongs to entry 0, so an empty model runs through and keeps its buffer.
  const Case cases[] = {
      {"after S_Init the closing lines are forced", false, true, {u"lg0", u"ly0"}},
      {"nothing changed: nothing at all", true, true, {}},
      {"without entities Esc is never polled", true, false, {u"h#before", u"bz"}},
  };
  for (const Walk walk : {Walk::All, Walk::Allp}) {
    for (const Case& c : cases) {
      TDrawData d;
      d.Zusun = true;
      if (c.entities) {
        d.A_Line(Att(2, 3, 4, 5, 0), 0, 0, 1, 0);
        AddPlainLine(d, 1, 1);
      }
      if (c.primed) {
        Prime(d);
      } else {
        d.S_Init();
      }
      // This line stands for output written before the walk. Stopping empties the whole buffer, so
      // it goes too, not just the lines of the walk.
      d.S_Comment(u"before");
      ScriptedEsc down(1);
      Keep(d, walk, down);
      EXPECT_EQ(Buffer(d), c.expected) << c.what;
    }
  }
}

// The walks without a poll of their own ask the platform's Esc state.
TEST_F(Reemit, WalksWithoutAPollReadTheEscKey) {
  for (const Walk walk : {Walk::All, Walk::Allp}) {
    for (const bool down : {true, false}) {
      TDrawData d;
      AddPlainLine(d, 1, 0);
      Prime(d);
      test::OverrideEscState(down);
      if (walk == Walk::All) {
        d.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
      } else {
        d.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0);
      }
      // The override is lifted straight after the walk, so it cannot affect later polls.
      test::OverrideEscState(std::nullopt);
      EXPECT_EQ(Buffer(d), down ? Lines{} : Lines{LineText(1)});
    }
  }
}

TEST_F(Reemit, EscInTheMiddleOfS_EntAllStopsAtAPollEveryHundredEntries) {
  // 250 lines: 0..99 on the current layer group 0, 100..199 on group 5, then 0 again.
  TDrawData model;
  for (int32_t i = 0; i < 250; ++i) {
    model.A_Line(Att(i >= 100 && i < 200 ? 5 : 0, 0, 1, 1, 0), i, 0, i, 1);
  }
  struct Case {
    int32_t escAt;  // poll at which Esc goes down; 0 = never
    int64_t polls;
    Lines expected;  // empty = the whole walk
  };
  const Case cases[] = {
      {1, 1, {}},
      {2, 2, {}},                // after 100 lines on the current layers nothing needs closing
      {3, 3, {u"lg0", u"ly0"}},  // after lines on group 5
  };
  for (const Case& c : cases) {
    TDrawData d = model;
    Prime(d);
    // Zusun is set so that a "bz" line is in the buffer at each stop; the expected lists show that
    // it is dropped with the rest.
    d.Zusun = true;
    ScriptedEsc esc(c.escAt);
    d.S_EntAll(esc, -1, -1, -1, -1, -1, -1, -1, 0);
    EXPECT_EQ(esc.polls(), c.polls) << c.escAt;
    EXPECT_EQ(Buffer(d), c.expected) << c.escAt;
  }
  // The walk makes three polls, so a key that would go down at the fourth changes nothing. The
  // result is the same as with no key at all.
  for (const int32_t never : {0, 4}) {
    TDrawData d = model;
    Prime(d);
    ScriptedEsc esc(never);
    d.S_EntAll(esc, -1, -1, -1, -1, -1, -1, -1, 0);
    EXPECT_EQ(esc.polls(), 3);
    // The last 50 lines are on group 0 and layer 0 again, so the end of the walk adds no closing
    // lines to the four counted here.
    EXPECT_EQ(d.t_MemN, 250 + 4) << "250 lines, lg5 ly0 at 100, lg0 ly0 at 200";
  }
}

TEST_F(Reemit, EscInTheSecondPassOfS_EntAllpIsPolledOncePerCurveNumber) {
  // 150 entries: curve 1 at 0 and 149 on group 0, curve 2 at 50 and 120 on group 5,
  // curve 4 at 10; the rest single lines on group 0. Polls: 2 in the first pass
  // (entries 0 and 100), then one for each of the curve numbers 1 .. 4.
  TDrawData model;
  for (int32_t i = 0; i < 150; ++i) {
    const int32_t crv = i == 0 || i == 149 ? 1 : i == 50 || i == 120 ? 2 : i == 10 ? 4 : 0;
    model.A_Line(Att(crv == 2 ? 5 : 0, 0, 1, 1, 0), i, 0, i, 1);
    model.EntLine[static_cast<size_t>(i)].CrvNo = crv;
  }
  struct Case {
    int32_t escAt;
    int64_t polls;
    Lines expected;
  };
  // Curve 3 has no members and still costs a poll, which is why stopping before 3 and before 4
  // gives the same lines. Both come after curve 2, which left the writer on group 5.
  const Case cases[] = {
      {2, 2, {}},                // first pass, entry 100
      {3, 3, {}},                // before curve 1
      {4, 4, {}},                // before curve 2: curve 1 lay on the current layers
      {5, 5, {u"lg0", u"ly0"}},  // before curve 3: curve 2 lay on group 5
      {6, 6, {u"lg0", u"ly0"}},  // before curve 4
  };
  for (const Case& c : cases) {
    TDrawData d = model;
    Prime(d);
    ScriptedEsc esc(c.escAt);
    d.S_EntAllp(esc, -1, -1, -1, -1, -1, -1, -1, 0);
    EXPECT_EQ(esc.polls(), c.polls) << c.escAt;
    EXPECT_EQ(Buffer(d), c.expected) << c.escAt;
  }
  TDrawData d = model;
  Prime(d);
  ScriptedEsc esc(7);
  d.S_EntAllp(esc, -1, -1, -1, -1, -1, -1, -1, 0);
  EXPECT_EQ(esc.polls(), 6);
  // Three curves have members, hence three pairs of brackets. The lines "lg5" and "ly0" lead into
  // curve 2, and "lg0" and "ly0" lead back for curve 4, so nothing is left to close at the end.
  EXPECT_EQ(d.t_MemN, 150 + 3 * 2 + 2 + 2) << "lines, brackets, lg5/ly0 and lg0/ly0";
}

// --- the fast walk against the written loops ---------------------------------------------

// A drawing of every re-emitted kind with random attributes, and lines of curves
// 1, 2, 4, 7 and 12 (with gaps, -1 and 0 among them) scattered over the index.
TDrawData Generated(uint32_t seed) {
  // A seed gives the same drawing again with the same standard library, but the distribution's
  // method is not fixed by the language, so another library may give a different drawing.
  std::mt19937 rng(seed);
  const auto pick = [&rng](int32_t lo, int32_t hi) {
    return std::uniform_int_distribution<int32_t>(lo, hi)(rng);
  };
  TDrawData d;
  d.Zusun = pick(0, 1) == 1;
  d.WidF = pick(0, 1) == 1;
  d.CurLGrp = pick(0, 2);
  d.CurLay = pick(0, 2);
  // Repeating 0 and 12 makes single lines and the members of the highest curve more frequent. The
  // missing numbers between them test that gaps are polled but write nothing.
  const int32_t curves[] = {0, 0, 0, -1, 1, 2, 4, 7, 12, 12};
  // With 120 to 460 entries the first pass polls two to five times, so Esc at poll 2 still falls
  // within it.
  const int32_t n = pick(120, 460);
  for (int32_t i = 0; i < n; ++i) {
    const TEntAttr at{pick(0, 9),
                      pick(0, 2),
                      pick(0, 2),
                      pick(1, 10),
                      pick(1, 3),
                      pick(0, 2),
                      pick(0, 1) * pick(0, 31)};
    // These are the states that solids and texts copy when they are added, so they are drawn anew
    // for each entity. The RGB value becomes 0, 255 or 510 and shows in the output only with
    // colour 10.
    A::SlCol(d) = pick(0, 2) * 255;
    A::Mjs(d) = pick(0, 3);
    A::Mbs(d) = pick(0, 2);
    const double x = i;
    switch (pick(0, 11)) {
      case 0:
        d.A_Circle(at, x, 0, 1);
        break;
      case 1:
        d.A_Text(at, pick(0, 9), x, 0, 1, 0, u"t");
        break;
      case 2:
        d.A_Ten(at, x, 0);
        break;
      case 3:
        d.A_Dim(at, x, 0, x, 5, x, 1, 1, 0, u"");
        break;
      case 4:
        d.A_Solid2(at, x, 0, x, 1);
        break;
      case 5:
        d.A_SolidG(at, x, 0, 2, 1, 0, 0, 90, 1);
        break;
      case 6:
        d.A_Arc(at, x, 0, 2, 0, 90, 1, 0);
        break;
      // Draws 7 to 11 land here, so about five entities in twelve are lines and the curves get
      // enough members.
      default:
        d.A_Line(at, x, 0, x, 1);
        d.EntLine[static_cast<size_t>(d.EntLineN) - 1].CrvNo = curves[pick(0, 9)];
        break;
    }
  }
  return d;
}

TEST_F(Reemit, FastS_EntAllpWritesExactlyWhatTheWrittenLoopsWrite) {
  for (uint32_t seed = 1; seed <= 24; ++seed) {
    const TDrawData model = Generated(seed);
    // Starting from 0 leaves out -1. If no line has a curve, the second pass has nothing to poll
    // for.
    int32_t lastCurve = 0;
    for (int32_t i = 0; i < model.EntLineN; ++i) {
      lastCurve = std::max(lastCurve, model.EntLine[static_cast<size_t>(i)].CrvNo);
    }
    // One poll for each hundred entries begun: 250 entries give 349 / 100 = 3. The second pass
    // adds one poll for each number up to the highest curve, members or not.
    const int32_t firstPolls = (model.EntN + 99) / 100;
    const int32_t totalPolls = firstPolls + lastCurve;
    // The first row keeps everything. The others mix valid values with ones that are refused, such
    // as layer 16 and group -5, and with ones passed on to the command, such as -2. The second
    // also sets colour 10 together with its RGB value.
    const int32_t overrides[][8] = {{-1, -1, -1, -1, -1, -1, -1, 0},
                                    {2, 16, 10, 3, 7, 5, 3, 65280},
                                    {-5, 1, 4, -2, -2, -2, 9, 1}};
    const int32_t* a = overrides[seed % 3];
    // The stops cover no Esc, the start, the last poll of the first pass, the first curves, the
    // last curve, and one poll too late, which has to give the full walk again.
    for (const int32_t escAt : {0, 1, 2, firstPolls, firstPolls + 1, firstPolls + 2, firstPolls + 5,
                                totalPolls, totalPolls + 1}) {
      TDrawData fast = model;
      TDrawData reference = model;
      // Seeds choose the overrides modulo 3 and this start modulo 4. As 3 and 4 share no factor,
      // each row of overrides meets both kinds of start within 12 seeds.
      if (seed % 4 != 0) {  // some walks continue from whatever the writer remembers
        fast.S_Init();
        reference.S_Init();
      }
      ScriptedEsc fastEsc(escAt);
      ScriptedEsc referenceEsc(escAt);
      fast.S_EntAllp(fastEsc, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
      test::ReferenceEntAllp(reference, referenceEsc, a[0], a[1], a[2], a[3], a[4], a[5], a[6],
                             a[7]);
      ASSERT_EQ(Buffer(fast), Buffer(reference)) << "seed " << seed << " Esc at " << escAt;
      // Equal lines are not enough: a walk that skipped the poll of an empty curve number would
      // react to Esc at a different place.
      EXPECT_EQ(fastEsc.polls(), referenceEsc.polls()) << "seed " << seed;
      if (escAt == 0) {
        EXPECT_EQ(fastEsc.polls(), totalPolls) << "seed " << seed;
        // Two empty buffers would also be equal, so the full walk must have produced a fair number
        // of lines.
        EXPECT_GT(fast.t_MemN, model.EntN / 2) << "seed " << seed;
      }
    }
  }
}

// --- added, re-emitted and read back ---------------------------------------------------------

enum Carried : int32_t {
  kLGrp = 1,
  kLay = 2,
  kCol = 4,
  kLtp = 8,
  kWid = 16,
  kAttr = 32,
  // This is the sum of the six bits above, 1 + 2 + 4 + 8 + 16 + 32. A new bit has to be added
  // here, and callers that leave a field out write kAll & ~kLtp.
  kAll = 63,
};

// Fields whose bit is missing are not compared, because after reading they hold whatever the
// reader last had set, not the stored value.
void ExpectCarried(const TEntAttr& back, const TEntAttr& src, int32_t fields,
                   const std::string& what) {
  if (fields & kLGrp) {
    EXPECT_EQ(back.LGrp, src.LGrp) << what;
  }
  if (fields & kLay) {
    EXPECT_EQ(back.Lay, src.Lay) << what;
  }
  if (fields & kCol) {
    EXPECT_EQ(back.Col, src.Col) << what;
  }
  if (fields & kLtp) {
    EXPECT_EQ(back.Ltp, src.Ltp) << what;
  }
  if (fields & kWid) {
    EXPECT_EQ(back.Wid, src.Wid) << what;
  }
  if (fields & kAttr) {
    EXPECT_EQ(back.Attr, src.Attr) << what;
  }
}

void ExpectSameText(const TEntText& back, const TEntText& src, const std::string& what) {
  EXPECT_EQ(back.no, src.no) << what;
  EXPECT_EQ(back.cc, src.cc) << what;
  EXPECT_EQ(back.cn, src.cn) << what;
  // The numbers are compared exactly, so the written form must read back to the same double. The
  // attributes are left to ExpectCarried, since how much of them survives depends on the entity.
  EXPECT_EQ((std::vector<double>{back.mw, back.mh, back.md, back.x1, back.y1, back.x2, back.y2}),
            (std::vector<double>{src.mw, src.mh, src.md, src.x1, src.y1, src.x2, src.y2}))
      << what;
  EXPECT_EQ(back.fo, src.fo) << what;
  EXPECT_EQ(back.st, src.st) << what;
}

// Writes the buffer as the exchange file and reads it into a fresh model.
TDrawData ReadBack(const TDrawData& src) {
  // The directory has to live until OpenTempFile has returned. The model returned starts from
  // defaults, so what it holds can come only from the file.
  test::TempDir dir;
  const std::u16string path = dir.File("JWC_TEMP.TXT");
  src.SaveTempFile(path);
  TDrawData back;
  back.OpenTempFile(path);
  return back;
}

// What the exchange carries of each kind: the attribute commands written before it.
// A text has no colour, line type or width line (its colour is its type's); points
// and marks no line type; solids no line type, and a width only for kinds 9 and 13;
// a solid's RGB value only with colour 10. The indicated point is never written.
void ExpectSameModel(const TDrawData& back, const TDrawData& src) {
  // Here and for each kind below, the count is asserted before the loop, because the loop runs to
  // the source's count and would otherwise index past the entities read back. The index comparison
  // also checks the order across kinds.
  ASSERT_EQ(back.EntN, src.EntN);
  for (int32_t i = 0; i < src.EntN; ++i) {
    EXPECT_EQ(back.EntNo[i].yn, src.EntNo[i].yn) << "entry " << i;
    EXPECT_EQ(back.EntNo[i].no, src.EntNo[i].no) << "entry " << i;
  }
  ASSERT_EQ(back.EntLineN, src.EntLineN);
  for (int32_t i = 0; i < src.EntLineN; ++i) {
    const TEntLine &b = back.EntLine[i], &s = src.EntLine[i];
    ExpectCarried(b.att, s.att, kAll, "line");
    EXPECT_EQ(b.CrvNo, s.CrvNo) << "line " << i;
    EXPECT_EQ((std::vector<double>{b.x1, b.y1, b.x2, b.y2}),
              (std::vector<double>{s.x1, s.y1, s.x2, s.y2}));
  }
  ASSERT_EQ(back.EntCircN, src.EntCircN);
  for (int32_t i = 0; i < src.EntCircN; ++i) {
    const TEntCircle &b = back.EntCirc[i], &s = src.EntCirc[i];
    ExpectCarried(b.att, s.att, kAll, "circle");
    EXPECT_EQ((std::vector<double>{b.cx, b.cy, b.cr}), (std::vector<double>{s.cx, s.cy, s.cr}));
  }
  ASSERT_EQ(back.EntArcN, src.EntArcN);
  for (int32_t i = 0; i < src.EntArcN; ++i) {
    const TEntArc &b = back.EntArc[i], &s = src.EntArc[i];
    ExpectCarried(b.att, s.att, kAll, "arc");
    EXPECT_EQ((std::vector<double>{b.cx, b.cy, b.cr, b.sa, b.ea, b.he, b.ka}),
              (std::vector<double>{s.cx, s.cy, s.cr, s.sa, s.ea, s.he, s.ka}));
  }
  ASSERT_EQ(back.EntTextN, src.EntTextN);
  for (int32_t i = 0; i < src.EntTextN; ++i) {
    // The colour can be compared although no "lc" line is written for a text: it comes back
    // through the text type, or through the last number of a free size.
    ExpectCarried(back.EntText[i].att, src.EntText[i].att, kLGrp | kLay | kCol | kAttr, "text");
    ExpectSameText(back.EntText[i], src.EntText[i], "text");
  }
  ASSERT_EQ(back.EntPntN, src.EntPntN);
  for (int32_t i = 0; i < src.EntPntN; ++i) {
    ExpectCarried(back.EntPnt[i].att, src.EntPnt[i].att, kAll & ~kLtp, "point");
    EXPECT_EQ(back.EntPnt[i].px, src.EntPnt[i].px);
    EXPECT_EQ(back.EntPnt[i].py, src.EntPnt[i].py);
  }
  ASSERT_EQ(back.EntMarkN, src.EntMarkN);
  for (int32_t i = 0; i < src.EntMarkN; ++i) {
    const TEntMark &b = back.EntMark[i], &s = src.EntMark[i];
    ExpectCarried(b.att, s.att, kAll & ~kLtp, "mark");
    EXPECT_EQ((std::vector<double>{b.px, b.py, b.bai, b.ang}),
              (std::vector<double>{s.px, s.py, s.bai, s.ang}));
    EXPECT_EQ(b.cod, s.cod);
  }
  ASSERT_EQ(back.EntDimN, src.EntDimN);
  for (int32_t i = 0; i < src.EntDimN; ++i) {
    const TEntDim &b = back.EntDim[i], &s = src.EntDim[i];
    ExpectCarried(b.att, s.att, kAll, "dimension");
    ExpectCarried(b.lin.att, s.lin.att, kAll, "dimension line");
    ExpectCarried(b.txt.att, s.txt.att, kAll, "dimension text");
    EXPECT_EQ((std::vector<double>{b.lin.x1, b.lin.y1, b.lin.x2, b.lin.y2}),
              (std::vector<double>{s.lin.x1, s.lin.y1, s.lin.x2, s.lin.y2}));
    ExpectSameText(b.txt, s.txt, "dimension text");
  }
  // The RGB value is checked only for colour 10. With another colour it is not written, so both
  // sides may hold different values without anything being lost.
  const auto solid = [](const TEntAttr& b, const TEntAttr& s, int32_t bColor, int32_t sColor,
                        bool width, const char* what) {
    ExpectCarried(b, s, kLGrp | kLay | kCol | kAttr | (width ? kWid : 0), what);
    if (s.Col == 10) {
      EXPECT_EQ(bColor, sColor) << what;
    }
  };
  ASSERT_EQ(back.EntSld2N, src.EntSld2N);
  for (int32_t i = 0; i < src.EntSld2N; ++i) {
    const TEntSld2 &b = back.EntSld2[i], &s = src.EntSld2[i];
    solid(b.att, s.att, b.Color, s.Color, true, "solid2");
    EXPECT_EQ((std::vector<double>{b.x1, b.y1, b.x2, b.y2}),
              (std::vector<double>{s.x1, s.y1, s.x2, s.y2}));
  }
  ASSERT_EQ(back.EntSld3N, src.EntSld3N);
  for (int32_t i = 0; i < src.EntSld3N; ++i) {
    const TEntSld3 &b = back.EntSld3[i], &s = src.EntSld3[i];
    solid(b.att, s.att, b.Color, s.Color, false, "solid3");
    EXPECT_EQ((std::vector<double>{b.x1, b.y1, b.x2, b.y2, b.x3, b.y3}),
              (std::vector<double>{s.x1, s.y1, s.x2, s.y2, s.x3, s.y3}));
  }
  ASSERT_EQ(back.EntSld4N, src.EntSld4N);
  for (int32_t i = 0; i < src.EntSld4N; ++i) {
    const TEntSld4 &b = back.EntSld4[i], &s = src.EntSld4[i];
    solid(b.att, s.att, b.Color, s.Color, false, "solid4");
    EXPECT_EQ((std::vector<double>{b.x1, b.y1, b.x2, b.y2, b.x3, b.y3, b.x4, b.y4}),
              (std::vector<double>{s.x1, s.y1, s.x2, s.y2, s.x3, s.y3, s.x4, s.y4}));
  }
  // Kinds 12 and 13 share this record and differ in whether a width is written, so that is an
  // argument. The count is passed as well, because the arrays may be longer than their used part.
  const auto arcSolids = [&solid](const std::vector<TEntSldC>& b, const std::vector<TEntSldC>& s,
                                  int32_t n, bool width, const char* what) {
    for (int32_t i = 0; i < n; ++i) {
      solid(b[i].att, s[i].att, b[i].Color, s[i].Color, width, what);
      EXPECT_EQ(
          (std::vector<double>{b[i].cx, b[i].cy, b[i].cr, b[i].he, b[i].ka, b[i].sa, b[i].da}),
          (std::vector<double>{s[i].cx, s[i].cy, s[i].cr, s[i].he, s[i].ka, s[i].sa, s[i].da}))
          << what;
      EXPECT_EQ(b[i].fl, s[i].fl) << what;
    }
  };
  ASSERT_EQ(back.EntSldCN, src.EntSldCN);
  arcSolids(back.EntSldC, src.EntSldC, src.EntSldCN, false, "solidC");
  ASSERT_EQ(back.EntSldEN, src.EntSldEN);
  arcSolids(back.EntSldE, src.EntSldE, src.EntSldEN, true, "solidE");
  // Kinds 14 and 15 use a record with one more number, ri, and neither writes a width.
  const auto ringSolids = [&solid](const std::vector<TEntSldD>& b, const std::vector<TEntSldD>& s,
                                   int32_t n, const char* what) {
    for (int32_t i = 0; i < n; ++i) {
      solid(b[i].att, s[i].att, b[i].Color, s[i].Color, false, what);
      EXPECT_EQ((std::vector<double>{b[i].cx, b[i].cy, b[i].cr, b[i].he, b[i].ka, b[i].sa, b[i].da,
                                     b[i].ri}),
                (std::vector<double>{s[i].cx, s[i].cy, s[i].cr, s[i].he, s[i].ka, s[i].sa, s[i].da,
                                     s[i].ri}))
          << what;
    }
  };
  ASSERT_EQ(back.EntSldON, src.EntSldON);
  ringSolids(back.EntSldO, src.EntSldO, src.EntSldON, "solidO");
  ASSERT_EQ(back.EntSldGN, src.EntSldGN);
  ringSolids(back.EntSldG, src.EntSldG, src.EntSldGN, "solidG");
}

// Every addable kind, with attributes changing from entity to entity.
TDrawData EveryKind() {
  TDrawData d;
  // Without WidF no width lines would be written, and the widths set below could not come back.
  d.WidF = true;
  d.MojiCode = true;
  d.A_LGrp(1);
  d.A_Lay(2);
  d.A_Col(3, 0);
  d.A_Ltp(4, 0);
  d.A_Wid(5);
  d.A_Line(0, 0, 10, 0);
  d.A_Attr(1);
  d.A_Line(10, 0, 10, 10.5);
  d.A_Attr(0);
  d.A_Col(6, 0);
  d.A_Circle(5, 5, 2.25);
  d.A_Ltp(2, 0);
  d.A_Arc(1, 2, 3, 0, 90, 0.5, 0.25);
  d.A_PCol(7, 0);
  d.A_Wid(6);
  d.A_Ten(1, 1);
  d.A_Attr(16);
  d.A_Mark(2, 2, 1.5, 45, 3);
  d.A_Attr(0);
  d.A_Mjs(3, 0, 0, 0, 0, 0);
  d.A_Mbs(2);
  d.A_Font(u"<ＭＳ 明朝>");
  d.A_Text(0, 1, 2, 1, 0, u"ボルト M6");
  d.A_Mjs(0, 2, 2.5, 0.5, 4, 0);
  // This text checks the quoting. The writer puts a quote mark before it and the reader drops just
  // that first one, so the text's own marks and the equals sign stay. The blanks at both ends of
  // the next text must survive in the same way.
  d.A_Text(5, 3, 4, 0, 1, u"\"quoted\" = x");
  d.A_Text(2, 3, 4, 0, 1, u" cs text ");
  d.A_LGrp(10);
  d.A_Lay(15);
  d.A_Dim(0, 0, 30, 40, 0, 5, 1, 0, u"");
  d.A_Col(10, 0);
  d.A_SColRGB(255, 128, 0);
  d.A_Solid2(0, 0, 5, 5);
  d.A_Solid3(0, 0, 5, 0, 5, 5);
  d.A_Attr(4);
  d.A_Solid4(0, 0, 5, 0, 5, 5, 0, 5);
  d.A_Attr(0);
  d.A_Col(8, 0);
  d.A_SolidC(1, 1, 3, 1, 0, 0, 90, 5);
  d.A_Wid(9);
  d.A_SolidD(1, 1, 3, 1, 0, 0, 90, 100);
  d.A_Col(10, 0);
  d.A_SColRGB(1, 2, 3);
  d.A_SolidO(1, 1, 3, 1, 0, 0, 90, 2);
  d.A_LGrp(0);
  d.A_SolidG(1, 1, 3, 1, 0, 0, 90, 2);
  d.A_Col(2, 0);
  // A negative number, a small fraction, a large value with a half and an integer check that the
  // number format loses nothing.
  d.A_Line(-1.25, 1e-3, 123456.5, -7);
  return d;
}

TEST_F(Reemit, AddedEntitiesReEmittedAndReadBackGiveTheSameModel) {
  TDrawData src = EveryKind();
  // The number guards the generator: an entity that was refused when added would be missing from
  // both models and pass unnoticed.
  ASSERT_EQ(src.EntN, 18);
  src.S_Init();
  src.S_EntAll(keyUp, -1, -1, -1, -1, -1, -1, -1, 0);
  // S_EntAll keeps the index order, so the source itself is the expected model, without any
  // reordering.
  const TDrawData back = ReadBack(src);
  ExpectSameModel(back, src);
  // Kind 8, the blocks, is left out because the walks write nothing for it. The search stops at
  // EntN, as the index may be longer than its used part.
  for (const int32_t kind : {1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15}) {
    EXPECT_TRUE(std::any_of(back.EntNo.begin(), back.EntNo.begin() + back.EntN,
                            [kind](const TEntNo& e) { return e.yn == kind; }))
        << "kind " << kind;
  }
}

TEST_F(Reemit, PolylinesReEmittedAndReadBackKeepTheirCurves) {
  // Index: L0(0) L1(2) L2(1) circle L3(2) L4(1) L5(0); each curve with attributes of
  // its own, since an attribute line inside a group would end the polyline.
  TDrawData src;
  // The numbers run from 1 without a gap because "pl" carries none: the reader counts the groups
  // itself, so curves 1 and 3 would come back as 1 and 2.
  const int32_t curves[] = {0, 2, 1, 2, 1, 0};
  for (int32_t i = 0; i < 6; ++i) {
    if (i == 3) src.A_Circle(Att(0, 0, 2, 1, 0), 0, 0, 1);
    // Group and colour depend on the curve number alone, so no attribute line falls between two
    // members. Curve 2 also has a bit set, which puts "z1" inside its group; the comparison at the
    // end shows that this does not split the polyline.
    src.A_Line(Att(curves[i], 0, 3 + curves[i], 1, 0, curves[i] == 2 ? 1 : 0), i, 0, i, 1);
    src.EntLine[static_cast<size_t>(i)].CrvNo = curves[i];
  }
  src.S_Init();
  src.S_EntAllp(keyUp, -1, -1, -1, -1, -1, -1, -1, 0);
  const TDrawData back = ReadBack(src);

  // Single lines and the circle first, then curve 1, then curve 2.
  TDrawData expected;
  const int32_t order[] = {0, -1, 5, 2, 4, 1, 3};
  for (const int32_t i : order) {
    if (i < 0) {
      expected.A_Circle(src.EntCirc[0].att, 0, 0, 1);
      continue;
    }
    const TEntLine& l = src.EntLine[static_cast<size_t>(i)];
    // The lines are added in written order, so the expected model numbers them as the reader does,
    // and the entry numbers can be compared too.
    expected.A_Line(l.att, l.x1, l.y1, l.x2, l.y2);
    expected.EntLine[static_cast<size_t>(expected.EntLineN) - 1].CrvNo = l.CrvNo;
  }
  ExpectSameModel(back, expected);
}

}  // namespace
}  // namespace k482
