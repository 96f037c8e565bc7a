// Gradient noise on a permutation table (quintic fade, 12 edge gradients).
#include "noise.h"

#include <cmath>
#include <numeric>

namespace {
// Quintic 6t^5 - 15t^4 + 10t^3. It maps 0 to 0, 0.5 to 0.5 and 1 to 1, and its first and second
// derivatives are zero at both ends, so neighbouring cells meet without a crease.
double fade(double t) { return t * t * t * (t * (t * 6 - 15) + 10); }
double lerp(double a, double b, double t) { return a + (b - a) * t; }
double grad(int h, double x, double y, double z) {
  // Only the low four bits count. u is x for h < 8, else y. v is y for h < 4, x for 12 and 14,
  // else z. Bits 0 and 1 flip their signs, so h = 5 gives -x + z.
  h &= 15;
  double u = h < 8 ? x : y;
  double v = h < 4 ? y : (h == 12 || h == 14) ? x : z;
  return ((h & 1) ? -u : u) + ((h & 2) ? -v : v);
}
}  // namespace

Noise3::Noise3(uint32_t seed) {
  std::array<int, 256> p;
  std::iota(p.begin(), p.end(), 0);
  uint32_t s = seed * 2654435761u + 1;
  for (int i = 255; i > 0; --i) {
    s = s * 1664525u + 1013904223u;
    // Fisher-Yates shuffle driven by an LCG; (s >> 8) % (i + 1) keeps j in 0..i, so each swap
    // stays inside the table.
    int j = static_cast<int>((s >> 8) % static_cast<uint32_t>(i + 1));
    std::swap(p[i], p[j]);
  }
  // Doubled so corner hashes need no masking: A = P[X] + Y reaches 510 at most and AA + 1 = P[A] +
  // Z + 1 reaches 511 at most.
  for (int i = 0; i < 512; ++i) perm_[i] = p[i & 255];
}

double Noise3::at(double x, double y, double z) const {
  double fx = std::floor(x), fy = std::floor(y), fz = std::floor(z);
  // & 255 wraps the lattice, and negative cells wrap too: floor(-0.5) = -1 gives 255.
  int X = static_cast<int>(fx) & 255, Y = static_cast<int>(fy) & 255, Z = static_cast<int>(fz) & 255;
  x -= fx;
  y -= fy;
  z -= fz;
  double u = fade(x), v = fade(y), w = fade(z);
  const auto& P = perm_;
  int A = P[X] + Y, AA = P[A] + Z, AB = P[A + 1] + Z, B = P[X + 1] + Y, BA = P[B] + Z, BB = P[B + 1] + Z;
  return lerp(lerp(lerp(grad(P[AA], x, y, z), grad(P[BA], x - 1, y, z), u),
                   lerp(grad(P[AB], x, y - 1, z), grad(P[BB], x - 1, y - 1, z), u), v),
              lerp(lerp(grad(P[AA + 1], x, y, z - 1), grad(P[BA + 1], x - 1, y, z - 1), u),
                   lerp(grad(P[AB + 1], x, y - 1, z - 1), grad(P[BB + 1], x - 1, y - 1, z - 1), u), v),
              w);
}

double Noise3::fbm(double x, double y, double z, int octaves, double gain) const {
  double sum = 0, amp = 1, norm = 0;
  for (int i = 0; i < octaves; ++i) {
    // norm sums the weights, so sum / norm stays near -1..1; three octaves at gain 0.5 give norm
    // 1.75.
    sum += amp * at(x, y, z);
    norm += amp;
    amp *= gain;
    x = x * 2.03 + 17.1;
    y = y * 2.03 - 5.3;
    z = z * 2.03 + 9.7;
  }
  return 0.5 + 0.5 * sum / norm;
}
