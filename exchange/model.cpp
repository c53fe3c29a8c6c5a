// The drawing model's life cycle, the entity index, attribute capture, the command
// buffer and writing the exchange file back.

#include <algorithm>
#include <cstddef>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "exchange/codes.h"
#include "exchange/draw_data.h"
#include "exchange/growth.h"
#include "util/myfunc.h"
#include "util/textfile.h"

namespace k482 {

namespace {

// The font that the host assumes when no font line was given (the blank is U+0020).
constexpr std::u16string_view kDefaultFont = u"<ＭＳ ゴシック>";

// The library's boundary for an operation that reports failure by its result:
// whatever goes wrong inside, running out of memory included, becomes false.
template <typename Operation>
bool FalseOnFailure(Operation&& operation) noexcept {
  try {
    return operation();
  } catch (const std::exception&) {
    return false;
  }
}

template <typename T>
void Release(std::vector<T>& array) {
  array.clear();
  array.shrink_to_fit();
}

template <typename T>
void Empty(std::vector<T>& array, int32_t& count) {
  Release(array);
  count = 0;
}

}  // namespace

TDrawData::TDrawData() {
  DataInit();
}

TDrawData::~TDrawData() {
  DataFree();
}

TDrawData& TDrawData::operator=(const TDrawData& other) {
  // Copied whole first: running out of memory then leaves this object as it was,
  // where member by member it would leave counts beside arrays of another size.
  TDrawData copy(other);
  *this = std::move(copy);
  return *this;
}

void TDrawData::DataInit() {
  // The writer's part of the working state starts as S_Init leaves it; the reader's
  // pending values start cleared.
  S_Init();
  w_IPNo = 0;
  w_Attr = 0;
  w_CrvNo = 0;
  w_CrvFl = false;
  w_DimFl = false;

  MojiCode = false;
  Jikukaku = 0.0;
  ZumenFile.clear();
  LGrpScale.fill(1.0);
  ZumenXsize = 1189.0;
  ZumenYsize = 841.0;
  Mojisyu.fill(TMojiType{3.0, 3.0, 0.0, 2});  // entry 0 is unused but kept alike
  // RGB keeps its values: only the constructor's zeroing applies to it.
  Zusun = false;
  AreaX1 = AreaY1 = AreaX2 = AreaY2 = 0.0;

  CurLGrp = 0;
  CurLay = 0;
  CurCol = 1;
  CurLtp = 1;
  CurWid = 0;
  CurMjs = 1;
  CurMjsW = 2.0;
  CurMjsH = 2.0;
  CurMjsD = 0.0;
  CurMjsC = 1;
  CurFont.clear();

  IPoints.assign(kMaxIndicatedPoint + 1, TIndPoint{});
  IPointN = 0;
  WidF = false;
  LGrpStat.assign(kLayerCount, 0);
  LGrpName.assign(kLayerCount, std::u16string());
  LayStat.assign(kLayerCount * kLayerCount, 0);
  LayName.assign(kLayerCount * kLayerCount, std::u16string());

  Empty(EntNo, EntN);
  Empty(EntLine, EntLineN);
  EntSunLine = TEntLine{};
  EntSunLine.att.Col = 1;
  EntSunLine.att.Ltp = 1;
  EntSunLine.x2 = 1.0;
  Empty(EntCirc, EntCircN);
  Empty(EntArc, EntArcN);
  Empty(EntText, EntTextN);
  Empty(EntPnt, EntPntN);
  Empty(EntMark, EntMarkN);
  Empty(EntDim, EntDimN);
  Empty(EntBlk, EntBlkN);
  Empty(EntSld2, EntSld2N);
  Empty(EntSld3, EntSld3N);
  Empty(EntSld4, EntSld4N);
  Empty(EntSldC, EntSldCN);
  Empty(EntSldE, EntSldEN);
  Empty(EntSldO, EntSldON);
  Empty(EntSldG, EntSldGN);

  Empty(t_Mem, t_MemN);
  Empty(t_PLine, t_PLineN);
  aCol = 0;
  aSCol = 0;
}

void TDrawData::DataFree() {
  // Counts stay as they are: after this the object is fit only for destruction or
  // a new DataInit.
  Release(LGrpStat);
  Release(LGrpName);
  Release(LayStat);
  Release(LayName);
  Release(IPoints);
  Release(EntNo);
  Release(EntLine);
  Release(EntCirc);
  Release(EntArc);
  Release(EntText);
  Release(EntPnt);
  Release(EntMark);
  Release(EntDim);
  Release(EntBlk);
  Release(EntSld2);
  Release(EntSld3);
  Release(EntSld4);
  Release(EntSldC);
  Release(EntSldE);
  Release(EntSldO);
  Release(EntSldG);
  Release(t_Mem);
  Release(t_PLine);
}

void TDrawData::StopExchange() {
  Empty(t_Mem, t_MemN);
}

void TDrawData::SetEntNo(int32_t a_yn, int32_t a_no) {
  TEntNo& entry = AppendGrown(EntNo, EntN);
  entry.yn = a_yn;
  entry.no = a_no;
}

void TDrawData::SetEntAttr(TEntAttr& at) const {
  at.IPNo = w_IPNo;
  at.LGrp = w_LGrp;
  at.Lay = w_Lay;
  at.Col = w_Col;
  at.Ltp = w_Ltp;
  at.Wid = w_Wid;
  at.Attr = w_Attr;
}

void TDrawData::FillNewText(TEntText& txt) const {
  txt.cc = w_Mbs;
  txt.cn = w_Mjs;
  if (IsTableTextType(w_Mjs)) {
    // A text type of the table gives sizes and colour, whatever the free size holds.
    const TMojiType& type = Mojisyu[static_cast<size_t>(w_Mjs)];
    txt.mw = type.w;
    txt.mh = type.h;
    txt.md = type.d;
    txt.att.Col = type.col;
  } else {
    txt.mw = w_MjsW;
    txt.mh = w_MjsH;
    txt.md = w_MjsD;
    txt.att.Col = w_MjsC;
  }
  SetText(txt.fo, w_Font);
}

void TDrawData::CopyEntAttr(TEntAttr& a1, const TEntAttr& a2) const {
  a1 = a2;
}

void TDrawData::S_Init() {
  w_FlgLGrp = w_FlgLay = w_FlgCol = w_FlgLtp = w_FlgWid = true;
  w_FlgMjs = w_FlgMbs = w_FlgFont = w_FlgPCol = w_FlgSCol = true;
  w_LGrp = 0;
  w_Lay = 0;
  w_Col = 1;
  w_Ltp = 1;
  w_Wid = 0;
  w_Mjs = 1;
  w_MjsW = 2.0;
  w_MjsH = 2.0;
  w_MjsD = 0.0;
  w_MjsC = 1;
  w_Mbs = 0;
  w_Font = kDefaultFont;
  w_PtCol = 1;
  w_SlCol = 0;
}

void TDrawData::SendMem(std::u16string_view s) {
  // Copied before the append, so that running out of memory appends nothing.
  std::u16string line(s);
  AppendGrown(t_Mem, t_MemN) = std::move(line);
}

void TDrawData::S_Comment(std::u16string_view s) {
  std::u16string line;
  line.reserve(2 + s.size());
  line.append(u"h#").append(s);
  SendMem(line);
}

bool TDrawData::SaveTempFile(std::u16string_view fn) const {
  // The new file replaces the old one atomically, so the host never sees a partial
  // file.
  const bool written = FalseOnFailure([&] {
    std::vector<std::u16string> lines;
    if (t_MemN == 0) {
      lines.emplace_back(u"hq");
    } else {
      const size_t used = std::min(static_cast<size_t>(t_MemN), t_Mem.size());
      lines.assign(t_Mem.begin(), t_Mem.begin() + static_cast<std::ptrdiff_t>(used));
    }
    return SaveTextFile(fn, lines, MojiCode) == TextFileStatus::Ok;
  });
  // When writing fails the old file is still there, but it is the host's own input
  // and not an answer: it is removed, so that the host finds the complete answer or
  // no file at all.
  if (!written) {
    FalseOnFailure([&] { return FileThere(fn) && DeleteFileQuiet(fn); });
  }
  return written;
}

}  // namespace k482
