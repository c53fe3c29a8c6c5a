#pragma once
// The one geometric tolerance of the command writer and the entity adders: 1e-10
// drawing units. Differences and sizes are formed in extended precision from the
// double arguments and compared with the extended constant, so a double argument of
// exactly 1e-10 (slightly above the extended 1e-10) is not void.

#include <cmath>
#include <string>

#include "util/myfunc.h"

namespace k482 {

inline constexpr long double kEps = 1e-10L;

// Two points coincide when both coordinate differences are strictly below kEps.
inline bool Coincide(double xa, double ya, double xb, double yb) {
  return std::fabs(static_cast<long double>(xa) - static_cast<long double>(xb)) < kEps &&
         std::fabs(static_cast<long double>(ya) - static_cast<long double>(yb)) < kEps;
}

// A vector is null when both its components are at most kEps in size.
inline bool IsNullVector(double x, double y) {
  return std::fabs(static_cast<long double>(x)) <= kEps &&
         std::fabs(static_cast<long double>(y)) <= kEps;
}

// A radius at most kEps, a negative one included, draws nothing.
inline bool IsVoidRadius(double r) { return static_cast<long double>(r) <= kEps; }

// A shape value (an arc's h) whose size is at most kEps; its sign is a direction.
inline bool IsVoidValue(double h) { return std::fabs(static_cast<long double>(h)) <= kEps; }

// The text of a dimension without a text of its own: the measured length rounded
// half up to a multiple of kEps in extended precision, so that rounding noise of the
// coordinates does not show (100 minus a few ulps is written 100).
inline std::u16string DimLengthText(double lx1, double ly1, double lx2, double ly2) {
  const double d = PointDist(lx1, ly1, lx2, ly2);
  const long double steps = std::trunc(static_cast<long double>(d) / kEps + 0.5L);
  return FloatToText(static_cast<double>(steps * kEps));
}

}  // namespace k482
