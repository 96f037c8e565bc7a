// Triangles scanned as SDL's software renderer scans them: its edge functions on a grid of half
// pixels, each row's span found from them directly instead of testing every pixel of the box.
#include "core/raster.h"

#include <algorithm>
#include <cstdlib>

namespace core::raster {

namespace {

struct Pt {
  int64_t x, y;
};

// A corner as SDL's software renderer takes it: cut to whole pixels, then doubled.
Pt corner(const SDL_Vertex& v) {
  return {int64_t(int(v.position.x)) * 2, int64_t(int(v.position.y)) * 2};
}

int64_t cross(const Pt& a, const Pt& b, int64_t cx, int64_t cy) {
  return (b.x - a.x) * (cy - a.y) - (b.y - a.y) * (cx - a.x);
}

// SDL's top-left rule: pixels whose centre lies on such an edge belong to the triangle.
bool topLeft(const Pt& a, const Pt& b, bool clockwise) {
  if (clockwise) return (a.y == b.y && a.x < b.x) || b.y < a.y;
  return (a.y == b.y && b.x < a.x) || a.y < b.y;
}

}  // namespace

bool TriangleScan::start(const SDL_Vertex& va, const SDL_Vertex& vb, const SDL_Vertex& vc,
                         int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
  const Pt d[3] = {corner(va), corner(vb), corner(vc)};
  int64_t area = cross(d[0], d[1], d[2].x, d[2].y);
  if (area == 0) return false;

  // The pixels of the bounding box, cut to the clip box.
  const int64_t minx = std::min({d[0].x, d[1].x, d[2].x}), maxx = std::max({d[0].x, d[1].x, d[2].x});
  const int64_t miny = std::min({d[0].y, d[1].y, d[2].y}), maxy = std::max({d[0].y, d[1].y, d[2].y});
  bx0_ = std::max<int64_t>(minx / 2, x0);
  bx1_ = std::min<int64_t>(maxx / 2, x1);
  by0_ = std::max<int64_t>(miny / 2, y0);
  by1_ = std::min<int64_t>(maxy / 2, y1);
  if (bx0_ >= bx1_ || by0_ >= by1_) return false;

  // Edge functions at the centre of the box's first pixel; weight k belongs to corner k.
  const bool clockwise = area > 0;
  if (!clockwise) area = -area;
  static constexpr int kEdge[3][2] = {{1, 2}, {2, 0}, {0, 1}};
  for (int k = 0; k < 3; ++k) {
    const Pt& a = d[kEdge[k][0]];
    const Pt& b = d[kEdge[k][1]];
    w_[k] = cross(a, b, 2 * bx0_ + 1, 2 * by0_ + 1);
    dx_[k] = 2 * (a.y - b.y);
    dy_[k] = 2 * (b.x - a.x);
    if (!clockwise) {
      w_[k] = -w_[k];
      dx_[k] = -dx_[k];
      dy_[k] = -dy_[k];
    }
    bias_[k] = topLeft(a, b, clockwise) ? 0 : -1;
  }
  area_ = area;
  return true;
}

void TriangleScan::rows() {
  byArea_ = Divider(area_);
  // The row's span is where every edge function (with its bias) is at least 0: from the edges
  // whose function grows along the row, x >= -floor((w + bias) / dx); from those whose function
  // falls, x <= floor((w + bias) / -dx). Both quotients are stepped from row to row.
  for (int k = 0; k < 3; ++k)
    if (dx_[k]) bound_[k].start(Divider(std::abs(dx_[k])), w_[k] + bias_[k], dy_[k]);
}

Linear TriangleScan::numerator(const int64_t at[3]) const {
  Linear l{0, 0, 0};
  for (int k = 0; k < 3; ++k) {
    l.at += w_[k] * at[k];
    l.x += dx_[k] * at[k];
    l.y += dy_[k] * at[k];
  }
  return l;
}

bool TriangleScan::span(int64_t& lo, int64_t& hi) const {
  lo = 0;
  hi = bx1_ - bx0_ - 1;
  for (int k = 0; k < 3; ++k) {
    if (dx_[k] > 0) lo = std::max(lo, -bound_[k].q);
    else if (dx_[k] < 0) hi = std::min(hi, bound_[k].q);
    else if (w_[k] + bias_[k] < 0) return false;
  }
  return lo <= hi;
}

void TriangleScan::nextRow() {
  for (int k = 0; k < 3; ++k) {
    w_[k] += dy_[k];
    if (dx_[k]) bound_[k].next();
  }
}

}  // namespace core::raster
