#pragma once
// The geometric tolerances and the rules by which degenerate input is refused, each
// stated once. The command writer and the entity adders share one tolerance, 1e-10
// drawing units, and refuse the same input with the same predicates; the reader
// reduces solids whose corners meet by a finer tolerance of its own, 1e-12.
//
// Differences and sizes are formed in extended precision from the double arguments
// and compared with extended constants. The difference of two doubles is then exact
// unless their magnitudes lie more than 2^11 apart, and even then it is off by less
// than 2^-64 of itself; and a double argument of exactly 1e-10 (slightly above the
// extended 1e-10) is not void.

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "exchange/codes.h"
#include "util/myfunc.h"

namespace k482 {

struct TCorner {
  double x, y;
};

inline constexpr long double kWriterTolerance = 1e-10L;
inline constexpr long double kReaderSolidTolerance = 1e-12L;

inline long double ExtendedAbsDiff(double a, double b) {
  return std::fabs(static_cast<long double>(a) - static_cast<long double>(b));
}

// Writer and adders: two points coincide when both coordinate differences are
// strictly below kWriterTolerance.
inline bool WriterCoincide(double xa, double ya, double xb, double yb) {
  return ExtendedAbsDiff(xa, xb) < kWriterTolerance && ExtendedAbsDiff(ya, yb) < kWriterTolerance;
}

// Reader: two corners of a solid coincide when both coordinate differences are at
// most kReaderSolidTolerance.
inline bool ReaderSolidCoincide(TCorner a, TCorner b) {
  return ExtendedAbsDiff(a.x, b.x) <= kReaderSolidTolerance &&
         ExtendedAbsDiff(a.y, b.y) <= kReaderSolidTolerance;
}

// A vector is null when both its components are at most kWriterTolerance in size.
inline bool IsNullVector(double x, double y) {
  return std::fabs(static_cast<long double>(x)) <= kWriterTolerance &&
         std::fabs(static_cast<long double>(y)) <= kWriterTolerance;
}

// A radius at most kWriterTolerance, a negative one included, draws nothing.
inline bool IsVoidRadius(double r) {
  return static_cast<long double>(r) <= kWriterTolerance;
}

// A signed value (an arc's h, a mark's scale) whose size is at most kWriterTolerance.
inline bool IsVoidValue(double h) {
  return std::fabs(static_cast<long double>(h)) <= kWriterTolerance;
}

// A ring needs an outer radius, an inner radius above the tolerance, and the inner
// one below the outer by more than the tolerance. Written as "not clearly inside",
// so that a radius that is not a number makes the ring void.
inline bool IsVoidRing(double r, double ri) {
  const long double inner = ri;
  return IsVoidRadius(r) || inner <= kWriterTolerance ||
         !(inner < static_cast<long double>(r) - kWriterTolerance);
}

// An arc, or a solid bounded by one, needs a radius and a shape value h.
inline bool IsVoidArc(double r, double h) {
  return IsVoidRadius(r) || IsVoidValue(h);
}

// A text needs a direction (x2, y2), tested on its own, and some character that is
// not a blank or a control character.
inline bool IsBlankText(std::u16string_view text) {
  return StripBlanks(text).empty();
}
inline bool IsVoidText(double x2, double y2, std::u16string_view text) {
  return IsNullVector(x2, y2) || IsBlankText(text);
}

// A dimension needs a line of some length and a text direction; its text plays no
// part (a blank one is replaced by the length).
inline bool IsVoidDim(double lx1, double ly1, double lx2, double ly2, double tx2, double ty2) {
  return WriterCoincide(lx1, ly1, lx2, ly2) || IsNullVector(tx2, ty2);
}

// A triangle whose corners are not all apart has no area.
inline bool IsVoidTriangle(double x1, double y1, double x2, double y2, double x3, double y3) {
  return WriterCoincide(x1, y1, x2, y2) || WriterCoincide(x2, y2, x3, y3) ||
         WriterCoincide(x3, y3, x1, y1);
}

// A mark's code outside -7..11 becomes -3 and a void scale becomes 1; no mark is
// refused.
inline void ReplaceMarkArguments(double& bai, int32_t& cod) {
  cod = InRangeOr(cod, kMinMarkCode, kMaxMarkCode, kDefaultMarkCode);
  if (IsVoidValue(bai)) bai = 1.0;
}

// What a four-point solid keeps of its corners: all four, the three of a triangle
// when two neighbouring corners meet (the triangle is tested again as such), or
// none when opposite corners meet. The first rule that holds decides.
struct TSolid4Reduction {
  int32_t count;  // 0, 3 or 4
  std::array<TCorner, 4> corners;
};

inline TSolid4Reduction ReduceSolid4(const std::array<TCorner, 4>& p) {
  const auto meet = [&p](size_t a, size_t b) {
    return WriterCoincide(p[a].x, p[a].y, p[b].x, p[b].y);
  };
  if (meet(1, 0)) return {3, {p[0], p[2], p[3]}};
  if (meet(2, 0)) return {0, {}};
  if (meet(3, 0)) return {3, {p[0], p[1], p[2]}};
  if (meet(2, 1)) return {3, {p[0], p[1], p[3]}};
  if (meet(3, 1)) return {0, {}};
  if (meet(3, 2)) return {3, {p[0], p[1], p[2]}};
  return {4, p};
}

// The text of a dimension without a text of its own: the measured length rounded
// half up to a multiple of kWriterTolerance in extended precision, so that rounding
// noise of the coordinates does not show (100 minus a few ulps is written 100).
inline std::u16string DimLengthText(double lx1, double ly1, double lx2, double ly2) {
  const double d = PointDist(lx1, ly1, lx2, ly2);
  const long double steps = std::trunc(static_cast<long double>(d) / kWriterTolerance + 0.5L);
  return FloatToText(static_cast<double>(steps * kWriterTolerance));
}

}  // namespace k482
