// The menu's surface canvas: blended fills written per pixel (any 32-bit format, with or
// without alpha), text from SDL2_ttf cached as rendered surfaces.
#include "core/menu_canvas.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <tuple>

#include "core/files.h"

#if CORE_MENU_TTF
#include <SDL_ttf.h>
#endif

namespace core {

namespace {

#if CORE_MENU_TTF
// Process-wide text state shared by every canvas. tried makes the font search and TTF_Init run
// once; an empty path afterwards means no text. bySize also keeps nullptr for a size that failed
// to open, so that size is not retried. texts holds blended renderings keyed by string, pixel size
// and colour.
struct Fonts {
  bool tried = false;
  std::string path;
  std::map<int, TTF_Font*> bySize;
  std::map<std::tuple<std::string, int, uint32_t>, SDL_Surface*> texts;
  // Text set on an opaque background, in a target's own format: copied, not blended.
  std::map<std::tuple<std::string, int, uint32_t, uint32_t, uint32_t>, SDL_Surface*> shaded;
};

Fonts& fonts() {
  static Fonts f;
  return f;
}

// The first call initialises SDL_ttf if needed and takes the first existing file of the two
// candidates. If init fails, tried stays set with an empty path, so every later call returns
// nullptr without trying again.
TTF_Font* font(int px) {
  Fonts& f = fonts();
  if (!f.tried) {
    f.tried = true;
    if (!TTF_WasInit() && TTF_Init() != 0) {
      std::fprintf(stderr, "menu: no text (%s)\n", TTF_GetError());
      return nullptr;
    }
    std::error_code ec;
    for (const std::filesystem::path& p : {programDir() / "menu-font.ttf",
                                           std::filesystem::path("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")})
      if (std::filesystem::is_regular_file(p, ec)) {
        f.path = p.string();
        break;
      }
    if (f.path.empty()) std::fprintf(stderr, "menu: no font found (DejaVuSans.ttf); the menu has no text\n");
  }
  if (f.path.empty()) return nullptr;
  // Sizes outside 6..200 share the nearest cache entry; for example, 4 and 6 both open the font at
  // 6.
  px = std::clamp(px, 6, 200);
  auto it = f.bySize.find(px);
  if (it != f.bySize.end()) return it->second;
  TTF_Font* font = TTF_OpenFont(f.path.c_str(), px);
  if (!font) std::fprintf(stderr, "menu: font %s: %s\n", f.path.c_str(), TTF_GetError());
  f.bySize[px] = font;
  return font;
}

// The surface returned stays owned by the cache. Once the cache holds more than 400 entries it is
// emptied, which frees surfaces returned earlier, so callers should use the result at once. A
// failed render is cached as nullptr.
SDL_Surface* rendered(const std::string& utf8, int px, uint32_t argb) {
  Fonts& f = fonts();
  const auto key = std::make_tuple(utf8, px, argb);
  auto it = f.texts.find(key);
  if (it != f.texts.end()) return it->second;
  TTF_Font* fnt = font(px);
  if (!fnt || utf8.empty()) return nullptr;
  if (f.texts.size() > 400) {
    for (auto& [k, s] : f.texts) SDL_FreeSurface(s);
    f.texts.clear();
  }
  // The ARGB value is unpacked into SDL_Color with alpha from the top byte; for example,
  // 0x80FF0000 gives r 255, g 0, b 0, a 128.
  const SDL_Color c{static_cast<Uint8>(argb >> 16), static_cast<Uint8>(argb >> 8), static_cast<Uint8>(argb),
                    static_cast<Uint8>(argb >> 24)};
  SDL_Surface* s = TTF_RenderUTF8_Blended(fnt, utf8.c_str(), c);
  if (s) SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
  f.texts[key] = s;
  return s;
}
// The shaded 8-bit rendering is converted to the target's format and marked with no blending, so a
// blit copies the pixels. fmt is read before anything else and must not be null. The format is
// part of the key because each format needs its own copy.
SDL_Surface* renderedOn(const std::string& utf8, int px, uint32_t argb, uint32_t bg, const SDL_PixelFormat* fmt) {
  Fonts& f = fonts();
  const auto key = std::make_tuple(utf8, px, argb, bg, fmt->format);
  auto it = f.shaded.find(key);
  if (it != f.shaded.end()) return it->second;
  TTF_Font* fnt = font(px);
  if (!fnt || utf8.empty()) return nullptr;
  if (f.shaded.size() > 400) {
    for (auto& [k, s] : f.shaded) SDL_FreeSurface(s);
    f.shaded.clear();
  }
  auto colour = [](uint32_t c) {
    return SDL_Color{static_cast<Uint8>(c >> 16), static_cast<Uint8>(c >> 8), static_cast<Uint8>(c), 255};
  };
  SDL_Surface* s8 = TTF_RenderUTF8_Shaded(fnt, utf8.c_str(), colour(argb), colour(bg));
  SDL_Surface* s = s8 ? SDL_ConvertSurface(s8, fmt, 0) : nullptr;
  if (s8) SDL_FreeSurface(s8);
  if (s) SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
  f.shaded[key] = s;
  return s;
}
#endif

}  // namespace

// Drawing coordinates are relative to area_, which is clipped to the target. A null area means the
// whole surface; an area lying outside the target becomes empty, so every draw is clipped away.
SurfaceMenuCanvas::SurfaceMenuCanvas(SDL_Surface* target, const SDL_Rect* area, bool opaque)
    : target_(target), opaque_(opaque) {
  const SDL_Rect whole{0, 0, target ? target->w : 0, target ? target->h : 0};
  area_ = whole;
  if (area && !SDL_IntersectRect(area, &whole, &area_)) area_ = SDL_Rect{0, 0, 0, 0};
}

// Only 4-byte pixels are handled. Alpha 0 draws nothing and alpha 255 is a plain SDL_FillRect;
// anything between is blended per pixel.
void SurfaceMenuCanvas::fill(int x, int y, int w, int h, uint32_t argb) {
  if (!target_ || target_->format->BytesPerPixel != 4) return;
  SDL_Rect r{area_.x + x, area_.y + y, w, h}, out;
  if (!SDL_IntersectRect(&r, &area_, &out)) return;
  const SDL_PixelFormat* f = target_->format;
  const uint32_t sa = argb >> 24, sr = (argb >> 16) & 255, sg = (argb >> 8) & 255, sb = argb & 255;
  if (sa == 0) return;
  if (sa == 255) {
    SDL_FillRect(target_, &out, SDL_MapRGBA(f, static_cast<Uint8>(sr), static_cast<Uint8>(sg), static_cast<Uint8>(sb), 255));
    return;
  }
  // An opaque canvas treats every pixel as fully covered and ignores the target's alpha.
  const bool dstAlpha = f->Amask != 0 && !opaque_;
  const uint32_t src = SDL_MapRGBA(f, static_cast<Uint8>(sr), static_cast<Uint8>(sg), static_cast<Uint8>(sb), static_cast<Uint8>(sa));
  // Colour bytes at 0, 1, 2 (XRGB, XBGR, ARGB, ABGR): two lanes of 16 bits blend at once.
  const uint32_t colour = f->Rmask | f->Gmask | f->Bmask;
  const bool lanes = colour == 0x00FFFFFFu;
  // Alpha is stretched from 0..255 to 0..256 so that a shift by 8 divides exactly. For example, sa
  // 255 gives a 256 and inv 0, and sa 128 gives a 129 and inv 127.
  const uint32_t a = sa + (sa >> 7), inv = 256 - a;  // 0..256
  // R and B each sit in their own 16-bit lane. A byte times inv plus a byte times a is at most
  // 255*256, so neither lane spills into the other.
  const uint32_t srcRB = (src & 0x00FF00FFu) * a, srcG = (src & 0x0000FF00u) * a;
  if (SDL_MUSTLOCK(target_)) SDL_LockSurface(target_);
  for (int j = 0; j < out.h; ++j) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target_->pixels) + (out.y + j) * target_->pitch) + out.x;
    for (int i = 0; i < out.w; ++i) {
      const uint32_t p = row[i];
      const uint32_t da = dstAlpha ? (p & f->Amask) >> f->Ashift : 255;
      if (da == 0) {  // nothing under it (an overlay): the colour as it is
        row[i] = src;
        continue;
      }
      if (lanes && da == 255) {
        // For example, destination red 200 under source red 0 at sa 128 gives (200*127)>>8 = 99.
        const uint32_t rb = (((p & 0x00FF00FFu) * inv + srcRB) >> 8) & 0x00FF00FFu;
        const uint32_t g = (((p & 0x0000FF00u) * inv + srcG) >> 8) & 0x0000FF00u;
        row[i] = (p & ~colour) | rb | g;
        continue;
      }
      const uint32_t dr = (p & f->Rmask) >> f->Rshift, dg = (p & f->Gmask) >> f->Gshift, db = (p & f->Bmask) >> f->Bshift;
      // Source over destination, the destination's own alpha counted.
      const uint32_t oa = sa + da * (255 - sa) / 255;
      // Source and destination are weighted by their coverage and divided by the combined alpha
      // oa. For example, sa 128 over da 128 gives oa = 128 + 128*127/255 = 191.
      auto mix = [&](uint32_t sc, uint32_t d) { return oa ? (sc * sa + d * da * (255 - sa) / 255) / oa : 0; };
      uint32_t q = (mix(sr, dr) << f->Rshift) | (mix(sg, dg) << f->Gshift) | (mix(sb, db) << f->Bshift);
      if (dstAlpha) q |= oa << f->Ashift;
      else q |= p & ~colour;
      row[i] = q;
    }
  }
  if (SDL_MUSTLOCK(target_)) SDL_UnlockSurface(target_);
}

int SurfaceMenuCanvas::textWidth(const std::string& utf8, int px) {
#if CORE_MENU_TTF
  // The text is drawn right after it is measured: its rendering is cached either way.
  if (SDL_Surface* s = rendered(utf8, px, 0xFFFFFFFFu)) return s->w;
  if (utf8.empty()) return 0;
#endif
  // Without a font, the width is estimated at half px per byte; for example, "abc" at 20 gives 30.
  return static_cast<int>(utf8.size()) * px / 2;
}

void SurfaceMenuCanvas::text(int x, int y, const std::string& utf8, int px, uint32_t argb) {
#if CORE_MENU_TTF
  if (!target_) return;
  SDL_Surface* s = rendered(utf8, px, argb);
  if (!s) return;
  // The font's ascent and descent around px: the line box is centred on the row.
  TTF_Font* f = font(px);
  // For example, a font height of 23 at px 16 gives a lift of 3, so the text is drawn 3 pixels
  // higher.
  const int lift = f ? (TTF_FontHeight(f) - px) / 2 : 0;
  SDL_Rect at{area_.x + x, area_.y + y - lift, s->w, s->h};
  SDL_Rect clip = area_;
  SDL_SetClipRect(target_, &clip);
  SDL_BlitSurface(s, nullptr, target_, &at);
  // Passing nullptr resets the clip to the whole surface, so later blits by other code are not
  // limited to this area.
  SDL_SetClipRect(target_, nullptr);
#else
  (void)x, (void)y, (void)utf8, (void)px, (void)argb;
#endif
}

// The shaded path copies the text together with its box of background colour. It is taken only
// when that copy matches what is already beneath the text; otherwise it falls back to a blended
// text().
void SurfaceMenuCanvas::textOn(int x, int y, const std::string& utf8, int px, uint32_t argb, uint32_t background) {
#if CORE_MENU_TTF
  // Only where what lies under the text is that colour, opaque, in a picture without alpha of
  // its own to keep.
  if (!target_ || (background >> 24) != 255 || (target_->format->Amask && !opaque_)) {
    text(x, y, utf8, px, argb);
    return;
  }
  SDL_Surface* s = renderedOn(utf8, px, argb, background, target_->format);
  if (!s) return;
  TTF_Font* f = font(px);
  const int lift = f ? (TTF_FontHeight(f) - px) / 2 : 0;
  SDL_Rect at{area_.x + x, area_.y + y - lift, s->w, s->h};
  SDL_Rect clip = area_;
  SDL_SetClipRect(target_, &clip);
  SDL_BlitSurface(s, nullptr, target_, &at);
  SDL_SetClipRect(target_, nullptr);
#else
  text(x, y, utf8, px, argb);
  (void)background;
#endif
}

bool SurfaceMenuCanvas::haveFont() {
#if CORE_MENU_TTF
  // Probing one size also runs the one-time font search.
  return font(16) != nullptr;
#else
  return false;
#endif
}

// This frees every cached surface and font, then clears tried and path, so the next font() call
// initialises SDL_ttf and searches for a font again.
void SurfaceMenuCanvas::releaseFonts() {
#if CORE_MENU_TTF
  Fonts& f = fonts();
  for (auto& [k, s] : f.texts) SDL_FreeSurface(s);
  f.texts.clear();
  for (auto& [k, s] : f.shaded) SDL_FreeSurface(s);
  f.shaded.clear();
  for (auto& [k, fn] : f.bySize)
    if (fn) TTF_CloseFont(fn);
  f.bySize.clear();
  f.tried = false;
  f.path.clear();
  if (TTF_WasInit()) TTF_Quit();
#endif
}

}  // namespace core
