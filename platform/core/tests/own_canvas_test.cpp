// The host's own canvas (software renderer): its stretch into the window gives the pixels SDL's
// nearest stretch gives, its lines are the ones SDL draws on a window's renderer, its clear is
// SDL's, and a script run draws into it through the renderer, across a change of size.
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#include "core/clip.h"
#include "core/host.h"
#include "core/stretch.h"

namespace fs = std::filesystem;

namespace {

SDL_Surface* noise(int w, int h, Uint32 format, uint32_t seed) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format);
  std::mt19937 rng(seed);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      static_cast<uint32_t*>(s->pixels)[y * (s->pitch / 4) + x] = rng();
  SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
  return s;
}

std::vector<uint32_t> rgb(const SDL_Surface* s) {
  std::vector<uint32_t> p;
  for (int y = 0; y < s->h; ++y)
    for (int x = 0; x < s->w; ++x)
      p.push_back(static_cast<const uint32_t*>(s->pixels)[y * (s->pitch / 4) + x] & 0xFFFFFF);
  return p;
}

TEST(OwnCanvas, StretchGivesSdlsNearestPixels) {
  struct Case {
    const char* what;
    int sw, sh;     // the canvas
    int dw, dh;     // the window's surface
    SDL_Rect at;    // where the picture goes
  };
  const Case cases[] = {
      {"1:1", 40, 30, 40, 30, {0, 0, 40, 30}},
      {"1:1 letterboxed", 40, 30, 52, 30, {6, 0, 40, 30}},
      {"5:4, bars above and below", 64, 48, 80, 64, {0, 4, 80, 60}},
      {"odd factor 1.37", 51, 37, 70, 51, {0, 0, 70, 51}},
      {"wider only", 33, 20, 47, 20, {0, 0, 47, 20}},
      {"taller only", 20, 21, 20, 43, {0, 0, 20, 43}},
      {"shrinking, offset", 64, 48, 50, 40, {3, 2, 43, 32}},
      {"three times", 7, 5, 30, 20, {4, 2, 21, 15}},
      {"one pixel", 1, 1, 9, 9, {1, 2, 5, 7}},
      {"1024x768 full screen at 1280x1024", 1024, 768, 1280, 1024, {0, 32, 1280, 960}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (Uint32 format : {SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_ARGB8888}) {
      SDL_Surface* src = noise(c.sw, c.sh, format, 7);
      // SDL's stretch between pictures of one format, into a window of the canvas's format...
      SDL_Surface* want = noise(c.dw, c.dh, SDL_PIXELFORMAT_RGB888, 11);
      SDL_Surface* sdlSrc = SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_RGB888, 0);
      SDL_Rect at = c.at;
      if (c.sw == c.at.w && c.sh == c.at.h) {
        ASSERT_EQ(SDL_BlitSurface(sdlSrc, nullptr, want, &at), 0);
      } else {
        ASSERT_EQ(SDL_SoftStretch(sdlSrc, nullptr, want, &at), 0);
      }
      // ...and ours, also from ARGB8888 into XRGB8888, the whole picture each time.
      SDL_Surface* got = noise(c.dw, c.dh, SDL_PIXELFORMAT_RGB888, 11);
      core::NearestStretch stretch;
      for (int round = 0; round < 2; ++round) ASSERT_TRUE(stretch.copy(*src, *got, c.at));
      EXPECT_EQ(rgb(got), rgb(want)) << SDL_GetPixelFormatName(format);
      for (SDL_Surface* s : {src, want, sdlSrc, got}) SDL_FreeSurface(s);
    }
  }
  // Pictures it cannot take are left to SDL, untouched.
  SDL_Surface* src = noise(8, 8, SDL_PIXELFORMAT_ABGR8888, 1);
  SDL_Surface* dst = noise(16, 16, SDL_PIXELFORMAT_RGB888, 2);
  const auto before = rgb(dst);
  core::NearestStretch stretch;
  EXPECT_FALSE(stretch.copy(*src, *dst, SDL_Rect{0, 0, 16, 16}));
  SDL_Surface* argb = noise(8, 8, SDL_PIXELFORMAT_ARGB8888, 1);
  EXPECT_FALSE(stretch.copy(*argb, *dst, SDL_Rect{4, 4, 16, 16}));  // beyond the window
  EXPECT_EQ(rgb(dst), before);
  for (SDL_Surface* s : {src, dst, argb}) SDL_FreeSurface(s);
}

// Lines, outlines and open and closed paths through the drawing stand-ins on a picture's
// renderer, against SDL's own line drawing on a window's renderer into a canvas texture (the
// way the games were drawn before the host kept its canvas), opaque and blended.
TEST(OwnCanvas, LinesAreTheOnesSdlDrawsOnAWindow) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  constexpr int W = 64, H = 48;
  SDL_Window* window = SDL_CreateWindow("lines", 0, 0, W, H, SDL_WINDOW_HIDDEN);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  SDL_Renderer* onWindow = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
  ASSERT_NE(onWindow, nullptr) << SDL_GetError();
  SDL_Texture* canvas = SDL_CreateTexture(onWindow, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, W, H);
  SDL_SetRenderTarget(onWindow, canvas);
  SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* own = SDL_CreateSoftwareRenderer(picture);
  ASSERT_NE(own, nullptr);

  const std::vector<std::vector<SDL_FPoint>> paths = {
      {{3, 4}, {60, 40}},                              // steep and shallow slopes
      {{60.6f, 2.4f}, {5.5f, 44.5f}},                  // fractional ends, backwards
      {{10, 10}, {10, 40}}, {{50, 30}, {12, 30}},      // upright, level backwards
      {{7, 7}, {7, 7}},                                // a point
      {{2, 2}, {30, 5}, {30, 5}, {40, 20}, {2, 40}},   // open, with a repeated corner
      {{20, 8}, {44, 8}, {44, 30}, {20, 30}, {20, 8}}, // closed
      {{-300, 20}, {400, 26}},                         // beyond the guard band: cut first
  };
  const SDL_FRect rects[] = {{5, 6, 20, 10}, {30.5f, 20.25f, 9.5f, 1}, {50, 40, 1, 1}};
  for (const Uint8 alpha : {Uint8(255), Uint8(128)}) {
    SCOPED_TRACE(alpha);
    std::vector<uint32_t> pictures[2];
    SDL_Renderer* renderers[2] = {onWindow, own};
    for (int i = 0; i < 2; ++i) {
      SDL_Renderer* r = renderers[i];
      SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
      SDL_SetRenderDrawColor(r, 0, 0, 40, 255);
      SDL_RenderClear(r);
      SDL_SetRenderDrawBlendMode(r, alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      SDL_SetRenderDrawColor(r, 250, 200, 30, alpha);
      for (const auto& p : paths) {
        if (p.size() == 2) core::renderLine(r, p[0].x, p[0].y, p[1].x, p[1].y);
        else core::renderLines(r, p.data(), int(p.size()));
      }
      for (const SDL_FRect& rect : rects) core::renderRect(r, rect);
      pictures[i].resize(W * H);
      ASSERT_EQ(SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, pictures[i].data(), W * 4), 0);
    }
    EXPECT_EQ(pictures[1], pictures[0]);
  }
  SDL_DestroyRenderer(own);
  SDL_FreeSurface(picture);
  SDL_DestroyTexture(canvas);
  SDL_DestroyRenderer(onWindow);
  SDL_DestroyWindow(window);
}

// A script run: the renderer draws into the host's picture, the shot is that picture, and after
// a change of size the same renderer (and a texture made before it) draws into the new one.
TEST(OwnCanvas, ScriptRunDrawsIntoTheHostsPictureAcrossAResize) {
  const fs::path dir = fs::temp_directory_path() / ("core_own_canvas_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "s.txt") << "shot " << (dir / "a.png").string() << "\nwait 20\nshot "
                               << (dir / "b.png").string() << "\nwait 20\n";
  setenv("PLATFORM_SCRIPT", (dir / "s.txt").c_str(), 1);
  {
    core::Host host;
    core::HostConfig cfg;
    cfg.width = 40;
    cfg.height = 30;
    ASSERT_TRUE(host.open(cfg));
    SDL_Renderer* r = host.renderer();
    ASSERT_TRUE(host.software());
    ASSERT_NE(host.canvasSurface(), nullptr);
    EXPECT_EQ(host.canvas(), nullptr);
    EXPECT_EQ(core::Host::canvasSurfaceOf(r), host.canvasSurface());
    EXPECT_EQ(host.canvasFormat(), SDL_PIXELFORMAT_ARGB8888);
    const uint32_t dot = 0xFF30C050;
    SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1, 1);
    SDL_UpdateTexture(t, nullptr, &dot, 4);
    int frame = 0;
    while (host.frame()) {
      if (frame == 1) {
        ASSERT_TRUE(host.resize(24, 20));
      }
      SDL_SetRenderDrawColor(r, 10, 20, 30, 255);
      SDL_RenderClear(r);
      SDL_Rect at{5, 6, 1, 1};
      SDL_RenderCopy(r, t, nullptr, &at);
      SDL_RenderFlush(r);
      const SDL_Surface* s = host.canvasSurface();
      EXPECT_EQ(s->w, host.width());
      EXPECT_EQ(static_cast<const uint32_t*>(s->pixels)[6 * (s->pitch / 4) + 5], dot);
      host.present();
      ++frame;
    }
    SDL_DestroyTexture(t);
  }
  unsetenv("PLATFORM_SCRIPT");
  const int sizes[2][2] = {{40, 30}, {24, 20}};
  const char* names[2] = {"a.png", "b.png"};
  for (int i = 0; i < 2; ++i) {
    SDL_Surface* shot = IMG_Load((dir / names[i]).c_str());
    ASSERT_NE(shot, nullptr) << names[i];
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(shot, SDL_PIXELFORMAT_ARGB8888, 0);
    EXPECT_EQ(argb->w, sizes[i][0]);
    EXPECT_EQ(argb->h, sizes[i][1]);
    const auto* px = static_cast<const uint32_t*>(argb->pixels);
    EXPECT_EQ(px[6 * (argb->pitch / 4) + 5], 0xFF30C050u);
    EXPECT_EQ(px[0], 0xFF0A141Eu);
    SDL_FreeSurface(argb);
    SDL_FreeSurface(shot);
  }
  fs::remove_all(dir);
}

// The clear filled by the host on its own canvas gives SDL's pixels (every byte, the unused one
// too), on the script's canvas and on a window's, of an odd size: it ignores the clip and the
// viewport, keeps the order of what was drawn before and after it, and a target texture bound
// is cleared by SDL.
TEST(OwnCanvas, ClearGivesSdlsPixels) {
  const fs::path script = fs::temp_directory_path() / ("core_clear_" + std::to_string(::getpid()));
  std::ofstream(script) << "wait 20\n";
  setenv("PLATFORM_SCRIPT", script.c_str(), 1);
  for (const bool window : {false, true}) {
    SCOPED_TRACE(window ? "window's canvas" : "script's canvas");
    if (window) setenv("PLATFORM_CANVAS", "window", 1);
    core::Host host;
    core::HostConfig cfg;
    cfg.width = 41;
    cfg.height = 31;
    ASSERT_TRUE(host.open(cfg));
    SDL_Surface* own = host.canvasSurface();
    ASSERT_NE(own, nullptr);
    SDL_Surface* ref = SDL_CreateRGBSurfaceWithFormat(0, own->w, own->h, 32, own->format->format);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(ref);
    ASSERT_NE(sdl, nullptr);
    for (SDL_Renderer* r : {host.renderer(), sdl}) {
      SDL_Texture* target = SDL_CreateTexture(r, own->format->format, SDL_TEXTUREACCESS_TARGET, 6, 5);
      SDL_SetRenderTarget(r, target);
      SDL_SetRenderDrawColor(r, 200, 100, 50, 255);
      core::renderClear(r);
      SDL_SetRenderTarget(r, nullptr);
      const SDL_Rect clip{3, 4, 10, 9}, view{2, 1, 30, 20};
      SDL_RenderSetViewport(r, &view);
      SDL_RenderSetClipRect(r, &clip);
      SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
      SDL_SetRenderDrawColor(r, 1, 2, 3, 4);
      SDL_RenderFillRect(r, nullptr);  // painted over by the clear
      SDL_SetRenderDrawColor(r, 17, 34, 51, 128);
      core::renderClear(r);
      SDL_SetRenderDrawColor(r, 90, 80, 70, 255);
      const SDL_Rect after{5, 5, 4, 3};
      SDL_RenderFillRect(r, &after);
      SDL_RenderSetClipRect(r, nullptr);
      SDL_RenderSetViewport(r, nullptr);
      const SDL_Rect at{30, 20, 6, 5};
      SDL_RenderCopy(r, target, nullptr, &at);
      SDL_RenderFlush(r);
      SDL_DestroyTexture(target);
    }
    const auto bytes = [](const SDL_Surface* s) {
      std::vector<uint32_t> p;
      for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) p.push_back(static_cast<const uint32_t*>(s->pixels)[y * (s->pitch / 4) + x]);
      return p;
    };
    EXPECT_EQ(bytes(own), bytes(ref));
    EXPECT_EQ(bytes(own)[0] & 0xFFFFFF, SDL_MapRGB(own->format, 17, 34, 51) & 0xFFFFFF);
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(ref);
    unsetenv("PLATFORM_CANVAS");
  }
  unsetenv("PLATFORM_SCRIPT");
  fs::remove(script);
}

}  // namespace
