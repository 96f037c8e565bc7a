// Textured triangles on the CPU: the rows and spans of platform/core's scan of SDL's rule, with
// texture coordinates and colours stepped along each span as exact quotients (SDL divides for
// every pixel; the quotients are the same).
#include "raster.h"

#include <algorithm>
#include <utility>

#include "core/raster.h"

namespace hge::detail {

namespace {

using core::raster::Divider;
using core::raster::Interpolated;
using core::raster::Quotient;

// The texels of a span: u and v stepped as quotients, folded into one offset into the picture.
template <typename Shade>
void drawSpan(uint32_t* out, int64_t n, const Pixels& src, const Quotient& u, const Quotient& v,
              Shade shade) {
  // At is the texel offset v.q*pitch+u.q. Each pixel adds the whole-part steps, then carries one
  // column or one row when a remainder reaches u's divisor d, which v shares, so no division
  // happens in the loop. Example: u.q=2, u.r=3, dq=0, dr=2, d=4 gives r=5 at the next pixel, so r
  // becomes 1 and the column becomes 3.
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

// Each channel of t is multiplied by its factor out of 255 and truncated. For example, channel 200
// with factor 128 gives 25600/255 = 100.
inline uint32_t modulate(uint32_t t, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  const uint32_t tr = (t >> 16) & 0xFF, tg = (t >> 8) & 0xFF, tb = t & 0xFF, ta = t >> 24;
  return ((ta * a / 255) << 24) | ((tr * r / 255) << 16) | ((tg * g / 255) << 8) | (tb * b / 255);
}

}  // namespace

// Int truncates toward zero, so 0.9 and -0.9 both become 0. The cross product of the doubled
// corners keeps the winding's sign and is 0 for collinear corners. Example: (0,0), (1,0), (0,1)
// become (0,0), (2,0), (0,2), giving 2*2 - 0*0 = 4.
int64_t rasterArea(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c) {
  auto corner = [](const SDL_Vertex& v) {
    return std::pair<int64_t, int64_t>{int64_t(int(v.position.x)) * 2, int64_t(int(v.position.y)) * 2};
  };
  const auto [ax, ay] = corner(a);
  const auto [bx, by] = corner(b);
  const auto [cx, cy] = corner(c);
  return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
}

void rasterTriangle(const Pixels& src, const Pixels& dst, const RasterClip& clip,
                    const SDL_Vertex& va, const SDL_Vertex& vb, const SDL_Vertex& vc) {
  // Nothing is drawn for an empty source, a missing destination, or a triangle that start rejects.
  if (!src.px || src.w <= 0 || src.h <= 0 || !dst.px) return;
  core::raster::TriangleScan scan;
  if (!scan.start(va, vb, vc, clip.x0, clip.y0, clip.x1, clip.y1)) return;
  scan.rows();
  const SDL_Vertex* v[3] = {&va, &vb, &vc};
  int64_t su[3], sv[3];
  for (int i = 0; i < 3; ++i) {
    // Texture coordinates become texel positions truncated toward zero. For example, 0.5 across a
    // 64-wide texture gives 32.
    su[i] = int64_t(int(v[i]->tex_coord.x * float(src.w)));
    sv[i] = int64_t(int(v[i]->tex_coord.y * float(src.h)));
  }

  // SDL interpolates up to the largest texel coordinate included, so that one is taken back by
  // one; the clamp only matters where SDL would read past the picture.
  const int64_t su0 = std::min({su[0], su[1], su[2]}), su1 = std::max({su[0], su[1], su[2]});
  const int64_t sv0 = std::min({sv[0], sv[1], sv[2]}), sv1 = std::max({sv[0], sv[1], sv[2]});
  for (int i = 0; i < 3; ++i) {
    // Example: corners at u 0, 32 and 64 become 0, 32 and 63. A triangle whose u values are all
    // equal keeps them.
    if (su1 > su0 && su[i] == su1) --su[i];
    if (sv1 > sv0 && sv[i] == sv1) --sv[i];
    su[i] = std::clamp<int64_t>(su[i], 0, src.w - 1);
    sv[i] = std::clamp<int64_t>(sv[i], 0, src.h - 1);
  }

  const Divider& byArea = scan.byArea();
  Interpolated u, t;
  u.start(byArea, scan.numerator(su));
  t.start(byArea, scan.numerator(sv));
  const SDL_Color c0 = va.color, c1 = vb.color, c2 = vc.color;
  // The colour case is chosen cheapest first. All white copies texels. White RGB with one alpha
  // only rescales alpha. One shared colour modulates every texel. Only corners with different
  // colours interpolate four channels per pixel.
  const bool uniform = c0.r == c1.r && c0.r == c2.r && c0.g == c1.g && c0.g == c2.g &&
                       c0.b == c1.b && c0.b == c2.b && c0.a == c1.a && c0.a == c2.a;
  const bool white = uniform && c0.r == 255 && c0.g == 255 && c0.b == 255 && c0.a == 255;
  const bool fading = uniform && !white && c0.r == 255 && c0.g == 255 && c0.b == 255;
  Interpolated cr, cg, cb, ca;
  if (!uniform) {
    const int64_t r[3] = {c0.r, c1.r, c2.r}, g[3] = {c0.g, c1.g, c2.g};
    const int64_t b[3] = {c0.b, c1.b, c2.b}, a[3] = {c0.a, c1.a, c2.a};
    cr.start(byArea, scan.numerator(r));
    cg.start(byArea, scan.numerator(g));
    cb.start(byArea, scan.numerator(b));
    ca.start(byArea, scan.numerator(a));
  }
  uint8_t fade[256];
  // The table is filled only in the case that reads it. Alpha i becomes i*a/255, so with a=128,
  // alpha 255 becomes 128.
  if (fading && !src.opaque)
    for (uint32_t i = 0; i < 256; ++i) fade[i] = uint8_t(i * c0.a / 255);
  // In an opaque source every texel alpha is 255, so the faded alpha is simply the corner alpha.
  const uint32_t fadeAlpha = uint32_t(c0.a) << 24;

  for (int64_t y = scan.top(); y < scan.bottom(); ++y) {
    int64_t lo = 0, hi = 0;
    if (scan.span(lo, hi)) {
      const Quotient su = u.at(byArea, lo), sv = t.at(byArea, lo);
      // Lo and hi are relative to scan.left(). Subtracting the clip origin maps target coordinates
      // onto dst's pixels, and n counts both ends of the span.
      uint32_t* out = dst.px + (y - clip.originY) * dst.pitch + (scan.left() + lo - clip.originX);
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
    // The row interpolators advance on every row, even rows with no span, so they stay in step
    // with the scan.
    scan.nextRow();
    u.row.next();
    t.row.next();
    if (!uniform)
      for (Interpolated* c : {&cr, &cg, &cb, &ca}) c->row.next();
  }
}

}  // namespace hge::detail
