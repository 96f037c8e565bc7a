// Smooth 3D gradient noise and fractal sums of it, for the planets' surfaces. Deterministic:
// the same seed gives the same pictures on every build.
#pragma once

#include <array>
#include <cstdint>

class Noise3 {
 public:
  explicit Noise3(uint32_t seed);
  double at(double x, double y, double z) const;  // about -1..1
  // Sum of octaves, each twice the frequency and `gain` the weight of the one before; 0..1.
  double fbm(double x, double y, double z, int octaves, double gain = 0.5) const;

 private:
  std::array<int, 512> perm_;
};
