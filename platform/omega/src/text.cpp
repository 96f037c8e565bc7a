// Fonts and text: a glyph picture plus a layout file (omega/font.h), drawn glyph by glyph as
// textured rectangles in the text's colour.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/clip.h"
#include "core/files.h"
#include "engine.h"
#include "exports.h"

namespace omega {
namespace {

// Handles are 1-based indices into engine().fonts; 0, negatives, values past the end and freed
// slots give null.
Font* font(int32_t handle) {
  auto& fs = engine().fonts;
  if (handle <= 0 || static_cast<size_t>(handle) > fs.size()) return nullptr;
  return fs[static_cast<size_t>(handle - 1)].get();
}

// Coverage from alpha when the picture has any, else from brightness on white.
void toGlyphCoverage(SDL_Surface* s) {
  // Each pixel is read as a 32-bit word, with alpha taken from the top byte and red, green and
  // blue below it.
  SDL_LockSurface(s);
  bool hasAlpha = false;
  // The scan stops at the first pixel whose top byte is not 0xFF, which marks the picture as
  // carrying alpha.
  for (int y = 0; y < s->h && !hasAlpha; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x)
      if ((row[x] >> 24) != 0xFF) {
        hasAlpha = true;
        break;
      }
  }
  // A fully opaque picture gets its brightest channel as coverage and its colour set to white, so
  // the colour mod tints the glyphs; e.g. (200,40,10) becomes white with alpha 200.
  if (!hasAlpha) {
    for (int y = 0; y < s->h; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
      for (int x = 0; x < s->w; ++x) {
        uint32_t p = row[x];
        uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        uint32_t a = std::max(r, std::max(g, b));
        row[x] = (a << 24) | 0xFFFFFFu;
      }
    }
  }
  SDL_UnlockSurface(s);
}

int32_t makeFont(SDL_Surface* picture, const std::string& pictureError, const uint8_t* layout,
                 size_t layoutSize, const std::string& pictureName, const std::string& layoutName,
                 int32_t flags) {
  // With no picture, the load error is printed and handle 0 returned.
  if (!picture) {
    std::fprintf(stderr, "OMEGA Engine: font picture %s: %s\n", pictureName.c_str(),
                 pictureError.c_str());
    return 0;
  }
  auto f = std::make_unique<Font>();
  std::string error;
  // When parsing fails, the message is "layout, error". When the layout doesn't fit the picture,
  // it is "layout: error picture". The picture is freed in both cases.
  bool parsed = parseFontLayout(layout, layoutSize, f->layout, &error);
  if (!parsed || !checkFontLayout(f->layout, picture->w, picture->h, &error)) {
    std::string what = parsed ? ": " + error + " " + pictureName : ", " + error;
    std::fprintf(stderr, "OMEGA Engine: font layout %s%s\n", layoutName.c_str(), what.c_str());
    SDL_FreeSurface(picture);
    return 0;
  }
  // Coverage is computed before the optional bleed, so the bleed sees final alpha. The same flag
  // picks linear filtering.
  toGlyphCoverage(picture);
  if (flags & OMEGA_TEX_SMOOTH) bleedIntoTransparent(picture);
  f->texture = addTexture(picture, (flags & OMEGA_TEX_SMOOTH) != 0);
  auto& fs = engine().fonts;
  fs.push_back(std::move(f));
  // The new handle is the list size, and freed slots are never reused.
  return static_cast<int32_t>(fs.size());
}

}  // namespace
}  // namespace omega

using namespace omega;

extern "C" {

int32_t Text_LoadFontFromFile(const char* pictureFile, const char* layoutFile, uint32_t,
                              int32_t flags) {
  std::string pic = pictureFile ? pictureFile : "", lay = layoutFile ? layoutFile : "";
  std::string error;
  // The layout is read first; if it fails, the picture is never loaded.
  auto layout = core::readFile(core::mapWindowsPath(lay, true));
  if (!layout) {
    std::fprintf(stderr, "OMEGA Engine: font layout %s: cannot be read\n", lay.c_str());
    return 0;
  }
  SDL_Surface* s = loadPicture(pic, &error);
  return makeFont(s, error, layout->data(), layout->size(), pic, lay, flags);
}

int32_t Text_LoadFontFromMemory(const void* pictureData, int32_t pictureSize,
                                const void* layoutData, int32_t layoutSize, uint32_t,
                                int32_t flags) {
  std::string error;
  // A null or negative layout becomes an empty one, which the parser then judges.
  if (!layoutData || layoutSize < 0) layoutSize = 0;
  SDL_Surface* s = loadPictureFromMemory(pictureData, pictureSize, &error);
  return makeFont(s, error, static_cast<const uint8_t*>(layoutData),
                  static_cast<size_t>(layoutSize), "(memory)", "(memory)", flags);
}

void Text_FreeFont(int32_t* handle) {
  if (!handle) return;
  if (Font* f = font(*handle)) {
    // Frees the glyph texture, then empties the slot. The caller's handle is zeroed even when it
    // was invalid.
    Tex_Free(&f->texture);
    engine().fonts[static_cast<size_t>(*handle - 1)].reset();
  }
  *handle = 0;
}

void Text_FreeFontAll() {
  auto& fs = engine().fonts;
  // Visits freed slots too; font() returns null for them, so they are skipped.
  for (size_t i = 0; i < fs.size(); ++i) {
    int32_t h = static_cast<int32_t>(i + 1);
    Text_FreeFont(&h);
  }
}

void Text_Draw(int32_t handle, float x, float y, const char* text, float scale, float step,
               int32_t alpha, uint32_t color) {
  Font* f = font(handle);
  Texture* t = f ? texture(f->texture) : nullptr;
  SDL_Renderer* r = renderer();
  // Draws nothing for an unknown font, no renderer, null text, or a non-finite or non-positive
  // scale.
  if (!t || !r || !text || !std::isfinite(scale) || scale <= 0) return;
  alpha = std::clamp<int32_t>(alpha, 0, 255);
  if (alpha == 0) return;
  // The GPU texture is made from the kept surface on first draw, with blending and the chosen
  // filter.
  if (!t->texture) {
    t->texture = SDL_CreateTextureFromSurface(r, t->surface);
    if (!t->texture) return;
    SDL_SetTextureBlendMode(t->texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t->texture, t->smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  }
  Engine& e = engine();
  // The camera offset applies only when On is exactly 1.
  if (e.camera && e.camera->On == 1) {
    x -= e.camera->X;
    y -= e.camera->Y;
  }
  // The colour is 0xRRGGBB; its top byte is ignored.
  SDL_SetTextureColorMod(t->texture, (color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF);
  SDL_SetTextureAlphaMod(t->texture, static_cast<Uint8>(alpha));
  float pen = x;
  for (const char* p = text; *p; ++p) {
    // Bytes are looked up unsigned. A byte with no glyph is skipped and doesn't move the pen.
    const Glyph* g = f->layout.glyphFor(static_cast<unsigned char>(*p));
    if (!g) continue;
    // A zero-sized glyph, such as a space, only advances the pen.
    if (g->w > 0 && g->h > 0) {
      SDL_Rect src{g->x, g->y, g->w, g->h};
      SDL_FRect dst{pen + g->ox * scale, y + g->oy * scale, g->w * scale, g->h * scale};
      core::renderCopy(r, t->texture, &src, dst);
    }
    // step is added per glyph before scaling; e.g. advance 8, step 2 and scale 1.5 move the pen by
    // 15.
    pen += (static_cast<float>(g->advance) + step) * scale;
  }
}

float Text_GetWidth(int32_t handle, const char* text, float scale, float step) {
  Font* f = font(handle);
  // An unknown font measures 0.
  return f ? textWidth(f->layout, text, scale, step) : 0;
}

}  // extern "C"
