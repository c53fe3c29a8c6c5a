// The attribute half of the command writer: layer group, layer, colours, line type,
// width, text type, "cc", font, point and solid colours, attribute bits and the area.
//
// Each command remembers the value it last wrote (the w_ fields) and writes its line
// only when the value changes or its force flag is set; S_Init sets every flag.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "exchange/attr_rules.h"
#include "exchange/codes.h"
#include "exchange/command_text.h"
#include "exchange/draw_data.h"
#include "util/myfunc.h"

namespace k482 {

namespace {

// Upper-case hexadecimal digits without leading zeros; a negative number gives the
// eight digits of its 32-bit two's complement (-1 is FFFFFFFF).
std::u16string HexText(int32_t n) {
  static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
  uint32_t v = static_cast<uint32_t>(n);
  char16_t buffer[8];
  int used = 0;
  do {
    buffer[7 - used] = kDigits[v & 0xFu];
    v >>= 4;
    ++used;
  } while (v != 0);
  return std::u16string(buffer + 8 - used, buffer + 8);
}

// Keyword followed directly by a decimal number ("lc5", "cc0").
std::u16string KeyDec(std::u16string_view keyword, int32_t n) {
  std::u16string line(keyword);
  line += IntToText(n);
  return line;
}

// The solid colour line: colour number 10 with the RGB value ("lc10 255").
std::u16string SolidColourLine(int32_t rgb) {
  std::u16string line = KeyDec(u"lc", kSolidColour);
  line += u' ';
  line += IntToText(rgb);
  return line;
}

}  // namespace

int32_t TDrawData::ConvCol(int32_t col) const {
  if (col <= 0) return CurCol;
  if (col <= 9) return col;
  // Colours 10 and up are the host's 101 and up; wraps like the host's 32-bit sum.
  return static_cast<int32_t>(static_cast<uint32_t>(col) + 91u);
}

int32_t TDrawData::ConvLtp(int32_t ltp) const {
  if (ltp <= 0) return CurLtp;
  if (ltp <= 9) return ltp;
  if (ltp <= 18) return ltp + 1;
  return static_cast<int32_t>(static_cast<uint32_t>(ltp) + 12u);
}

void TDrawData::S_Area() {
  std::u16string line = u"hn ";
  line += FloatToText(AreaX1);
  line += u' ';
  line += FloatToText(AreaY1);
  line += u' ';
  line += FloatToText(AreaX2);
  line += u' ';
  line += FloatToText(AreaY2);
  SendMem(line);
}

void TDrawData::S_LGrp(int32_t lgrp) {
  if (!w_FlgLGrp && lgrp == w_LGrp) return;
  SendMem(u"lg" + HexText(lgrp));
  w_LGrp = lgrp;
  w_FlgLGrp = false;
  // A layer number is read within the current group, so after a group line the
  // layer is stated again whatever the remembered value.
  w_FlgLay = true;
}

void TDrawData::S_Lay(int32_t lay) {
  if (!w_FlgLay && lay == w_Lay) return;
  SendMem(u"ly" + HexText(lay));
  w_Lay = lay;
  w_FlgLay = false;
}

void TDrawData::S_Col(int32_t col, int32_t mode) {
  if (mode == kExternalNumbering) col = ConvCol(col);
  if (!w_FlgCol && col == w_Col) return;
  SendMem(KeyDec(u"lc", col));
  w_Col = col;
  w_FlgCol = false;
  // From here on the remembered solid colour counts as the host's: an S_SColRGB
  // with the same value writes nothing.
  w_FlgSCol = false;
}

void TDrawData::S_Ltp(int32_t ltp, int32_t mode) {
  if (mode == kExternalNumbering) ltp = ConvLtp(ltp);
  if (!w_FlgLtp && ltp == w_Ltp) return;
  SendMem(KeyDec(u"lt", ltp));
  w_Ltp = ltp;
  w_FlgLtp = false;
}

void TDrawData::S_Wid(int32_t wid) {
  // Widths go back only to a host that announced them.
  if (!WidF) return;
  wid = WidthArgument(*this, wid);
  if (!w_FlgWid && wid == w_Wid) return;
  SendMem(KeyDec(u"lw", wid));
  w_Wid = wid;
  w_FlgWid = false;
}

void TDrawData::S_Mjs(int32_t mjs, double mw, double mh, double md, int32_t col, int32_t mode) {
  if (mode == kExternalNumbering) col = ConvCol(col);
  TextTypeArguments(*this, mjs, mw, mh, md, col);
  // The sizes are compared exactly: any change of a free size is a new text type.
  const bool changed =
      w_FlgMjs || mjs != w_Mjs ||
      (mjs == 0 && (mw != w_MjsW || mh != w_MjsH || md != w_MjsD || col != w_MjsC));
  if (!changed) return;
  if (mjs == 0) {
    std::u16string line = u"cn0 ";
    line += FloatToText(mw);
    line += u' ';
    line += FloatToText(mh);
    line += u' ';
    line += FloatToText(md);
    line += u' ';
    line += FloatToText(static_cast<double>(col));
    SendMem(line);
    w_MjsW = mw;
    w_MjsH = mh;
    w_MjsD = md;
    w_MjsC = col;
  } else {
    SendMem(KeyDec(u"cn", mjs));
  }
  w_Mjs = mjs;
  w_FlgMjs = false;
}

void TDrawData::S_Mbs(int32_t mbs) {
  mbs = InRangeOr(mbs, 0, kMaxMbs, 0);
  if (!w_FlgMbs && mbs == w_Mbs) return;
  SendMem(KeyDec(u"cc", mbs));
  w_Mbs = mbs;
  w_FlgMbs = false;
}

void TDrawData::S_Font(std::u16string_view fnt) {
  // The font runs to the end of its line. What would break the line is left out
  // first, so that a name of nothing else stands for the current font as well.
  std::u16string font = LineSafe(fnt);
  if (NamesCurrentFont(font)) font = LineSafe(CurFont);
  if (!w_FlgFont && font == w_Font) return;
  SendMem(u"cn\"$" + font);
  w_Font = std::move(font);
  w_FlgFont = false;
}

void TDrawData::S_PCol(int32_t col, int32_t mode) {
  if (mode == kExternalNumbering) col = ConvCol(col);
  if (!w_FlgPCol && col == w_PtCol) return;
  SendMem(KeyDec(u"pn", col));
  w_PtCol = col;
  w_FlgPCol = false;
}

void TDrawData::S_SCol(int32_t col) {
  col = InRangeOr(col, 0, kMaxRgb, 0);
  // The line sets the line colour to 10 as well, so it is also due when the host's
  // line colour is something else.
  if (!w_FlgCol && w_Col == kSolidColour && !w_FlgSCol && col == w_SlCol) return;
  SendMem(SolidColourLine(col));
  w_SlCol = col;
  w_FlgSCol = false;
  w_Col = kSolidColour;
  w_FlgCol = false;
}

void TDrawData::S_SColRGB(int32_t r, int32_t g, int32_t b) {
  const int32_t v = PackRgbOrZero(r, g, b);
  if (!w_FlgSCol && v == w_SlCol) return;
  SendMem(SolidColourLine(v));
  w_SlCol = v;
  w_FlgSCol = false;
}

void TDrawData::S_Attr(int32_t att) {
  static constexpr std::array<std::u16string_view, kAttrLineCount> kLines = {u"z1", u"z2", u"z3",
                                                                             u"z4", u"z5"};
  const int32_t bits = HostAttrBits(att);
  for (size_t k = 0; k < kLines.size(); ++k) {
    if ((bits & (1 << k)) != 0) SendMem(kLines[k]);
  }
}

void TDrawData::S_Attr(bool at1, bool at2, bool at3, bool at4, bool at5) {
  S_Attr((at1 ? 1 : 0) | (at2 ? 2 : 0) | (at3 ? 4 : 0) | (at4 ? 8 : 0) | (at5 ? 16 : 0));
}

void TDrawData::S_Attr(int32_t at1, int32_t at2, int32_t at3, int32_t at4, int32_t at5) {
  S_Attr(at1 != 0, at2 != 0, at3 != 0, at4 != 0, at5 != 0);
}

}  // namespace k482
