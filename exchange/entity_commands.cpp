// The entity half of the command writer: one command line per entity (three for a
// dimension, a bracketed group for a polyline). The lines carry only geometry and
// text; the host draws them with the attributes that the attribute commands set.
//
// Degenerate input writes nothing; the entity adders refuse the same input by the
// same rules (tolerance.h).

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "exchange/codes.h"
#include "exchange/command_text.h"
#include "exchange/draw_data.h"
#include "exchange/tolerance.h"
#include "util/myfunc.h"

namespace k482 {

namespace {

// The keyword (with its trailing blank, or empty) and the reals separated by single
// blanks, each written by FloatToText.
std::u16string RealsLine(std::u16string_view keyword, std::initializer_list<double> reals) {
  std::u16string line(keyword);
  bool first = true;
  for (const double value : reals) {
    if (!first) line += u' ';
    line += FloatToText(value);
    first = false;
  }
  return line;
}

// A text line: the kind's keyword and a blank, reals x1, y1, x2, y2, a blank, a quote
// mark and the text, unquoted to the end of the line.
std::u16string TextLine(int32_t kind, double x1, double y1, double x2, double y2,
                        std::u16string_view text) {
  std::u16string keyword(kTextKeywords[static_cast<size_t>(kind)]);
  keyword += u' ';
  std::u16string line = RealsLine(keyword, {x1, y1, x2, y2});
  line += u" \"";
  AppendLineSafe(line, text);
  return line;
}

}  // namespace

void TDrawData::S_Line(double x1, double y1, double x2, double y2) {
  if (WriterCoincide(x1, y1, x2, y2)) return;
  SendMem(RealsLine(u"", {x1, y1, x2, y2}));
}

void TDrawData::S_PLineStart() {
  SendMem(u"pl");
}

void TDrawData::S_PLineEnd() {
  SendMem(u"#");
}

void TDrawData::S_PLineSet(double px1, double py1, double px2, double py2) {
  const int32_t count = std::max(t_PLineN, 0) + 1;
  // The buffer grows by exactly one segment; polylines are short and built once.
  t_PLine.resize(static_cast<size_t>(count));
  t_PLineN = count;
  TPLine& segment = t_PLine.back();
  segment.x1 = px1;
  segment.y1 = py1;
  segment.x2 = px2;
  segment.y2 = py2;
}

void TDrawData::S_PLine() {
  // t_PLineN is public; never read past the segments actually held.
  const int32_t n =
      static_cast<int32_t>(std::min<int64_t>(t_PLineN, static_cast<int64_t>(t_PLine.size())));
  if (n <= 0) return;
  if (n == 1) {
    const TPLine& s = t_PLine[0];
    S_Line(s.x1, s.y1, s.x2, s.y2);
    return;
  }
  S_PLineStart();
  for (int32_t i = 0; i < n; ++i) {
    const TPLine& s = t_PLine[static_cast<size_t>(i)];
    S_Line(s.x1, s.y1, s.x2, s.y2);
  }
  S_PLineEnd();
}

void TDrawData::S_PLineReset() {
  t_PLineN = 0;
  t_PLine.clear();
  t_PLine.shrink_to_fit();
}

void TDrawData::S_Ten(double x, double y) {
  SendMem(RealsLine(u"pt ", {x, y}));
}

void TDrawData::S_Mark(double x, double y, double bai, double ang, int32_t cod) {
  ReplaceMarkArguments(bai, cod);
  std::u16string line = RealsLine(u"pt ", {x, y, bai, ang});
  line += u' ';
  line += IntToText(cod);
  SendMem(line);
}

void TDrawData::S_Circle(double x, double y, double r) {
  if (IsVoidRadius(r)) return;
  SendMem(RealsLine(u"ci ", {x, y, r}));
}

void TDrawData::S_Arc(double x, double y, double r, double sa, double ea, double h, double ka) {
  if (IsVoidArc(r, h)) return;
  SendMem(RealsLine(u"ci ", {x, y, r, sa, ea, h, ka}));
}

void TDrawData::S_Text(int32_t no, double x1, double y1, double x2, double y2,
                       std::u16string_view m) {
  if (IsVoidText(x2, y2, m)) return;
  SendMem(TextLine(TextKindOrDefault(no), x1, y1, x2, y2, m));
}

void TDrawData::S_Dim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1,
                      double tx2, double ty2, std::u16string_view m) {
  if (IsVoidDim(lx1, ly1, lx2, ly2, tx2, ty2)) return;
  const std::u16string text =
      IsBlankText(m) ? DimLengthText(lx1, ly1, lx2, ly2) : std::u16string(m);
  const std::u16string line = TextLine(kDimTextKind, tx1, ty1, tx2, ty2, text);
  // "msg" tells the reader that the next line and "cs" line are one dimension.
  SendMem(u"msg");
  SendMem(RealsLine(u"", {lx1, ly1, lx2, ly2}));
  SendMem(line);
}

void TDrawData::S_Solid2(double x1, double y1, double x2, double y2) {
  if (WriterCoincide(x1, y1, x2, y2)) return;
  SendMem(RealsLine(u"sl ", {x1, y1, x2, y2}));
}

void TDrawData::S_Solid3(double x1, double y1, double x2, double y2, double x3, double y3) {
  if (IsVoidTriangle(x1, y1, x2, y2, x3, y3)) return;
  SendMem(RealsLine(u"sl ", {x1, y1, x2, y2, x3, y3}));
}

void TDrawData::S_Solid4(double x1, double y1, double x2, double y2, double x3, double y3,
                         double x4, double y4) {
  const TSolid4Reduction r = ReduceSolid4({{{x1, y1}, {x2, y2}, {x3, y3}, {x4, y4}}});
  const auto& p = r.corners;
  if (r.count == 3) {
    S_Solid3(p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y);
  } else if (r.count == 4) {
    SendMem(RealsLine(u"sl ", {x1, y1, x2, y2, x3, y3, x4, y4}));
  }
}

void TDrawData::S_SolidC(double x, double y, double r, double h, double ka, double sa, double da,
                         int32_t cod) {
  if (IsVoidArc(r, h) || !IsArcSolidCode(cod)) return;
  std::u16string line = RealsLine(u"sc ", {x, y, r, h, ka, sa, da});
  line += u' ';
  line += IntToText(cod);
  SendMem(line);
}

void TDrawData::S_SolidD(double x, double y, double r, double h, double ka, double sa, double da,
                         int32_t cod) {
  if (IsVoidArc(r, h) || !IsArcSolidECode(cod)) return;
  std::u16string line = RealsLine(u"se ", {x, y, r, h, ka, sa, da});
  line += u' ';
  line += IntToText(cod);
  SendMem(line);
}

void TDrawData::S_SolidO(double x, double y, double r, double h, double ka, double sa, double da,
                         double ri) {
  if (IsVoidRing(r, ri) || IsVoidValue(h)) return;
  SendMem(RealsLine(u"so ", {x, y, r, h, ka, sa, da, ri}));
}

void TDrawData::S_SolidG(double x, double y, double r, double h, double ka, double sa, double da,
                         double ri) {
  if (IsVoidRing(r, ri) || IsVoidValue(h)) return;
  SendMem(RealsLine(u"sg ", {x, y, r, h, ka, sa, da, ri}));
}

}  // namespace k482
