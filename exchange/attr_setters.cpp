// The attribute setters of the entity-adding interface: they choose the attributes
// that the adders give every new entity. They share the working attributes with the
// command writer but write no command line and never touch its force flags.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "exchange/attr_rules.h"
#include "exchange/codes.h"
#include "exchange/draw_data.h"
#include "util/myfunc.h"

namespace k482 {

namespace {

struct TDisplayRgb {
  int32_t r, g, b;
};

// Display colours of the host's colour numbers 1..9 and 101..116. Fixed: the
// drawing's own colour values ("hrgb") are not consulted.
constexpr std::array<TDisplayRgb, 9> kBasicColours{{
    {0, 192, 192},    // 1
    {0, 0, 0},        // 2
    {0, 192, 0},      // 3
    {192, 192, 0},    // 4
    {192, 0, 192},    // 5
    {0, 0, 255},      // 6
    {0, 128, 128},    // 7
    {255, 0, 128},    // 8
    {255, 128, 255},  // 9
}};
constexpr std::array<TDisplayRgb, 16> kExtendedColours{{
    {0, 0, 0},        // 101
    {255, 0, 0},      // 102
    {0, 255, 0},      // 103
    {0, 0, 255},      // 104
    {255, 255, 0},    // 105
    {255, 0, 255},    // 106
    {0, 255, 255},    // 107
    {0, 0, 0},        // 108
    {192, 0, 128},    // 109
    {192, 128, 64},   // 110
    {255, 128, 0},    // 111
    {128, 192, 128},  // 112
    {0, 128, 255},    // 113
    {128, 64, 255},   // 114
    {192, 192, 192},  // 115
    {128, 128, 128},  // 116
}};

}  // namespace

int32_t TDrawData::GetColorDisp(int32_t col) const {
  const TDisplayRgb* rgb = nullptr;
  if (col >= 1 && col <= 9) {
    rgb = &kBasicColours[static_cast<size_t>(col - 1)];
  } else if (col >= 101 && col <= 116) {
    rgb = &kExtendedColours[static_cast<size_t>(col - 101)];
  }
  return rgb == nullptr ? 0 : MakeRGB(rgb->r, rgb->g, rgb->b);
}

void TDrawData::A_LGrp(int32_t lgrp) {
  w_LGrp = lgrp;
}

void TDrawData::A_Lay(int32_t lay) {
  w_Lay = lay;
}

void TDrawData::A_Col(int32_t col, int32_t mode) {
  if (mode == kExternalNumbering) col = ConvCol(col);
  w_Col = col;
  aCol = GetColorDisp(col);
}

void TDrawData::A_Ltp(int32_t ltp, int32_t mode) {
  if (mode == kExternalNumbering) ltp = ConvLtp(ltp);
  w_Ltp = ltp;
}

void TDrawData::A_Wid(int32_t wid) {
  w_Wid = WidthArgument(*this, wid);
}

void TDrawData::A_Mjs(int32_t mjs, double mw, double mh, double md, int32_t col, int32_t mode) {
  if (mode == kExternalNumbering) col = ConvCol(col);
  TextTypeArguments(*this, mjs, mw, mh, md, col);
  // The free-size values are kept for every type; texts of types 1..10 take their
  // sizes and colour from Mojisyu when they are added.
  w_MjsW = mw;
  w_MjsH = mh;
  w_MjsD = md;
  w_MjsC = col;
  w_Mjs = mjs;
  aCol = GetColorDisp(col);
}

void TDrawData::A_Mbs(int32_t mbs) {
  w_Mbs = InRangeOr(mbs, 0, kMaxMbs, 0);
}

void TDrawData::A_Font(std::u16string_view fnt) {
  // No line is written here, so nothing is left out of the name.
  w_Font = NamesCurrentFont(fnt) ? CurFont : std::u16string(fnt);
}

void TDrawData::A_PCol(int32_t col, int32_t mode) {
  if (mode == kExternalNumbering) col = ConvCol(col);
  w_PtCol = col;
  aCol = GetColorDisp(col);
}

void TDrawData::A_SCol(int32_t col) {
  col = InRangeOr(col, 0, kMaxRgb, 0);
  w_SlCol = col;
  // Looked up as a colour number, not copied: only 1..9 and 101..116 give a colour.
  aSCol = GetColorDisp(col);
}

void TDrawData::A_SColRGB(int32_t r, int32_t g, int32_t b) {
  const int32_t v = PackRgbOrZero(r, g, b);
  w_SlCol = v;
  aSCol = v;
}

void TDrawData::A_Attr(int32_t att) {
  // The bits that S_Attr would write as "z1" .. "z5".
  w_Attr = HostAttrBits(att);
}

}  // namespace k482
