// Cutting shapes to the render target: segments (Liang-Barsky), rectangles at whole-pixel
// steps, triangles (Sutherland-Hodgman, colours and texture coordinates interpolated), sprites.
#include "core/clip.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "core/host.h"
#include "core/lanes.h"

namespace core {

namespace {

bool finite(double v) { return std::isfinite(v); }

bool inside(const ClipBox& b, const SDL_FRect& r) {
  return r.x >= b.x0 && r.y >= b.y0 && double(r.x) + r.w <= b.x1 && double(r.y) + r.h <= b.y1;
}

bool finiteRect(const SDL_FRect& r) {
  return finite(r.x) && finite(r.y) && finite(r.w) && finite(r.h);
}

// SDL's software renderer made for a picture (SDL_CreateSoftwareRenderer: the host's own canvas)
// draws lines with the rasteriser of its surfaces, while one made for a window first breaks them
// into rectangles and points (its default line method), and the pictures differ. The games were
// drawn the window's way: on a renderer without a window the same steps are taken here.
bool linesAsOnWindow(SDL_Renderer* r) {
  if (SDL_RenderGetWindow(r)) return false;
  SDL_RendererInfo info;
  return SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

// A segment of more than one slope, as the points SDL's line method gives (Bresenham between
// the rounded ends, the last point only when asked).
int bresenham(SDL_Renderer* r, int x1, int y1, int x2, int y2, bool drawLast) {
  const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
  int n, d, dinc1, dinc2, xinc1, xinc2, yinc1, yinc2;
  if (dx >= dy) {
    n = dx + 1;
    d = 2 * dy - dx;
    dinc1 = dy * 2;
    dinc2 = (dy - dx) * 2;
    xinc1 = 1, xinc2 = 1, yinc1 = 0, yinc2 = 1;
  } else {
    n = dy + 1;
    d = 2 * dx - dy;
    dinc1 = dx * 2;
    dinc2 = (dx - dy) * 2;
    xinc1 = 0, xinc2 = 1, yinc1 = 1, yinc2 = 1;
  }
  if (x1 > x2) xinc1 = -xinc1, xinc2 = -xinc2;
  if (y1 > y2) yinc1 = -yinc1, yinc2 = -yinc2;
  if (!drawLast) --n;
  if (n <= 0) return 0;
  static thread_local std::vector<SDL_FPoint> points;
  points.resize(size_t(n));
  int x = x1, y = y1;
  for (SDL_FPoint& p : points) {
    p = {float(x), float(y)};
    if (d < 0) {
      d += dinc1, x += xinc1, y += yinc1;
    } else {
      d += dinc2, x += xinc2, y += yinc2;
    }
  }
  return SDL_RenderDrawPointsF(r, points.data(), n);
}

// SDL_RenderDrawLinesF by SDL's line method for windows: upright and level segments become
// rectangles (drawn after the rest), others points; the last point only ends an open path.
int drawLinesAsOnWindow(SDL_Renderer* r, const SDL_FPoint* p, int count) {
  if (count < 2) return 0;
  static thread_local std::vector<SDL_FRect> rects;
  rects.clear();
  int result = 0;
  bool drewLine = false, drawLast = false;
  for (int i = 0; i < count - 1; ++i) {
    const bool sameX = p[i].x == p[i + 1].x, sameY = p[i].y == p[i + 1].y;
    if (i == count - 2) {
      if (!drewLine || p[i + 1].x != p[0].x || p[i + 1].y != p[0].y) drawLast = true;
    } else if (sameX && sameY) {
      continue;
    }
    const float last = drawLast ? 1.0f : 0.0f;
    if (sameX) {
      const float lo = std::min(p[i].y, p[i + 1].y), hi = std::max(p[i].y, p[i + 1].y);
      SDL_FRect f{p[i].x, lo, 1.0f, hi - lo + last};
      if (!drawLast && p[i + 1].y < p[i].y) f.y += 1.0f;
      rects.push_back(f);
    } else if (sameY) {
      const float lo = std::min(p[i].x, p[i + 1].x), hi = std::max(p[i].x, p[i + 1].x);
      SDL_FRect f{lo, p[i].y, hi - lo + last, 1.0f};
      if (!drawLast && p[i + 1].x < p[i].x) f.x += 1.0f;
      rects.push_back(f);
    } else {
      result = std::min(result, bresenham(r, int(std::round(p[i].x)), int(std::round(p[i].y)),
                                          int(std::round(p[i + 1].x)), int(std::round(p[i + 1].y)),
                                          drawLast));
    }
    drewLine = true;
  }
  if (!rects.empty()) result = std::min(result, SDL_RenderFillRectsF(r, rects.data(), int(rects.size())));
  return result;
}

int drawLines(SDL_Renderer* r, const SDL_FPoint* p, int count) {
  return linesAsOnWindow(r) ? drawLinesAsOnWindow(r, p, count) : SDL_RenderDrawLinesF(r, p, count);
}

int drawLine(SDL_Renderer* r, float x1, float y1, float x2, float y2) {
  const SDL_FPoint p[2] = {{x1, y1}, {x2, y2}};
  return drawLines(r, p, 2);
}

// SDL_RenderDrawRectF: the outline as a closed path through the corners' pixels.
int drawRect(SDL_Renderer* r, const SDL_FRect& rect) {
  const SDL_FPoint p[5] = {{rect.x, rect.y},
                           {rect.x + rect.w - 1, rect.y},
                           {rect.x + rect.w - 1, rect.y + rect.h - 1},
                           {rect.x, rect.y + rect.h - 1},
                           {rect.x, rect.y}};
  return drawLines(r, p, 5);
}

// A vertex being cut, in double precision.
struct Vert {
  double x, y, r, g, b, a, u, v;
};

Vert toVert(const SDL_Vertex& s) {
  return {s.position.x, s.position.y, double(s.color.r), double(s.color.g), double(s.color.b),
          double(s.color.a), s.tex_coord.x, s.tex_coord.y};
}

Uint8 channel(double c) { return static_cast<Uint8>(std::clamp(std::lround(c), 0L, 255L)); }

SDL_Vertex toSdl(const Vert& p) {
  return SDL_Vertex{SDL_FPoint{float(p.x), float(p.y)},
                    SDL_Color{channel(p.r), channel(p.g), channel(p.b), channel(p.a)},
                    SDL_FPoint{float(p.u), float(p.v)}};
}

Vert lerp(const Vert& p, const Vert& q, double t) {
  auto m = [t](double a, double b) { return a + (b - a) * t; };
  return {m(p.x, q.x), m(p.y, q.y), m(p.r, q.r), m(p.g, q.g),
          m(p.b, q.b), m(p.a, q.a), m(p.u, q.u), m(p.v, q.v)};
}

// Keeps the part of the polygon on the inner side of one box edge: axis 0 is x, 1 is y; sign +1
// keeps coordinates >= limit, -1 keeps <= limit.
int cutEdge(const Vert* in, int n, Vert* out, int axis, double limit, double sign) {
  auto dist = [&](const Vert& p) { return ((axis == 0 ? p.x : p.y) - limit) * sign; };
  int m = 0;
  for (int i = 0; i < n; ++i) {
    const Vert& p = in[i];
    const Vert& q = in[(i + 1) % n];
    double dp = dist(p), dq = dist(q);
    if (dp >= 0) out[m++] = p;
    if ((dp >= 0) != (dq >= 0)) {
      Vert c = lerp(p, q, dp / (dp - dq));
      // The cut vertex lies on the edge exactly, whatever the rounding.
      (axis == 0 ? c.x : c.y) = limit;
      out[m++] = c;
    }
  }
  return m;
}

void clipOne(const ClipBox& box, const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c,
             std::vector<SDL_Vertex>& out) {
  const SDL_Vertex* t[3] = {&a, &b, &c};
  bool all = true;
  double minx = INFINITY, miny = INFINITY, maxx = -INFINITY, maxy = -INFINITY;
  for (const SDL_Vertex* p : t) {
    const double x = p->position.x, y = p->position.y;
    if (!finite(x) || !finite(y)) return;
    all = all && box.contains(x, y);
    minx = std::min(minx, x);
    maxx = std::max(maxx, x);
    miny = std::min(miny, y);
    maxy = std::max(maxy, y);
  }
  if (all) {
    out.insert(out.end(), {a, b, c});
    return;
  }
  if (maxx < box.x0 || minx > box.x1 || maxy < box.y0 || miny > box.y1) return;
  // A triangle cut by four edges has at most seven corners.
  std::array<Vert, 8> p{toVert(a), toVert(b), toVert(c)}, q;
  int n = 3;
  n = cutEdge(p.data(), n, q.data(), 0, box.x0, 1);
  n = cutEdge(q.data(), n, p.data(), 0, box.x1, -1);
  n = cutEdge(p.data(), n, q.data(), 1, box.y0, 1);
  n = cutEdge(q.data(), n, p.data(), 1, box.y1, -1);
  for (int i = 1; i + 1 < n; ++i) {
    const Vert &u = p[0], &v = p[i], &w = p[i + 1];
    // Slivers left by cutting along an edge cover nothing; the software renderer mishandles
    // zero-area triangles beside real ones.
    double area = (v.x - u.x) * (w.y - u.y) - (w.x - u.x) * (v.y - u.y);
    if (std::fabs(area) < 1e-6) continue;
    out.insert(out.end(), {toSdl(u), toSdl(v), toSdl(w)});
  }
}

ClipBox guardBox(SDL_Renderer* r) { return visibleBox(r).grown(kClipGuard); }

// Rectangle cut to the box by whole pixels, so that SDL, which drops the fractions of a
// rectangle's position and size, covers the same pixels inside the box as before. The cut
// rectangle reaches at most one pixel past the box.
bool cutWhole(const ClipBox& box, SDL_FRect& rect) {
  if (!finiteRect(rect)) return false;
  double x0 = rect.x, y0 = rect.y, x1 = x0 + rect.w, y1 = y0 + rect.h;
  if (rect.w < 0) std::swap(x0, x1);
  if (rect.h < 0) std::swap(y0, y1);
  if (x1 <= box.x0 || x0 >= box.x1 || y1 <= box.y0 || y0 >= box.y1) return false;
  if (x0 < box.x0) x0 += std::floor(box.x0 - x0);
  if (y0 < box.y0) y0 += std::floor(box.y0 - y0);
  if (x1 > box.x1) x1 -= std::floor(x1 - box.x1);
  if (y1 > box.y1) y1 -= std::floor(y1 - box.y1);
  rect = SDL_FRect{float(x0), float(y0), float(x1 - x0), float(y1 - y0)};
  return true;
}

}  // namespace

ClipBox visibleBox(SDL_Renderer* r) {
  SDL_Rect vp{0, 0, 0, 0};
  SDL_RenderGetViewport(r, &vp);
  ClipBox b{0, 0, double(vp.w), double(vp.h)};
  if (SDL_RenderIsClipEnabled(r)) {
    SDL_Rect c;
    SDL_RenderGetClipRect(r, &c);
    b.x0 = std::max(b.x0, double(c.x));
    b.y0 = std::max(b.y0, double(c.y));
    b.x1 = std::min(b.x1, double(c.x) + c.w);
    b.y1 = std::min(b.y1, double(c.y) + c.h);
  }
  return b;
}

bool clipSegment(const ClipBox& box, double& x1, double& y1, double& x2, double& y2) {
  if (!finite(x1) || !finite(y1) || !finite(x2) || !finite(y2)) return false;
  const double dx = x2 - x1, dy = y2 - y1;
  double t0 = 0, t1 = 1;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x1 - box.x0, box.x1 - x1, y1 - box.y0, box.y1 - y1};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0) t0 = std::max(t0, t);
    else t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  const double ax = x1, ay = y1;
  if (t0 > 0) {
    x1 = ax + t0 * dx;
    y1 = ay + t0 * dy;
  }
  if (t1 < 1) {
    x2 = ax + t1 * dx;
    y2 = ay + t1 * dy;
  }
  return true;
}

bool clipRect(const ClipBox& box, SDL_FRect& rect) {
  if (!finiteRect(rect)) return false;
  double x0 = std::max(double(rect.x), box.x0), y0 = std::max(double(rect.y), box.y0);
  double x1 = std::min(double(rect.x) + rect.w, box.x1);
  double y1 = std::min(double(rect.y) + rect.h, box.y1);
  if (!(x1 > x0) || !(y1 > y0)) return false;
  rect = SDL_FRect{float(x0), float(y0), float(x1 - x0), float(y1 - y0)};
  return true;
}

void clipTriangles(const ClipBox& box, const SDL_Vertex* v, int count, const int* idx,
                   int idxCount, std::vector<SDL_Vertex>& out) {
  if (!v || count <= 0) return;
  const int n = idx ? idxCount : count;
  for (int i = 0; i + 2 < n; i += 3) {
    int a = i, b = i + 1, c = i + 2;
    if (idx) {
      a = idx[i];
      b = idx[i + 1];
      c = idx[i + 2];
      if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) continue;
    }
    clipOne(box, v[a], v[b], v[c], out);
  }
}

int renderGeometry(SDL_Renderer* r, SDL_Texture* tex, const SDL_Vertex* v, int count,
                   const int* idx, int idxCount) {
  if (!r || !v || count <= 0) return 0;
  const ClipBox box = guardBox(r);
  bool all = true;
  for (int i = 0; i < count && all; ++i)
    all = finite(v[i].position.x) && finite(v[i].position.y) &&
          box.contains(v[i].position.x, v[i].position.y);
  if (all) return SDL_RenderGeometry(r, tex, v, count, idx, idxCount);
  static thread_local std::vector<SDL_Vertex> cut;
  cut.clear();
  clipTriangles(box, v, count, idx, idxCount, cut);
  if (cut.empty()) return 0;
  return SDL_RenderGeometry(r, tex, cut.data(), int(cut.size()), nullptr, 0);
}

int renderLine(SDL_Renderer* r, float x1, float y1, float x2, float y2) {
  if (!r) return 0;
  const ClipBox box = guardBox(r);
  if (box.contains(x1, y1) && box.contains(x2, y2)) return drawLine(r, x1, y1, x2, y2);
  double a = x1, b = y1, c = x2, d = y2;
  if (!clipSegment(box, a, b, c, d)) return 0;
  return drawLine(r, float(a), float(b), float(c), float(d));
}

int renderLines(SDL_Renderer* r, const SDL_FPoint* points, int count) {
  if (!r || !points || count <= 0) return 0;
  const ClipBox box = guardBox(r);
  bool all = true;
  for (int i = 0; i < count && all; ++i) all = box.contains(points[i].x, points[i].y);
  if (all) return drawLines(r, points, count);
  int result = 0;
  for (int i = 0; i + 1 < count; ++i) {
    double a = points[i].x, b = points[i].y, c = points[i + 1].x, d = points[i + 1].y;
    if (clipSegment(box, a, b, c, d))
      result = std::min(result, drawLine(r, float(a), float(b), float(c), float(d)));
  }
  return result;
}

int renderRect(SDL_Renderer* r, const SDL_FRect& rect) {
  if (!r) return 0;
  const ClipBox box = guardBox(r);
  if (!finiteRect(rect)) return 0;
  if (inside(box, rect)) return drawRect(r, rect);
  // The sides beyond the guard band move onto it, out of sight; the others stay where they are.
  SDL_FRect c = rect;
  if (!cutWhole(box, c)) return 0;
  return drawRect(r, c);
}

int renderClear(SDL_Renderer* r) {
  SDL_Surface* s = Host::canvasSurfaceOf(r);
  Uint8 red = 0, green = 0, blue = 0, alpha = 0;
  if (!s || SDL_MUSTLOCK(s) || s->format->BytesPerPixel != 4 || SDL_GetRenderTarget(r) ||
      SDL_GetRenderDrawColor(r, &red, &green, &blue, &alpha) != 0 || SDL_RenderFlush(r) != 0)
    return SDL_RenderClear(r);
  // The clear ignores the clip rectangle and the viewport: the whole canvas, SDL's colour value.
  const Uint32 c = SDL_MapRGBA(s->format, red, green, blue, alpha);
  for (int y = 0; y < s->h; ++y)
    lanes::fill(reinterpret_cast<uint32_t*>(static_cast<Uint8*>(s->pixels) + size_t(y) * size_t(s->pitch)),
                size_t(s->w), c);
  return 0;
}

int renderFillRects(SDL_Renderer* r, const SDL_FRect* rects, int count) {
  if (!r || !rects || count <= 0) return 0;
  const ClipBox box = guardBox(r);
  bool all = true;
  for (int i = 0; i < count && all; ++i) all = finiteRect(rects[i]) && inside(box, rects[i]);
  if (all) return SDL_RenderFillRectsF(r, rects, count);
  static thread_local std::vector<SDL_FRect> cut;
  cut.clear();
  for (int i = 0; i < count; ++i) {
    SDL_FRect c = rects[i];
    if (cutWhole(box, c)) cut.push_back(c);
  }
  if (cut.empty()) return 0;
  return SDL_RenderFillRectsF(r, cut.data(), int(cut.size()));
}

bool cutUpright(const ClipBox& guard, const SDL_Rect& s, const SDL_FRect& dst, SDL_RendererFlip flip,
                SDL_Rect& part, SDL_FRect& d) {
  if (s.w <= 0 || s.h <= 0 || !(dst.w > 0) || !(dst.h > 0)) return false;
  const double sx = dst.w / s.w, sy = dst.h / s.h;  // target pixels per source pixel
  const bool flipX = (flip & SDL_FLIP_HORIZONTAL) != 0, flipY = (flip & SDL_FLIP_VERTICAL) != 0;
  // Cut at whole source pixels: the scale stays exactly as it was.
  auto span = [](double from, double scale, double lo, double hi, int n, int& a, int& b) {
    a = int(std::clamp(std::floor((lo - from) / scale), 0.0, double(n)));
    b = int(std::clamp(std::ceil((hi - from) / scale), 0.0, double(n)));
  };
  int c0, c1, r0, r1;  // columns and rows in the order they land
  span(dst.x, sx, guard.x0, guard.x1, s.w, c0, c1);
  span(dst.y, sy, guard.y0, guard.y1, s.h, r0, r1);
  if (c1 <= c0 || r1 <= r0) return false;
  d = SDL_FRect{float(dst.x + c0 * sx), float(dst.y + r0 * sy), float((c1 - c0) * sx),
                float((r1 - r0) * sy)};
  part = SDL_Rect{flipX ? s.x + s.w - c1 : s.x + c0, flipY ? s.y + s.h - r1 : s.y + r0, c1 - c0,
                  r1 - r0};
  return true;
}

int renderCopy(SDL_Renderer* r, SDL_Texture* tex, const SDL_Rect* src, const SDL_FRect& dst,
               double angle, const SDL_FPoint* center, SDL_RendererFlip flip, bool turned) {
  if (!r || !tex) return 0;
  if (!finiteRect(dst) || !finite(angle)) return 0;
  if (center && (!finite(center->x) || !finite(center->y))) return 0;
  if (!turned) angle = 0;
  auto sdl = [&](const SDL_Rect* s, const SDL_FRect& d) {
    return turned ? SDL_RenderCopyExF(r, tex, s, &d, angle, center, flip)
                  : SDL_RenderCopyF(r, tex, s, &d);
  };
  const ClipBox visible = visibleBox(r);
  const ClipBox guard = visible.grown(kClipGuard);
  const bool upright = std::fmod(angle, 360.0) == 0;

  // Where the picture lands: the box round its (turned) corners.
  const double cx = dst.x + (center ? center->x : dst.w / 2.0);
  const double cy = dst.y + (center ? center->y : dst.h / 2.0);
  const double rad = angle * M_PI / 180.0, cs = upright ? 1 : std::cos(rad),
               sn = upright ? 0 : std::sin(rad);
  std::array<SDL_FPoint, 4> corner;
  double minx = INFINITY, miny = INFINITY, maxx = -INFINITY, maxy = -INFINITY;
  const double lx[4] = {0, dst.w, dst.w, 0}, ly[4] = {0, 0, dst.h, dst.h};
  for (int i = 0; i < 4; ++i) {
    const double px = dst.x + lx[i] - cx, py = dst.y + ly[i] - cy;
    const double x = cx + px * cs - py * sn, y = cy + px * sn + py * cs;
    corner[size_t(i)] = SDL_FPoint{float(x), float(y)};
    minx = std::min(minx, x);
    maxx = std::max(maxx, x);
    miny = std::min(miny, y);
    maxy = std::max(maxy, y);
  }
  if (maxx <= visible.x0 || minx >= visible.x1 || maxy <= visible.y0 || miny >= visible.y1)
    return 0;
  if (minx >= guard.x0 && maxx <= guard.x1 && miny >= guard.y0 && maxy <= guard.y1)
    return sdl(src, dst);

  // Beyond the guard band. The source as SDL takes it: the given part cut to the texture.
  int tw = 0, th = 0;
  if (SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th) != 0) return -1;
  SDL_Rect s{0, 0, tw, th};
  if (src && !SDL_IntersectRect(src, &s, &s)) return 0;
  if (s.w <= 0 || s.h <= 0 || !(dst.w > 0) || !(dst.h > 0)) return 0;
  const double sx = dst.w / s.w, sy = dst.h / s.h;  // target pixels per source pixel
  const bool flipX = (flip & SDL_FLIP_HORIZONTAL) != 0, flipY = (flip & SDL_FLIP_VERTICAL) != 0;

  if (upright && sx <= kClipGuard && sy <= kClipGuard) {
    SDL_Rect part;
    SDL_FRect d;
    if (!cutUpright(guard, s, dst, flip, part, d)) return 0;
    return sdl(&part, d);
  }

  // Turned, or a source pixel larger than the band: textured triangles, cut exactly.
  Uint8 mr = 255, mg = 255, mb = 255, ma = 255;
  SDL_GetTextureColorMod(tex, &mr, &mg, &mb);
  SDL_GetTextureAlphaMod(tex, &ma);
  const SDL_Color col{mr, mg, mb, ma};
  const double u0 = double(s.x) / tw, u1 = double(s.x + s.w) / tw;
  const double v0 = double(s.y) / th, v1 = double(s.y + s.h) / th;
  const double us[4] = {flipX ? u1 : u0, flipX ? u0 : u1, flipX ? u0 : u1, flipX ? u1 : u0};
  const double vs[4] = {flipY ? v1 : v0, flipY ? v1 : v0, flipY ? v0 : v1, flipY ? v0 : v1};
  SDL_Vertex quad[4];
  for (int i = 0; i < 4; ++i)
    quad[i] = SDL_Vertex{corner[size_t(i)], col, SDL_FPoint{float(us[i]), float(vs[i])}};
  static const int kIdx[6] = {0, 1, 2, 0, 2, 3};
  return renderGeometry(r, tex, quad, 4, kIdx, 6);
}

}  // namespace core
