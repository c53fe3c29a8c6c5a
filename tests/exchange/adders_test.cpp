// The entity adders: refusal of degenerate input (tolerance 1e-10, in extended
// precision), replacements, what each record stores, the entity index, and the
// overloads that take an attribute record.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "exchange/draw_data.h"
#include "tests/exchange/access.h"
#include "tests/exchange/entity_index.h"
#include "tests/support/failing_allocation.h"

namespace k482 {
namespace {

using A = TDrawDataTestAccess;

// Doubles on both sides of the tolerance: 1e-10 as a double lies just above the
// extended 1e-10, its lower neighbour just below.
const double kEpsDouble = 1e-10;
const double kBelowEps = std::nextafter(1e-10, 0.0);

// A kind outside 1 to 15 gives -1, so a wrong number in a table fails a comparison instead of
// reading past the counts.
int32_t CountOf(const TDrawData& d, int32_t kind) {
  return kind >= 1 && kind <= 15 ? test::EntityCounts(d)[static_cast<size_t>(kind)] : -1;
}

// Finds the newest record by the count and not by the array's end, because the arrays grow in
// blocks and are longer than what they hold. At least one entity of the kind must be stored: with
// a count of 0 the index would wrap around. Callers therefore assert the count first.
const TEntAttr& LastAttr(const TDrawData& d, int32_t kind) {
  const auto last = [&](const auto& array) -> const TEntAttr& {
    return array[static_cast<size_t>(CountOf(d, kind)) - 1].att;
  };
  switch (kind) {
    case 1:
      return last(d.EntLine);
    case 2:
      return last(d.EntCirc);
    case 3:
      return last(d.EntArc);
    case 4:
      return last(d.EntText);
    case 5:
      return last(d.EntPnt);
    case 6:
      return last(d.EntMark);
    case 7:
      return last(d.EntDim);
    case 9:
      return last(d.EntSld2);
    case 10:
      return last(d.EntSld3);
    case 11:
      return last(d.EntSld4);
    case 12:
      return last(d.EntSldC);
    case 13:
      return last(d.EntSldE);
    case 14:
      return last(d.EntSldO);
    default:
      return last(d.EntSldG);
  }
}

// Uses EXPECT for the single fields, so one run shows all that differ, and what tells which case
// of a loop they belong to.
void ExpectAttr(const TEntAttr& got, const TEntAttr& want, const std::string& what) {
  EXPECT_EQ(got.IPNo, want.IPNo) << what;
  EXPECT_EQ(got.LGrp, want.LGrp) << what;
  EXPECT_EQ(got.Lay, want.Lay) << what;
  EXPECT_EQ(got.Col, want.Col) << what;
  EXPECT_EQ(got.Ltp, want.Ltp) << what;
  EXPECT_EQ(got.Wid, want.Wid) << what;
  EXPECT_EQ(got.Attr, want.Attr) << what;
}

struct AddCase {
  const char* what;
  // For a refused call it names the kind whose count must stay the same.
  int32_t kind;  // the kind that is stored when the call is accepted
  std::function<void(TDrawData&)> add;
  bool stored;
};

// Every adder's refusal test, with the tolerance's edges.
std::vector<AddCase> RefusalCases() {
  // The closures copy these two values, since they run after this function has returned.
  const double e = kEpsDouble, b = kBelowEps;
  // The rows show that the tolerance applies to each axis and not to the distance: the text vector
  // (b, -b) and the dimension ends (0, 0) and (b, b) are about 1.41e-10 long and are still
  // refused. Ring radii are compared by their difference, so an inner radius 0.5e-10 below an
  // outer one of 10 is refused and one 1e-9 below is stored. Doubles near 10 lie about 1.8e-15
  // apart, which is fine enough to keep these differences.
  return {
      {"line, identical ends", 1, [](TDrawData& d) { d.A_Line(1, 2, 1, 2); }, false},
      {"line, ends 1e-9 apart in x", 1, [](TDrawData& d) { d.A_Line(0, 0, 1e-9, 0); }, true},
      {"line, 1e-10 apart", 1, [e](TDrawData& d) { d.A_Line(0, 0, e, 0); }, true},
      {"line, just below 1e-10 apart", 1, [b](TDrawData& d) { d.A_Line(0, 0, 0, b); }, false},
      // The difference of these two is below the extended 1e-10 but rounds up to
      // the double 1e-10: only the extended difference refuses the line.
      {"line, extended difference", 1, [b](TDrawData& d) { d.A_Line(b, 0, -8e-27, 0); }, false},
      {"line, far apart", 1, [](TDrawData& d) { d.A_Line(0, 0, 3, 4); }, true},
      {"point at the origin", 5, [](TDrawData& d) { d.A_Ten(0, 0); }, true},
      {"mark with void size and bad code", 6, [](TDrawData& d) { d.A_Mark(0, 0, 0, 0, 20); }, true},
      {"circle, negative radius", 2, [](TDrawData& d) { d.A_Circle(0, 0, -5); }, false},
      {"circle, radius 0", 2, [](TDrawData& d) { d.A_Circle(0, 0, 0); }, false},
      {"circle, radius just below 1e-10", 2, [b](TDrawData& d) { d.A_Circle(0, 0, b); }, false},
      {"circle, radius 1e-10", 2, [e](TDrawData& d) { d.A_Circle(0, 0, e); }, true},
      {"circle, radius 2e-10", 2, [](TDrawData& d) { d.A_Circle(0, 0, 2e-10); }, true},
      {"arc, radius 0", 3, [](TDrawData& d) { d.A_Arc(0, 0, 0, 0, 90, 1, 0); }, false},
      {"arc, void shape value", 3, [](TDrawData& d) { d.A_Arc(0, 0, 5, 0, 90, 0, 0); }, true},
      {"text, null vector", 4, [](TDrawData& d) { d.A_Text(0, 500, 500, 0, 0, u"abc"); }, false},
      {"text, vector just below 1e-10", 4, [b](TDrawData& d) { d.A_Text(0, 0, 0, b, -b, u"abc"); },
       false},
      {"text, vector 1e-10", 4, [e](TDrawData& d) { d.A_Text(0, 0, 0, 0, e, u"abc"); }, true},
      {"text, full-width blank", 4, [](TDrawData& d) { d.A_Text(0, 0, 0, 1, 0, u"\u3000"); },
       false},
      {"text, empty", 4, [](TDrawData& d) { d.A_Text(0, 0, 0, 1, 0, u""); }, false},
      {"text, controls and blanks", 4, [](TDrawData& d) { d.A_Text(0, 0, 0, 1, 0, u" \t\r\n "); },
       false},
      {"text, a word", 4, [](TDrawData& d) { d.A_Text(0, 0, 0, 1, 0, u" w "); }, true},
      {"dimension, line ends coincide", 7,
       [b](TDrawData& d) { d.A_Dim(0, 0, b, b, 0, 0, 1, 0, u"x"); }, false},
      {"dimension, null text vector", 7,
       [](TDrawData& d) { d.A_Dim(0, 0, 3, 4, 9, 9, 0, 0, u"x"); }, false},
      {"dimension, blank text", 7, [](TDrawData& d) { d.A_Dim(0, 0, 3, 4, 9, 9, 1, 0, u" "); },
       true},
      {"solid2, points coincide", 9, [b](TDrawData& d) { d.A_Solid2(0, 0, b, 0); }, false},
      {"solid2, points apart", 9, [e](TDrawData& d) { d.A_Solid2(0, 0, e, 0); }, true},
      {"solid3, 1 = 2", 10, [](TDrawData& d) { d.A_Solid3(0, 0, 0, 0, 5, 5); }, false},
      {"solid3, 2 = 3", 10, [](TDrawData& d) { d.A_Solid3(0, 0, 5, 5, 5, 5); }, false},
      {"solid3, 3 = 1", 10, [](TDrawData& d) { d.A_Solid3(0, 0, 5, 5, 0, 0); }, false},
      {"solid3, on one line", 10, [](TDrawData& d) { d.A_Solid3(0, 0, 1, 1, 2, 2); }, true},
      {"solidC, code 3", 12, [](TDrawData& d) { d.A_SolidC(0, 0, 5, 1, 0, 0, 90, 3); }, false},
      {"solidC, radius 0", 12, [](TDrawData& d) { d.A_SolidC(0, 0, 0, 1, 0, 0, 90, 0); }, false},
      {"solidC, void shape value", 12, [b](TDrawData& d) { d.A_SolidC(0, 0, 5, -b, 0, 0, 90, 0); },
       false},
      {"solidD, code 5", 13, [](TDrawData& d) { d.A_SolidD(0, 0, 5, 1, 0, 0, 90, 5); }, false},
      {"solidD, code -1", 13, [](TDrawData& d) { d.A_SolidD(0, 0, 5, 1, 0, 0, 90, -1); }, false},
      {"solidD, code 100", 13, [](TDrawData& d) { d.A_SolidD(0, 0, 5, 1, 0, 0, 90, 100); }, true},
      {"solidO, inner = outer", 14, [](TDrawData& d) { d.A_SolidO(0, 0, 10, 1, 0, 0, 90, 10); },
       false},
      {"solidO, inner 0.5e-10 below outer", 14,
       [](TDrawData& d) { d.A_SolidO(0, 0, 10, 1, 0, 0, 90, 10 - 0.5e-10); }, false},
      {"solidO, inner 1e-9 below outer", 14,
       [](TDrawData& d) { d.A_SolidO(0, 0, 10, 1, 0, 0, 90, 10 - 1e-9); }, true},
      {"solidO, inner 0", 14, [](TDrawData& d) { d.A_SolidO(0, 0, 10, 1, 0, 0, 90, 0); }, false},
      {"solidO, void shape value", 14, [](TDrawData& d) { d.A_SolidO(0, 0, 10, 0, 0, 0, 90, 5); },
       false},
      {"solidG, inner above outer", 15, [](TDrawData& d) { d.A_SolidG(0, 0, 10, 1, 0, 0, 90, 11); },
       false},
      {"solidG, ring", 15, [](TDrawData& d) { d.A_SolidG(0, 0, 10, 1, 0, 0, 90, 9.9); }, true},
      {"solidG, radius just below 1e-10", 15,
       [b](TDrawData& d) { d.A_SolidG(0, 0, b, 1, 0, 0, 90, b / 2); }, false},
  };
}

// Each case gets a fresh drawing that already holds one line. A refusal thus has to leave earlier
// content alone, and an accepted entity has to land at index position 1, behind the line.
TEST(Adders, RefuseDegenerateInputSilentlyAndStoreTheRest) {
  for (const AddCase& c : RefusalCases()) {
    TDrawData d;
    d.A_Line(100, 100, 200, 200);  // something stored before
    // A full copy, so that the counts and the size of the index can be compared after the call.
    const TDrawData before = d;
    c.add(d);
    if (c.stored) {
      EXPECT_EQ(d.EntN, 2) << c.what;
      EXPECT_EQ(CountOf(d, c.kind), CountOf(before, c.kind) + 1) << c.what;
      ASSERT_GE(d.EntN, 2) << c.what;
      EXPECT_EQ(d.EntNo[1].yn, c.kind) << c.what;
      // The index stores the position within the kind's own array, counted from 0. An accepted
      // line is the second of its kind and gets 1; an accepted circle is the first and gets 0.
      EXPECT_EQ(d.EntNo[1].no, CountOf(d, c.kind) - 1) << c.what;
    } else {
      EXPECT_EQ(d.EntN, 1) << c.what;
      EXPECT_EQ(CountOf(d, c.kind), CountOf(before, c.kind)) << c.what;
      // A refused call must not even make the index grow.
      EXPECT_EQ(d.EntNo.size(), before.EntNo.size()) << c.what;
    }
  }
}

// Each adder refuses exactly what the command of the same stem drops, for values
// that are infinite or not numbers as well. (The arc alone differs by design: its
// void h is replaced, so it keeps h at 1 here.)
TEST(Adders, RefuseWhatTheCommandOfTheSameStemDrops) {
  using Call = std::function<void(TDrawData&, double, double, double)>;
  // add and write must put a, b and c into the same argument positions, or the test would compare
  // two different inputs. Stems with fewer free values leave the rest of the parameters unnamed.
  struct Stem {
    const char* name;
    Call add;
    Call write;
  };
  // The fixed arguments let the varied ones meet the refusals. For solid3 the third point is (c,
  // 10), so it falls on the second when a = c and b = 10. For solid4 the corners are (0, 0), (a,
  // 0), (b, c) and (0, c), so c = 0 puts corner 4 on corner 1. The codes 5 for solidC and 0 for
  // solidD are valid, so a refusal there comes from the radius or the shape value.
  const std::vector<Stem> stems = {
      {"line", [](TDrawData& d, double a, double b, double) { d.A_Line(0, 0, a, b); },
       [](TDrawData& d, double a, double b, double) { d.S_Line(0, 0, a, b); }},
      {"circle", [](TDrawData& d, double a, double, double) { d.A_Circle(0, 0, a); },
       [](TDrawData& d, double a, double, double) { d.S_Circle(0, 0, a); }},
      {"arc", [](TDrawData& d, double a, double, double) { d.A_Arc(0, 0, a, 0, 90, 1, 0); },
       [](TDrawData& d, double a, double, double) { d.S_Arc(0, 0, a, 0, 90, 1, 0); }},
      {"text", [](TDrawData& d, double a, double b, double) { d.A_Text(0, 0, 0, a, b, u"t"); },
       [](TDrawData& d, double a, double b, double) { d.S_Text(0, 0, 0, a, b, u"t"); }},
      {"dimension",
       [](TDrawData& d, double a, double b, double c) { d.A_Dim(0, 0, a, b, 0, 0, c, 0, u""); },
       [](TDrawData& d, double a, double b, double c) { d.S_Dim(0, 0, a, b, 0, 0, c, 0, u""); }},
      {"solid2", [](TDrawData& d, double a, double b, double) { d.A_Solid2(0, 0, a, b); },
       [](TDrawData& d, double a, double b, double) { d.S_Solid2(0, 0, a, b); }},
      {"solid3", [](TDrawData& d, double a, double b, double c) { d.A_Solid3(0, 0, a, b, c, 10); },
       [](TDrawData& d, double a, double b, double c) { d.S_Solid3(0, 0, a, b, c, 10); }},
      {"solid4",
       [](TDrawData& d, double a, double b, double c) { d.A_Solid4(0, 0, a, 0, b, c, 0, c); },
       [](TDrawData& d, double a, double b, double c) { d.S_Solid4(0, 0, a, 0, b, c, 0, c); }},
      {"solidC",
       [](TDrawData& d, double a, double b, double) { d.A_SolidC(0, 0, a, b, 0, 0, 90, 5); },
       [](TDrawData& d, double a, double b, double) { d.S_SolidC(0, 0, a, b, 0, 0, 90, 5); }},
      {"solidD",
       [](TDrawData& d, double a, double b, double) { d.A_SolidD(0, 0, a, b, 0, 0, 90, 0); },
       [](TDrawData& d, double a, double b, double) { d.S_SolidD(0, 0, a, b, 0, 0, 90, 0); }},
      {"solidO",
       [](TDrawData& d, double a, double b, double c) { d.A_SolidO(0, 0, a, c, 0, 0, 90, b); },
       [](TDrawData& d, double a, double b, double c) { d.S_SolidO(0, 0, a, c, 0, 0, 90, b); }},
      {"solidG",
       [](TDrawData& d, double a, double b, double c) { d.A_SolidG(0, 0, a, c, 0, 0, 90, b); },
       [](TDrawData& d, double a, double b, double c) { d.S_SolidG(0, 0, a, c, 0, 0, 90, b); }},
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Nine values in three places make 729 triples for each stem. 9.9 and 10 give the rings a narrow
  // valid width, equal radii and an inner radius above the outer one.
  const double values[] = {nan, inf, -inf, -1, 0, kBelowEps, kEpsDouble, 9.9, 10};
  for (const Stem& stem : stems) {
    // One drawing serves all triples of a stem, so the checks below look at growth and not at
    // absolute counts.
    TDrawData d;
    for (const double a : values) {
      for (const double b : values) {
        for (const double c : values) {
          // Both counts are read before either call. The adder is judged by the entities and the
          // command by the written lines; growth is enough, however many lines a command writes.
          const int32_t entities = d.EntN;
          const int32_t lines = d.t_MemN;
          stem.add(d, a, b, c);
          stem.write(d, a, b, c);
          const bool stored = d.EntN > entities;
          EXPECT_EQ(stored, d.t_MemN > lines)
              << stem.name << " (" << a << ", " << b << ", " << c << ")"
              << (stored ? ": stored but not written" : ": written but refused");
        }
      }
    }
  }
}

// Values out of range are replaced and the entity is still stored, unlike the refusals above.
TEST(Adders, ReplaceOutOfRangeArguments) {
  TDrawData d;
  d.A_Mark(1, 2, 0, 45, 20);
  d.A_Mark(1, 2, -0.5e-10, 0, -8);
  d.A_Mark(1, 2, -2, 0, -7);
  d.A_Mark(1, 2, 3, 0, 11);
  d.A_Mark(1, 2, 3, 0, 12);
  ASSERT_EQ(d.EntMarkN, 5);
  // The sizes 0 and -0.5e-10 count as void and become 1, while -2 stays, so the size is compared
  // without its sign. The codes -7 and 11 are kept, and 20, -8 and 12 become -3.
  const double bai[] = {1, 1, -2, 3, 3};
  const int32_t cod[] = {-3, -3, -7, 11, -3};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(d.EntMark[i].bai, bai[i]) << i;
    EXPECT_EQ(d.EntMark[i].cod, cod[i]) << i;
  }

  // The same rule for the arc's first shape value: 0 and 0.5e-10 become 1, while -0.5 and the
  // double 1e-10 are stored as given.
  d.A_Arc(0, 0, 5, 0, 90, 0, 0);
  d.A_Arc(0, 0, 5, 0, 90, 0.5e-10, 0);
  d.A_Arc(0, 0, 5, 0, 90, -0.5, 0);
  d.A_Arc(0, 0, 5, 0, 90, kEpsDouble, 0);
  ASSERT_EQ(d.EntArcN, 4);
  EXPECT_EQ(d.EntArc[0].he, 1.0);
  EXPECT_EQ(d.EntArc[1].he, 1.0);
  EXPECT_EQ(d.EntArc[2].he, -0.5);
  EXPECT_EQ(d.EntArc[3].he, kEpsDouble);

  // Pairs of the number given and the number expected: 12 and -1 fall back to 0, while 9, 0 and 2
  // are kept.
  const int32_t ano[][2] = {{12, 0}, {-1, 0}, {9, 9}, {0, 0}, {2, 2}};
  for (const auto& c : ano) d.A_Text(c[0], 0, 0, 1, 0, u"t");
  ASSERT_EQ(d.EntTextN, 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(d.EntText[i].no, ano[i][1]) << ano[i][0];
}

// The arguments mostly count up from 1, so two values stored in the wrong fields show up as a
// wrong order in the compared lists.
TEST(Adders, StoreTheArgumentsInTheRecordsFields) {
  TDrawData d;
  // Colours that no adder call below passes, so finding them in a record proves that they came
  // from the working state.
  A::SlCol(d) = 0x123456;
  A::PtCol(d) = 7;
  d.A_Line(1, 2, 3, 4);
  d.A_Ten(5, 6);
  d.A_Mark(1, 2, 3, 4, 5);
  d.A_Circle(1, 2, 3);
  d.A_Arc(1, 2, 3, 4, 5, 6, 7);
  d.A_Solid2(1, 2, 3, 4);
  d.A_Solid3(1, 2, 3, 4, 5, 6);
  d.A_Solid4(1, 2, 3, 4, 5, 6, 7, 8);
  d.A_SolidC(1, 2, 3, 4, 5, 6, 7, -1);
  d.A_SolidD(1, 2, 3, 4, 5, 6, 7, 100);
  // The inner radius has to stay below the outer one of 3, or the ring would be refused and
  // element 0 would hold nothing. The rings get 2 and 1, so that they can be told apart.
  d.A_SolidO(1, 2, 3, 4, 5, 6, 7, 2);
  d.A_SolidG(1, 2, 3, 4, 5, 6, 7, 1);

  const TEntLine& l = d.EntLine[0];
  EXPECT_EQ((std::vector<double>{l.x1, l.y1, l.x2, l.y2}), (std::vector<double>{1, 2, 3, 4}));
  EXPECT_EQ(l.CrvNo, 0);
  EXPECT_EQ(d.EntPnt[0].px, 5);
  EXPECT_EQ(d.EntPnt[0].py, 6);
  EXPECT_EQ(d.EntPnt[0].att.Col, 7) << "points take the point colour";
  const TEntMark& m = d.EntMark[0];
  EXPECT_EQ((std::vector<double>{m.px, m.py, m.bai, m.ang}), (std::vector<double>{1, 2, 3, 4}));
  EXPECT_EQ(m.cod, 5);
  EXPECT_EQ(m.att.Col, 7);
  EXPECT_EQ(d.EntCirc[0].cr, 3);
  // The arc takes start, end, then the two shape values.
  const TEntArc& a = d.EntArc[0];
  EXPECT_EQ((std::vector<double>{a.cx, a.cy, a.cr, a.sa, a.ea, a.he, a.ka}),
            (std::vector<double>{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(d.EntSld2[0].Color, 0x123456);
  EXPECT_EQ(d.EntSld2[0].y2, 4);
  EXPECT_EQ(d.EntSld3[0].Color, 0x123456);
  EXPECT_EQ(d.EntSld3[0].y3, 6);
  EXPECT_EQ(d.EntSld4[0].Color, 0x123456);
  EXPECT_EQ(d.EntSld4[0].x4, 7);
  EXPECT_EQ(d.EntSld4[0].y4, 8);
  // Solids given by a centre take the two shape values, then start and sweep.
  for (const TEntSldC* s : {&d.EntSldC[0], &d.EntSldE[0]}) {
    EXPECT_EQ((std::vector<double>{s->cx, s->cy, s->cr, s->he, s->ka, s->sa, s->da}),
              (std::vector<double>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(s->Color, 0x123456);
  }
  EXPECT_EQ(d.EntSldC[0].fl, -1);
  EXPECT_EQ(d.EntSldE[0].fl, 100);
  // The braced list compiles because both pointers have the same type: the two ring arrays share
  // one record type, as EntSldC and EntSldE do above.
  for (const TEntSldD* s : {&d.EntSldO[0], &d.EntSldG[0]}) {
    EXPECT_EQ((std::vector<double>{s->cx, s->cy, s->cr, s->he, s->ka, s->sa, s->da}),
              (std::vector<double>{1, 2, 3, 4, 5, 6, 7}));
  }
  EXPECT_EQ(d.EntSldO[0].ri, 2);
  EXPECT_EQ(d.EntSldG[0].ri, 1);

  // One index entry per stored entity, in call order, each at position 0 of its kind.
  const int32_t kinds[] = {1, 5, 6, 2, 3, 9, 10, 11, 12, 13, 14, 15};
  // Kinds 4 and 7, text and dimension, are not added here; they have tests of their own below.
  ASSERT_EQ(d.EntN, 12);
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(d.EntNo[i].yn, kinds[i]) << i;
    EXPECT_EQ(d.EntNo[i].no, 0) << i;
  }
}

// Several entities follow one set of attribute calls, so an attribute that the first adder used up
// or reset would be missing from the later ones.
TEST(Adders, TakeTheWorkingAttributesAndKeepThemForTheNextEntity) {
  TDrawData d;
  A::IPNo(d) = 7;
  d.A_LGrp(3);
  d.A_Lay(12);
  d.A_Col(4, 0);
  d.A_Ltp(5, 0);
  d.A_Wid(6);
  d.A_Attr(18);
  d.A_PCol(9, 0);
  d.A_Line(0, 0, 1, 1);
  d.A_Circle(0, 0, 1);
  d.A_Ten(0, 0);
  d.A_SolidC(0, 0, 5, 1, 0, 0, 90, 0);
  // The fields stand in the order IPNo, LGrp, Lay, Col, Ltp, Wid, Attr. Apart from the group, each
  // value is one that a new drawing is not likely to hold by chance, and no two are equal.
  const TEntAttr working{7, 3, 12, 4, 5, 6, 18};
  ExpectAttr(d.EntLine[0].att, working, "line");
  ExpectAttr(d.EntCirc[0].att, working, "circle: attribute bits and point kept");
  // The point differs from the others in its colour alone: 9 from A_PCol instead of 4 from A_Col.
  ExpectAttr(d.EntPnt[0].att, TEntAttr{7, 3, 12, 9, 5, 6, 18}, "point: point colour");
  ExpectAttr(d.EntSldC[0].att, working, "solid");
  EXPECT_EQ(A::Attr(d), 18);
  EXPECT_EQ(A::IPNo(d), 7);
}

TEST(Adders, TextTakesSizeAndColourFromItsTextType) {
  TDrawData d;
  // Width 4, height 5, spacing 0.5 and colour 7, each different from the free-size values below,
  // so the source of every stored value can be told.
  d.Mojisyu[3] = TMojiType{4, 5, 0.5, 7};
  d.A_Mjs(0, 1.5, 2.5, 0.25, 6, 0);  // free size 1.5 x 2.5, spacing 0.25, colour 6
  d.A_Mbs(4);
  d.A_Font(u"<ＭＳ 明朝>");
  // A line colour that must not appear in any of the texts.
  d.A_Col(9, 0);
  d.A_Text(1, 10, 20, 1, 0, u" 部品 A ");
  // Written directly and not through A_Mjs, so the free-size values set above stay in place and
  // the third text can fall back to them.
  A::Mjs(d) = 3;  // a table type: the free-size values no longer count
  d.A_Text(0, 10, 20, 1, 0, u"x");
  A::Mjs(d) = 12;  // outside the table: free size
  d.A_Text(0, 10, 20, 1, 0, u"y");

  ASSERT_EQ(d.EntTextN, 3);
  const TEntText& free = d.EntText[0];
  EXPECT_EQ(free.no, 1);
  EXPECT_EQ(free.cn, 0);
  EXPECT_EQ(free.cc, 4);
  EXPECT_EQ((std::vector<double>{free.mw, free.mh, free.md}),
            (std::vector<double>{1.5, 2.5, 0.25}));
  EXPECT_EQ(free.att.Col, 6) << "a text never takes the line colour";
  EXPECT_EQ(free.fo, u"<ＭＳ 明朝>");
  EXPECT_EQ(free.st, u" 部品 A ") << "stored as given, blanks included";
  EXPECT_EQ((std::vector<double>{free.x1, free.y1, free.x2, free.y2}),
            (std::vector<double>{10, 20, 1, 0}));

  const TEntText& typed = d.EntText[1];
  EXPECT_EQ(typed.cn, 3);
  EXPECT_EQ((std::vector<double>{typed.mw, typed.mh, typed.md}), (std::vector<double>{4, 5, 0.5}));
  EXPECT_EQ(typed.att.Col, 7);

  // The type number is stored as given, 12, although size and colour come from the free-size
  // values.
  EXPECT_EQ(d.EntText[2].cn, 12);
  EXPECT_EQ(d.EntText[2].mw, 1.5);
  EXPECT_EQ(d.EntText[2].att.Col, 6);
}

TEST(Adders, DimensionFillsItsThreeAttributeRecordsAndItsText) {
  TDrawData d;
  d.A_LGrp(2);
  d.A_Col(5, 0);
  d.A_Attr(4);
  // The type's colour 8 differs from the line colour 5, which shows which of the two the
  // dimension's text takes.
  d.Mojisyu[2] = TMojiType{3, 3.5, 0.5, 8};
  A::Mjs(d) = 2;
  d.A_Dim(0, 0, 3, 4, 1, 2, 1, 0, u"");
  ASSERT_EQ(d.EntDimN, 1);
  ASSERT_EQ(d.EntN, 1);
  EXPECT_EQ(d.EntNo[0].yn, 7);
  const TEntDim& dim = d.EntDim[0];
  // Group 2, colour 5 and attribute 4 are set above; the other values are those of a new drawing,
  // with line type 1 and zeros elsewhere.
  const TEntAttr working{0, 2, 0, 5, 1, 0, 4};
  ExpectAttr(dim.att, working, "dimension");
  ExpectAttr(dim.lin.att, working, "dimension line");
  ExpectAttr(dim.txt.att, TEntAttr{0, 2, 0, 8, 1, 0, 4}, "dimension text: type colour");
  EXPECT_EQ(dim.lin.CrvNo, 0);
  EXPECT_EQ((std::vector<double>{dim.lin.x1, dim.lin.y1, dim.lin.x2, dim.lin.y2}),
            (std::vector<double>{0, 0, 3, 4}));
  // A_Dim has no argument for this number: the adder itself gives the text 2.
  EXPECT_EQ(dim.txt.no, 2);
  EXPECT_EQ(dim.txt.cn, 2);
  EXPECT_EQ(dim.txt.mh, 3.5);
  // The text passed in is empty, so the length is written: the line from (0, 0) to (3, 4) is 5
  // long.
  EXPECT_EQ(dim.txt.st, u"5");
  EXPECT_EQ((std::vector<double>{dim.txt.x1, dim.txt.y1, dim.txt.x2, dim.txt.y2}),
            (std::vector<double>{1, 2, 1, 0}));
}

TEST(Adders, DimensionTextIsTheLengthRoundedToTenDecimalsWhenBlank) {
  struct Case {
    double x2;
    std::u16string m, text;
  };
  // Both ends lie at y = 7, so the length equals x2. An excess of 6e-11 rounds up to 1e-10 and
  // shows as the tenth decimal; 4e-11 rounds to nothing, and the zeros and the point are dropped.
  // The tab and the full-width blank count as blank, while the 99 with blanks around it does not.
  const Case cases[] = {
      {100, u"", u"100"},
      {100.00000000006, u"", u"100.0000000001"},
      {100.00000000004, u"\u3000 ", u"100"},
      {2.5, u"\t", u"2.5"},
      {100, u" 99 ", u" 99 "},  // a given text stays as it is
  };
  for (const Case& c : cases) {
    TDrawData d;
    d.A_Dim(0, 7, c.x2, 7, 0, 0, 1, 0, c.m);
    ASSERT_EQ(d.EntDimN, 1);
    EXPECT_EQ(d.EntDim[0].txt.st, c.text);
  }
}

// Memory running out while an entity is added (each allocation in turn fails): the
// adder throws, and the entity is either added whole, its texts included, or not at
// all.
TEST(Adders, RunningOutOfMemoryAddsTheWholeEntityOrNothing) {
  const std::u16string name(40, u'\u90E8');  // too long to be held inside a text object
  const std::u16string font = u"ゴシック" + std::u16string(40, u'x');
  // text finds the stored text record, which for a dimension lies inside the dimension, so one
  // loop can check all three cases.
  const struct {
    const char* what;
    int32_t kind;
    std::function<void(TDrawData&)> add;
    std::function<const TEntText&(const TDrawData&)> text;
  } cases[] = {
      {"text", 4, [&](TDrawData& d) { d.A_Text(1, 0, 0, 1, 0, name); },
       [](const TDrawData& d) -> const TEntText& { return d.EntText[0]; }},
      {"text with attributes", 4,
       [&](TDrawData& d) {
         d.A_Text(TEntAttr{0, 1, 2, 3, 4, 5, 0}, 1, 0, 0, 1, 0, name);
       },
       [](const TDrawData& d) -> const TEntText& { return d.EntText[0]; }},
      {"dimension", 7, [&](TDrawData& d) { d.A_Dim(0, 0, 10, 0, 0, 1, 1, 0, name); },
       [](const TDrawData& d) -> const TEntText& { return d.EntDim[0].txt; }},
  };
  for (const auto& c : cases) {
    long n = 0;
    // n selects the allocation that fails. It rises until a run needs no more than n allocations,
    // and that run checks the complete entity and ends the loop.
    for (; n < 1000; ++n) {
      TDrawData d;
      // Set before the failing section, so that its own allocations are not among those counted.
      d.A_Font(font);
      bool threw = false;
      const bool failed = test::FailAllocation(n, [&] {
        // Caught inside the callback, so that the exception does not pass through FailAllocation,
        // which has to report whether the failure took place.
        try {
          c.add(d);
        } catch (const std::bad_alloc&) {
          threw = true;
        }
      });
      if (!failed) {
        ASSERT_EQ(CountOf(d, c.kind), 1) << c.what;
        EXPECT_EQ(c.text(d).st, name) << c.what;
        EXPECT_EQ(c.text(d).fo, font) << c.what;
        break;
      }
      EXPECT_TRUE(threw) << c.what << ", allocation " << n;
      // Index and kind count are checked separately, because an adder that raised one before the
      // failure and the other after it would leave them at odds.
      EXPECT_EQ(d.EntN, 0) << c.what << ", allocation " << n;
      EXPECT_EQ(CountOf(d, c.kind), 0) << c.what << ", allocation " << n;
    }
    // n is now the number of allocations in the successful run. The text and the font are each too
    // long for a string's inner buffer, so at least two are expected.
    EXPECT_GT(n, 1) << c.what << ": the texts were not allocated";
    // The limit keeps the loop finite if an adder should fail in every round.
    EXPECT_LT(n, 1000) << c.what;
  }
}

// A quadrilateral with two equal neighbouring corners becomes a triangle of the three different
// ones. Equal opposite corners (3 = 1 or 4 = 2) leave no area of that shape, and nothing is
// stored.
TEST(Adders, FourPointSolidIsReducedThroughTheThreePointSolid) {
  struct Case {
    const char* what;
    double p[8];
    int32_t kind;  // 0 = nothing stored
    // Four corners as x, y pairs; for a triangle the first six numbers count.
    double stored[8];
  };
  // In the first row corner 2 falls on corner 1, so corners 1, 3 and 4 remain: (0, 0), (5, 0), (5,
  // 5). In the row with 2 = 1 and 4 = 3 the same step leaves (0, 0), (5, 5), (5, 5), and the
  // triangle adder refuses that because its last two points coincide.
  const Case cases[] = {
      {"2 = 1", {0, 0, 0, 0, 5, 0, 5, 5}, 10, {0, 0, 5, 0, 5, 5}},
      {"3 = 1", {0, 0, 5, 0, 0, 0, 5, 5}, 0, {}},
      {"4 = 1", {0, 0, 5, 0, 5, 5, 0, 0}, 10, {0, 0, 5, 0, 5, 5}},
      {"3 = 2", {0, 0, 5, 0, 5, 0, 5, 5}, 10, {0, 0, 5, 0, 5, 5}},
      {"4 = 2", {0, 0, 5, 0, 5, 5, 5, 0}, 0, {}},
      {"4 = 3", {0, 0, 5, 0, 5, 5, 5, 5}, 10, {0, 0, 5, 0, 5, 5}},
      {"all four equal", {1, 1, 1, 1, 1, 1, 1, 1}, 0, {}},
      {"2 = 1 and 4 = 3: the triangle is refused", {0, 0, 0, 0, 5, 5, 5, 5}, 0, {}},
      {"crossing sides are stored", {0, 0, 5, 5, 5, 0, 0, 5}, 11, {0, 0, 5, 5, 5, 0, 0, 5}},
      {"quadrilateral", {0, 0, 5, 0, 5, 5, 0, 5}, 11, {0, 0, 5, 0, 5, 5, 0, 5}},
  };
  for (const Case& c : cases) {
    TDrawData d;
    const double* p = c.p;
    d.A_Solid4(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]);
    if (c.kind == 0) {
      EXPECT_EQ(d.EntN, 0) << c.what;
      continue;
    }
    ASSERT_EQ(d.EntN, 1) << c.what;
    EXPECT_EQ(d.EntNo[0].yn, c.kind) << c.what;
    // Checks both arrays, so a reduced solid must not be stored a second time with four points.
    EXPECT_EQ(d.EntSld4N, c.kind == 11 ? 1 : 0) << c.what;
    EXPECT_EQ(d.EntSld3N, c.kind == 10 ? 1 : 0) << c.what;
    if (c.kind == 10) {
      const TEntSld3& s = d.EntSld3[0];
      EXPECT_EQ((std::vector<double>{s.x1, s.y1, s.x2, s.y2, s.x3, s.y3}),
                (std::vector<double>(c.stored, c.stored + 6)))
          << c.what;
    } else {
      const TEntSld4& s = d.EntSld4[0];
      EXPECT_EQ((std::vector<double>{s.x1, s.y1, s.x2, s.y2, s.x3, s.y3, s.x4, s.y4}),
                (std::vector<double>(c.stored, c.stored + 8)))
          << c.what;
    }
  }
}

// The array sizes are capacity and the N fields are the number of entities in use, so code that
// walks an array has to stop at N.
TEST(Adders, ArraysAndIndexGrowInBlocksOfAThousand) {
  TDrawData d;
  for (int i = 0; i < 999; ++i) d.A_Line(0, 0, 1, i + 1);
  // The thousandth line fills the first block exactly and must not make it grow yet.
  d.A_Line(0, 0, 1, 0);
  EXPECT_EQ(d.EntLineN, 1000);
  EXPECT_EQ(d.EntLine.size(), 1000u);
  EXPECT_EQ(d.EntNo.size(), 1000u);
  // The first line past the block: array and index go to 2000 together, and the checks below see
  // that the new line lands at position 1000.
  d.A_Line(0, 0, 2, 0);
  EXPECT_EQ(d.EntLineN, 1001);
  EXPECT_EQ(d.EntLine.size(), 2000u);
  EXPECT_EQ(d.EntNo.size(), 2000u);
  EXPECT_EQ(d.EntNo[1000].no, 1000);
  EXPECT_EQ(d.EntLine[1000].x2, 2);
}

// --- overloads with an attribute record --------------------------------------------

struct OverloadCase {
  const char* what;
  // The kind that ends up stored, which for a reduced four-point solid is 10 and not 11.
  int32_t kind;
  std::function<void(TDrawData&, TEntAttr)> accepted;
  // Empty for points and marks, whose adders have no refusal to test.
  std::function<void(TDrawData&, TEntAttr)> refused;
};

std::vector<OverloadCase> OverloadCases() {
  using D = TDrawData;
  using T = TEntAttr;
  // The refused calls break one rule each. For solid4 corner 3 lies on corner 1, and in the
  // reduced row corner 4 lies on corner 2, the two opposite pairs that store nothing. solidC gets
  // the code 6, solidD a shape value of 0, solidO an inner radius equal to the outer one and
  // solidG a negative one.
  return {
      {"line", 1, [](D& d, T at) { d.A_Line(at, 0, 0, 1, 0); },
       [](D& d, T at) { d.A_Line(at, 0, 0, 0, 0); }},
      {"point", 5, [](D& d, T at) { d.A_Ten(at, 1, 1); }, nullptr},
      {"mark", 6, [](D& d, T at) { d.A_Mark(at, 1, 1, 1, 0, 1); }, nullptr},
      {"circle", 2, [](D& d, T at) { d.A_Circle(at, 0, 0, 1); },
       [](D& d, T at) { d.A_Circle(at, 0, 0, 0); }},
      {"arc", 3, [](D& d, T at) { d.A_Arc(at, 0, 0, 1, 0, 90, 1, 0); },
       [](D& d, T at) { d.A_Arc(at, 0, 0, -1, 0, 90, 1, 0); }},
      {"text of a table type", 4, [](D& d, T at) { d.A_Text(at, 0, 0, 0, 1, 0, u"t"); },
       [](D& d, T at) { d.A_Text(at, 0, 0, 0, 1, 0, u" "); }},
      {"solid2", 9, [](D& d, T at) { d.A_Solid2(at, 0, 0, 1, 0); },
       [](D& d, T at) { d.A_Solid2(at, 0, 0, 0, 0); }},
      {"solid3", 10, [](D& d, T at) { d.A_Solid3(at, 0, 0, 1, 0, 1, 1); },
       [](D& d, T at) { d.A_Solid3(at, 0, 0, 1, 0, 1, 0); }},
      {"solid4", 11, [](D& d, T at) { d.A_Solid4(at, 0, 0, 1, 0, 1, 1, 0, 1); },
       [](D& d, T at) { d.A_Solid4(at, 0, 0, 1, 0, 0, 0, 0, 1); }},
      {"solid4 reduced to solid3", 10, [](D& d, T at) { d.A_Solid4(at, 0, 0, 0, 0, 1, 0, 1, 1); },
       [](D& d, T at) { d.A_Solid4(at, 0, 0, 1, 0, 1, 1, 1, 0); }},
      {"solidC", 12, [](D& d, T at) { d.A_SolidC(at, 0, 0, 1, 1, 0, 0, 90, 5); },
       [](D& d, T at) { d.A_SolidC(at, 0, 0, 1, 1, 0, 0, 90, 6); }},
      {"solidD", 13, [](D& d, T at) { d.A_SolidD(at, 0, 0, 1, 1, 0, 0, 90, 0); },
       [](D& d, T at) { d.A_SolidD(at, 0, 0, 1, 0, 0, 0, 90, 0); }},
      {"solidO", 14, [](D& d, T at) { d.A_SolidO(at, 0, 0, 2, 1, 0, 0, 90, 1); },
       [](D& d, T at) { d.A_SolidO(at, 0, 0, 2, 1, 0, 0, 90, 2); }},
      {"solidG", 15, [](D& d, T at) { d.A_SolidG(at, 0, 0, 2, 1, 0, 0, 90, 1); },
       [](D& d, T at) { d.A_SolidG(at, 0, 0, 2, 1, 0, 0, 90, -1); }},
  };
}

TEST(AdderOverloads, GiveTheNewEntityTheWholeAttributeRecord) {
  // Every field differs from the working value set below or from that of a new drawing, so a field
  // that was not taken over would show.
  const TEntAttr given{7, 3, 4, 5, 6, 8, 16};
  for (const OverloadCase& c : OverloadCases()) {
    TDrawData d;
    A::IPNo(d) = 1;
    d.A_LGrp(11);
    d.A_Col(2, 0);
    // A point normally takes this colour, 3; with a record given it has to show 5 like the others.
    d.A_PCol(3, 0);
    d.A_Attr(1);
    A::Mjs(d) = 4;  // a table type, whose colour the given one replaces
    A::SlCol(d) = 0xABCDEF;
    c.accepted(d, given);
    // LastAttr needs a stored entity of the kind, so the test stops here if there is none.
    ASSERT_EQ(CountOf(d, c.kind), 1) << c.what;
    ASSERT_EQ(d.EntN, 1) << c.what;
    EXPECT_EQ(d.EntNo[0].yn, c.kind) << c.what;
    ExpectAttr(LastAttr(d, c.kind), given, c.what);
    EXPECT_EQ(A::Attr(d), 1) << c.what << ": the working attributes stay";
    EXPECT_EQ(A::IPNo(d), 1) << c.what;
  }
}

// An overload that wrote the record onto the newest entity without asking whether one had been
// added would change these earlier entities.
TEST(AdderOverloads, ARefusedCallChangesNothing) {
  const TEntAttr given{7, 3, 4, 5, 6, 8, 16};
  for (const OverloadCase& c : OverloadCases()) {
    // Calling an empty std::function throws, so the adders without a refusal are skipped.
    if (!c.refused) continue;
    TDrawData d;
    d.A_Line(0, 0, 5, 5);
    // A three-point solid is stored as well, because the four-point overload can end in that array
    // and could touch its last record.
    d.A_Solid3(0, 0, 5, 0, 5, 5);
    const TEntAttr lineAttr = d.EntLine[0].att;
    const TEntAttr solidAttr = d.EntSld3[0].att;
    c.refused(d, given);
    EXPECT_EQ(d.EntN, 2) << c.what;
    EXPECT_EQ(d.EntLineN, 1) << c.what;
    EXPECT_EQ(d.EntSld3N, 1) << c.what;
    EXPECT_EQ(d.EntSld4N, 0) << c.what;
    ExpectAttr(d.EntLine[0].att, lineAttr, std::string(c.what) + ": earlier line untouched");
    ExpectAttr(d.EntSld3[0].att, solidAttr, std::string(c.what) + ": earlier solid untouched");
  }
}

TEST(AdderOverloads, SolidsKeepTheWorkingSolidColour) {
  TDrawData d;
  A::SlCol(d) = 0xABCDEF;
  // Corner 2 equals corner 1, so this is stored as a triangle. The solid colour has to survive
  // that detour, while the colour 10 in the record goes to the attributes.
  d.A_Solid4(TEntAttr{0, 1, 1, 10, 1, 0, 0}, 0, 0, 0, 0, 1, 0, 1, 1);
  ASSERT_EQ(d.EntSld3N, 1);
  EXPECT_EQ(d.EntSld3[0].Color, 0xABCDEF);
  EXPECT_EQ(d.EntSld3[0].att.Col, 10);
}

// Differs from the text overload, where the colour in the given record replaces that of the table
// type.
TEST(AdderOverloads, DimensionGetsTheRecordThriceAndItsTextTheTypeColour) {
  const TEntAttr given{7, 3, 4, 5, 6, 8, 16};
  TDrawData typed;
  typed.Mojisyu[4].col = 9;
  A::Mjs(typed) = 4;
  typed.A_Dim(given, 0, 0, 10, 0, 0, 1, 1, 0, u"");
  ASSERT_EQ(typed.EntDimN, 1);
  ExpectAttr(typed.EntDim[0].att, given, "outer");
  ExpectAttr(typed.EntDim[0].lin.att, given, "line");
  // Colour 9 comes from type 4; the other six fields are those of the given record, whose own
  // colour is 5.
  ExpectAttr(typed.EntDim[0].txt.att, TEntAttr{7, 3, 4, 9, 6, 8, 16}, "text of type 4");
  EXPECT_EQ(typed.EntDim[0].txt.st, u"10");

  TDrawData free;
  A::Mjs(free) = 0;
  // A working free-size colour that must not win: the text is expected to keep 5 from the record.
  A::MjsC(free) = 2;
  free.A_Dim(given, 0, 0, 10, 0, 0, 1, 1, 0, u"m");
  ASSERT_EQ(free.EntDimN, 1);
  ExpectAttr(free.EntDim[0].txt.att, given, "free-size text keeps the given colour");

  TDrawData refused;
  // The text vector is (0, 0), so the whole dimension is refused although its line is valid.
  refused.A_Dim(given, 0, 0, 10, 0, 0, 1, 0, 0, u"m");
  EXPECT_EQ(refused.EntN, 0);
}

}  // namespace
}  // namespace k482
