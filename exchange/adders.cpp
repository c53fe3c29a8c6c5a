// The entity adders of the entity-adding interface: each appends one entity to the
// model exactly as the reader stores one, registered in the entity index, with the
// working attributes or with a given attribute record. Degenerate input is refused
// silently, by the tests of the command of the same name.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/codes.h"
#include "exchange/draw_data.h"
#include "exchange/growth.h"
#include "exchange/tolerance.h"

namespace k482 {

namespace {

// The attribute-record overloads: run the plain adder; when it stored an entity,
// the given record replaces the attributes of the new last record.
template <typename T, typename Add>
void AddWithAttr(const TEntAttr& at, std::vector<T>& array, const int32_t& count, Add add) {
  // The adder may refuse its input, so growth of the count is the only sign that a record was
  // stored. The count comes in by reference, so reading it again after add() sees the new value.
  const int32_t before = count;
  add();
  // The new record is found through the count, not the vector's end, since the vector may hold
  // unused entries past it. When the count goes from 4 to 5, element 4 is changed; after a refusal
  // the last older entity keeps its attributes.
  if (count > before) array[static_cast<size_t>(count) - 1].att = at;
}

}  // namespace

// --- plain overloads: the working attributes ----------------------------------------

void TDrawData::A_Line(double ax1, double ay1, double ax2, double ay2) {
  // The test comes before the append because AppendEntity already counts and registers the record;
  // a later return would leave an entity without coordinates.
  if (WriterCoincide(ax1, ay1, ax2, ay2)) return;
  TEntLine& rec = AppendEntity(*this, kKindLine, EntLine, EntLineN);
  rec.x1 = ax1;
  rec.y1 = ay1;
  rec.x2 = ax2;
  rec.y2 = ay2;
}

void TDrawData::A_Ten(double ax, double ay) {
  TEntPnt& rec = AppendEntity(*this, kKindPoint, EntPnt, EntPntN);
  // Points are drawn in the point colour w_PtCol, which S_PCol and A_PCol set, and not in the line
  // colour w_Col. No position is refused here.
  rec.att.Col = w_PtCol;
  rec.px = ax;
  rec.py = ay;
}

void TDrawData::A_Mark(double ax, double ay, double abai, double aang, int32_t acod) {
  // Works on the parameters themselves, so it has to run before they are stored. The angle is not
  // passed and is stored as given.
  ReplaceMarkArguments(abai, acod);
  TEntMark& rec = AppendEntity(*this, kKindMark, EntMark, EntMarkN);
  rec.att.Col = w_PtCol;
  rec.px = ax;
  rec.py = ay;
  rec.bai = abai;
  rec.ang = aang;
  rec.cod = acod;
}

void TDrawData::A_Circle(double ax, double ay, double ar) {
  if (IsVoidRadius(ar)) return;
  TEntCircle& rec = AppendEntity(*this, kKindCircle, EntCirc, EntCircN);
  rec.cx = ax;
  rec.cy = ay;
  rec.cr = ar;
}

void TDrawData::A_Arc(double ax, double ay, double ar, double asa, double aea, double ah,
                      double aka) {
  if (IsVoidRadius(ar)) return;
  // Only the radius can refuse an arc. The arc and ring solids below differ: there a void ah
  // refuses the entity.
  if (IsVoidValue(ah)) ah = 1.0;  // the command would refuse it; the model keeps the arc
  TEntArc& rec = AppendEntity(*this, kKindArc, EntArc, EntArcN);
  rec.cx = ax;
  rec.cy = ay;
  rec.cr = ar;
  rec.sa = asa;
  rec.ea = aea;
  rec.he = ah;
  rec.ka = aka;
}

void TDrawData::A_Text(int32_t ano, double ax1, double ay1, double ax2, double ay2,
                       std::u16string_view am) {
  // Only ax2, ay2 and the string are tested; the position ax1, ay1 is stored whatever it is.
  if (IsVoidText(ax2, ay2, am)) return;
  // Made whole before it is added, texts included: running out of memory adds nothing.
  TEntText text;
  // Needed although AppendEntity sets attributes too, because the final assignment overwrites the
  // whole appended record. It precedes FillNewText so that the colour of a table text type is not
  // replaced by the working colour.
  SetEntAttr(text.att);
  text.no = TextKindOrDefault(ano);
  FillNewText(text);
  text.x1 = ax1;
  text.y1 = ay1;
  text.x2 = ax2;
  text.y2 = ay2;
  SetText(text.st, am);  // unstripped: the stripped text only decides the refusal
  // std::move is only a cast, so the text is still whole while AppendEntity runs. If that throws,
  // the local text is simply destroyed.
  AppendEntity(*this, kKindText, EntText, EntTextN) = std::move(text);
}

void TDrawData::A_Dim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1,
                      double tx2, double ty2, std::u16string_view m) {
  // Tests the measured line and tx2, ty2; the text position tx1, ty1 takes no part.
  if (IsVoidDim(lx1, ly1, lx2, ly2, tx2, ty2)) return;
  // Made whole before it is added, as a text is.
  TEntDim dim;
  // A dimension holds three attribute records: its own, its line's and its text's. The line and
  // text are not added through A_Line or A_Text, so each record is filled here.
  SetEntAttr(dim.att);
  SetEntAttr(dim.lin.att);
  dim.lin.CrvNo = 0;
  dim.lin.x1 = lx1;
  dim.lin.y1 = ly1;
  dim.lin.x2 = lx2;
  dim.lin.y2 = ly2;

  SetEntAttr(dim.txt.att);
  dim.txt.no = kDimTextKind;
  FillNewText(dim.txt);
  dim.txt.x1 = tx1;
  dim.txt.y1 = ty1;
  dim.txt.x2 = tx2;
  dim.txt.y2 = ty2;
  // A blank string is replaced by a text made from the line's end points; any other is stored as
  // given, surrounding blanks included.
  dim.txt.st = IsBlankText(m) ? DimLengthText(lx1, ly1, lx2, ly2) : std::u16string(m);
  AppendEntity(*this, kKindDim, EntDim, EntDimN) = std::move(dim);
}

void TDrawData::A_Solid2(double ax1, double ay1, double ax2, double ay2) {
  if (WriterCoincide(ax1, ay1, ax2, ay2)) return;
  TEntSld2& rec = AppendEntity(*this, kKindSolid2, EntSld2, EntSld2N);
  // Solids carry their colour in Color, apart from the attribute record. The overloads that take a
  // record replace att only, so a solid keeps w_SlCol even then.
  rec.Color = w_SlCol;
  rec.x1 = ax1;
  rec.y1 = ay1;
  rec.x2 = ax2;
  rec.y2 = ay2;
}

void TDrawData::A_Solid3(double ax1, double ay1, double ax2, double ay2, double ax3, double ay3) {
  if (IsVoidTriangle(ax1, ay1, ax2, ay2, ax3, ay3)) return;
  TEntSld3& rec = AppendEntity(*this, kKindSolid3, EntSld3, EntSld3N);
  rec.Color = w_SlCol;
  rec.x1 = ax1;
  rec.y1 = ay1;
  rec.x2 = ax2;
  rec.y2 = ay2;
  rec.x3 = ax3;
  rec.y3 = ay3;
}

void TDrawData::A_Solid4(double ax1, double ay1, double ax2, double ay2, double ax3, double ay3,
                         double ax4, double ay4) {
  // The reduction decides where the shape goes: three corners make a triangle, none adds nothing,
  // and otherwise a quadrilateral is stored. The triangle still passes A_Solid3's own test, so it
  // can be refused there.
  const TSolid4Reduction r = ReduceSolid4({{{ax1, ay1}, {ax2, ay2}, {ax3, ay3}, {ax4, ay4}}});
  const auto& p = r.corners;
  if (r.count == 3) return A_Solid3(p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y);
  if (r.count == 0) return;

  TEntSld4& rec = AppendEntity(*this, kKindSolid4, EntSld4, EntSld4N);
  rec.Color = w_SlCol;
  // The caller's corners are stored, not those of the reduction, which serve only the triangle.
  rec.x1 = ax1;
  rec.y1 = ay1;
  rec.x2 = ax2;
  rec.y2 = ay2;
  rec.x3 = ax3;
  rec.y3 = ay3;
  rec.x4 = ax4;
  rec.y4 = ay4;
}

namespace {

// Fills an arc-shaped solid ("sc", "se"); the arguments follow the record's order.
void FillSolidC(TEntSldC& rec, int32_t color, double ax, double ay, double ar, double ah,
                double aka, double asa, double ada, int32_t acod) {
  // The order of the doubles differs from A_Arc: ah and aka come before the angle here, after both
  // angles there. A swapped pair would compile without complaint.
  rec.Color = color;
  rec.cx = ax;
  rec.cy = ay;
  rec.cr = ar;
  rec.he = ah;
  rec.ka = aka;
  rec.sa = asa;
  rec.da = ada;
  rec.fl = acod;
}

// Fills a ring-shaped solid ("so", "sg").
void FillSolidD(TEntSldD& rec, int32_t color, double ax, double ay, double ar, double ah,
                double aka, double asa, double ada, double ari) {
  // The last argument is the double for ri, where FillSolidC takes an integer code for fl.
  rec.Color = color;
  rec.cx = ax;
  rec.cy = ay;
  rec.cr = ar;
  rec.he = ah;
  rec.ka = aka;
  rec.sa = asa;
  rec.da = ada;
  rec.ri = ari;
}

}  // namespace

void TDrawData::A_SolidC(double ax, double ay, double ar, double ah, double aka, double asa,
                         double ada, int32_t acod) {
  // All tests must pass before the next statement, since the append happens while the arguments of
  // FillSolidC are evaluated.
  if (IsVoidArc(ar, ah) || !IsArcSolidCode(acod)) return;
  FillSolidC(AppendEntity(*this, kKindSolidC, EntSldC, EntSldCN), w_SlCol, ax, ay, ar, ah, aka, asa,
             ada, acod);
}

void TDrawData::A_SolidD(double ax, double ay, double ar, double ah, double aka, double asa,
                         double ada, int32_t acod) {
  // Despite the name, this fills EntSldE with the record layout of A_SolidC, not a TEntSldD. The
  // codes accepted have their own test.
  if (IsVoidArc(ar, ah) || !IsArcSolidECode(acod)) return;
  FillSolidC(AppendEntity(*this, kKindSolidE, EntSldE, EntSldEN), w_SlCol, ax, ay, ar, ah, aka, asa,
             ada, acod);
}

void TDrawData::A_SolidO(double ax, double ay, double ar, double ah, double aka, double asa,
                         double ada, double ari) {
  // The two radii are tested together and ah separately; a failure of either refuses the ring.
  if (IsVoidRing(ar, ari) || IsVoidValue(ah)) return;
  FillSolidD(AppendEntity(*this, kKindSolidO, EntSldO, EntSldON), w_SlCol, ax, ay, ar, ah, aka, asa,
             ada, ari);
}

void TDrawData::A_SolidG(double ax, double ay, double ar, double ah, double aka, double asa,
                         double ada, double ari) {
  // Same tests and layout as A_SolidO; only the kind and the array differ.
  if (IsVoidRing(ar, ari) || IsVoidValue(ah)) return;
  FillSolidD(AppendEntity(*this, kKindSolidG, EntSldG, EntSldGN), w_SlCol, ax, ay, ar, ah, aka, asa,
             ada, ari);
}

// --- overloads with an attribute record ------------------------------------------------

void TDrawData::A_Line(TEntAttr at, double ax1, double ay1, double ax2, double ay2) {
  // Without the leading record the call resolves to the plain overload, so both forms refuse the
  // same input.
  AddWithAttr(at, EntLine, EntLineN, [&] { A_Line(ax1, ay1, ax2, ay2); });
}

void TDrawData::A_Ten(TEntAttr at, double ax, double ay) {
  // The record's colour also replaces the point colour that the plain adder has just set.
  AddWithAttr(at, EntPnt, EntPntN, [&] { A_Ten(ax, ay); });
}

void TDrawData::A_Mark(TEntAttr at, double ax, double ay, double abai, double aang, int32_t acod) {
  AddWithAttr(at, EntMark, EntMarkN, [&] { A_Mark(ax, ay, abai, aang, acod); });
}

void TDrawData::A_Circle(TEntAttr at, double ax, double ay, double ar) {
  AddWithAttr(at, EntCirc, EntCircN, [&] { A_Circle(ax, ay, ar); });
}

void TDrawData::A_Arc(TEntAttr at, double ax, double ay, double ar, double asa, double aea,
                      double ah, double aka) {
  AddWithAttr(at, EntArc, EntArcN, [&] { A_Arc(ax, ay, ar, asa, aea, ah, aka); });
}

void TDrawData::A_Text(TEntAttr at, int32_t ano, double ax1, double ay1, double ax2, double ay2,
                       std::u16string_view am) {
  // The given colour replaces the text type's colour.
  AddWithAttr(at, EntText, EntTextN, [&] { A_Text(ano, ax1, ay1, ax2, ay2, am); });
}

void TDrawData::A_Dim(TEntAttr at, double lx1, double ly1, double lx2, double ly2, double tx1,
                      double ty1, double tx2, double ty2, std::u16string_view m) {
  // AddWithAttr would change only the outer record, so the growth check is repeated here to reach
  // the line and text as well.
  const int32_t before = EntDimN;
  A_Dim(lx1, ly1, lx2, ly2, tx1, ty1, tx2, ty2, m);
  if (EntDimN == before) return;
  TEntDim& rec = EntDim[static_cast<size_t>(EntDimN) - 1];
  rec.att = at;
  rec.lin.att = at;
  rec.txt.att = at;
  // A dimension text of a table type keeps that type's colour.
  if (IsTableTextType(rec.txt.cn)) {
    // Must follow the assignments above, which would overwrite it. With cn 3 the text takes the
    // colour of Mojisyu[3], while the dimension and its line keep the given one. The type test
    // also guards the index.
    rec.txt.att.Col = Mojisyu[static_cast<size_t>(rec.txt.cn)].col;
  }
}

void TDrawData::A_Solid2(TEntAttr at, double ax1, double ay1, double ax2, double ay2) {
  AddWithAttr(at, EntSld2, EntSld2N, [&] { A_Solid2(ax1, ay1, ax2, ay2); });
}

void TDrawData::A_Solid3(TEntAttr at, double ax1, double ay1, double ax2, double ay2, double ax3,
                         double ay3) {
  AddWithAttr(at, EntSld3, EntSld3N, [&] { A_Solid3(ax1, ay1, ax2, ay2, ax3, ay3); });
}

void TDrawData::A_Solid4(TEntAttr at, double ax1, double ay1, double ax2, double ay2, double ax3,
                         double ay3, double ax4, double ay4) {
  // A reduced quadrilateral lands in EntSld3: whichever array grew gets the record.
  const int32_t before4 = EntSld4N;
  // Both counts are taken before the call. If EntSld3N goes from 5 to 6 while EntSld4N stays,
  // EntSld3[5] gets the record; if neither grows, the input was refused and nothing is changed.
  const int32_t before3 = EntSld3N;
  A_Solid4(ax1, ay1, ax2, ay2, ax3, ay3, ax4, ay4);
  if (EntSld4N > before4) {
    EntSld4[static_cast<size_t>(EntSld4N) - 1].att = at;
  } else if (EntSld3N > before3) {
    EntSld3[static_cast<size_t>(EntSld3N) - 1].att = at;
  }
}

void TDrawData::A_SolidC(TEntAttr at, double ax, double ay, double ar, double ah, double aka,
                         double asa, double ada, int32_t acod) {
  AddWithAttr(at, EntSldC, EntSldCN, [&] { A_SolidC(ax, ay, ar, ah, aka, asa, ada, acod); });
}

void TDrawData::A_SolidD(TEntAttr at, double ax, double ay, double ar, double ah, double aka,
                         double asa, double ada, int32_t acod) {
  // The array and count must be those the plain adder fills, here EntSldE. With another pair no
  // growth would be seen and the given record would be silently lost.
  AddWithAttr(at, EntSldE, EntSldEN, [&] { A_SolidD(ax, ay, ar, ah, aka, asa, ada, acod); });
}

void TDrawData::A_SolidO(TEntAttr at, double ax, double ay, double ar, double ah, double aka,
                         double asa, double ada, double ari) {
  AddWithAttr(at, EntSldO, EntSldON, [&] { A_SolidO(ax, ay, ar, ah, aka, asa, ada, ari); });
}

void TDrawData::A_SolidG(TEntAttr at, double ax, double ay, double ar, double ah, double aka,
                         double asa, double ada, double ari) {
  AddWithAttr(at, EntSldG, EntSldGN, [&] { A_SolidG(ax, ay, ar, ah, aka, asa, ada, ari); });
}

}  // namespace k482
