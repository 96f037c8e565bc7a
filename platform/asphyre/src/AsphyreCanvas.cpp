// Canvas on SDL_Renderer: circles are triangle rings whose outer vertices fade to transparent
// (smooth edges without multisampling); images go through SDL_RenderCopyExF. For SDL's software
// renderer, rings, small scaled copies and (on a canvas without alpha) tinted pictures take
// shortcuts that keep SDL's pixels (see ringThroughScratch, TAsphyreImage::ScaledTexture).
#include "asphyre/AsphyreCanvas.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "asphyre/AsphyreDevice.h"
#include "asphyre/AsphyreImages.h"
#include "core/clip.h"

namespace asphyre {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Enough segments that a chord strays at most a tenth of a pixel from the true circle
// (sagitta L^2 / 8r with L = 2 pi r / n).
int segmentsFor(double radius) {
  int n = static_cast<int>(std::ceil(2 * kPi * std::sqrt(std::max(radius, 0.0) / 0.8)));
  return std::clamp(n, 12, 512);
}

// A white disc of the radius with a one-pixel soft edge, centred in a (2r + 3)-pixel square.
SDL_Surface* discSurface(int radius) {
  int size = 2 * radius + 3;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  double c = size / 2.0;
  for (int y = 0; y < size; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < size; ++x) {
      double d = std::hypot(x + 0.5 - c, y + 0.5 - c);
      double a = std::clamp(radius + 0.5 - d, 0.0, 1.0);
      row[x] = (static_cast<uint32_t>(std::lround(a * 255)) << 24) | 0x00FFFFFFu;
    }
  }
  return s;
}

}  // namespace

RenderTarget TAsphyreCanvas::Target() const {
  if (override_.renderer) return override_;
  if (Publisher) return Publisher->Target();
  return RenderTarget{};
}

bool TAsphyreCanvas::begin(RenderTarget& t, uint32_t effect) {
  t = Target();
  if (!t.renderer) return false;
  (void)effect;
  SDL_SetRenderDrawBlendMode(t.renderer, SDL_BLENDMODE_BLEND);
  return true;
}

// Concentric rings of vertices (radii ascending), each ring with its own alpha; the bands
// between neighbouring rings are filled. Segments wholly outside the viewport are skipped.
void TAsphyreCanvas::ring(const RenderTarget& t, double x, double y, const double* radii,
                          const Uint8* alphas, int rings, SDL_Color color) {
  double outer = radii[rings - 1];
  SDL_Rect vp;
  SDL_RenderGetViewport(t.renderer, &vp);
  if (x + outer < 0 || y + outer < 0 || x - outer > vp.w || y - outer > vp.h) return;
  RingKey key{x, y, {}, {}, rings, color, vp.w, vp.h};
  for (int k = 0; k < rings && k < 4; ++k) {
    key.radii[size_t(k)] = radii[k];
    key.alphas[size_t(k)] = alphas[k];
  }
  if (t.software && rings <= 4 && drawKeptRing(t, key)) return;
  int n = segmentsFor(outer);
  vertices_.clear();
  indices_.clear();
  // The corners' directions, each worked out once (a segment's end is the next one's start).
  const double step = 2 * kPi / n;
  cos_.resize(size_t(n) + 1);
  sin_.resize(size_t(n) + 1);
  for (int s = 0; s <= n; ++s) {
    cos_[size_t(s)] = std::cos(s * step);
    sin_[size_t(s)] = std::sin(s * step);
  }
  auto vert = [&](double r, int s, Uint8 alpha) {
    SDL_Vertex v;
    v.position = SDL_FPoint{static_cast<float>(x + cos_[size_t(s)] * r),
                            static_cast<float>(y + sin_[size_t(s)] * r)};
    v.color = SDL_Color{color.r, color.g, color.b, static_cast<Uint8>(color.a * alpha / 255)};
    v.tex_coord = SDL_FPoint{0, 0};
    vertices_.push_back(v);
  };
  for (int s = 0; s < n; ++s) {
    const double c0 = cos_[size_t(s)], s0 = sin_[size_t(s)];
    const double c1 = cos_[size_t(s) + 1], s1 = sin_[size_t(s) + 1];
    // Cull the segment by the box of its outer corners and the chord's bulge.
    double cx0 = x + c0 * outer, cy0 = y + s0 * outer;
    double cx1 = x + c1 * outer, cy1 = y + s1 * outer;
    double ix0 = x + c0 * radii[0], iy0 = y + s0 * radii[0];
    double ix1 = x + c1 * radii[0], iy1 = y + s1 * radii[0];
    double minx = std::min({cx0, cx1, ix0, ix1}) - 2, maxx = std::max({cx0, cx1, ix0, ix1}) + 2;
    double miny = std::min({cy0, cy1, iy0, iy1}) - 2, maxy = std::max({cy0, cy1, iy0, iy1}) + 2;
    if (maxx < 0 || maxy < 0 || minx > vp.w || miny > vp.h) continue;
    int base = static_cast<int>(vertices_.size());
    for (int k = 0; k < rings; ++k) {
      vert(radii[k], s, alphas[k]);
      vert(radii[k], s + 1, alphas[k]);
    }
    for (int k = 0; k + 1 < rings; ++k) {
      int i0 = base + 2 * k, i1 = i0 + 1, o0 = i0 + 2, o1 = i0 + 3;
      if (radii[k + 1] <= 0) continue;
      // No zero-area triangles: the software renderer mishandles them next to real ones.
      if (radii[k] <= 0)
        indices_.insert(indices_.end(), {i0, o0, o1});
      else
        indices_.insert(indices_.end(), {i0, o0, o1, i0, o1, i1});
    }
  }
  if (indices_.empty()) return;
  if (t.software && ringThroughScratch(t, vp)) {
    if (rings <= 4) keepRing(t, key);
    return;
  }
  core::renderGeometry(t.renderer, nullptr, vertices_.data(), static_cast<int>(vertices_.size()),
                       indices_.data(), static_cast<int>(indices_.size()));
}

// SDL's software renderer blends each triangle of varying colour through a picture of its own
// (made, blended and freed per triangle): for a ring of hundreds of thin triangles that is most
// of its cost. Here SDL rasterises the same triangles, unblended, into one scratch picture
// that is then blended once. The pixels are SDL's own: it snaps each corner to whole pixels
// (truncating), and the scratch is placed at whole pixels below every corner, so the snapped
// triangles are the same ones moved; triangles that share edges cover each pixel once (the
// top-left rule), so writing them unblended and blending the picture blends each pixel as
// SDL would. Rings this does not hold for (a corner left of or above the canvas, where
// truncation rounds the other way; a triangle folded over by the snapping; too large) are
// drawn as before.
bool TAsphyreCanvas::ringThroughScratch(const RenderTarget& t, const SDL_Rect& vp) {
  int x0 = INT32_MAX, y0 = INT32_MAX, x1 = INT32_MIN, y1 = INT32_MIN;
  for (const SDL_Vertex& v : vertices_) {
    if (!(v.position.x >= 0 && v.position.y >= 0 && v.position.x < vp.w + core::kClipGuard &&
          v.position.y < vp.h + core::kClipGuard))
      return false;
    const int x = static_cast<int>(v.position.x), y = static_cast<int>(v.position.y);
    x0 = std::min(x0, x);
    y0 = std::min(y0, y);
    x1 = std::max(x1, x);
    y1 = std::max(y1, y);
  }
  const int w = x1 - x0 + 1, h = y1 - y0 + 1;
  if (w > kScratchSide || h > kScratchSide) return false;
  int winding = 0;
  for (size_t k = 0; k + 2 < indices_.size(); k += 3) {
    const SDL_FPoint& a = vertices_[size_t(indices_[k])].position;
    const SDL_FPoint& b = vertices_[size_t(indices_[k + 1])].position;
    const SDL_FPoint& c = vertices_[size_t(indices_[k + 2])].position;
    const long ax = long(a.x), ay = long(a.y);
    const long cross = (long(b.x) - ax) * (long(c.y) - ay) - (long(b.y) - ay) * (long(c.x) - ax);
    const int sign = cross > 0 ? 1 : cross < 0 ? -1 : 0;
    if (sign && winding && sign != winding) return false;
    if (sign) winding = sign;
  }

  if (scratchGeneration_ != t.generation) {
    if (rendererAlive(scratchGeneration_) && scratchTexture_) SDL_DestroyTexture(scratchTexture_);
    scratchTexture_ = nullptr;
    scratchGeneration_ = t.generation;
  }
  if (!scratch_) {
    scratch_ = SDL_CreateRGBSurfaceWithFormat(0, kScratchSide, kScratchSide, 32,
                                              SDL_PIXELFORMAT_ARGB8888);
    scratchRenderer_ = scratch_ ? SDL_CreateSoftwareRenderer(scratch_) : nullptr;
    if (!scratchRenderer_) return false;
    SDL_SetRenderDrawBlendMode(scratchRenderer_, SDL_BLENDMODE_NONE);
  }
  if (!scratchTexture_) {
    scratchTexture_ = SDL_CreateTexture(t.renderer, SDL_PIXELFORMAT_ARGB8888,
                                        SDL_TEXTUREACCESS_STREAMING, kScratchSide, kScratchSide);
    if (!scratchTexture_) return false;
    SDL_SetTextureBlendMode(scratchTexture_, SDL_BLENDMODE_BLEND);
  }
  if (!scratchRenderer_) return false;
  // Whole pixels moved: exact in float for corners at or right of x0.
  const float fx = static_cast<float>(x0), fy = static_cast<float>(y0);
  shifted_ = vertices_;
  for (SDL_Vertex& v : shifted_) {
    v.position.x -= fx;
    v.position.y -= fy;
  }
  const SDL_Rect box{0, 0, w, h};
  SDL_SetRenderDrawColor(scratchRenderer_, 0, 0, 0, 0);
  SDL_RenderFillRect(scratchRenderer_, &box);
  SDL_RenderGeometry(scratchRenderer_, nullptr, shifted_.data(), static_cast<int>(shifted_.size()),
                     indices_.data(), static_cast<int>(indices_.size()));
  SDL_RenderFlush(scratchRenderer_);
  if (SDL_UpdateTexture(scratchTexture_, &box, scratch_->pixels, scratch_->pitch) != 0) return false;
  SDL_SetTextureColorMod(scratchTexture_, 255, 255, 255);
  SDL_SetTextureAlphaMod(scratchTexture_, 255);
  const SDL_Rect to{x0, y0, w, h};
  scratchPlace_ = to;
  SDL_RenderCopy(t.renderer, scratchTexture_, &box, &to);
  return true;
}

// A ring drawn again exactly as before (the radar's rim, a still marker) is blended from the
// picture the scratch gave it the last time.
bool TAsphyreCanvas::drawKeptRing(const RenderTarget& t, const RingKey& key) {
  if (keptGeneration_ != t.generation) {
    if (rendererAlive(keptGeneration_))
      for (const KeptRing& k : kept_) SDL_DestroyTexture(k.texture);
    kept_.clear();
    seen_.clear();
    keptGeneration_ = t.generation;
  }
  for (KeptRing& k : kept_)
    if (k.key == key) {
      k.lastUse = ++uses_;
      const SDL_Rect box{0, 0, k.place.w, k.place.h};
      SDL_RenderCopy(t.renderer, k.texture, &box, &k.place);
      return true;
    }
  return false;
}

// Called with the ring just drawn through the scratch: a ring seen before is kept from then on.
void TAsphyreCanvas::keepRing(const RenderTarget& t, const RingKey& key) {
  auto seen = std::find(seen_.begin(), seen_.end(), key);
  if (seen == seen_.end()) {
    if (seen_.size() >= kSeenRings) seen_.erase(seen_.begin());
    seen_.push_back(key);
    return;
  }
  seen_.erase(seen);
  const SDL_Rect& place = scratchPlace_;
  SDL_Texture* tex = SDL_CreateTexture(t.renderer, SDL_PIXELFORMAT_ARGB8888,
                                       SDL_TEXTUREACCESS_STATIC, place.w, place.h);
  if (!tex) return;
  if (SDL_UpdateTexture(tex, nullptr, scratch_->pixels, scratch_->pitch) != 0) {
    SDL_DestroyTexture(tex);
    return;
  }
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  if (kept_.size() >= kKeptRings) {
    auto oldest = std::min_element(kept_.begin(), kept_.end(), [](const KeptRing& a, const KeptRing& b) {
      return a.lastUse < b.lastUse;
    });
    SDL_DestroyTexture(oldest->texture);
    kept_.erase(oldest);
  }
  kept_.push_back({key, tex, place, ++uses_});
}

void TAsphyreCanvas::Circle(double x, double y, double radius, TColor color, uint32_t effect) {
  RenderTarget t;
  if (!(radius > 0) || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(radius) ||
      !begin(t, effect))
    return;
  // A pixel of full colour with three quarters of a pixel of fade each side.
  double inner = std::max(0.0, radius - 1.25);
  double radii[4] = {inner, std::max(inner, radius - 0.5), radius + 0.5, radius + 1.25};
  const Uint8 alphas[4] = {0, 255, 255, 0};
  ring(t, x, y, radii, alphas, 4, toSdlColor(color, effect == fxOpaque));
}

void TAsphyreCanvas::FillCircle(int x, int y, int radius, TColor color, uint32_t effect) {
  RenderTarget t;
  if (radius <= 0 || radius > kMaxDiscRadius || !begin(t, effect)) return;
  // Discs are drawn from one cached picture per radius: a blit is far cheaper than filling
  // triangles in the software renderer.
  if (discGeneration_ != t.generation) {
    if (rendererAlive(discGeneration_))
      for (auto& [r, tex] : discs_) SDL_DestroyTexture(tex);
    discs_.clear();
    tintedDiscs_ = 0;
    discGeneration_ = t.generation;
  }
  SDL_Color c = toSdlColor(color, effect == fxOpaque);
  // A white disc tinted by modulation; on a canvas without alpha a disc in its colour (see tint).
  const bool white = c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255;
  const uint32_t argb = uint32_t(c.a) << 24 | uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b;
  uint64_t key = static_cast<uint64_t>(radius);
  auto found = discs_.find(key | 1ull << 31 | uint64_t(argb) << 32);
  if (found != discs_.end()) {
    key = found->first;
  } else if (t.plainFormat && !white && radius <= kMaxTintedDiscRadius &&
             tintedDiscs_ < kMaxTintedDiscs) {
    key |= 1ull << 31 | uint64_t(argb) << 32;
  }
  SDL_Texture*& tex = discs_[key];
  if (!tex) {
    SDL_Surface* s = discSurface(radius);
    if (s && key != static_cast<uint64_t>(radius)) {
      SDL_Surface* tinted = tintedSurface(s, c);
      SDL_FreeSurface(s);
      s = tinted;
      ++tintedDiscs_;
    }
    if (s) {
      tex = SDL_CreateTextureFromSurface(t.renderer, s);
      SDL_FreeSurface(s);
    }
    if (!tex) {
      discs_.erase(key);
      return;
    }
  }
  if (key != static_cast<uint64_t>(radius)) c = SDL_Color{255, 255, 255, 255};
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(tex, c.a);
  int size = 2 * radius + 3;
  // The disc's centre is the middle of the square; the circle's centre is the pixel corner
  // (x, y), as for outline circles.
  SDL_FRect dst{x - size / 2.0f, y - size / 2.0f, static_cast<float>(size), static_cast<float>(size)};
  core::renderCopy(t.renderer, tex, nullptr, dst);
}

TAsphyreCanvas::~TAsphyreCanvas() {
  if (rendererAlive(discGeneration_))
    for (auto& [r, tex] : discs_) SDL_DestroyTexture(tex);
  if (scratchTexture_ && rendererAlive(scratchGeneration_)) SDL_DestroyTexture(scratchTexture_);
  if (rendererAlive(keptGeneration_))
    for (const KeptRing& k : kept_) SDL_DestroyTexture(k.texture);
  if (scratchRenderer_) SDL_DestroyRenderer(scratchRenderer_);
  if (scratch_) SDL_FreeSurface(scratch_);
}

void TAsphyreCanvas::DrawScaled(TAsphyreImage* image, double x, double y, int pattern,
                                double scale, uint32_t effect) {
  RenderTarget t = Target();
  SDL_Rect src;
  if (!image || !t.renderer || !image->PatternRect(pattern, src) || !(scale > 0)) return;
  SDL_Texture* tex = image->Texture(t);
  if (!tex) return;
  SDL_FRect dst{static_cast<float>(x), static_cast<float>(y), static_cast<float>(src.w * scale),
                static_cast<float>(src.h * scale)};
  const SDL_Rect* from = &src;
  // The software renderer fills whole pixels of the box's truncated size; a copy scaled to it
  // once gives the same pixels for far less work than scaling the pattern each time.
  const int w = static_cast<int>(dst.w), h = static_cast<int>(dst.h);
  if (w != src.w || h != src.h)
    if (SDL_Texture* scaled = image->ScaledTexture(t, src, w, h)) {
      tex = scaled;
      from = nullptr;
      dst.w = static_cast<float>(w);
      dst.h = static_cast<float>(h);
    }
  SDL_SetTextureBlendMode(tex, effect == fxOpaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetTextureColorMod(tex, 255, 255, 255);
  SDL_SetTextureAlphaMod(tex, 255);
  core::renderCopy(t.renderer, tex, from, dst);
}

void TAsphyreCanvas::DrawRotated(TAsphyreImage* image, double x, double y, double angle,
                                 double scale, int pattern, uint32_t effect) {
  RenderTarget t = Target();
  SDL_Rect src;
  if (!image || !t.renderer || !image->PatternRect(pattern, src) || !(scale > 0) ||
      !std::isfinite(angle))
    return;
  SDL_Texture* tex = image->Texture(t);
  if (!tex) return;
  float w = static_cast<float>(src.w * scale), h = static_cast<float>(src.h * scale);
  SDL_FRect dst{static_cast<float>(x) - w / 2, static_cast<float>(y) - h / 2, w, h};
  SDL_SetTextureBlendMode(tex, effect == fxOpaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetTextureColorMod(tex, 255, 255, 255);
  SDL_SetTextureAlphaMod(tex, 255);
  core::renderCopy(t.renderer, tex, &src, dst, angle * 180.0 / kPi, nullptr, SDL_FLIP_NONE, true);
}

void TAsphyreCanvas::DrawRegion(TAsphyreImage* image, const SDL_Rect& source, double x, double y,
                                TColor color, uint32_t effect) {
  RenderTarget t = Target();
  if (!image || !t.renderer || source.w <= 0 || source.h <= 0) return;
  SDL_Texture* tex = image->Texture(t);
  if (!tex) return;
  SDL_Color c = toSdlColor(color, effect == fxOpaque);
  SDL_FRect dst{static_cast<float>(x), static_cast<float>(y), static_cast<float>(source.w),
                static_cast<float>(source.h)};
  tint(t, image, tex, c);
  core::renderCopy(t.renderer, tex, &source, dst);
}

void TAsphyreCanvas::tint(const RenderTarget& t, TAsphyreImage* image, SDL_Texture*& tex,
                          SDL_Color c) {
  // SDL's generic modulating blend is several times slower than its plain one; on a canvas
  // without alpha the picture is kept ready-tinted (the same colours; the blend rounds within
  // a level or two of the modulated one).
  const bool white = c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255;
  if (!white && image)
    if (SDL_Texture* tinted = image->TintedTexture(t, c)) {
      tex = tinted;
      c = SDL_Color{255, 255, 255, 255};
    }
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(tex, c.a);
}

}  // namespace asphyre
