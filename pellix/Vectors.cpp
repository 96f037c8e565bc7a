// Plane vector routines of the editor.
#include "Vectors.h"

#include <cmath>

TVec VecMake(double x, double y) { return {x, y}; }
TVec VecAdd(TVec a, TVec b) { return {a.X + b.X, a.Y + b.Y}; }
TVec VecSub(TVec a, TVec b) { return {a.X - b.X, a.Y - b.Y}; }
TVec VecDiv(TVec a, double d) { return {a.X / d, a.Y / d}; }
double VecLength(TVec a) { return std::sqrt(a.X * a.X + a.Y * a.Y); }
double VecAngle(TVec a) { return std::atan2(a.Y, a.X); }

TVec VecRotate(TVec v, double a) {
  const double c = std::cos(a), s = std::sin(a);
  return {v.X * c - v.Y * s, v.X * s + v.Y * c};
}

std::optional<TEdgeCoords> EdgeCoords(TVec r, TVec e) {
  const double len = VecLength(e);
  // !(len > 0) catches 0 and NaN; isfinite catches infinity.
  if (!(len > 0) || !std::isfinite(len)) return std::nullopt;
  // Dot and cross product over |e|: r (3, 4) and e (10, 0) give Along 3 and Across 4.
  return TEdgeCoords{(r.X * e.X + r.Y * e.Y) / len, (e.X * r.Y - r.X * e.Y) / len};
}

int PixelRound(double v) {
  constexpr double kLimit = 1e6;
  if (std::isnan(v)) return -static_cast<int>(kLimit);
  if (v > kLimit) v = kLimit;
  if (v < -kLimit) v = -kLimit;
  // nearbyint in the default rounding mode sends halves to even: 2.5 gives 2 and 3.5 gives 4.
  return static_cast<int>(std::nearbyint(v));
}
