// Drawing: 2D primitives, textures and sprites, the camera, clipping. Everything is drawn into
// the host's game-sized canvas. Primitives become triangles (SDL_RenderGeometry); the effect
// flags mean: bit 0 filled (else outline), bit 1 smoothed edges: a one-pixel alpha ramp outside
// a filled shape's edge, a ramp on both sides of a line or outline (else hard edges). Sprites are turned clockwise about their centre by their angle.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/clip.h"
#include "core/files.h"
#include "core/picture.h"
#include "cpu_mesh.h"
#include "engine.h"
#include "exports.h"

namespace omega {

namespace {

struct Vec {
  float x, y;
};

SDL_Color colorOf(uint32_t rgb, int32_t alpha) {
  alpha = std::clamp<int32_t>(alpha, 0, 255);
  return SDL_Color{static_cast<Uint8>((rgb >> 16) & 0xFF), static_cast<Uint8>((rgb >> 8) & 0xFF),
                   static_cast<Uint8>(rgb & 0xFF), static_cast<Uint8>(alpha)};
}

// The camera's offset while it is on.
Vec cameraOffset() {
  Engine& e = engine();
  if (e.camera && e.camera->On == 1) return {-e.camera->X, -e.camera->Y};
  return {0, 0};
}

SDL_Texture* whiteTexture(SDL_Renderer* r) {
  Engine& e = engine();
  if (!e.white) {
    e.white = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1, 1);
    if (e.white) {
      const Uint32 px = 0xFFFFFFFF;
      SDL_UpdateTexture(e.white, nullptr, &px, 4);
      SDL_SetTextureBlendMode(e.white, SDL_BLENDMODE_BLEND);
    }
  }
  return e.white;
}

class Mesh {
 public:
  void tri(Vec a, SDL_Color ca, Vec b, SDL_Color cb, Vec c, SDL_Color cc) {
    put(a, ca);
    put(b, cb);
    put(c, cc);
  }
  void quad(Vec a, SDL_Color ca, Vec b, SDL_Color cb, Vec c, SDL_Color cc, Vec d, SDL_Color cd) {
    if (!asRect(a, ca, b, cb, c, cc, d, cd)) {
      tri(a, ca, b, cb, c, cc);
      tri(a, ca, c, cc, d, cd);
    }
  }
  void draw() {
    SDL_Renderer* r = meshRenderer();
    // Shapes are drawn as triangles of a white texture: the software renderer then blends each
    // pixel in place, where untextured blended triangles each go through a scratch surface.
    // Opaque triangles of one colour need no blending at all and take the plain fill; a
    // shape's soft edge lies outside its fill, so drawing them first changes no pixel.
    if (r && (!v_.empty() || !rects_.empty())) {
      static std::vector<SDL_Vertex> solid, blended;  // one thread draws; kept to spare allocations
      solid.clear();
      blended.clear();
      for (size_t i = 0; i + 2 < v_.size(); i += 3) {
        const SDL_Color& c = v_[i].color;
        auto same = [&](const SDL_Color& o) {
          return o.r == c.r && o.g == c.g && o.b == c.b && o.a == 255;
        };
        auto& to = c.a == 255 && same(v_[i + 1].color) && same(v_[i + 2].color) ? solid : blended;
        to.insert(to.end(), v_.begin() + static_cast<std::ptrdiff_t>(i),
                  v_.begin() + static_cast<std::ptrdiff_t>(i + 3));
      }
      // Shapes are far cheaper on the CPU than in the software renderer (same pixels).
      if (addMeshOnCpu(r, solid, rects_, blended)) {
        v_.clear();
        rects_.clear();
        return;
      }
      flushMesh();
      SDL_BlendMode old;
      SDL_GetRenderDrawBlendMode(r, &old);
      SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
      if (!solid.empty())
        core::renderGeometry(r, nullptr, solid.data(), static_cast<int>(solid.size()), nullptr, 0);
      fillRects(r, true);
      SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
      fillRects(r, false);
      SDL_SetRenderDrawBlendMode(r, old);
      if (!blended.empty())
        core::renderGeometry(r, whiteTexture(r), blended.data(), static_cast<int>(blended.size()),
                             nullptr, 0);
    }
    v_.clear();
    rects_.clear();
  }

 private:
  using Rect = MeshRect;

  // A quad that is a whole-pixel, axis-aligned rectangle of one colour, or one pixel wide with
  // its colour changing across that pixel (a soft edge beside a straight edge), is kept as a
  // rectangle: the software renderer fills rectangles far faster than it rasterises triangles,
  // and a pixel of a one-pixel ramp takes the ramp's middle value either way.
  bool asRect(Vec a, SDL_Color ca, Vec b, SDL_Color cb, Vec c, SDL_Color cc, Vec d, SDL_Color cd) {
    // Sides a-b and d-c run along the rectangle; a-d and b-c cross it.
    const bool alongX = a.y == b.y && d.y == c.y && a.x == d.x && b.x == c.x;
    const bool alongY = a.x == b.x && d.x == c.x && a.y == d.y && b.y == c.y;
    if (!alongX && !alongY) return false;
    auto whole = [](Vec v) { return v.x == std::floor(v.x) && v.y == std::floor(v.y); };
    if (!whole(a) || !whole(b) || !whole(c) || !whole(d)) return false;
    auto eq = [](SDL_Color u, SDL_Color w) {
      return u.r == w.r && u.g == w.g && u.b == w.b && u.a == w.a;
    };
    const float across = alongX ? std::fabs(d.y - a.y) : std::fabs(d.x - a.x);
    const float along = alongX ? std::fabs(b.x - a.x) : std::fabs(b.y - a.y);
    if (across == 0 || along == 0) return true;  // covers no pixel
    if (!eq(ca, cb) || !eq(cd, cc)) return false;
    SDL_Color col = ca;
    if (!eq(ca, cd)) {
      if (across != 1 || ca.r != cd.r || ca.g != cd.g || ca.b != cd.b) return false;
      col.a = static_cast<Uint8>((ca.a + cd.a + 1) / 2);
    }
    if (col.a == 0) return true;
    const float x0 = std::min({a.x, b.x, c.x, d.x}), x1 = std::max({a.x, b.x, c.x, d.x});
    const float y0 = std::min({a.y, b.y, c.y, d.y}), y1 = std::max({a.y, b.y, c.y, d.y});
    rects_.push_back({SDL_FRect{x0, y0, x1 - x0, y1 - y0}, col});
    return true;
  }

  // Fills the kept rectangles that are opaque (solid) or not, a run of one colour at a time.
  void fillRects(SDL_Renderer* r, bool solid) {
    static std::vector<SDL_FRect> run;
    size_t i = 0;
    while (i < rects_.size()) {
      if ((rects_[i].c.a == 255) != solid) {
        ++i;
        continue;
      }
      const SDL_Color c = rects_[i].c;
      run.clear();
      for (; i < rects_.size(); ++i) {
        const Rect& k = rects_[i];
        if ((k.c.a == 255) != solid) continue;
        if (k.c.r != c.r || k.c.g != c.g || k.c.b != c.b || k.c.a != c.a) break;
        run.push_back(k.r);
      }
      SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
      core::renderFillRects(r, run.data(), static_cast<int>(run.size()));
    }
  }

  // One mesh is built at a time: its lists keep their storage from one shape to the next
  // (a frame builds thousands).
  static std::vector<Rect>& rectStore() {
    static std::vector<Rect> store;
    return store;
  }
  static std::vector<SDL_Vertex>& vertexStore() {
    static std::vector<SDL_Vertex> store;
    return store;
  }
  std::vector<Rect>& rects_ = (rectStore().clear(), rectStore());
  // Coordinates go on as they are: the renderer's stand-ins cut them to the canvas (and drop
  // triangles with a corner that is not finite).
  void put(Vec p, SDL_Color c) {
    v_.push_back(SDL_Vertex{SDL_FPoint{p.x, p.y}, c, SDL_FPoint{0, 0}});
  }
  std::vector<SDL_Vertex>& v_ = (vertexStore().clear(), vertexStore());
};

SDL_Color clear(SDL_Color c) { return SDL_Color{c.r, c.g, c.b, 0}; }

float signedArea(const std::vector<Vec>& p) {
  float a = 0;
  for (size_t i = 0, n = p.size(); i < n; ++i) {
    const Vec& u = p[i];
    const Vec& w = p[(i + 1) % n];
    a += u.x * w.y - w.x * u.y;
  }
  return a / 2;
}

// A band along every edge of a closed contour, from offset d0 to d1 along the edge's outward
// normal, coloured c0 at d0 and c1 at d1. Where the contour bends gently (a curve's vertices),
// the gap between two edges' bands is filled; sharp corners are left unjoined, which keeps
// neighbouring shapes that share an edge (terrain tiles) from overlapping outside it.
void edgeBands(Mesh& m, const std::vector<Vec>& p, float d0, SDL_Color c0, float d1, SDL_Color c1) {
  const size_t n = p.size();
  const float orient = signedArea(p) >= 0 ? 1.0f : -1.0f;  // y down: positive area is clockwise
  static std::vector<Vec> normal;  // kept from one shape to the next
  static std::vector<bool> ok;
  normal.assign(n, Vec{0, 0});
  ok.assign(n, false);
  for (size_t i = 0; i < n; ++i) {
    Vec a = p[i], b = p[(i + 1) % n];
    float dx = b.x - a.x, dy = b.y - a.y;
    float len = std::sqrt(dx * dx + dy * dy);
    ok[i] = len >= 1e-6f;
    normal[i] = ok[i] ? Vec{dy / len * orient, -dx / len * orient} : Vec{0, 0};
  }
  auto at = [](Vec v, Vec nv, float d) { return Vec{v.x + nv.x * d, v.y + nv.y * d}; };
  for (size_t i = 0; i < n; ++i) {
    if (!ok[i]) continue;
    Vec a = p[i], b = p[(i + 1) % n], nv = normal[i];
    m.quad(at(a, nv, d0), c0, at(b, nv, d0), c0, at(b, nv, d1), c1, at(a, nv, d1), c1);
  }
  const float gentle = 0.7071f;  // joins bends under 45 degrees
  for (size_t i = 0; i < n; ++i) {
    size_t prev = (i + n - 1) % n;
    if (!ok[i] || !ok[prev]) continue;
    Vec n1 = normal[prev], n2 = normal[i];
    float dot = n1.x * n2.x + n1.y * n2.y;
    float turn = (n1.x * n2.y - n1.y * n2.x) * orient;  // > 0: the outside of a convex vertex
    bool gapOutside = turn > 0, gapInside = turn < 0;
    bool outside = d0 >= 0 && d1 >= 0, inside = d0 <= 0 && d1 <= 0;
    if (dot < gentle || dot > 0.99999f || !((outside && gapOutside) || (inside && gapInside)))
      continue;
    Vec v = p[i];
    m.quad(at(v, n1, d0), c0, at(v, n2, d0), c0, at(v, n2, d1), c1, at(v, n1, d1), c1);
  }
}

void fan(Mesh& m, const std::vector<Vec>& p, SDL_Color c) {
  if (p.size() == 4) {
    m.quad(p[0], c, p[1], c, p[2], c, p[3], c);
    return;
  }
  for (size_t i = 1; i + 1 < p.size(); ++i) m.tri(p[0], c, p[i], c, p[i + 1], c);
}

// Draws a closed contour (already in screen pixels) with the effect flags.
void drawContour(const std::vector<Vec>& p, SDL_Color c, int32_t flags) {
  if (p.size() < 2 || c.a == 0) return;
  Engine& e = engine();
  SDL_Renderer* r = meshRenderer();
  if (!r) return;
  bool fill = (flags & OMEGA_FX_FILL) != 0;
  bool smooth = (flags & OMEGA_FX_SMOOTH) != 0;
  const uint64_t serial = e.drawSerial;
  auto sameAsLastFill = [&] {
    const auto& f = e.lastFill;
    if (f.serial + 1 != serial || f.points.size() != 2 * p.size() || c.a != 255) return false;
    if (f.rgb != ((uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b)) return false;
    for (size_t i = 0; i < p.size(); ++i)
      if (f.points[2 * i] != p[i].x || f.points[2 * i + 1] != p[i].y) return false;
    return true;
  };
  const bool meshed = fill || smooth || e.lineWidth > 1;
  const bool onFill = !fill && smooth && sameAsLastFill();
  // The shape drawn again as it was last time (terrain, still rocks): its mesh is fixed by the
  // points, the colour, the flags, the line width and whether it outlines the last fill.
  static std::vector<unsigned char> key;  // kept from one shape to the next
  bool again = false;
  if (meshed && e.keepShapes) {
    const float head[3] = {float(flags & (OMEGA_FX_FILL | OMEGA_FX_SMOOTH)), e.lineWidth, onFill ? 1.0f : 0.0f};
    key.resize(sizeof head + sizeof c + p.size() * sizeof(Vec));
    std::memcpy(key.data(), head, sizeof head);
    std::memcpy(key.data() + sizeof head, &c, sizeof c);
    std::memcpy(key.data() + sizeof head + sizeof c, p.data(), p.size() * sizeof(Vec));
    again = addKeptShape(r, key.data(), key.size());
    if (again) meshRenderer();  // as drawing the mesh does
  }
  Mesh m;
  if (again) {
    // Drawn already.
  } else if (fill) {
    if (smooth) {
      // The shape itself, then a one-pixel ramp outwards. Adjacent shapes of one colour thus
      // show no seam, and whole-pixel shapes keep whole-pixel vertices, which the software
      // renderer needs (it drops the fractions of vertex positions).
      fan(m, p, c);
      edgeBands(m, p, 0, c, 1, clear(c));
    } else {
      fan(m, p, c);
    }
    m.draw();
    keepShape(key.data(), key.size());
  }
  if (fill) {
    e.lastFill.serial = 0;
    if (c.a == 255) {
      e.lastFill.points.clear();
      for (const Vec& v : p) e.lastFill.points.insert(e.lastFill.points.end(), {v.x, v.y});
      e.lastFill.rgb = (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b;
      e.lastFill.serial = e.drawSerial;
    }
    return;
  }
  if (again) return;
  float h = std::max(e.lineWidth, 0.0f) / 2;
  if (smooth) {
    float o1 = std::max(h - 0.5f, 0.0f), o2 = h + 0.5f;
    // An outline drawn straight after the same shape was filled opaque in its colour: the
    // inner half of the outline lies on that fill and would change nothing (but rounding, which
    // showed as a faint lattice along tiles' edges), so only the outer half is drawn.
    if (onFill) {
      if (o1 > 0) edgeBands(m, p, 0, c, o1, c);
    } else {
      edgeBands(m, p, -o2, clear(c), -o1, c);
      if (o1 > 0) edgeBands(m, p, -o1, c, o1, c);
    }
    edgeBands(m, p, o1, c, o2, clear(c));
    m.draw();
    keepShape(key.data(), key.size());
  } else if (e.lineWidth > 1) {
    edgeBands(m, p, -h, c, h, c);
    m.draw();
    keepShape(key.data(), key.size());
  } else {
    std::vector<SDL_FPoint> pts;
    for (const Vec& v : p) pts.push_back({v.x, v.y});
    pts.push_back({p[0].x, p[0].y});
    flushMesh();
    SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
    core::renderLines(r, pts.data(), static_cast<int>(pts.size()));
  }
}

void drawSegment(Vec a, Vec b, SDL_Color c, int32_t flags) {
  SDL_Renderer* r = meshRenderer();
  if (!r || c.a == 0) return;
  Engine& e = engine();
  bool smooth = (flags & OMEGA_FX_SMOOTH) != 0;
  if (!smooth && e.lineWidth <= 1) {
    flushMesh();
    SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
    core::renderLine(r, a.x, a.y, b.x, b.y);
    return;
  }
  float dx = b.x - a.x, dy = b.y - a.y;
  float len = std::sqrt(dx * dx + dy * dy);
  Vec u = len > 1e-6f ? Vec{dx / len, dy / len} : Vec{1, 0};
  Vec n{-u.y, u.x};
  float h = std::max(e.lineWidth, 0.0f) / 2;
  // Ends reach half a pixel past the points, so joined segments meet without a gap.
  Vec a2{a.x - u.x * 0.5f, a.y - u.y * 0.5f}, b2{b.x + u.x * 0.5f, b.y + u.y * 0.5f};
  auto at = [&](Vec p, float d) { return Vec{p.x + n.x * d, p.y + n.y * d}; };
  Mesh m;
  if (smooth) {
    float o2 = h + 0.5f, o1 = std::max(h - 0.5f, 0.0f);
    m.quad(at(a2, -o2), clear(c), at(b2, -o2), clear(c), at(b2, -o1), c, at(a2, -o1), c);
    if (o1 > 0) m.quad(at(a2, -o1), c, at(b2, -o1), c, at(b2, o1), c, at(a2, o1), c);
    m.quad(at(a2, o1), c, at(b2, o1), c, at(b2, o2), clear(c), at(a2, o2), clear(c));
  } else {
    m.quad(at(a2, -h), c, at(b2, -h), c, at(b2, h), c, at(a2, h), c);
  }
  m.draw();
}

// The cosines and sines of n steps round a circle, as floats; kept for the few step counts up to
// 256 that are drawn (each the same as worked out afresh).
const std::vector<Vec>& unitCircle(int n) {
  static std::vector<std::vector<Vec>> kept(257);
  static std::vector<Vec> other;
  std::vector<Vec>& u = n <= 256 ? kept[size_t(n)] : other;
  if (u.size() != size_t(n)) {
    u.resize(size_t(n));
    for (int i = 0; i < n; ++i) {
      double a = 2.0 * M_PI * i / n;
      u[size_t(i)] = {static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a))};
    }
  }
  return u;
}

std::vector<Vec> ellipseContour(float x, float y, float rx, float ry, int32_t segments) {
  int n = std::clamp<int32_t>(segments, 3, 4096);
  const std::vector<Vec>& u = unitCircle(n);
  std::vector<Vec> p(static_cast<size_t>(n));
  for (size_t i = 0; i < size_t(n); ++i) p[i] = {x + rx * u[i].x, y + ry * u[i].y};
  return p;
}

void drawEllipse(float x, float y, float rx, float ry, uint32_t color, int32_t alpha,
                 int32_t segments, int32_t flags) {
  if (!(rx >= 0) || !(ry >= 0)) return;
  Vec o = cameraOffset();
  drawContour(ellipseContour(x + o.x, y + o.y, rx, ry, segments), colorOf(color, alpha), flags);
}

// The canvas's pixel format when it has no alpha channel (SDL's software renderer in a real
// window takes the window's), else 0.
Uint32 plainCanvasFormat() {
  Engine& e = engine();
  if (!e.host || !e.host->isOpen()) return 0;
  const Uint32 format = e.host->canvasFormat();
  return SDL_ISPIXELFORMAT_ALPHA(format) || SDL_BYTESPERPIXEL(format) != 4 ? 0 : format;
}

SDL_Texture* sdlTexture(Texture& t) {
  SDL_Renderer* r = renderer();
  if (!r || !t.surface) return nullptr;
  if (!t.texture) {
    // An opaque picture on a canvas without alpha is kept in the canvas's format: drawn whole
    // it is then a plain copy, and faded the blend of one alpha for the whole picture, where a
    // picture with alpha goes through the slowest of the software renderer's blends.
    if (const Uint32 format = t.opaque ? plainCanvasFormat() : 0) {
      if (SDL_Surface* s = SDL_ConvertSurfaceFormat(t.surface, format, 0)) {
        t.texture = SDL_CreateTexture(r, format, SDL_TEXTUREACCESS_STATIC, s->w, s->h);
        if (t.texture && SDL_UpdateTexture(t.texture, nullptr, s->pixels, s->pitch) != 0) {
          SDL_DestroyTexture(t.texture);
          t.texture = nullptr;
        }
        SDL_FreeSurface(s);
      }
      t.plain = t.texture != nullptr;
    }
    if (!t.texture) t.texture = SDL_CreateTextureFromSurface(r, t.surface);
    if (!t.texture) return nullptr;
    SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t.texture, t.smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  }
  return t.texture;
}

// True when the sprite, drawn at dst whole and unturned, covers every pixel of the canvas with
// opaque pixels: what lay beneath does not show.
bool coversCanvas(const Texture& t, const SDL_FRect& dst, int32_t alpha, float angle, int flip) {
  Engine& e = engine();
  if (!t.opaque || alpha != 255 || flip != SDL_FLIP_NONE || std::fmod(angle, 360.0f) != 0 ||
      !e.host)
    return false;
  // The software renderer takes whole pixels (cut towards 0) of the place.
  return dst.x <= 0 && dst.y <= 0 &&
         static_cast<double>(static_cast<int>(dst.x)) + static_cast<int>(dst.w) >= e.host->width() &&
         static_cast<double>(static_cast<int>(dst.y)) + static_cast<int>(dst.h) >= e.host->height();
}

// SDL's software renderer draws a smooth picture at another size by stretching the part drawn to
// the size of the place (in whole pixels) into a new picture, then blending that in, each time; a
// plain picture copied unblended inside the canvas is stretched straight into it, which gives
// the same pixels (each one depends only on the part and the size). The stretch depends on
// nothing else, so it is kept: the kept picture copied 1:1 to the same place gives the same
// pixels (a 1:1 copy takes SDL's ordinary blitters, also once the picture was drawn scaled).
// Only where nothing else changes the stretch: upright and not mirrored, no clip rectangle (SDL
// would stretch just the part inside it). A picture reaching beyond the guard band is kept whole
// (SDL's stretch of all of it, which stays the same as the picture moves), or where that is too
// large, as the renderer's stand-in cuts it. Null where that does not hold; else the kept
// picture, and in place where it goes.
SDL_Texture* stretched(Texture& t, SDL_Texture* tex, const SDL_Rect* src, const SDL_FRect& dst,
                       float angle, int flip, SDL_FRect& place) {
  constexpr int64_t kKept = 1 << 22;  // pixels of stretches kept per picture (16 MB)
  Engine& e = engine();
  SDL_Renderer* r = e.host ? e.host->renderer() : nullptr;
  if (!e.keepStretches || !t.smooth || !t.surface || !r || !e.host->software() ||
      flip != SDL_FLIP_NONE ||
      std::fmod(angle, 360.0f) != 0 || SDL_RenderIsClipEnabled(r))
    return nullptr;
  SDL_Rect part{0, 0, t.width, t.height};
  if (src && !SDL_IntersectRect(src, &part, &part)) return nullptr;
  // The part stretched: the picture as it is, or where it is too large to keep whole beyond the
  // guard band, cut as the renderer's stand-in cuts it.
  const core::ClipBox visible = core::visibleBox(r), guard = visible.grown(core::kClipGuard);
  if (!(dst.w > 0) || !(dst.h > 0) || double(dst.x) + dst.w <= visible.x0 || dst.x >= visible.x1 ||
      double(dst.y) + dst.h <= visible.y0 || dst.y >= visible.y1)
    return nullptr;
  place = dst;
  if ((!guard.contains(dst.x, dst.y) || !guard.contains(double(dst.x) + dst.w, double(dst.y) + dst.h)) &&
      !(std::trunc(double(dst.w)) * std::trunc(double(dst.h)) <= double(kKept))) {
    if (dst.w / part.w > core::kClipGuard || dst.h / part.h > core::kClipGuard) return nullptr;
    SDL_Rect cut;
    if (!core::cutUpright(guard, part, dst, SDL_FLIP_NONE, cut, place)) return nullptr;
    part = cut;
  }
  const int w = int(place.w), h = int(place.h);
  if ((w == part.w && h == part.h) || w <= 0 || h <= 0 || int64_t(w) * h > kKept) return nullptr;
  for (size_t i = 0; i < t.stretches.size(); ++i) {
    const Texture::Stretch k = t.stretches[i];
    if (k.w == w && k.h == h && SDL_RectEquals(&k.src, &part)) {
      // The latest used go last: what is dropped first is what was drawn longest ago.
      t.stretches.erase(t.stretches.begin() + std::ptrdiff_t(i));
      t.stretches.push_back(k);
      return k.texture;
    }
  }
  // The stretch SDL makes: from the texture's own pixels, in its format.
  Uint32 format = 0;
  if (SDL_QueryTexture(tex, &format, nullptr, nullptr, nullptr) != 0 || SDL_BYTESPERPIXEL(format) != 4)
    return nullptr;
  SDL_Surface* from = t.surface->format->format == format ? t.surface
                                                          : SDL_ConvertSurfaceFormat(t.surface, format, 0);
  SDL_Surface* to = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format);
  SDL_Texture* made = nullptr;
  if (from && to && SDL_SoftStretchLinear(from, &part, to, nullptr) == 0) {
    made = SDL_CreateTexture(r, format, SDL_TEXTUREACCESS_STATIC, w, h);
    if (made && SDL_UpdateTexture(made, nullptr, to->pixels, to->pitch) != 0) {
      SDL_DestroyTexture(made);
      made = nullptr;
    }
  }
  if (from && from != t.surface) SDL_FreeSurface(from);
  if (to) SDL_FreeSurface(to);
  if (!made) return nullptr;
  int64_t kept = int64_t(w) * h;
  for (const Texture::Stretch& k : t.stretches) kept += int64_t(k.w) * k.h;
  while (kept > kKept && !t.stretches.empty()) {  // the longest unused go first
    kept -= int64_t(t.stretches.front().w) * t.stretches.front().h;
    SDL_DestroyTexture(t.stretches.front().texture);
    t.stretches.erase(t.stretches.begin());
  }
  t.stretches.push_back({part, w, h, made});
  return made;
}

// Draws the part src of texture t into the rectangle (x, y, w, h), turned about its centre.
void drawSprite(int32_t handle, float x, float y, float w, float h, const SDL_Rect* src,
                int32_t alpha, float angle) {
  Texture* t = texture(handle);
  Engine& e = engine();
  if (!t || !e.host || !e.host->renderer()) return;
  alpha = std::clamp<int32_t>(alpha, 0, 255);
  if (alpha == 0 || w == 0 || h == 0 || !std::isfinite(w) || !std::isfinite(h)) return;
  Vec o = cameraOffset();
  int flip = SDL_FLIP_NONE;
  if (w < 0) {
    x += w;
    w = -w;
    flip |= SDL_FLIP_HORIZONTAL;
  }
  if (h < 0) {
    y += h;
    h = -h;
    flip |= SDL_FLIP_VERTICAL;
  }
  SDL_FRect dst{x + o.x, y + o.y, w, h};
  if (!std::isfinite(dst.x) || !std::isfinite(dst.y) || !std::isfinite(angle)) return;
  // A frame that begins with an opaque picture over the whole canvas need not be cleared.
  if (e.clearPending && src == nullptr && coversCanvas(*t, dst, alpha, angle, flip))
    e.clearPending = false;
  SDL_Texture* tex = sdlTexture(*t);
  if (!tex) return;
  SDL_SetTextureAlphaMod(tex, static_cast<Uint8>(alpha));
  SDL_SetTextureColorMod(tex, 255, 255, 255);
  // Upright and opaque, a plain picture is a plain copy; turned, SDL gives it an alpha channel
  // for the corners and blends it.
  if (t->plain)
    SDL_SetTextureBlendMode(tex, alpha == 255 && flip == SDL_FLIP_NONE && std::fmod(angle, 360.0f) == 0
                                     ? SDL_BLENDMODE_NONE
                                     : SDL_BLENDMODE_BLEND);
  SDL_FRect place;
  if (SDL_Texture* st = stretched(*t, tex, src, dst, angle, flip, place)) {
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(tex, &mode);
    SDL_SetTextureBlendMode(st, mode);
    SDL_SetTextureAlphaMod(st, static_cast<Uint8>(alpha));
    core::renderCopy(renderer(), st, nullptr,
                     SDL_FRect{place.x, place.y, float(int(place.w)), float(int(place.h))});
    return;
  }
  core::renderCopy(renderer(), tex, src, dst, angle, nullptr, static_cast<SDL_RendererFlip>(flip),
                   true);
}

}  // namespace

SDL_Renderer* renderer() {
  flushMesh();
  return meshRenderer();
}

SDL_Renderer* meshRenderer() {
  Engine& e = engine();
  ++e.drawSerial;
  SDL_Renderer* r = e.host ? e.host->renderer() : nullptr;
  if (r && e.clearPending) {
    e.clearPending = false;
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    core::renderClear(r);
  }
  return r;
}

Texture* texture(int32_t handle) {
  auto& ts = engine().textures;
  if (handle <= 0 || static_cast<size_t>(handle) > ts.size()) return nullptr;
  return ts[static_cast<size_t>(handle - 1)].get();
}

int32_t addTexture(SDL_Surface* argb, bool smooth) {
  auto t = std::make_unique<Texture>();
  t->surface = argb;
  t->width = argb->w;
  t->height = argb->h;
  t->smooth = smooth;
  t->opaque = true;
  SDL_LockSurface(argb);
  for (int y = 0; y < argb->h && t->opaque; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) +
                                                        static_cast<size_t>(y) * argb->pitch);
    for (int x = 0; x < argb->w; ++x)
      if ((row[x] >> 24) != 0xFF) {
        t->opaque = false;
        break;
      }
  }
  SDL_UnlockSurface(argb);
  auto& ts = engine().textures;
  ts.push_back(std::move(t));
  return static_cast<int32_t>(ts.size());
}

void releaseTextures() {
  for (auto& t : engine().textures)
    if (t && t->texture) {
      t->dropStretches();
      SDL_DestroyTexture(t->texture);
      t->texture = nullptr;
      t->plain = false;
    }
}

void beginFrameDrawing() {
  newMeshFrame();
  SDL_Renderer* r = renderer();
  if (!r) return;
  SDL_RenderSetClipRect(r, nullptr);
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
  engine().clearPending = true;
}

void endFrameDrawing() { renderer(); }

// Transparent pixels take the colour of an opaque neighbour (alpha stays 0), so that a picture
// scaled with linear filtering does not show a dark (or key-coloured) fringe round its shapes.
void bleedIntoTransparent(SDL_Surface* s) {
  if (!s || s->w <= 0 || s->h <= 0) return;
  SDL_LockSurface(s);
  const int w = s->w, h = s->h, pitch = s->pitch / 4;
  auto* px = static_cast<uint32_t*>(s->pixels);
  std::vector<uint32_t> src(px, px + static_cast<size_t>(pitch) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint32_t& p = px[y * pitch + x];
      if (p >> 24) continue;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          int nx = x + dx, ny = y + dy;
          if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
          uint32_t q = src[static_cast<size_t>(ny * pitch + nx)];
          if (q >> 24) {
            p = q & 0xFFFFFFu;
            dy = dx = 2;  // done
          }
        }
    }
  SDL_UnlockSurface(s);
}

namespace {

// True when JPEG data ends before its end-of-image marker. The JPEG reader fills what is missing
// with grey and reports nothing, so a cut file would show half a picture without a word. The
// walk goes from segment to segment by their lengths and through each scan's entropy-coded data
// (where 0xFF is followed by 0x00 or a restart marker) to the marker after it.
bool jpegEndsEarly(const uint8_t* d, size_t n) {
  size_t i = 2;  // after the start-of-image marker
  while (i + 2 <= n) {
    if (d[i] != 0xFF) return false;  // not a marker where one belongs: the decoder judges it
    const uint8_t marker = d[i + 1];
    if (marker == 0xFF) {  // fill byte
      ++i;
      continue;
    }
    if (marker == 0xD9) return false;  // end of image
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      i += 2;
      continue;
    }
    if (i + 4 > n) return true;
    const size_t len = static_cast<size_t>(d[i + 2]) << 8 | d[i + 3];
    if (i + 2 + len > n) return true;
    i += 2 + len;
    if (marker != 0xDA) continue;
    while (i + 1 < n &&
           !(d[i] == 0xFF && d[i + 1] != 0x00 && !(d[i + 1] >= 0xD0 && d[i + 1] <= 0xD7)))
      ++i;
    if (i + 1 >= n) return true;
  }
  return true;
}

}  // namespace

SDL_Surface* loadPicture(const std::string& windowsName, std::string* error) {
  auto path = core::mapWindowsPath(windowsName, true);
  auto bytes = core::readFile(path);
  if (!bytes) {
    if (error) *error = "cannot be read";
    return nullptr;
  }
  return loadPictureFromMemory(bytes->data(), static_cast<int32_t>(bytes->size()), error);
}

SDL_Surface* loadPictureFromMemory(const void* data, int32_t size, std::string* error) {
  if (!data || size <= 0) {
    if (error) *error = "no data";
    return nullptr;
  }
  const auto* bytes = static_cast<const uint8_t*>(data);
  if (size >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF &&
      jpegEndsEarly(bytes, static_cast<size_t>(size))) {
    if (error) *error = "damaged JPG (the file ends before the picture does: cut short?)";
    return nullptr;
  }
  SDL_Surface* s = core::decodePicture(data, static_cast<size_t>(size), error);
  if (s) SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
  return s;
}

}  // namespace omega

using namespace omega;

namespace {

int32_t makeTexture(SDL_Surface* s, const std::string& name, const std::string& error,
                    uint32_t colorKey, int32_t flags) {
  if (!s) {
    std::fprintf(stderr, "OMEGA Engine: texture %s: %s\n", name.c_str(), error.c_str());
    return 0;
  }
  if (colorKey <= OMEGA_MAX_COLORKEY) {
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
      for (int x = 0; x < s->w; ++x)
        if ((row[x] & 0xFFFFFFu) == colorKey) row[x] = 0;
    }
    SDL_UnlockSurface(s);
  }
  if (flags & OMEGA_TEX_SMOOTH) bleedIntoTransparent(s);
  return addTexture(s, (flags & OMEGA_TEX_SMOOTH) != 0);
}

}  // namespace

extern "C" {

int32_t Tex_LoadFromFile(const char* fileName, uint32_t colorKey, int32_t flags) {
  std::string name = fileName ? fileName : "";
  std::string error;
  SDL_Surface* s = loadPicture(name, &error);
  return makeTexture(s, name, error, colorKey, flags);
}

int32_t Tex_LoadFromMemory(const void* data, int32_t size, uint32_t colorKey, int32_t flags) {
  std::string error;
  SDL_Surface* s = loadPictureFromMemory(data, size, &error);
  return makeTexture(s, "(memory)", error, colorKey, flags);
}

void Tex_Free(int32_t* handle) {
  if (!handle) return;
  if (Texture* t = texture(*handle)) {
    t->dropStretches();
    if (t->texture) SDL_DestroyTexture(t->texture);
    if (t->surface) SDL_FreeSurface(t->surface);
    engine().textures[static_cast<size_t>(*handle - 1)].reset();
  }
  *handle = 0;
}

void Tex_FreeAll() {
  auto& ts = engine().textures;
  for (size_t i = 0; i < ts.size(); ++i) {
    int32_t h = static_cast<int32_t>(i + 1);
    Tex_Free(&h);
  }
}

void Tex_SetFramesSize(int32_t handle, int32_t frameWidth, int32_t frameHeight) {
  if (Texture* t = texture(handle)) {
    bool ok = frameWidth > 0 && frameHeight > 0;
    t->frameWidth = ok ? frameWidth : 0;
    t->frameHeight = ok ? frameHeight : 0;
  }
}

OE_Camera2D* Cam2D_Create() {
  auto c = std::make_unique<OE_Camera2D>();
  *c = OE_Camera2D{0, 0, 1, {0, 0, 0}};
  auto& cs = engine().cameras;
  cs.push_back(std::move(c));
  return cs.back().get();
}

void Cam2D_Free(OE_Camera2D* camera) {
  Engine& e = engine();
  if (e.camera == camera) e.camera = nullptr;
  auto& cs = e.cameras;
  cs.erase(std::remove_if(cs.begin(), cs.end(), [&](const auto& c) { return c.get() == camera; }),
           cs.end());
}

void Cam2D_FreeAll() {
  engine().camera = nullptr;
  engine().cameras.clear();
}

// Null (or a record the engine did not make) turns the camera off for good.
void Cam2D_Set(OE_Camera2D* camera) {
  Engine& e = engine();
  e.camera = nullptr;
  for (auto& c : e.cameras)
    if (c.get() == camera) e.camera = camera;
}

void Pr2D_PixelSize(float size) { engine().pixelSize = std::clamp(size, 0.0f, 1024.0f); }
void Pr2D_LineWidth(float width) { engine().lineWidth = std::clamp(width, 0.0f, 1024.0f); }

void Pr2D_Pixel(float x, float y, uint32_t color, int32_t alpha, int32_t) {
  Vec o = cameraOffset();
  float s = engine().pixelSize;
  drawContour({{x + o.x, y + o.y}, {x + o.x + s, y + o.y}, {x + o.x + s, y + o.y + s},
               {x + o.x, y + o.y + s}},
              colorOf(color, alpha), OMEGA_FX_FILL);
}

void Pr2D_Line(float x1, float y1, float x2, float y2, uint32_t color, int32_t alpha,
               int32_t flags) {
  Vec o = cameraOffset();
  drawSegment({x1 + o.x, y1 + o.y}, {x2 + o.x, y2 + o.y}, colorOf(color, alpha), flags);
}

void Pr2D_TLine(const OE_Line* line, uint32_t color, int32_t alpha, int32_t flags) {
  if (line) Pr2D_Line(line->X1, line->Y1, line->X2, line->Y2, color, alpha, flags);
}

// Outlines run along the rectangle's pixels: a plain 1-pixel outline of (0, 0, 4, 4) covers
// pixels 0 to 3.
void Pr2D_Rect(float x, float y, float width, float height, uint32_t color, int32_t alpha,
               int32_t flags) {
  Vec o = cameraOffset();
  x += o.x;
  y += o.y;
  SDL_Color c = colorOf(color, alpha);
  if (!(flags & OMEGA_FX_FILL) && !(flags & OMEGA_FX_SMOOTH) && engine().lineWidth <= 1) {
    SDL_Renderer* r = renderer();
    if (!r || c.a == 0 || width == 0 || height == 0) return;
    // A negative size spans the other way from (x, y), as the filled forms do.
    SDL_FRect rect{width < 0 ? x + width : x, height < 0 ? y + height : y, std::fabs(width),
                   std::fabs(height)};
    SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
    core::renderRect(r, rect);
    return;
  }
  if (width == 0 || height == 0) return;
  drawContour({{x, y}, {x + width, y}, {x + width, y + height}, {x, y + height}}, c, flags);
}

void Pr2D_TRect(const OE_Rect* rect, uint32_t color, int32_t alpha, int32_t flags) {
  if (rect) Pr2D_Rect(rect->X, rect->Y, rect->Width, rect->Height, color, alpha, flags);
}

void Pr2D_Triangle(float x1, float y1, float x2, float y2, float x3, float y3, uint32_t color,
                   int32_t alpha, int32_t flags) {
  Vec o = cameraOffset();
  drawContour({{x1 + o.x, y1 + o.y}, {x2 + o.x, y2 + o.y}, {x3 + o.x, y3 + o.y}},
              colorOf(color, alpha), flags);
}

void Pr2D_TTriangle(const OE_Point* p, uint32_t color, int32_t alpha, int32_t flags) {
  if (p) Pr2D_Triangle(p[0].X, p[0].Y, p[1].X, p[1].Y, p[2].X, p[2].Y, color, alpha, flags);
}

void Pr2D_Circle(float x, float y, float radius, uint32_t color, int32_t alpha, int32_t segments,
                 int32_t flags) {
  drawEllipse(x, y, radius, radius, color, alpha, segments, flags);
}

void Pr2D_TCircle(const OE_Circle* circle, uint32_t color, int32_t alpha, int32_t segments,
                  int32_t flags) {
  if (circle) Pr2D_Circle(circle->X, circle->Y, circle->Radius, color, alpha, segments, flags);
}

void Pr2D_Ellipse(float x, float y, float radiusX, float radiusY, uint32_t color, int32_t alpha,
                  int32_t segments, int32_t flags) {
  drawEllipse(x, y, radiusX, radiusY, color, alpha, segments, flags);
}

// Filled polygons are drawn as a fan from the first point: convex (or star-shaped about the
// first point) polygons fill correctly.
void Pr2D_Polygon(const OE_PolyLine* polygon, uint32_t color, int32_t alpha, int32_t flags) {
  if (!polygon || !polygon->Points || polygon->Count < 2 || polygon->Count > 1000000) return;
  Vec o = cameraOffset();
  std::vector<Vec> p;
  for (int32_t i = 0; i < polygon->Count; ++i)
    p.push_back({polygon->Points[i].X + o.x, polygon->Points[i].Y + o.y});
  drawContour(p, colorOf(color, alpha), flags);
}

// A filled polygon with a colour and alpha per point (a fan from the first point); without the
// fill flag its outline in the first point's colour.
void Pr2D_PolygonCA(const OE_PolyLine* polygon, const uint32_t* colors, const int32_t* alphas,
                    int32_t flags) {
  if (!polygon || !polygon->Points || !colors || !alphas || polygon->Count < 3 ||
      polygon->Count > 1000000)
    return;
  if (!(flags & OMEGA_FX_FILL)) {
    Pr2D_Polygon(polygon, colors[0], alphas[0], flags);
    return;
  }
  Vec o = cameraOffset();
  Mesh m;
  auto pt = [&](int32_t i) { return Vec{polygon->Points[i].X + o.x, polygon->Points[i].Y + o.y}; };
  for (int32_t i = 1; i + 1 < polygon->Count; ++i)
    m.tri(pt(0), colorOf(colors[0], alphas[0]), pt(i), colorOf(colors[i], alphas[i]), pt(i + 1),
          colorOf(colors[i + 1], alphas[i + 1]));
  m.draw();
}

void SSprite_Draw(int32_t texture, float x, float y, float width, float height, int32_t alpha,
                  float angle, int32_t) {
  drawSprite(texture, x, y, width, height, nullptr, alpha, angle);
}

// Frames are counted from 1; a number outside 1..count is taken round the frames.
void ASprite_Draw(int32_t handle, float x, float y, float width, float height, int32_t frame,
                  int32_t alpha, float angle, int32_t) {
  Texture* t = texture(handle);
  if (!t) return;
  if (t->frameWidth <= 0) {
    drawSprite(handle, x, y, width, height, nullptr, alpha, angle);
    return;
  }
  int cols = std::max(1, t->width / t->frameWidth);
  int rows = std::max(1, t->height / t->frameHeight);
  int count = cols * rows;
  int k = ((frame - 1) % count + count) % count;
  SDL_Rect src{(k % cols) * t->frameWidth, (k / cols) * t->frameHeight, t->frameWidth,
               t->frameHeight};
  drawSprite(handle, x, y, width, height, &src, alpha, angle);
}

// The cut is taken from the picture: where it reaches past the picture's edge there is nothing to
// draw, so the place shrinks with it (the picture is cut, not stretched). A bar whose cut is far
// wider than its picture thus shows the whole picture at its own scale.
void CSprite_Draw(int32_t handle, float x, float y, float width, float height, const OE_Rect* cut,
                  int32_t alpha, float angle, int32_t) {
  Texture* t = texture(handle);
  if (!cut || !t) return;
  if (!(cut->Width >= 0.5f) || !(cut->Height >= 0.5f) || !std::isfinite(cut->X) ||
      !std::isfinite(cut->Y) || !std::isfinite(cut->Width) || !std::isfinite(cut->Height))
    return;
  // Whole texture pixels, in double: a cut may be far larger than any int.
  const double cx = std::round(double(cut->X)), cy = std::round(double(cut->Y));
  const double cw = std::round(double(cut->Width)), ch = std::round(double(cut->Height));
  const double sx0 = std::max(cx, 0.0), sy0 = std::max(cy, 0.0);
  const double sx1 = std::min(cx + cw, double(t->width)), sy1 = std::min(cy + ch, double(t->height));
  if (!(sx1 > sx0) || !(sy1 > sy0)) return;
  const double kx = width / cw, ky = height / ch;  // place per texture pixel (negative: mirrored)
  SDL_Rect src{static_cast<int>(sx0), static_cast<int>(sy0), static_cast<int>(sx1 - sx0),
               static_cast<int>(sy1 - sy0)};
  drawSprite(handle, static_cast<float>(x + (sx0 - cx) * kx), static_cast<float>(y + (sy0 - cy) * ky),
             static_cast<float>((sx1 - sx0) * kx), static_cast<float>((sy1 - sy0) * ky), &src, alpha,
             angle);
}

void Scissor_Begin(int32_t x, int32_t y, int32_t width, int32_t height) {
  if (SDL_Renderer* r = renderer()) {
    SDL_Rect rect{x, y, std::max(0, width), std::max(0, height)};
    SDL_RenderSetClipRect(r, &rect);
  }
}

void Scissor_End() {
  if (SDL_Renderer* r = renderer()) SDL_RenderSetClipRect(r, nullptr);
}

void U_SnapShot(const char* fileName) {
  Engine& e = engine();
  if (!e.host || !fileName) return;
  flushMesh();
  if (!e.host->saveScreenshot(core::mapWindowsPath(fileName, true).string()))
    std::fprintf(stderr, "OMEGA Engine: cannot save %s\n", fileName);
}

}  // extern "C"
