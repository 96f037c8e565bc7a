// The canvas's shortcuts for SDL's software renderer (scaled copies kept, rings rasterised
// through one scratch picture and kept while they repeat, tinted copies on a canvas without
// alpha) against SDL's own drawing of the same calls: two canvases, one target each, one with
// the shortcuts and one without, and their pixels compared.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "asphyre/AsphyreCanvas.h"
#include "asphyre/AsphyreFonts.h"
#include "asphyre/AsphyreImages.h"

namespace {

using namespace asphyre;

// A picture with every alpha from 0 to 255 and colours that vary across it, so that a scaled
// or tinted copy that is off by a texel or a level shows.
SDL_Surface* gradientPicture(int w, int h) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint32_t a = uint32_t((x * 7 + y * 13) % 256), r = uint32_t(x * 255 / w);
      uint32_t g = uint32_t(y * 255 / h), b = uint32_t((x ^ y) & 255);
      static_cast<uint32_t*>(s->pixels)[y * (s->pitch / 4) + x] = a << 24 | r << 16 | g << 8 | b;
    }
  return s;
}

// A canvas drawing into its own surface of the given format.
struct Side {
  Side(Uint32 format, bool software, bool plain) {
    surface = SDL_CreateRGBSurfaceWithFormat(0, 300, 240, 32, format);
    renderer = SDL_CreateSoftwareRenderer(surface);
    generation = registerRenderer();
    canvas.SetTarget(RenderTarget{renderer, generation, software, plain ? format : 0});
    SDL_SetRenderDrawColor(renderer, 0x50, 0x10, 0x30, 255);
    SDL_RenderClear(renderer);
    image = std::make_unique<TAsphyreImage>("g", gradientPicture(120, 80), 60, 40, 4);
  }
  ~Side() {
    image.reset();
    retireRenderer(generation);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
  uint32_t at(int x, int y) const {
    return static_cast<const uint32_t*>(surface->pixels)[y * (surface->pitch / 4) + x] & 0xFFFFFF;
  }
  SDL_Surface* surface;
  SDL_Renderer* renderer;
  uint64_t generation;
  TAsphyreCanvas canvas;
  std::unique_ptr<TAsphyreImage> image;
};

// Largest difference of one colour channel between the two sides' pixels.
int largestDifference(const Side& a, const Side& b) {
  SDL_RenderPresent(a.renderer);
  SDL_RenderPresent(b.renderer);
  int worst = 0;
  for (int y = 0; y < a.surface->h; ++y)
    for (int x = 0; x < a.surface->w; ++x)
      for (int shift = 0; shift < 24; shift += 8)
        worst = std::max(worst, std::abs(int(a.at(x, y) >> shift & 255) - int(b.at(x, y) >> shift & 255)));
  return worst;
}

// Every call drawn the same way on both sides.
template <typename Draw>
void drawBoth(Side& a, Side& b, Draw draw) {
  draw(a.canvas, a.image.get());
  draw(b.canvas, b.image.get());
}

TEST(KeptPictures, ScaledCopiesGiveSdlsPixels) {
  struct Case {
    double x, y;
    int pattern;
    double scale;
    uint32_t effect;
  };
  const Case cases[] = {
      {10.5, 7.25, 0, 0.01 * 60, fxBlend},  // the stars' kind: a large picture made small
      {100, 20, 1, 0.5, fxBlend},
      {160.75, 30.5, 2, 0.37, fxBlend},
      {-13.5, 100, 3, 0.8, fxBlend},    // past the left edge
      {260, 200.5, 0, 1.6, fxBlend},    // past the right and bottom edges, enlarged
      {30, 150, 1, 0.45, fxOpaque},     // copied without blending
      {200, 120, 2, 0.02, fxBlend},     // one pixel
      {220, 60, 3, 0.001, fxBlend},     // nothing
  };
  for (Uint32 format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888}) {
    Side kept(format, true, false), sdl(format, false, false);
    for (int frame = 0; frame < 2; ++frame)  // made, then drawn from the kept copy
      for (const Case& c : cases)
        drawBoth(kept, sdl, [&](TAsphyreCanvas& canvas, TAsphyreImage* img) {
          canvas.DrawScaled(img, c.x, c.y, c.pattern, c.scale, c.effect);
        });
    EXPECT_EQ(largestDifference(kept, sdl), 0) << SDL_GetPixelFormatName(format);
    SDL_Rect src;
    ASSERT_TRUE(kept.image->PatternRect(1, src));
    EXPECT_NE(kept.image->ScaledTexture(kept.canvas.Target(), src, 30, 20), nullptr);
    EXPECT_EQ(sdl.image->ScaledTexture(sdl.canvas.Target(), src, 30, 20), nullptr);
  }
}

TEST(KeptPictures, RingsGiveSdlsPixelsFirstAndWhenRepeated) {
  struct Case {
    double x, y, radius;
    uint32_t color, effect;
  };
  const Case cases[] = {
      {150, 120, 90, 0xafffddaa, fxBlend},  // the radar's rim
      {40.3, 50.7, 19.4, 0xaa00ff00, fxBlend},
      {230.5, 30.25, 2, 0xff0000ff, fxOpaque},  // a marker
      {10, 200, 13, 0x80ffffff, fxBlend},
      {3.5, 4.5, 6, 0xffffff00, fxBlend},    // past the top-left corner: drawn as before
      {290, 230, 30, 0xc0ff8000, fxBlend},   // past the bottom-right corner
      {150, 120, 300, 0xff00ffff, fxOpaque}, // larger than the scratch
      {120, 100, 1, 0xffffffff, fxBlend},    // no inner edge
  };
  for (Uint32 format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888}) {
    Side kept(format, true, false), sdl(format, false, false);
    for (int frame = 0; frame < 3; ++frame)
      for (const Case& c : cases)
        drawBoth(kept, sdl, [&](TAsphyreCanvas& canvas, TAsphyreImage*) {
          canvas.Circle(c.x + 0.0, c.y, c.radius, c.color, c.effect);
        });
    EXPECT_EQ(largestDifference(kept, sdl), 0) << SDL_GetPixelFormatName(format);
  }
}

TEST(KeptPictures, TintedCopiesOnACanvasWithoutAlphaStayWithinTwoLevels) {
  // The same colours, blended by SDL's plain blend instead of its modulating one.
  Side tinted(SDL_PIXELFORMAT_RGB888, true, true), sdl(SDL_PIXELFORMAT_RGB888, true, false);
  SDL_Rect box{7, 3, 50, 30};
  const uint32_t colors[] = {0xff000000, 0xff0000ff, 0xffff00ff, 0x80e8e8e8, 0xffffffff};
  int x = 0;
  for (uint32_t color : colors) {
    drawBoth(tinted, sdl, [&](TAsphyreCanvas& canvas, TAsphyreImage* img) {
      canvas.DrawRegion(img, box, x, 10, color, fxBlend);
      canvas.FillCircle(30 + x, 100, 25, color, fxBlend);
    });
    x += 55;
  }
  drawBoth(tinted, sdl, [&](TAsphyreCanvas& canvas, TAsphyreImage*) {
    canvas.FillCircle(150, 180, 50, 0xaaff1f1f, fxBlend);  // the radar's disc
    canvas.FillCircle(150, 180, 20, 0xaa00ff00, fxOpaque);
  });
  EXPECT_LE(largestDifference(tinted, sdl), 2);
  EXPECT_NE(tinted.image->TintedTexture(tinted.canvas.Target(), SDL_Color{1, 2, 3, 4}), nullptr);
  EXPECT_EQ(sdl.image->TintedTexture(sdl.canvas.Target(), SDL_Color{1, 2, 3, 4}), nullptr);
  // A tinted copy's pixels are SDL's modulation of the picture's.
  SDL_Surface* pic = gradientPicture(4, 4);
  SDL_Surface* t = tintedSurface(pic, SDL_Color{200, 100, 0, 128});
  ASSERT_NE(t, nullptr);
  const uint32_t p = static_cast<uint32_t*>(pic->pixels)[5], q = static_cast<uint32_t*>(t->pixels)[5];
  EXPECT_EQ(q >> 24, (p >> 24) * 128 / 255);
  EXPECT_EQ(q >> 16 & 255, (p >> 16 & 255) * 200 / 255);
  EXPECT_EQ(q >> 8 & 255, (p >> 8 & 255) * 100 / 255);
  EXPECT_EQ(q & 255, 0u);
  SDL_FreeSurface(t);
  SDL_FreeSurface(pic);
}

}  // namespace
