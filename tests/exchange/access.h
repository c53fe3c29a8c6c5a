/*
 * Hands tests references to the w_ fields of a TDrawData and forwards calls to its methods. It
 * keeps no state: each function works on the drawing it is given, so a test can set a working
 * value, call a public adder on the same drawing and read the value back.
 */
#pragma once
// The one door of the tests into the private working state of TDrawData.

#include <string>

#include "exchange/draw_data.h"

namespace k482 {

// Private members are reached here only if TDrawData names this struct as a friend, so the two
// names have to change together.
struct TDrawDataTestAccess {
  // These accessors return references, so one call serves for reading and for assigning. An
  // assignment runs none of the code of a public setter such as A_Col. The reference must not
  // outlive the drawing.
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
  static void ReadTempText(TDrawData& d, std::u16string_view text) { d.ReadTempText(text); }
  // Called on a const drawing, unlike ReadTempText above, which needs one it may change.
  static int32_t ConvCol(const TDrawData& d, int32_t col) { return d.ConvCol(col); }
  static int32_t ConvLtp(const TDrawData& d, int32_t ltp) { return d.ConvLtp(ltp); }

  // Re-emitters of one stored entity.
  using I = int32_t;
  // The parameters of these forwarders share one integer type, so two swapped arguments would
  // compile without a warning.
  static void S_EntLine(TDrawData& d, I no, I lgrp, I lay, I col, I ltp, I wid) {
    d.S_EntLine(no, lgrp, lay, col, ltp, wid);
  }
  // crv is passed by reference, so what the method writes there reaches the caller; taken by value
  // here, it would be lost.
  static bool S_EntLineP(TDrawData& d, I no, I pos, I& crv, I lgrp, I lay, I col, I ltp, I wid) {
    return d.S_EntLineP(no, pos, crv, lgrp, lay, col, ltp, wid);
  }
  static void S_EntCirc(TDrawData& d, I no, I lgrp, I lay, I col, I ltp, I wid) {
    d.S_EntCirc(no, lgrp, lay, col, ltp, wid);
  }
  static void S_EntArc(TDrawData& d, I no, I lgrp, I lay, I col, I ltp, I wid) {
    d.S_EntArc(no, lgrp, lay, col, ltp, wid);
  }
  // Points and marks have no line type argument, so the width directly follows the colour.
  static void S_EntPnt(TDrawData& d, I no, I lgrp, I lay, I col, I wid) {
    d.S_EntPnt(no, lgrp, lay, col, wid);
  }
  static void S_EntMark(TDrawData& d, I no, I lgrp, I lay, I col, I wid) {
    d.S_EntMark(no, lgrp, lay, col, wid);
  }
  static void S_EntText(TDrawData& d, I no, I lgrp, I lay, I tcol, I mbs) {
    d.S_EntText(no, lgrp, lay, tcol, mbs);
  }
  // Takes the line's colour, type and width and also the text's tcol and mbs.
  static void S_EntDim(TDrawData& d, I no, I lgrp, I lay, I col, I ltp, I wid, I tcol, I mbs) {
    d.S_EntDim(no, lgrp, lay, col, ltp, wid, tcol, mbs);
  }
  // Of the solids, this one and S_EntSldE end with a width; the others stop at scol.
  static void S_EntSld2(TDrawData& d, I no, I lgrp, I lay, I col, I scol, I wid) {
    d.S_EntSld2(no, lgrp, lay, col, scol, wid);
  }
  static void S_EntSld3(TDrawData& d, I no, I lgrp, I lay, I col, I scol) {
    d.S_EntSld3(no, lgrp, lay, col, scol);
  }
  static void S_EntSld4(TDrawData& d, I no, I lgrp, I lay, I col, I scol) {
    d.S_EntSld4(no, lgrp, lay, col, scol);
  }
  static void S_EntSldC(TDrawData& d, I no, I lgrp, I lay, I col, I scol) {
    d.S_EntSldC(no, lgrp, lay, col, scol);
  }
  static void S_EntSldE(TDrawData& d, I no, I lgrp, I lay, I col, I scol, I wid) {
    d.S_EntSldE(no, lgrp, lay, col, scol, wid);
  }
  static void S_EntSldO(TDrawData& d, I no, I lgrp, I lay, I col, I scol) {
    d.S_EntSldO(no, lgrp, lay, col, scol);
  }
  static void S_EntSldG(TDrawData& d, I no, I lgrp, I lay, I col, I scol) {
    d.S_EntSldG(no, lgrp, lay, col, scol);
  }
};

}  // namespace k482
