// core::blit against SDL's own blits of the same surfaces: every byte the same, for each kind it
// takes, at widths with and without a tail of fewer than four pixels, cut by the source, the
// clip rectangle and the destination's edges; the kinds it leaves are left untouched for SDL.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "core/blit.h"

namespace {

SDL_Surface* noise(int w, int h, Uint32 format, uint32_t seed) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format);
  std::mt19937 rng(seed);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint32_t v = rng();
      // Alpha 0 and 255 are cases of their own in SDL's blends: plenty of both, alone and in
      // rows (a picture's surroundings and inside).
      if (v % 5 == 0 || y % 4 == 1) v |= 0xFF000000u;
      if (v % 7 == 0 || y % 4 == 2) v &= 0x00FFFFFFu;
      static_cast<uint32_t*>(s->pixels)[y * (s->pitch / 4) + x] = v;
    }
  return s;
}

std::vector<uint32_t> pixels(const SDL_Surface* s) {
  std::vector<uint32_t> p;
  for (int y = 0; y < s->h; ++y)
    for (int x = 0; x < s->w; ++x) p.push_back(static_cast<const uint32_t*>(s->pixels)[y * (s->pitch / 4) + x]);
  return p;
}

struct Mode {
  Uint8 alpha, r, g, b;
};

TEST(Blit, GivesSdlsPixels) {
  struct Kind {
    const char* what;
    Uint32 src, dst;
    Mode modes[3];
  };
  const Kind kinds[] = {
      {"pixel alpha, ARGB onto BGR", SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_BGR888, {{255, 255, 255, 255}}},
      {"pixel alpha, ARGB onto ABGR", SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_ABGR8888, {{255, 255, 255, 255}}},
      {"faded, BGR onto BGR", SDL_PIXELFORMAT_BGR888, SDL_PIXELFORMAT_BGR888, {{1, 255, 255, 255}, {128, 255, 255, 255}, {200, 255, 255, 255}}},
      {"faded, RGB onto RGB", SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_RGB888, {{77, 255, 255, 255}, {254, 255, 255, 255}, {0, 255, 255, 255}}},
      {"modulated, ARGB onto BGR", SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_BGR888, {{90, 255, 255, 255}, {255, 30, 200, 255}, {140, 0, 99, 250}}},
      {"modulated, ARGB onto RGB", SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888, {{3, 255, 255, 255}, {255, 255, 255, 1}, {222, 64, 128, 192}}},
  };
  struct Place {
    SDL_Rect src;  // w 0: the whole source
    SDL_Rect at;
    SDL_Rect clip;  // w 0: none
  };
  const Place places[] = {
      {{0, 0, 0, 0}, {3, 2, 0, 0}, {0, 0, 0, 0}},
      {{5, 1, 9, 7}, {10, 11, 0, 0}, {0, 0, 0, 0}},     // a part, odd width
      {{-3, -2, 40, 30}, {-4, 5, 0, 0}, {0, 0, 0, 0}},  // beyond the source and the left edge
      {{2, 2, 23, 17}, {20, 20, 0, 0}, {4, 3, 25, 24}}, // the clip rectangle and the far edges
      {{0, 0, 4, 3}, {1, 1, 0, 0}, {0, 0, 0, 0}},       // four wide: no tail
      {{0, 0, 1, 1}, {7, 7, 0, 0}, {0, 0, 0, 0}},       // one pixel
      {{0, 0, 0, 0}, {50, 50, 0, 0}, {0, 0, 0, 0}},     // nothing left
  };
  uint32_t seed = 1;
  for (const Kind& k : kinds)
    for (const Mode& m : k.modes) {
      if (m.alpha == 0 && m.r == 0 && m.g == 0 && m.b == 0) continue;  // unused entries
      for (const Place& p : places) {
        SCOPED_TRACE(::testing::Message() << k.what << ", alpha " << int(m.alpha) << ", colour " << int(m.r)
                                          << "," << int(m.g) << "," << int(m.b) << ", at " << p.at.x << ","
                                          << p.at.y << " part " << p.src.x << "," << p.src.y << " " << p.src.w);
        SDL_Surface* src = noise(31, 23, k.src, ++seed);
        SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_BLEND);
        SDL_SetSurfaceAlphaMod(src, m.alpha);
        SDL_SetSurfaceColorMod(src, m.r, m.g, m.b);
        SDL_Surface* ours = noise(37, 29, k.dst, ++seed);
        SDL_Surface* sdls = SDL_ConvertSurfaceFormat(ours, k.dst, 0);
        ASSERT_EQ(pixels(ours), pixels(sdls));
        if (p.clip.w) {
          SDL_SetClipRect(ours, &p.clip);
          SDL_SetClipRect(sdls, &p.clip);
        }
        SDL_Rect a = p.at, b = p.at;
        const SDL_Rect* part = p.src.w ? &p.src : nullptr;
        ASSERT_TRUE(core::blit(src, part, ours, &a));
        ASSERT_EQ(SDL_UpperBlit(src, part, sdls, &b), 0);
        const std::vector<uint32_t> got = pixels(ours), want = pixels(sdls);
        // The faded kind's unused byte: SDL's C loop (the browser's build) sets it, its MMX loop
        // (natively) keeps the destination's; core::blit sets it, as the C loop does.
        const uint32_t compared = k.src == k.dst ? 0x00FFFFFFu : 0xFFFFFFFFu;
        for (size_t i = 0; i < got.size(); ++i)
          if ((got[i] ^ want[i]) & compared) {
            ADD_FAILURE() << "pixel " << i % 37 << "," << i / 37 << ": " << std::hex << got[i] << " instead of " << want[i];
            break;
          }
        EXPECT_TRUE(SDL_RectEquals(&a, &b)) << a.x << "," << a.y << " " << a.w << "x" << a.h;
        SDL_FreeSurface(src);
        SDL_FreeSurface(ours);
        SDL_FreeSurface(sdls);
      }
    }
}

// What SDL blits otherwise (unblended, other blend modes, colour keys, other formats) is left to it.
TEST(Blit, LeavesOtherKindsToSdl) {
  struct Case {
    const char* what;
    Uint32 src, dst;
    SDL_BlendMode mode;
    Uint8 alpha;
    bool key;
  } cases[] = {
      {"unblended", SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_BGR888, SDL_BLENDMODE_NONE, 255, false},
      {"added", SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_BGR888, SDL_BLENDMODE_ADD, 255, false},
      {"colour key", SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_BGR888, SDL_BLENDMODE_BLEND, 255, true},
      {"pixel alpha onto RGB (SDL's own SIMD)", SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888, SDL_BLENDMODE_BLEND, 255, false},
      {"pixel alpha onto ARGB", SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_ARGB8888, SDL_BLENDMODE_BLEND, 255, false},
      {"faded between formats", SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_BGR888, SDL_BLENDMODE_BLEND, 100, false},
      {"opaque picture, blended unfaded", SDL_PIXELFORMAT_BGR888, SDL_PIXELFORMAT_BGR888, SDL_BLENDMODE_BLEND, 255, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SDL_Surface* src = noise(8, 8, c.src, 3);
    SDL_SetSurfaceBlendMode(src, c.mode);
    SDL_SetSurfaceAlphaMod(src, c.alpha);
    if (c.key) SDL_SetColorKey(src, SDL_TRUE, 0);
    SDL_Surface* dst = noise(8, 8, c.dst, 4);
    const std::vector<uint32_t> before = pixels(dst);
    SDL_Rect at{0, 0, 0, 0};
    EXPECT_FALSE(core::blit(src, nullptr, dst, &at));
    EXPECT_EQ(pixels(dst), before);
    SDL_FreeSurface(src);
    SDL_FreeSurface(dst);
  }
}

}  // namespace
