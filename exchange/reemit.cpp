// Re-emitting stored entities: one re-emitter per entity kind, and the two walks
// over the entity index that write every stored entity back as host commands,
// with up to eight attributes replaced. S_EntAllp also rebuilds the polylines from
// the lines' curve numbers.

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "exchange/codes.h"
#include "exchange/draw_data.h"
#include "util/myfunc.h"

namespace k482 {

namespace {

// The walks poll Esc at every 100th index entry (0 included), so that the poll
// costs nothing noticeable on a long walk.
constexpr int32_t kEscInterval = 100;

// An override of kKeep keeps the stored colour, line type, width, text colour or
// text cc; layer group and layer are kept for any value outside 0..15.
int32_t Keep(int32_t given, int32_t stored) {
  return given == kKeep ? stored : given;
}

// The Esc poll of the walks that take none: the real key.
struct KeyboardEsc final : TEscPoll {
  bool Pressed() override { return EscPressed(); }
};

// The record at position no when it lies in the used part of its array. An index
// entry that points elsewhere (the index and the arrays are public and may have
// been changed by a caller) is skipped instead of read out of bounds.
template <typename T>
const T* UsedRecord(const std::vector<T>& array, int32_t count, int32_t no) {
  if (no < 0 || no >= count || static_cast<size_t>(no) >= array.size()) return nullptr;
  return &array[static_cast<size_t>(no)];
}

}  // namespace

// --- helpers shared by the re-emitters -----------------------------------------------

void TDrawData::S_EntLayer(const TEntAttr& att, int32_t lgrp, int32_t lay) {
  S_LGrp(IsLayerNumber(lgrp) ? lgrp : att.LGrp);
  S_Lay(IsLayerNumber(lay) ? lay : att.Lay);
}

void TDrawData::S_EntTextType(const TEntText& txt, int32_t tcol, int32_t mbs) {
  if (tcol == kKeep) {
    S_Mjs(txt.cn, txt.mw, txt.mh, txt.md, txt.att.Col, 0);
  } else {
    // A given text colour makes the text a free-size text with its stored sizes.
    S_Mjs(0, txt.mw, txt.mh, txt.md, tcol, 0);
  }
  S_Mbs(Keep(mbs, txt.cc));
  S_Font(txt.fo);
}

void TDrawData::S_EntSolidCol(const TEntAttr& att, int32_t color, int32_t col, int32_t scol) {
  // Colour 10 is the one colour whose RGB value travels with the command.
  if (col == kKeep) {
    if (att.Col == kSolidColour) {
      S_SCol(color);
    } else {
      S_Col(att.Col, 0);
    }
  } else if (col == kSolidColour) {
    S_SCol(scol);
  } else {
    S_Col(col, 0);
  }
}

const TEntLine* TDrawData::IndexedLine(int32_t i) const {
  if (i < 0 || i >= EntN || static_cast<size_t>(i) >= EntNo.size()) return nullptr;
  const TEntNo& entry = EntNo[static_cast<size_t>(i)];
  if (entry.yn != kKindLine) return nullptr;
  return UsedRecord(EntLine, EntLineN, entry.no);
}

// --- the fifteen re-emitters -----------------------------------------------------------

void TDrawData::S_EntLine(int32_t no, int32_t lgrp, int32_t lay, int32_t col, int32_t ltp,
                          int32_t wid) {
  const TEntLine* rec = UsedRecord(EntLine, EntLineN, no);
  if (rec == nullptr) return;
  S_EntLayer(rec->att, lgrp, lay);
  S_Col(Keep(col, rec->att.Col), 0);
  S_Ltp(Keep(ltp, rec->att.Ltp), 0);
  S_Wid(Keep(wid, rec->att.Wid));
  S_Attr(rec->att.Attr);
  S_Line(rec->x1, rec->y1, rec->x2, rec->y2);
}

bool TDrawData::S_EntLineP(int32_t no, int32_t pos, int32_t& crv, int32_t lgrp, int32_t lay,
                           int32_t col, int32_t ltp, int32_t wid) {
  const TEntLine* rec = UsedRecord(EntLine, EntLineN, no);
  if (rec == nullptr) return false;
  S_EntLayer(rec->att, lgrp, lay);
  S_Col(Keep(col, rec->att.Col), 0);
  S_Ltp(Keep(ltp, rec->att.Ltp), 0);
  S_Wid(Keep(wid, rec->att.Wid));
  if (rec->CrvNo > 0 && rec->CrvNo != crv) {
    S_PLineStart();
    crv = rec->CrvNo;
  }
  S_Attr(rec->att.Attr);
  S_Line(rec->x1, rec->y1, rec->x2, rec->y2);

  // The polyline goes on when the index entry after pos is a line of the same curve.
  // Wide arithmetic: the walks pass EntN + 1 as "no next member".
  const int64_t next = static_cast<int64_t>(pos) + 1;
  if (crv > 0 && next >= 0 && next <= static_cast<int64_t>(EntN) - 1) {
    const TEntLine* following = IndexedLine(static_cast<int32_t>(next));
    if (following != nullptr && following->CrvNo == crv) return true;
  }
  if (crv > 0) S_PLineEnd();
  crv = 0;
  return false;
}

void TDrawData::S_EntCirc(int32_t no, int32_t lgrp, int32_t lay, int32_t col, int32_t ltp,
                          int32_t wid) {
  const TEntCircle* rec = UsedRecord(EntCirc, EntCircN, no);
  if (rec == nullptr) return;
  S_EntLayer(rec->att, lgrp, lay);
  S_Col(Keep(col, rec->att.Col), 0);
  S_Ltp(Keep(ltp, rec->att.Ltp), 0);
  S_Wid(Keep(wid, rec->att.Wid));
  S_Attr(rec->att.Attr);
  S_Circle(rec->cx, rec->cy, rec->cr);
}

void TDrawData::S_EntArc(int32_t no, int32_t lgrp, int32_t lay, int32_t col, int32_t ltp,
                         int32_t wid) {
  const TEntArc* rec = UsedRecord(EntArc, EntArcN, no);
  if (rec == nullptr) return;
  S_EntLayer(rec->att, lgrp, lay);
  S_Col(Keep(col, rec->att.Col), 0);
  S_Ltp(Keep(ltp, rec->att.Ltp), 0);
  S_Wid(Keep(wid, rec->att.Wid));
  S_Attr(rec->att.Attr);
  S_Arc(rec->cx, rec->cy, rec->cr, rec->sa, rec->ea, rec->he, rec->ka);
}

void TDrawData::S_EntPnt(int32_t no, int32_t lgrp, int32_t lay, int32_t col, int32_t wid) {
  const TEntPnt* rec = UsedRecord(EntPnt, EntPntN, no);
  if (rec == nullptr) return;
  S_EntLayer(rec->att, lgrp, lay);
  S_PCol(Keep(col, rec->att.Col), 0);
  S_Wid(Keep(wid, rec->att.Wid));
  S_Attr(rec->att.Attr);
  S_Ten(rec->px, rec->py);
}

void TDrawData::S_EntMark(int32_t no, int32_t lgrp, int32_t lay, int32_t col, int32_t wid) {
  const TEntMark* rec = UsedRecord(EntMark, EntMarkN, no);
  if (rec == nullptr) return;
  S_EntLayer(rec->att, lgrp, lay);
  S_PCol(Keep(col, rec->att.Col), 0);
  S_Wid(Keep(wid, rec->att.Wid));
  S_Attr(rec->att.Attr);
  S_Mark(rec->px, rec->py, rec->bai, rec->ang, rec->cod);
}

void TDrawData::S_EntText(int32_t no, int32_t lgrp, int32_t lay, int32_t tcol, int32_t mbs) {
  const TEntText* rec = UsedRecord(EntText, EntTextN, no);
  if (rec == nullptr) return;
  S_EntLayer(rec->att, lgrp, lay);
  S_EntTextType(*rec, tcol, mbs);
  S_Attr(rec->att.Attr);
  S_Text(rec->no, rec->x1, rec->y1, rec->x2, rec->y2, rec->st);
}

void TDrawData::S_EntDim(int32_t no, int32_t lgrp, int32_t lay, int32_t col, int32_t ltp,
                         int32_t wid, int32_t tcol, int32_t mbs) {
  const TEntDim* rec = UsedRecord(EntDim, EntDimN, no);
  if (rec == nullptr) return;
  // Layers and attribute bits are the dimension's own; colour, line type and width
  // those of its line; text type, cc and font those of its text.
  S_EntLayer(rec->att, lgrp, lay);
  S_Col(Keep(col, rec->lin.att.Col), 0);
  S_Ltp(Keep(ltp, rec->lin.att.Ltp), 0);
  S_Wid(Keep(wid, rec->lin.att.Wid));
  S_EntTextType(rec->txt, tcol, mbs);
  S_Attr(rec->att.Attr);
  S_Dim(rec->lin.x1, rec->lin.y1, rec->lin.x2, rec->lin.y2, rec->txt.x1, rec->txt.y1, rec->txt.x2,
        rec->txt.y2, rec->txt.st);
}

void TDrawData::S_EntSld2(int32_t no, int32_t lgrp, int32_t lay, int32_t col, int32_t scol,
                          int32_t wid) {
  const TEntSld2* rec = UsedRecord(EntSld2, EntSld2N, no);
  if (rec == nullptr) return;
  S_EntLayer(rec->att, lgrp, lay);
  S_EntSolidCol(rec->att, rec->Color, col, scol);
  S_Wid(Keep(wid, rec->att.Wid));
  S_Attr(rec->att.Attr);
  S_Solid2(rec->x1, rec->y1, rec->x2, rec->y2);
}

void TDrawData::S_EntSld3(int32_t no, int32_t lgrp, int32_t lay, int32_t col, int32_t scol) {
  const TEntSld3* rec = UsedRecord(EntSld3, EntSld3N, no);
  if (rec == nullptr) return;
  S_EntLayer(rec->att, lgrp, lay);
  S_EntSolidCol(rec->att, rec->Color, col, scol);
  S_Attr(rec->att.Attr);
  S_Solid3(rec->x1, rec->y1, rec->x2, rec->y2, rec->x3, rec->y3);
}

void TDrawData::S_EntSld4(int32_t no, int32_t lgrp, int32_t lay, int32_t col, int32_t scol) {
  const TEntSld4* rec = UsedRecord(EntSld4, EntSld4N, no);
  if (rec == nullptr) return;
  S_EntLayer(rec->att, lgrp, lay);
  S_EntSolidCol(rec->att, rec->Color, col, scol);
  S_Attr(rec->att.Attr);
  S_Solid4(rec->x1, rec->y1, rec->x2, rec->y2, rec->x3, rec->y3, rec->x4, rec->y4);
}

void TDrawData::S_EntSldC(int32_t no, int32_t lgrp, int32_t lay, int32_t col, int32_t scol) {
  const TEntSldC* rec = UsedRecord(EntSldC, EntSldCN, no);
  if (rec == nullptr) return;
  S_EntLayer(rec->att, lgrp, lay);
  S_EntSolidCol(rec->att, rec->Color, col, scol);
  S_Attr(rec->att.Attr);
  S_SolidC(rec->cx, rec->cy, rec->cr, rec->he, rec->ka, rec->sa, rec->da, rec->fl);
}

void TDrawData::S_EntSldE(int32_t no, int32_t lgrp, int32_t lay, int32_t col, int32_t scol,
                          int32_t wid) {
  const TEntSldC* rec = UsedRecord(EntSldE, EntSldEN, no);
  if (rec == nullptr) return;
  S_EntLayer(rec->att, lgrp, lay);
  S_EntSolidCol(rec->att, rec->Color, col, scol);
  S_Wid(Keep(wid, rec->att.Wid));
  S_Attr(rec->att.Attr);
  S_SolidD(rec->cx, rec->cy, rec->cr, rec->he, rec->ka, rec->sa, rec->da, rec->fl);
}

void TDrawData::S_EntSldO(int32_t no, int32_t lgrp, int32_t lay, int32_t col, int32_t scol) {
  const TEntSldD* rec = UsedRecord(EntSldO, EntSldON, no);
  if (rec == nullptr) return;
  S_EntLayer(rec->att, lgrp, lay);
  S_EntSolidCol(rec->att, rec->Color, col, scol);
  S_Attr(rec->att.Attr);
  S_SolidO(rec->cx, rec->cy, rec->cr, rec->he, rec->ka, rec->sa, rec->da, rec->ri);
}

void TDrawData::S_EntSldG(int32_t no, int32_t lgrp, int32_t lay, int32_t col, int32_t scol) {
  const TEntSldD* rec = UsedRecord(EntSldG, EntSldGN, no);
  if (rec == nullptr) return;
  S_EntLayer(rec->att, lgrp, lay);
  S_EntSolidCol(rec->att, rec->Color, col, scol);
  S_Attr(rec->att.Attr);
  S_SolidG(rec->cx, rec->cy, rec->cr, rec->he, rec->ka, rec->sa, rec->da, rec->ri);
}

// --- the walks ---------------------------------------------------------------------------

void TDrawData::S_EntIndexed(int32_t i, const TEntOverrides& o) {
  if (i < 0 || i >= EntN || static_cast<size_t>(i) >= EntNo.size()) return;
  const TEntNo entry = EntNo[static_cast<size_t>(i)];
  switch (entry.yn) {
    case kKindLine:
      S_EntLine(entry.no, o.lgrp, o.lay, o.col, o.ltp, o.wid);
      break;
    case kKindCircle:
      S_EntCirc(entry.no, o.lgrp, o.lay, o.col, o.ltp, o.wid);
      break;
    case kKindArc:
      S_EntArc(entry.no, o.lgrp, o.lay, o.col, o.ltp, o.wid);
      break;
    case kKindText:
      S_EntText(entry.no, o.lgrp, o.lay, o.tcol, o.mbs);
      break;
    case kKindPoint:
      S_EntPnt(entry.no, o.lgrp, o.lay, o.col, o.wid);
      break;
    case kKindMark:
      S_EntMark(entry.no, o.lgrp, o.lay, o.col, o.wid);
      break;
    case kKindDim:
      S_EntDim(entry.no, o.lgrp, o.lay, o.col, o.ltp, o.wid, o.tcol, o.mbs);
      break;
    case kKindSolid2:
      S_EntSld2(entry.no, o.lgrp, o.lay, o.col, o.scol, o.wid);
      break;
    case kKindSolid3:
      S_EntSld3(entry.no, o.lgrp, o.lay, o.col, o.scol);
      break;
    case kKindSolid4:
      S_EntSld4(entry.no, o.lgrp, o.lay, o.col, o.scol);
      break;
    case kKindSolidC:
      S_EntSldC(entry.no, o.lgrp, o.lay, o.col, o.scol);
      break;
    case kKindSolidE:
      S_EntSldE(entry.no, o.lgrp, o.lay, o.col, o.scol, o.wid);
      break;
    case kKindSolidO:
      S_EntSldO(entry.no, o.lgrp, o.lay, o.col, o.scol);
      break;
    case kKindSolidG:
      S_EntSldG(entry.no, o.lgrp, o.lay, o.col, o.scol);
      break;
    default:
      break;  // blocks are read only, and unknown kinds have no command
  }
}

void TDrawData::S_EntAll(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6,
                         int32_t a7, int32_t a8) {
  KeyboardEsc esc;
  S_EntAll(esc, a1, a2, a3, a4, a5, a6, a7, a8);
}

void TDrawData::S_EntAllp(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6,
                          int32_t a7, int32_t a8) {
  KeyboardEsc esc;
  S_EntAllp(esc, a1, a2, a3, a4, a5, a6, a7, a8);
}

void TDrawData::S_EntAll(TEscPoll& esc, int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5,
                         int32_t a6, int32_t a7, int32_t a8) {
  const TEntOverrides o{a1, a2, a3, a4, a5, a6, a7, a8};
  if (Zusun) SendMem(u"bz");
  for (int32_t i = 0; i < EntN; ++i) {
    if (i % kEscInterval == 0 && esc.Pressed()) {
      StopExchange();  // the user abandons the walk: nothing of it goes to the host
      break;
    }
    S_EntIndexed(i, o);
  }
  // The command stream ends on the drawing's own layer group and layer.
  S_LGrp(CurLGrp);
  S_Lay(CurLay);
}

void TDrawData::S_EntAllp(TEscPoll& esc, int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5,
                          int32_t a6, int32_t a7, int32_t a8) {
  const TEntOverrides o{a1, a2, a3, a4, a5, a6, a7, a8};
  if (Zusun) SendMem(u"bz");
  int32_t crv = 0;
  int32_t lastCurve = 0;  // the largest curve number of a polyline member
  bool aborted = false;

  // Polyline members as (curve number, index position), collected in index order
  // and written after everything else, curve by curve.
  std::vector<std::pair<int32_t, int32_t>> members;

  // First pass: every entity but the polyline members, in index order.
  for (int32_t i = 0; i < EntN; ++i) {
    if (i % kEscInterval == 0 && esc.Pressed()) {
      aborted = true;
      break;
    }
    if (static_cast<size_t>(i) < EntNo.size() && EntNo[static_cast<size_t>(i)].yn == kKindLine) {
      const TEntLine* line = IndexedLine(i);
      if (line == nullptr) continue;
      if (line->CrvNo > 0) {
        lastCurve = std::max(lastCurve, line->CrvNo);
        members.emplace_back(line->CrvNo, i);
      } else {
        S_EntLineP(EntNo[static_cast<size_t>(i)].no, i, crv, o.lgrp, o.lay, o.col, o.ltp, o.wid);
      }
      continue;
    }
    S_EntIndexed(i, o);
  }

  // Second pass: curve numbers 1 .. lastCurve in ascending order, each curve's members
  // in index order. Sorting the members once by (curve, position) gives every curve
  // its members and every member the position of the next one, which the written
  // form of this pass finds by scanning the whole index per curve and per member.
  if (!aborted) {
    std::sort(members.begin(), members.end());
    const int32_t pastEnd = EntN < INT32_MAX ? EntN + 1 : INT32_MAX;  // "no next member"
    size_t t = 0;
    // 64-bit counter: lastCurve may be the largest int32_t.
    for (int64_t j = 1; j <= lastCurve; ++j) {
      // One poll per curve number, empty ones included, as the user sees the walk.
      if (esc.Pressed()) {
        aborted = true;
        break;
      }
      crv = 0;
      while (t < members.size() && members[t].first == j) {
        const size_t next = t + 1;
        const int32_t pos =
            next < members.size() && members[next].first == j ? members[next].second - 1 : pastEnd;
        S_EntLineP(EntNo[static_cast<size_t>(members[t].second)].no, pos, crv, o.lgrp, o.lay, o.col,
                   o.ltp, o.wid);
        t = next;
      }
    }
  }

  if (aborted) StopExchange();
  S_LGrp(CurLGrp);
  S_Lay(CurLay);
}

}  // namespace k482
