#pragma once
// The one door of the tests into the private working state of TDrawData.

#include <string>

#include "exchange/draw_data.h"

namespace k482 {

struct TDrawDataTestAccess {
  static bool& FlgLGrp(TDrawData& d) { return d.w_FlgLGrp; }
  static bool& FlgLay(TDrawData& d) { return d.w_FlgLay; }
  static bool& FlgCol(TDrawData& d) { return d.w_FlgCol; }
  static bool& FlgLtp(TDrawData& d) { return d.w_FlgLtp; }
  static bool& FlgWid(TDrawData& d) { return d.w_FlgWid; }
  static bool& FlgMjs(TDrawData& d) { return d.w_FlgMjs; }
  static bool& FlgMbs(TDrawData& d) { return d.w_FlgMbs; }
  static bool& FlgFont(TDrawData& d) { return d.w_FlgFont; }
  static bool& FlgPCol(TDrawData& d) { return d.w_FlgPCol; }
  static bool& FlgSCol(TDrawData& d) { return d.w_FlgSCol; }
  static int32_t& IPNo(TDrawData& d) { return d.w_IPNo; }
  static int32_t& LGrp(TDrawData& d) { return d.w_LGrp; }
  static int32_t& Lay(TDrawData& d) { return d.w_Lay; }
  static int32_t& Col(TDrawData& d) { return d.w_Col; }
  static int32_t& Ltp(TDrawData& d) { return d.w_Ltp; }
  static int32_t& Wid(TDrawData& d) { return d.w_Wid; }
  static int32_t& Mjs(TDrawData& d) { return d.w_Mjs; }
  static double& MjsW(TDrawData& d) { return d.w_MjsW; }
  static double& MjsH(TDrawData& d) { return d.w_MjsH; }
  static double& MjsD(TDrawData& d) { return d.w_MjsD; }
  static int32_t& MjsC(TDrawData& d) { return d.w_MjsC; }
  static int32_t& Mbs(TDrawData& d) { return d.w_Mbs; }
  static std::u16string& Font(TDrawData& d) { return d.w_Font; }
  static int32_t& Attr(TDrawData& d) { return d.w_Attr; }
  static int32_t& CrvNo(TDrawData& d) { return d.w_CrvNo; }
  static bool& CrvFl(TDrawData& d) { return d.w_CrvFl; }
  static bool& DimFl(TDrawData& d) { return d.w_DimFl; }
  static int32_t& PtCol(TDrawData& d) { return d.w_PtCol; }
  static int32_t& SlCol(TDrawData& d) { return d.w_SlCol; }
  static void ReadTempLine(TDrawData& d, std::u16string_view line) { d.ReadTempLine(line); }
  static int32_t ConvCol(const TDrawData& d, int32_t col) { return d.ConvCol(col); }
  static int32_t ConvLtp(const TDrawData& d, int32_t ltp) { return d.ConvLtp(ltp); }
};

}  // namespace k482
