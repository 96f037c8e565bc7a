// Textured triangles on the CPU: SDL's edge functions (on a grid of half pixels), the span of
// each row found from them directly, and texture coordinates and colours stepped along the span
// as exact quotients (SDL divides for every pixel; the quotients are the same).
#include "raster.h"

#include <algorithm>

namespace hge::detail {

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

// A value that is linear over the box, at + x dx + y dy at its pixel (x, y), doubled as SDL's
// edge functions are.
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

// The texels of a span: u and v stepped as quotients, folded into one offset into the picture.
template <typename Shade>
void drawSpan(uint32_t* out, int64_t n, const Pixels& src, const Quotient& u, const Quotient& v,
              Shade shade) {
  const uint32_t* px = src.px;
  const int64_t pitch = src.pitch, d = u.d;
  int64_t at = v.q * pitch + u.q, ur = u.r, vr = v.r;
  const int64_t step = v.dq * pitch + u.dq, udr = u.dr, vdr = v.dr;
  for (; n > 0; --n) {
    *out++ = shade(px[at]);
    at += step;
    ur += udr;
    if (ur >= d) {
      ur -= d;
      ++at;
    }
    vr += vdr;
    if (vr >= d) {
      vr -= d;
      at += pitch;
    }
  }
}

inline uint32_t modulate(uint32_t t, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  const uint32_t tr = (t >> 16) & 0xFF, tg = (t >> 8) & 0xFF, tb = t & 0xFF, ta = t >> 24;
  return ((ta * a / 255) << 24) | ((tr * r / 255) << 16) | ((tg * g / 255) << 8) | (tb * b / 255);
}

}  // namespace

int64_t rasterArea(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c) {
  const Pt p = corner(c);
  return cross(corner(a), corner(b), p.x, p.y);
}

void rasterTriangle(const Pixels& src, const Pixels& dst, const RasterClip& clip,
                    const SDL_Vertex& va, const SDL_Vertex& vb, const SDL_Vertex& vc) {
  if (!src.px || src.w <= 0 || src.h <= 0 || !dst.px) return;
  const SDL_Vertex* v[3] = {&va, &vb, &vc};
  Pt d[3], s[3];
  for (int i = 0; i < 3; ++i) {
    d[i] = corner(*v[i]);
    s[i] = {int64_t(int(v[i]->tex_coord.x * float(src.w))),
            int64_t(int(v[i]->tex_coord.y * float(src.h)))};
  }
  int64_t area = cross(d[0], d[1], d[2].x, d[2].y);
  if (area == 0) return;

  // The pixels of the bounding box, cut to the clip box.
  const int64_t minx = std::min({d[0].x, d[1].x, d[2].x}), maxx = std::max({d[0].x, d[1].x, d[2].x});
  const int64_t miny = std::min({d[0].y, d[1].y, d[2].y}), maxy = std::max({d[0].y, d[1].y, d[2].y});
  const int64_t bx0 = std::max<int64_t>(minx / 2, clip.x0), bx1 = std::min<int64_t>(maxx / 2, clip.x1);
  const int64_t by0 = std::max<int64_t>(miny / 2, clip.y0), by1 = std::min<int64_t>(maxy / 2, clip.y1);
  if (bx0 >= bx1 || by0 >= by1) return;

  // SDL interpolates up to the largest texel coordinate included, so that one is taken back by
  // one; the clamp only matters where SDL would read past the picture.
  const int64_t su0 = std::min({s[0].x, s[1].x, s[2].x}), su1 = std::max({s[0].x, s[1].x, s[2].x});
  const int64_t sv0 = std::min({s[0].y, s[1].y, s[2].y}), sv1 = std::max({s[0].y, s[1].y, s[2].y});
  for (Pt& p : s) {
    if (su1 > su0 && p.x == su1) --p.x;
    if (sv1 > sv0 && p.y == sv1) --p.y;
    p.x = std::clamp<int64_t>(p.x, 0, src.w - 1);
    p.y = std::clamp<int64_t>(p.y, 0, src.h - 1);
  }

  // Edge functions at the centre of the box's first pixel; weight k belongs to corner k.
  const bool clockwise = area > 0;
  if (!clockwise) area = -area;
  static constexpr int kEdge[3][2] = {{1, 2}, {2, 0}, {0, 1}};
  int64_t w[3], dx[3], dy[3], bias[3];
  for (int k = 0; k < 3; ++k) {
    const Pt& a = d[kEdge[k][0]];
    const Pt& b = d[kEdge[k][1]];
    w[k] = cross(a, b, 2 * bx0 + 1, 2 * by0 + 1);
    dx[k] = 2 * (a.y - b.y);
    dy[k] = 2 * (b.x - a.x);
    if (!clockwise) {
      w[k] = -w[k];
      dx[k] = -dx[k];
      dy[k] = -dy[k];
    }
    bias[k] = topLeft(a, b, clockwise) ? 0 : -1;
  }
  const Divider byArea(area);

  // Numerators of the interpolated values: sum over k of w[k] x value at corner k.
  auto numerator = [&](const int64_t* at) {
    Linear l{0, 0, 0};
    for (int k = 0; k < 3; ++k) {
      l.at += w[k] * at[k];
      l.x += dx[k] * at[k];
      l.y += dy[k] * at[k];
    }
    return l;
  };
  const int64_t us[3] = {s[0].x, s[1].x, s[2].x}, vs[3] = {s[0].y, s[1].y, s[2].y};
  Interpolated u, t;
  u.start(byArea, numerator(us));
  t.start(byArea, numerator(vs));

  const SDL_Color c0 = va.color, c1 = vb.color, c2 = vc.color;
  const bool uniform = c0.r == c1.r && c0.r == c2.r && c0.g == c1.g && c0.g == c2.g &&
                       c0.b == c1.b && c0.b == c2.b && c0.a == c1.a && c0.a == c2.a;
  const bool white = uniform && c0.r == 255 && c0.g == 255 && c0.b == 255 && c0.a == 255;
  const bool fading = uniform && !white && c0.r == 255 && c0.g == 255 && c0.b == 255;
  Interpolated cr, cg, cb, ca;
  if (!uniform) {
    const int64_t r[3] = {c0.r, c1.r, c2.r}, g[3] = {c0.g, c1.g, c2.g};
    const int64_t b[3] = {c0.b, c1.b, c2.b}, a[3] = {c0.a, c1.a, c2.a};
    cr.start(byArea, numerator(r));
    cg.start(byArea, numerator(g));
    cb.start(byArea, numerator(b));
    ca.start(byArea, numerator(a));
  }
  uint8_t fade[256];
  if (fading && !src.opaque)
    for (uint32_t i = 0; i < 256; ++i) fade[i] = uint8_t(i * c0.a / 255);
  const uint32_t fadeAlpha = uint32_t(c0.a) << 24;

  // The row's span is where every edge function (with its bias) is at least 0: from the edges
  // whose function grows along the row, x >= -floor((w + bias) / dx); from those whose function
  // falls, x <= floor((w + bias) / -dx). Both quotients are stepped from row to row.
  Quotient bound[3];
  for (int k = 0; k < 3; ++k)
    if (dx[k]) bound[k].start(Divider(std::abs(dx[k])), w[k] + bias[k], dy[k]);

  for (int64_t y = by0; y < by1; ++y) {
    int64_t lo = 0, hi = bx1 - bx0 - 1;
    bool empty = false;
    for (int k = 0; k < 3; ++k) {
      if (dx[k] > 0) lo = std::max(lo, -bound[k].q);
      else if (dx[k] < 0) hi = std::min(hi, bound[k].q);
      else if (w[k] + bias[k] < 0) empty = true;
    }
    if (!empty && lo <= hi) {
      const Quotient su = u.at(byArea, lo), sv = t.at(byArea, lo);
      uint32_t* out = dst.px + (y - clip.originY) * dst.pitch + (bx0 + lo - clip.originX);
      int64_t n = hi - lo + 1;
      if (white) {
        drawSpan(out, n, src, su, sv, [](uint32_t p) { return p; });
      } else if (fading && src.opaque) {
        drawSpan(out, n, src, su, sv, [=](uint32_t p) { return (p & 0x00FFFFFFu) | fadeAlpha; });
      } else if (fading) {
        // Only the alpha changes, by a table.
        drawSpan(out, n, src, su, sv, [&](uint32_t p) {
          return (p & 0x00FFFFFFu) | (uint32_t(fade[p >> 24]) << 24);
        });
      } else if (uniform) {
        drawSpan(out, n, src, su, sv, [&](uint32_t p) { return modulate(p, c0.r, c0.g, c0.b, c0.a); });
      } else {
        Quotient pu = su, pv = sv, r = cr.at(byArea, lo), g = cg.at(byArea, lo);
        Quotient b = cb.at(byArea, lo), a = ca.at(byArea, lo);
        for (; n > 0; --n, pu.next(), pv.next(), r.next(), g.next(), b.next(), a.next())
          *out++ = modulate(src.px[pv.q * src.pitch + pu.q], uint32_t(r.q), uint32_t(g.q),
                            uint32_t(b.q), uint32_t(a.q));
      }
    }
    for (int k = 0; k < 3; ++k) {
      w[k] += dy[k];
      if (dx[k]) bound[k].next();
    }
    u.row.next();
    t.row.next();
    if (!uniform)
      for (Interpolated* c : {&cr, &cg, &cb, &ca}) c->row.next();
  }
}

}  // namespace hge::detail
