#pragma once
// How the attribute commands and the attribute setters replace their arguments:
// shared, so that a command and the setter of the same stem settle on the same value.

#include <cstdint>
#include <string_view>

#include "exchange/codes.h"
#include "exchange/draw_data.h"
#include "util/myfunc.h"

namespace k482 {

// kKeep stands for the current width; a width outside 0..kMaxWidth, a current one
// included, becomes 0.
inline int32_t WidthArgument(const TDrawData& d, int32_t wid) {
  if (wid == kKeep) wid = d.CurWid;
  return InRangeOr(wid, 0, kMaxWidth, 0);
}

// A text type outside 0..10 stands for the current one; when that is free size, its
// sizes and colour (a host number already) come with it.
inline void TextTypeArguments(const TDrawData& d, int32_t& mjs, double& mw, double& mh, double& md,
                              int32_t& col) {
  if (mjs >= 0 && mjs <= kTextTypeCount) return;
  mjs = d.CurMjs;
  if (mjs != 0) return;
  mw = d.CurMjsW;
  mh = d.CurMjsH;
  md = d.CurMjsD;
  col = d.CurMjsC;
}

// An empty font name, or "<>", stands for the current font.
inline bool NamesCurrentFont(std::u16string_view fnt) {
  return fnt.empty() || fnt == u"<>";
}

// The attribute bits 1, 2, 4, 8, 16 ("z1" .. "z5") as the host takes them: 8 only
// without 16; higher bits are dropped.
constexpr int32_t HostAttrBits(int32_t att) {
  const int32_t bits = att & ((1 << kAttrLineCount) - 1);
  return (bits & 16) != 0 ? (bits & ~8) : bits;
}

// The RGB value of three components; a component outside 0..255 counts as 0.
inline int32_t PackRgbOrZero(int32_t r, int32_t g, int32_t b) {
  return MakeRGB(InRangeOr(r, 0, kMaxRgbComponent, 0), InRangeOr(g, 0, kMaxRgbComponent, 0),
                 InRangeOr(b, 0, kMaxRgbComponent, 0));
}

}  // namespace k482
