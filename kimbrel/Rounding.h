// Rounding as the game's rules mean it: to the nearest integer, halves away from zero (as the
// engine's M_Round), clamped to the 32-bit range; a value that is not a number gives 0.
#pragma once

#include <cmath>
#include <cstdint>

inline int32_t RoundToInt(float v) {
  if (!std::isfinite(v)) return 0;
  const double r = std::round(static_cast<double>(v));
  if (r > 2147483647.0) return 2147483647;
  if (r < -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(r);
}
