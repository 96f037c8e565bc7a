// Shapes drawn on the CPU with SDL's software pixels. What SDL does with them is followed step by
// step: SDL_RenderGeometry on the software renderer first takes pairs of triangles that form an
// upright rectangle of one colour as a filled rectangle (blended), and hands the others on one by
// one; rectangles lose the fractions of their place and size (at least one pixel); triangles are
// scanned by SDL's rule (core::raster); fills without blending write the colour, blended fills
// and blended triangles of a white texture mix it in as SDL does, colour x alpha / 255 plus
// what lay there x (255 - alpha) / 255, each division cut towards zero.
#include "cpu_mesh.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>


#include "core/clip.h"
#include "core/host.h"
#include "core/lanes.h"
#include "core/raster.h"

namespace omega {

namespace {

// Triangles whose box has at most this many pixels are tested pixel by pixel.
constexpr int64_t kSmallTriangle = 48;

struct Op {
  enum Kind { Triangle, Fill, BlendFill, BlendTriangle } kind;
  int k[3]{};       // a triangle's corners, indices into its list
  SDL_Rect rect{};  // a filled rectangle, as SDL keeps it
  SDL_Color c{};    // fill colour
};

struct Box {
  int64_t x0, y0, x1, y1;
};

// The shapes waiting to be drawn, and the target they go to.
struct Batch {
  std::vector<Op> ops;
  std::vector<SDL_Vertex> verts;  // the triangles' corners
  Box box{INT64_MAX, INT64_MAX, INT64_MIN, INT64_MIN};  // every shape's box
  SDL_Renderer* r = nullptr;
  Uint32 format = 0;
  int w = 0, h = 0;
  core::ClipBox visible;
  SDL_Texture* copy = nullptr;  // the region is read back into it, drawn and copied back (the renderer owns it)
  void clear() {
    ops.clear();
    verts.clear();
    box = Box{INT64_MAX, INT64_MAX, INT64_MIN, INT64_MIN};
  }
} batch;

// The last batch that filled its whole region first, and what it drew: the same shapes over the
// same region draw the same pixels, so a frame that repeats them (one with no tick since the
// last) copies them again.
struct Memo {
  std::vector<Op> ops;
  std::vector<SDL_Vertex> verts;
  SDL_Texture* picture = nullptr;  // its pixels (the renderer owns it)
  Box region{};
  Uint32 format = 0;
  bool valid = false;
} memo;

template <typename T>
bool sameBytes(const std::vector<T>& a, const std::vector<T>& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

bool sameColor(const SDL_Color& a, const SDL_Color& b) {
  return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// SDL's rectangle of a filled SDL_FRect on the software renderer.
SDL_Rect sdlRect(const SDL_FRect& f) {
  return SDL_Rect{int(f.x), int(f.y), std::max(int(f.w), 1), std::max(int(f.h), 1)};
}

// The batch's box takes in b.
void grow(const Box& b) {
  Box& u = batch.box;
  u = {std::min(u.x0, b.x0), std::min(u.y0, b.y0), std::max(u.x1, b.x1), std::max(u.y1, b.y1)};
}

void pushFill(std::vector<Op>& ops, Op::Kind kind, const SDL_Rect& rect, const SDL_Color& c) {
  Op op{kind};
  op.rect = rect;
  op.c = c;
  ops.push_back(op);
  grow({rect.x, rect.y, int64_t(rect.x) + rect.w, int64_t(rect.y) + rect.h});
}

// The steps SDL takes for one SDL_RenderGeometry call of consecutive triples on the software
// renderer (SDL_SW_RenderGeometryRaw): a corner equal (place, colour, texture place) to a corner
// of the triangle before is taken as that corner; a triangle sharing two corners with the one
// before, both upright right-angled halves of one rectangle of one colour, makes that rectangle
// a blended fill; other triangles are drawn one by one.
void geometryOps(const std::vector<SDL_Vertex>& v, bool blended, std::vector<Op>& ops) {
  const int count = int(v.size()) / 3 * 3;
  if (count < 3) return;
  const int base = int(batch.verts.size());
  batch.verts.insert(batch.verts.end(), v.begin(), v.begin() + count);
  auto same = [&](int a, int b) {
    return v[a].position.x == v[b].position.x && v[a].position.y == v[b].position.y &&
           (!blended || (v[a].tex_coord.x == v[b].tex_coord.x && v[a].tex_coord.y == v[b].tex_coord.y)) &&
           sameColor(v[a].color, v[b].color);
  };
  auto triangle = [&](const int k[3]) {
    // SDL draws nothing for a triangle whose whole-pixel corners span no area or no box.
    int64_t x[3], y[3];
    for (int j = 0; j < 3; ++j) {
      x[j] = int(v[k[j]].position.x);
      y[j] = int(v[k[j]].position.y);
    }
    const Box b{std::min({x[0], x[1], x[2]}), std::min({y[0], y[1], y[2]}),
                std::max({x[0], x[1], x[2]}), std::max({y[0], y[1], y[2]})};
    if (b.x0 == b.x1 || b.y0 == b.y1 || (x[1] - x[0]) * (y[2] - y[0]) == (y[1] - y[0]) * (x[2] - x[0]))
      return;
    Op op{blended ? Op::BlendTriangle : Op::Triangle};
    for (int j = 0; j < 3; ++j) op.k[j] = base + k[j];
    ops.push_back(op);
    grow(b);
  };
  auto slanted = [&](int i) {
    const float x0 = v[i].position.x, x1 = v[i + 1].position.x, x2 = v[i + 2].position.x;
    const float y0 = v[i].position.y, y1 = v[i + 1].position.y, y2 = v[i + 2].position.y;
    return x0 != x1 && x0 != x2 && x1 != x2 && y0 != y1 && y0 != y2 && y1 != y2;
  };
  int prev[3] = {-1, -1, -1};
  bool prevSlanted = false;
  for (int i = 0; i < count; i += 3) {
    // A triangle with no two corners in a row or a column is no half of an upright rectangle,
    // so it and its neighbours are drawn as they are.
    const bool slant = slanted(i);
    if (prev[0] == -1 || slant || prevSlanted) {
      if (prev[0] != -1) triangle(prev);
      for (int j = 0; j < 3; ++j) prev[j] = i + j;
      prevSlanted = slant;
      continue;
    }
    int k[3];
    for (int j = 0; j < 3; ++j) {
      k[j] = i + j;
      for (int p = 0; p < 3; ++p)
        if (same(prev[p], i + j)) {
          k[j] = prev[p];
          break;
        }
    }
    int shared = 0;
    for (int p = 0; p < 3; ++p)
      if (prev[p] == k[0] || prev[p] == k[1] || prev[p] == k[2]) ++shared;
    bool quad = shared == 2;
    int A = -1, B = -1, C = -1, C2 = -1;
    if (quad) {
      auto X = [&](int n) { return v[n].position.x; };
      auto Y = [&](int n) { return v[n].position.y; };
      const int k0 = k[0], k1 = k[1], k2 = k[2];
      if (X(k0) <= X(k1) && Y(k0) <= Y(k1)) A = X(k0) <= X(k2) && Y(k0) <= Y(k2) ? k0 : k2;
      else A = X(k1) <= X(k2) && Y(k1) <= Y(k2) ? k1 : k2;
      if (X(k0) >= X(k1) && Y(k0) >= Y(k1)) B = X(k0) >= X(k2) && Y(k0) >= Y(k2) ? k0 : k2;
      else B = X(k1) >= X(k2) && Y(k1) >= Y(k2) ? k1 : k2;
      C = k0 != A && k0 != B ? k0 : k1 != A && k1 != B ? k1 : k2;
      C2 = prev[0] != A && prev[0] != B ? prev[0] : prev[1] != A && prev[1] != B ? prev[1] : prev[2];
      auto right = [&](int c) {
        return (X(A) == X(c) && Y(B) == Y(c)) || (Y(A) == Y(c) && X(B) == X(c));
      };
      quad = right(C) && right(C2) && sameColor(v[A].color, v[B].color) &&
             sameColor(v[A].color, v[C].color) && sameColor(v[A].color, v[C2].color);
    }
    if (quad) {
      // A white texture's coordinates span no texel, so the rectangle is a plain fill.
      const float w = v[B].position.x - v[A].position.x, h = v[B].position.y - v[A].position.y;
      if (w != 0 && h != 0)
        pushFill(ops, Op::BlendFill, sdlRect(SDL_FRect{v[A].position.x, v[A].position.y, w, h}),
                 v[k[0]].color);
      prev[0] = -1;
    } else {
      triangle(prev);
      std::copy(k, k + 3, prev);
    }
  }
  if (prev[0] != -1) triangle(prev);
}


// One pixel's colour as SDL writes it into the canvas's format.
uint32_t mapped(const SDL_Color& c, bool alpha) {
  const uint32_t rgb = (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b;
  return alpha ? rgb | (uint32_t(c.a) << 24) : rgb;
}

// SDL's blend of (r, g, b) at alpha a into a pixel.
inline uint32_t blend(uint32_t d, uint32_t r, uint32_t g, uint32_t b, uint32_t a, bool alpha) {
  if (a < 255) {
    r = r * a / 255;
    g = g * a / 255;
    b = b * a / 255;
  }
  const uint32_t inv = 255 - a;
  const uint32_t dr = r + inv * ((d >> 16) & 0xFF) / 255;
  const uint32_t dg = g + inv * ((d >> 8) & 0xFF) / 255;
  const uint32_t db = b + inv * (d & 0xFF) / 255;
  uint32_t out = (dr << 16) | (dg << 8) | db;
  if (alpha) out |= (a + inv * (d >> 24) / 255) << 24;
  return out;
}

// n pixels blended with one colour as blend() does, four at a time where the compiler has SSE2
// (natively, and in the browser's build through WebAssembly's SIMD): the colour premultiplied
// once, then each channel c + (255 - a) * d / 255, the quotient exact on 16-bit lanes.
inline void blendSpan(uint32_t* p, int64_t n, uint32_t r, uint32_t g, uint32_t b, uint32_t a, bool alpha) {
#ifdef __SSE2__
  const uint32_t inv = 255 - a;
  const auto pre = [a](uint32_t c) { return short(a < 255 ? c * a / 255 : c); };
  const short sa = short(alpha ? a : 0), ia = short(alpha ? inv : 0), i = short(inv);
  const __m128i add = _mm_set_epi16(sa, pre(r), pre(g), pre(b), sa, pre(r), pre(g), pre(b));
  const __m128i mul = _mm_set_epi16(ia, i, i, i, ia, i, i, i);
  const __m128i zero = _mm_setzero_si128();
  auto part = [&](__m128i d16) { return _mm_add_epi16(core::lanes::div255(_mm_mullo_epi16(d16, mul)), add); };
  for (; n >= 4; n -= 4, p += 4) {
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p),
                     _mm_packus_epi16(part(_mm_unpacklo_epi8(d, zero)), part(_mm_unpackhi_epi8(d, zero))));
  }
#endif
  for (; n > 0; --n, ++p) *p = blend(*p, r, g, b, a, alpha);
}

struct Canvas {
  uint32_t* px;
  int64_t pitch;
  Box box;  // the region, in target pixels
  bool alpha;
  bool bgr;  // red in the low byte (XBGR8888: the browser canvas's order)
  uint32_t* at(int64_t x, int64_t y) const { return px + (y - box.y0) * pitch + (x - box.x0); }
};

// A colour with red and blue where the canvas keeps them (the pixel code writes the first
// channel into the third byte).
inline SDL_Color inCanvasOrder(SDL_Color c, const Canvas& cv) {
  if (cv.bgr) std::swap(c.r, c.b);
  return c;
}

void fill(const Canvas& cv, const SDL_Rect& rc, const SDL_Color& given, bool blended) {
  const SDL_Color c = inCanvasOrder(given, cv);
  const int64_t x0 = std::max<int64_t>(rc.x, cv.box.x0), x1 = std::min<int64_t>(int64_t(rc.x) + rc.w, cv.box.x1);
  const int64_t y0 = std::max<int64_t>(rc.y, cv.box.y0), y1 = std::min<int64_t>(int64_t(rc.y) + rc.h, cv.box.y1);
  if (x0 >= x1 || y0 >= y1) return;
  const uint32_t value = mapped(c, cv.alpha);
  for (int64_t y = y0; y < y1; ++y) {
    uint32_t* p = cv.at(x0, y);
    if (!blended) core::lanes::fill(p, size_t(x1 - x0), value);
    else blendSpan(p, x1 - x0, c.r, c.g, c.b, c.a, cv.alpha);
  }
}

void triangle(const Canvas& cv, const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c,
              bool blended) {
  core::raster::TriangleScan scan;
  if (!scan.start(a, b, c, cv.box.x0, cv.box.y0, cv.box.x1, cv.box.y1)) return;
  const SDL_Color c0 = inCanvasOrder(a.color, cv), c1 = inCanvasOrder(b.color, cv),
                  c2 = inCanvasOrder(c.color, cv);
  const int64_t bw = scan.right() - scan.left(), bh = scan.bottom() - scan.top();
  if (bw * bh <= kSmallTriangle) {
    // A sliver (most of a soft edge's): SDL's own test of each pixel of its box beats setting
    // up the rows.
    const uint32_t value = mapped(c0, cv.alpha);
    const int64_t area = scan.area();
    for (int64_t y = 0; y < bh; ++y) {
      uint32_t* p = cv.at(scan.left(), scan.top() + y);
      for (int64_t x = 0; x < bw; ++x, ++p) {
        int64_t w[3];
        if (!scan.covers(x, y, w)) continue;
        if (!blended) {
          *p = value;
          continue;
        }
        // Where the corners agree the quotient is the corners' value (the weights sum to the
        // area).
        auto at = [&](uint8_t v0, uint8_t v1, uint8_t v2) {
          return v0 == v1 && v0 == v2 ? uint32_t(v0) : uint32_t((w[0] * v0 + w[1] * v1 + w[2] * v2) / area);
        };
        *p = blend(*p, at(c0.r, c1.r, c2.r), at(c0.g, c1.g, c2.g), at(c0.b, c1.b, c2.b),
                   at(c0.a, c1.a, c2.a), cv.alpha);
      }
    }
    return;
  }
  scan.rows();
  if (!blended) {
    // Opaque and of one colour (SDL fills the first corner's colour; the mesh gives one).
    const uint32_t value = mapped(c0, cv.alpha);
    for (int64_t y = scan.top(); y < scan.bottom(); ++y, scan.nextRow()) {
      int64_t lo, hi;
      if (scan.span(lo, hi)) core::lanes::fill(cv.at(scan.left() + lo, y), size_t(hi - lo + 1), value);
    }
    return;
  }
  // The colour at each pixel: SDL's quotient of the corners' weighted sum by the area; where
  // the three corners agree that is the corner's value itself.
  const core::raster::Divider& byArea = scan.byArea();
  core::raster::Interpolated ch[4];
  bool varies[4];
  const uint8_t SDL_Color::*field[4] = {&SDL_Color::r, &SDL_Color::g, &SDL_Color::b, &SDL_Color::a};
  for (int i = 0; i < 4; ++i) {
    const int64_t at[3] = {c0.*field[i], c1.*field[i], c2.*field[i]};
    varies[i] = at[0] != at[1] || at[0] != at[2];
    if (varies[i]) ch[i].start(byArea, scan.numerator(at));
  }
  for (int64_t y = scan.top(); y < scan.bottom(); ++y, scan.nextRow()) {
    int64_t lo, hi;
    if (scan.span(lo, hi)) {
      core::raster::Quotient q[4];
      uint32_t fixed[4];
      for (int i = 0; i < 4; ++i) {
        fixed[i] = c0.*field[i];
        if (varies[i]) q[i] = ch[i].at(byArea, lo);
      }
      uint32_t* p = cv.at(scan.left() + lo, y);
      if (!varies[0] && !varies[1] && !varies[2] && !varies[3])
        blendSpan(p, hi - lo + 1, fixed[0], fixed[1], fixed[2], fixed[3], cv.alpha);
      else
        for (int64_t n = hi - lo + 1; n > 0; --n, ++p) {
          uint32_t v[4];
          for (int i = 0; i < 4; ++i) {
            v[i] = varies[i] ? uint32_t(q[i].q) : fixed[i];
            if (varies[i]) q[i].next();
          }
          *p = blend(*p, v[0], v[1], v[2], v[3], cv.alpha);
        }
    }
    for (int i = 0; i < 4; ++i)
      if (varies[i]) ch[i].row.next();
  }
}

// Which parts of the region a later opaque fill paints over: whatever a shape draws there first
// is replaced, so it need not be drawn (the sky under the terrain, the soft edge a tile lays on
// the next tile). Kept per cell of kCell x kCell pixels: the last shape that fills the whole cell
// without blending.
constexpr int64_t kCell = 8;
struct Cover {
  Box region{};
  int64_t cols = 0, rows = 0;
  std::vector<int32_t> last;  // per cell, the index of that shape, or -1

  void build(const Box& r, const std::vector<Op>& ops) {
    region = r;
    cols = (r.x1 - r.x0 + kCell - 1) / kCell;
    rows = (r.y1 - r.y0 + kCell - 1) / kCell;
    last.assign(size_t(cols * rows), -1);
    for (size_t i = 0; i < ops.size(); ++i) {
      const Op& op = ops[i];
      if (op.kind != Op::Fill) continue;
      // The cells wholly inside the rectangle (a cell cut by the region's edge counts whole).
      const int64_t x0 = std::max<int64_t>(op.rect.x, r.x0) - r.x0, y0 = std::max<int64_t>(op.rect.y, r.y0) - r.y0;
      const int64_t x1 = std::min<int64_t>(int64_t(op.rect.x) + op.rect.w, r.x1) - r.x0;
      const int64_t y1 = std::min<int64_t>(int64_t(op.rect.y) + op.rect.h, r.y1) - r.y0;
      const int64_t cx0 = (x0 + kCell - 1) / kCell, cy0 = (y0 + kCell - 1) / kCell;
      const int64_t cx1 = x1 == r.x1 - r.x0 ? cols : x1 / kCell, cy1 = y1 == r.y1 - r.y0 ? rows : y1 / kCell;
      for (int64_t cy = cy0; cy < cy1; ++cy)
        for (int64_t cx = cx0; cx < cx1; ++cx) last[size_t(cy * cols + cx)] = int32_t(i);
    }
  }
  bool hidden(int64_t cx, int64_t cy, size_t i) const { return last[size_t(cy * cols + cx)] > int32_t(i); }
  // Whether every pixel of box b (cut to the region) is painted over after shape i.
  bool hidden(const Box& b, size_t i) const {
    const int64_t x0 = std::max(b.x0, region.x0) - region.x0, y0 = std::max(b.y0, region.y0) - region.y0;
    const int64_t x1 = std::min(b.x1, region.x1) - region.x0, y1 = std::min(b.y1, region.y1) - region.y0;
    if (x0 >= x1 || y0 >= y1) return true;
    for (int64_t cy = y0 / kCell; cy <= (y1 - 1) / kCell; ++cy)
      for (int64_t cx = x0 / kCell; cx <= (x1 - 1) / kCell; ++cx)
        if (!hidden(cx, cy, i)) return false;
    return true;
  }
};

// Shape i of the batch, but for the cells painted over later.
void drawOp(const Canvas& cv, const Cover& cover, const std::vector<Op>& ops, size_t i,
            const std::vector<SDL_Vertex>& v) {
  const Op& op = ops[i];
  if (op.kind == Op::Triangle || op.kind == Op::BlendTriangle) {
    const SDL_Vertex &a = v[size_t(op.k[0])], &b = v[size_t(op.k[1])], &c = v[size_t(op.k[2])];
    const Box box{std::min({int(a.position.x), int(b.position.x), int(c.position.x)}),
                  std::min({int(a.position.y), int(b.position.y), int(c.position.y)}),
                  std::max({int(a.position.x), int(b.position.x), int(c.position.x)}),
                  std::max({int(a.position.y), int(b.position.y), int(c.position.y)})};
    if (!cover.hidden(box, i)) triangle(cv, a, b, c, op.kind == Op::BlendTriangle);
    return;
  }
  // A rectangle: the runs of cells not painted over, row of cells by row of cells.
  const Box& r = cover.region;
  const int64_t x0 = std::max<int64_t>(op.rect.x, r.x0) - r.x0, y0 = std::max<int64_t>(op.rect.y, r.y0) - r.y0;
  const int64_t x1 = std::min<int64_t>(int64_t(op.rect.x) + op.rect.w, r.x1) - r.x0;
  const int64_t y1 = std::min<int64_t>(int64_t(op.rect.y) + op.rect.h, r.y1) - r.y0;
  if (x0 >= x1 || y0 >= y1) return;
  const bool blended = op.kind == Op::BlendFill;
  for (int64_t cy = y0 / kCell; cy <= (y1 - 1) / kCell; ++cy) {
    const int64_t py0 = std::max(y0, cy * kCell), py1 = std::min(y1, (cy + 1) * kCell);
    for (int64_t cx = x0 / kCell; cx <= (x1 - 1) / kCell;) {
      if (cover.hidden(cx, cy, i)) {
        ++cx;
        continue;
      }
      const int64_t from = cx;
      while (cx <= (x1 - 1) / kCell && !cover.hidden(cx, cy, i)) ++cx;
      const int64_t px0 = std::max(x0, from * kCell), px1 = std::min(x1, cx * kCell);
      fill(cv, SDL_Rect{int(r.x0 + px0), int(r.y0 + py0), int(px1 - px0), int(py1 - py0)}, op.c, blended);
    }
  }
}

bool finiteInside(const core::ClipBox& box, float x, float y) {
  return std::isfinite(x) && std::isfinite(y) && box.contains(x, y);
}

// Whether the CPU draws shapes for r now (the batch's target, its format and view taken up).
bool ready(SDL_Renderer* r) {
  if (!r) return false;
  const core::ClipBox visible = core::visibleBox(r);
  if (r == batch.r && visible.x0 == batch.visible.x0 && visible.y0 == batch.visible.y0 &&
      visible.x1 == batch.visible.x1 && visible.y1 == batch.visible.y1)
    return true;
  flushMesh();
  batch.r = nullptr;
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(r, &info) != 0 || !(info.flags & SDL_RENDERER_SOFTWARE)) return false;
  SDL_Texture* target = SDL_GetRenderTarget(r);
  Uint32 format = 0;
  int tw = 0, th = 0;
  if (target) {
    if (SDL_QueryTexture(target, &format, nullptr, &tw, &th) != 0) return false;
  } else if (const SDL_Surface* canvas = core::Host::canvasSurfaceOf(r)) {
    format = canvas->format->format;  // the host's own canvas
    tw = canvas->w;
    th = canvas->h;
  } else {
    return false;
  }
  if (format != SDL_PIXELFORMAT_ARGB8888 && format != SDL_PIXELFORMAT_RGB888 &&
      format != SDL_PIXELFORMAT_BGR888)
    return false;
  SDL_Rect vp;
  SDL_RenderGetViewport(r, &vp);
  float sx = 1, sy = 1;
  SDL_RenderGetScale(r, &sx, &sy);
  if (vp.x != 0 || vp.y != 0 || vp.w != tw || vp.h != th || sx != 1 || sy != 1) return false;
  batch.r = r;
  batch.format = format;
  batch.w = tw;
  batch.h = th;
  batch.visible = visible;
  return true;
}

// What the last addMeshOnCpu added: batch.ops and batch.verts from these on, covering box.
struct Added {
  size_t ops = 0, verts = 0;
  Box box{};
  bool valid = false;
} added;

// Shapes kept by key (see keepShape): what they added, with corner indices from 0, for the
// visible box they were checked against. Each keeps its key, shapes and corners in one block
// (a frame looks up thousands).
struct Kept {
  uint64_t hash = 0;
  std::unique_ptr<unsigned char[]> data;  // key (padded to 8 bytes), then ops, then corners
  size_t bytes = 0, keySize = 0, ops = 0, verts = 0;
  Box box{};
  core::ClipBox visible;
  uint64_t frame = 0;  // the last frame that used it
  size_t keyRoom() const { return (keySize + 7) / 8 * 8; }
  const Op* opData() const { return reinterpret_cast<const Op*>(data.get() + keyRoom()); }
  const SDL_Vertex* vertData() const {
    return reinterpret_cast<const SDL_Vertex*>(data.get() + keyRoom() + ops * sizeof(Op));
  }
};
static_assert(sizeof(Op) % alignof(SDL_Vertex) == 0 && alignof(Op) <= 8);
constexpr size_t kKeptBytes = size_t(32) << 20;
struct KeptShapes {
  std::vector<Kept> all;
  // Index into all + 1 by hash (0: free), open addressing over a power of two of slots, at
  // most half of them used; made again when shapes are forgotten.
  std::vector<uint32_t> slots;
  size_t bytes = 0;
  uint64_t frame = 1;
  void clear() {
    all.clear();
    slots.clear();
    bytes = 0;
  }
  // The shape kept under hash, or null.
  Kept* find(uint64_t hash) {
    if (slots.empty()) return nullptr;
    const size_t mask = slots.size() - 1;
    for (size_t i = size_t(hash) & mask; slots[i]; i = (i + 1) & mask)
      if (all[slots[i] - 1].hash == hash) return &all[slots[i] - 1];
    return nullptr;
  }
  void index(uint32_t n) {
    const size_t mask = slots.size() - 1;
    size_t i = size_t(all[n].hash) & mask;
    while (slots[i]) i = (i + 1) & mask;
    slots[i] = n + 1;
  }
  void reindex() {
    size_t size = 64;
    while (size < 2 * all.size() + 2) size *= 2;
    slots.assign(size, 0);
    for (uint32_t n = 0; n < all.size(); ++n) index(n);
  }
  Kept& add(uint64_t hash) {
    all.emplace_back().hash = hash;
    if (2 * all.size() + 2 > slots.size()) reindex();
    else index(uint32_t(all.size() - 1));
    return all.back();
  }
} kept;

uint64_t hashBytes(const void* data, size_t size) {
  const auto* p = static_cast<const unsigned char*>(data);
  uint64_t h = 0x9E3779B97F4A7C15ull ^ size;
  for (; size >= 8; size -= 8, p += 8) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    h = (h ^ w) * 0xFF51AFD7ED558CCDull;
    h ^= h >> 32;
  }
  for (; size > 0; --size, ++p) h = (h ^ *p) * 0x100000001B3ull;
  return h ^ (h >> 29);
}

bool sameBox(const core::ClipBox& a, const core::ClipBox& b) {
  return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1;
}

}  // namespace

bool addMeshOnCpu(SDL_Renderer* r, const std::vector<SDL_Vertex>& solid,
                  const std::vector<MeshRect>& rects, const std::vector<SDL_Vertex>& blended) {
  added.valid = false;
  if (!ready(r)) return false;
  const core::ClipBox& visible = batch.visible;

  // What the renderer's stand-ins would cut goes to SDL as before.
  const core::ClipBox guard = visible.grown(core::kClipGuard);
  for (const auto* list : {&solid, &blended})
    for (const SDL_Vertex& v : *list)
      if (!finiteInside(guard, v.position.x, v.position.y)) return false;
  for (const MeshRect& m : rects)
    if (!finiteInside(guard, m.r.x, m.r.y) || !finiteInside(guard, m.r.x + m.r.w, m.r.y + m.r.h))
      return false;

  const Box before = batch.box;
  batch.box = Box{INT64_MAX, INT64_MAX, INT64_MIN, INT64_MIN};
  added.ops = batch.ops.size();
  added.verts = batch.verts.size();
  std::vector<Op>& ops = batch.ops;
  geometryOps(solid, false, ops);
  for (int pass = 0; pass < 2; ++pass)
    for (const MeshRect& m : rects)
      if ((m.c.a == 255) == (pass == 0)) pushFill(ops, pass == 0 ? Op::Fill : Op::BlendFill, sdlRect(m.r), m.c);
  geometryOps(blended, true, ops);
  added.box = batch.box;
  added.valid = true;
  grow(before);
  return true;
}

bool addKeptShape(SDL_Renderer* r, const void* key, size_t size) {
  added.valid = false;
  Kept* found = kept.find(hashBytes(key, size));
  if (!found) return false;
  Kept& k = *found;
  if (k.keySize != size || std::memcmp(k.data.get(), key, size) != 0 || !ready(r) ||
      !sameBox(k.visible, batch.visible))
    return false;
  k.frame = kept.frame;
  const int base = int(batch.verts.size());
  batch.verts.insert(batch.verts.end(), k.vertData(), k.vertData() + k.verts);
  const size_t first = batch.ops.size();
  batch.ops.insert(batch.ops.end(), k.opData(), k.opData() + k.ops);
  for (size_t i = first; i < batch.ops.size(); ++i) {
    Op& op = batch.ops[i];
    if (op.kind == Op::Triangle || op.kind == Op::BlendTriangle)
      for (int& c : op.k) c += base;
  }
  if (k.ops) grow(k.box);
  return true;
}

void keepShape(const void* key, size_t size) {
  if (!added.valid || batch.r == nullptr) return;
  added.valid = false;
  const uint64_t hash = hashBytes(key, size);
  const size_t ops = batch.ops.size() - added.ops, verts = batch.verts.size() - added.verts;
  const size_t room = (size + 7) / 8 * 8;
  const size_t bytes = room + ops * sizeof(Op) + verts * sizeof(SDL_Vertex);
  Kept* found = kept.find(hash);
  if (!found && kept.bytes + bytes > kKeptBytes) return;
  Kept& k = found ? *found : kept.add(hash);
  kept.bytes -= k.bytes;
  k.hash = hash;
  k.keySize = size;
  k.ops = ops;
  k.verts = verts;
  if (k.bytes != bytes) k.data.reset(new unsigned char[bytes]);  // filled below
  k.bytes = bytes;
  std::memcpy(k.data.get(), key, size);
  Op* op = reinterpret_cast<Op*>(k.data.get() + room);
  if (ops) std::memcpy(static_cast<void*>(op), batch.ops.data() + added.ops, ops * sizeof(Op));
  const int base = int(added.verts);
  for (size_t i = 0; i < ops; ++i)
    if (op[i].kind == Op::Triangle || op[i].kind == Op::BlendTriangle)
      for (int& c : op[i].k) c -= base;
  if (verts)  // a shape of rectangles only has none
    std::memcpy(static_cast<void*>(k.data.get() + room + ops * sizeof(Op)), batch.verts.data() + added.verts,
                verts * sizeof(SDL_Vertex));
  k.box = added.box;
  k.visible = batch.visible;
  k.frame = kept.frame;
  kept.bytes += bytes;
}

void newMeshFrame() {
  // Shapes the frame that ended did not draw are forgotten.
  const size_t before = kept.all.size();
  for (size_t i = 0; i < kept.all.size();) {
    Kept& k = kept.all[i];
    if (k.frame == kept.frame) {
      ++i;
      continue;
    }
    kept.bytes -= k.bytes;
    if (i + 1 != kept.all.size()) std::swap(k, kept.all.back());
    kept.all.pop_back();
  }
  if (kept.all.size() != before) kept.reindex();
  ++kept.frame;
}

namespace {

// A streaming picture of the target's size and format for r, made again if it is not that.
SDL_Texture* picture(SDL_Texture*& t, SDL_Renderer* r, Uint32 format, int w, int h) {
  Uint32 f = 0;
  int tw = 0, th = 0;
  if (t && (SDL_QueryTexture(t, &f, nullptr, &tw, &th) != 0 || f != format || tw != w || th != h)) {
    SDL_DestroyTexture(t);
    t = nullptr;
  }
  if (!t) {
    t = SDL_CreateTexture(r, format, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
  }
  return t;
}

}  // namespace

void flushMesh() {
  if (batch.ops.empty()) return;
  SDL_Renderer* r = batch.r;
  // The region: every shape's box, cut to the visible part of the target.
  const core::ClipBox& vis = batch.visible;
  Box region = batch.box;
  region = {std::max(region.x0, int64_t(std::ceil(vis.x0))), std::max(region.y0, int64_t(std::ceil(vis.y0))),
            std::min(region.x1, int64_t(vis.x1)), std::min(region.y1, int64_t(vis.y1))};
  auto done = [] { batch.clear(); };
  if (region.x0 >= region.x1 || region.y0 >= region.y1) return done();  // nothing shows
  const int64_t rw = region.x1 - region.x0, rh = region.y1 - region.y0;
  const Uint32 format = batch.format;
  const SDL_Rect area{int(region.x0), int(region.y0), int(rw), int(rh)};
  auto fail = [&] {
    std::fprintf(stderr, "OMEGA Engine: shapes cannot be drawn (%s)\n", SDL_GetError());
    done();
  };

  // A batch that begins by filling its whole region need not read what lay there; it is drawn
  // in a picture of its own, which keeps its pixels for the next such batch.
  const Op& op0 = batch.ops.front();
  const bool covered = op0.kind == Op::Fill && op0.rect.x <= region.x0 && op0.rect.y <= region.y0 &&
                       int64_t(op0.rect.x) + op0.rect.w >= region.x1 &&
                       int64_t(op0.rect.y) + op0.rect.h >= region.y1;
  SDL_Texture* copy = picture(covered ? memo.picture : batch.copy, r, format, batch.w, batch.h);
  if (!copy) return fail();
  if (covered && memo.valid && memo.format == format && memo.region.x0 == region.x0 &&
      memo.region.y0 == region.y0 && memo.region.x1 == region.x1 && memo.region.y1 == region.y1 &&
      sameBytes(memo.ops, batch.ops) && sameBytes(memo.verts, batch.verts)) {
    SDL_RenderCopy(r, copy, &area, &area);
    return done();
  }
  memo.valid = memo.valid && !covered;

  // The region is drawn straight into the picture's pixels.
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(copy, &area, &pixels, &pitch) != 0) return fail();
  if (!covered && SDL_RenderReadPixels(r, &area, format, pixels, pitch) != 0) {
    SDL_UnlockTexture(copy);
    return fail();
  }
  const Canvas cv{static_cast<uint32_t*>(pixels), pitch / 4, region, format == SDL_PIXELFORMAT_ARGB8888,
                  format == SDL_PIXELFORMAT_BGR888};
  static Cover cover;  // its cells kept from one batch to the next
  cover.build(region, batch.ops);
  for (size_t i = 0; i < batch.ops.size(); ++i) drawOp(cv, cover, batch.ops, i, batch.verts);
  SDL_UnlockTexture(copy);
  SDL_RenderCopy(r, copy, &area, &area);
  if (covered) {
    std::swap(memo.ops, batch.ops);
    std::swap(memo.verts, batch.verts);
    memo.region = region;
    memo.format = format;
    memo.valid = true;
  }
  done();
}

void dropMesh() {
  batch.clear();
  kept.clear();
  added.valid = false;
  batch.r = nullptr;
  batch.copy = nullptr;  // the renderer frees it
  memo.picture = nullptr;
  memo.valid = false;
}

}  // namespace omega
