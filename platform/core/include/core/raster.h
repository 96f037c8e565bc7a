// platform/core: triangles scanned on the CPU by the rule of SDL2's software renderer: corners
// cut to whole pixels on a grid of half pixels, pixel centres sampled, the top-left fill rule,
// the bounding box cut to a clip box. Each row's span comes straight from the edge functions, and
// values interpolated across the triangle (SDL divides them for every pixel) are stepped as
// exact quotients. The engines that draw triangles on the CPU build on it. Relies on SDL's vertex
// type only.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace core::raster {

// floor(n / d) for a fixed d > 0, through its reciprocal and corrected to be exact (the
// numerators here stay far below 2^52).
struct Divider {
  int64_t d;
  double inv;
  explicit Divider(int64_t den) : d(den), inv(1.0 / double(den)) {}
  int64_t floor(int64_t n, int64_t& rem) const {
    int64_t q = int64_t(double(n) * inv);
    int64_t r = n - q * d;
    while (r < 0) {
      --q;
      r += d;
    }
    while (r >= d) {
      ++q;
      r -= d;
    }
    rem = r;
    return q;
  }
};

// floor(N / d) of a numerator N that grows by a fixed step from pixel to pixel.
struct Quotient {
  int64_t q = 0, r = 0, dq = 0, dr = 0, d = 1;
  void start(const Divider& div, int64_t n, int64_t step) {
    d = div.d;
    q = div.floor(n, r);
    dq = div.floor(step, dr);
  }
  void next() {
    q += dq;
    r += dr;
    const int64_t carry = r >= d;
    q += carry;
    r -= carry * d;
  }
};

// A value that is linear over the scanned box, at + x dx + y dy at its pixel (x, y), doubled as
// SDL's edge functions are.
struct Linear {
  int64_t at, x, y;
};

// floor(Linear / d): stepped from row to row at the box's left edge, and from there along a row.
struct Interpolated {
  Quotient row;
  int64_t dq = 0, dr = 0;  // one pixel along the row
  void start(const Divider& div, const Linear& l) {
    row.start(div, l.at, l.y);
    dq = div.floor(l.x, dr);
  }
  // At pixel x >= 0 of the current row, ready to step along it.
  Quotient at(const Divider& div, int64_t x) const {
    Quotient q;
    q.d = div.d;
    q.dq = dq;
    q.dr = dr;
    const int64_t carry = div.floor(row.r + x * dr, q.r);
    q.q = row.q + x * dq + carry;
    return q;
  }
};

// One triangle's pixels, row by row, as SDL's software renderer finds them. Corners must lie
// within a few times 2^20 pixels (callers cut larger shapes first).
class TriangleScan {
 public:
  // Sets up the triangle inside the clip box [x0, x1) x [y0, y1) of target pixels. False when
  // it covers no pixel there (flat, or its box misses the clip box). Then either rows() and the
  // row by row calls below, or (cheaper for a triangle of a few pixels) covers() per pixel.
  bool start(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, int64_t x0, int64_t y0,
             int64_t x1, int64_t y1);
  void rows();

  // Whether pixel (x, y) of the box (offsets from left(), top()) belongs to the triangle, as
  // SDL tests it; its three weights (SDL's edge functions there, which the area divides) in w.
  bool covers(int64_t x, int64_t y, int64_t w[3]) const {
    bool in = true;
    for (int k = 0; k < 3; ++k) {
      w[k] = w_[k] + x * dx_[k] + y * dy_[k];
      in = in && w[k] + bias_[k] >= 0;
    }
    return in;
  }
  int64_t area() const { return area_; }

  // The scanned box, cut to the clip box: rows top()..bottom()-1, pixels left()..right()-1.
  int64_t left() const { return bx0_; }
  int64_t top() const { return by0_; }
  int64_t right() const { return bx1_; }
  int64_t bottom() const { return by1_; }

  // Twice the triangle's area as SDL takes it (> 0), the divisor of interpolated values.
  const Divider& byArea() const { return byArea_; }
  // Sum over the corners k of weight k times at[k]: the numerator SDL divides by the area to
  // interpolate a value given at the corners (a, b, c).
  Linear numerator(const int64_t at[3]) const;

  // The current row's span, as offsets lo..hi (inclusive) from left(); false when empty.
  // numerator() and byArea() belong to the first row, before nextRow().
  bool span(int64_t& lo, int64_t& hi) const;
  void nextRow();

 private:
  int64_t bx0_ = 0, by0_ = 0, bx1_ = 0, by1_ = 0;
  int64_t w_[3]{}, dx_[3]{}, dy_[3]{}, bias_[3]{};
  Quotient bound_[3];
  int64_t area_ = 1;
  Divider byArea_{1};
};

}  // namespace core::raster
