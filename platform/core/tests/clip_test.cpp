// Cutting to the canvas: shapes with coordinates of 1e9, inf or NaN draw what lies on the canvas
// (or nothing), and shapes near the canvas are drawn exactly as SDL draws them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "core/clip.h"

namespace {

// Both values feed cases that must draw nothing: clipSegment returns false for them, and the
// canvas cases expect zero red pixels.
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A 64 x 48 canvas drawn by SDL's software renderer.
class Canvas : public ::testing::Test {
 protected:
  // The software renderer draws straight into surface_, so pixels() reads what was drawn from
  // surface_->pixels. A failed ASSERT here ends the test before its body can draw with a null
  // renderer.
  void SetUp() override {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, 64, 48, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(surface_, nullptr);
    r_ = SDL_CreateSoftwareRenderer(surface_);
    ASSERT_NE(r_, nullptr);
    clear();
  }
  // The renderer is destroyed before the surface it draws into. tex_ holds the texture from the
  // latest stripes() call; other textures are destroyed by the test that made them.
  void TearDown() override {
    if (tex_) SDL_DestroyTexture(tex_);
    SDL_DestroyRenderer(r_);
    SDL_FreeSurface(surface_);
  }
  // Blend mode none makes the red shapes drawn afterwards overwrite the black instead of mixing
  // with it. The draw colour is left red, which is the colour count(0xFF0000) looks for.
  void clear() {
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r_, 0, 0, 0, 255);
    SDL_RenderClear(r_);
    SDL_SetRenderDrawColor(r_, 255, 0, 0, 255);
  }
  // The flush makes queued draws reach surface_ before it is read. The alpha byte is masked off so
  // only colour is compared, and rows are stepped by pitch / 4 because the row stride is the
  // pitch, not 64 * 4.
  std::vector<uint32_t> pixels() {
    SDL_RenderFlush(r_);
    std::vector<uint32_t> p(64 * 48);
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 64; ++x)
        p[size_t(y * 64 + x)] =
            static_cast<uint32_t*>(surface_->pixels)[y * (surface_->pitch / 4) + x] & 0xFFFFFF;
    return p;
  }
  // Because pixels() strips alpha, rgb is given without it, as in count(0xFF0000).
  int count(uint32_t rgb) {
    int n = 0;
    for (uint32_t p : pixels()) n += p == rgb;
    return n;
  }
  // A picture w pixels wide and 4 high whose columns count up in the green channel.
  SDL_Texture* stripes(int w) {
    std::vector<uint32_t> px(size_t(w) * 4);
    // For example, column 300 gets green 300 % 256 = 44, giving 0xFF002C40. Distinct columns make
    // a shifted or mirrored copy differ pixel by pixel from SDL's.
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < w; ++x)
        px[size_t(y * w + x)] = 0xFF000000u | uint32_t(x % 256) << 8 | 0x40;
    tex_ = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, 4);
    SDL_UpdateTexture(tex_, nullptr, px.data(), w * 4);
    return tex_;
  }
  // The vertex colour alone decides the pixels, since these vertices are drawn without a texture.
  static SDL_Vertex vert(float x, float y) {
    return SDL_Vertex{SDL_FPoint{x, y}, SDL_Color{255, 0, 0, 255}, SDL_FPoint{0, 0}};
  }

  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* r_ = nullptr;
  SDL_Texture* tex_ = nullptr;
};

// clipSegment cuts the four coordinates in place and returns whether any part is left. The
// expected ends show the box reaching x 100 and y 50; for example, the line from -1e9 to 1e9 at y
// 25 comes back as 0,25 to 100,25.
TEST(ClipSegment, CutsToTheBoxAndRefusesWhatIsNotFinite) {
  const core::ClipBox box{0, 0, 100, 50};
  struct Case {
    double x1, y1, x2, y2;
    bool drawn;
    double cx1, cy1, cx2, cy2;
  } cases[] = {
      {10, 10, 90, 40, true, 10, 10, 90, 40},            // inside: unchanged
      {-1e9, 25, 1e9, 25, true, 0, 25, 100, 25},         // across
      {50, -1e9, 50, 1e9, true, 50, 0, 50, 50},          // down through
      {-1e9, -1e9, -1e9 + 1, 1e9, false, 0, 0, 0, 0},    // beside the box
      {200, 10, 300, 40, false, 0, 0, 0, 0},             // beyond
      {kNaN, 10, 50, 10, false, 0, 0, 0, 0},
      {10, 10, kInf, 10, false, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // The coordinates are copied because clipSegment writes its result back into them, while the
    // table stays const.
    double a = c.x1, b = c.y1, d = c.x2, e = c.y2;
    SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2);
    ASSERT_EQ(core::clipSegment(box, a, b, d, e), c.drawn);
    // For a refused segment only the result is checked, not the coordinates.
    if (!c.drawn) continue;
    EXPECT_NEAR(a, c.cx1, 1e-6);
    EXPECT_NEAR(b, c.cy1, 1e-6);
    EXPECT_NEAR(d, c.cx2, 1e-6);
    EXPECT_NEAR(e, c.cy2, 1e-6);
  }
}

// Each shape covers a known part of the canvas however far its corners lie.
constexpr float far = 1073741824.0f;  // 2^30: a place and its centre stay exact in float

// Each case clears to black, draws in red and counts red pixels. For example, the band 5 high at y
// 10 covers rows 10 to 14, which is 64 * 5 = 320 pixels.
TEST_F(Canvas, FarShapesDrawWhatLiesOnTheCanvas) {
  struct Case {
    const char* name;
    void (*draw)(SDL_Renderer*, SDL_Texture*);
    int red;  // pixels of the canvas that end up red
  };
  static const Case cases[] = {
      {"triangle over the canvas",
       [](SDL_Renderer* r, SDL_Texture*) {
         // The corners at 2^30 make a triangle that contains the whole canvas, so all 64 * 48 =
         // 3072 pixels turn red.
         SDL_Vertex v[3] = {vert(-far, -far), vert(far, -far), vert(32, far)};
         core::renderGeometry(r, nullptr, v, 3, nullptr, 0);
       },
       64 * 48},
      {"band of rows 10 to 14",
       [](SDL_Renderer* r, SDL_Texture*) {
         core::renderFillRect(r, SDL_FRect{-far, 10, 2 * far, 5});
       },
       64 * 5},
      {"row 20",
       [](SDL_Renderer* r, SDL_Texture*) { core::renderLine(r, -far, 20, far, 20); }, 64},
      {"outline far round the canvas",
       [](SDL_Renderer* r, SDL_Texture*) {
         // Each of the four sides lies 2^30 away, so none crosses the canvas and no pixel turns
         // red.
         core::renderRect(r, SDL_FRect{-far, -far, 2 * far, 2 * far});
       },
       0},
      {"triangle with a NaN corner",
       [](SDL_Renderer* r, SDL_Texture*) {
         // One NaN corner drops the whole triangle rather than drawing part of it.
         SDL_Vertex v[3] = {vert(0, 0), vert(kNaN, 40), vert(60, 40)};
         core::renderGeometry(r, nullptr, v, 3, nullptr, 0);
       },
       0},
      {"rectangle of infinite width",
       [](SDL_Renderer* r, SDL_Texture*) { core::renderFillRect(r, SDL_FRect{0, 0, kInf, 10}); },
       0},
      {"sprite stretched over rows 0 to 7",
       [](SDL_Renderer* r, SDL_Texture* t) {
         // A colour mod of 255,0,0 on the white texture gives pure red, which count looks for.
         SDL_SetTextureColorMod(t, 255, 0, 0);
         core::renderCopy(r, t, nullptr, SDL_FRect{-far, 0, 2 * far, 8});
       },
       64 * 8},
      {"sprite stretched and turned a quarter: columns 30 to 33",
       [](SDL_Renderer* r, SDL_Texture* t) {
         SDL_SetTextureColorMod(t, 255, 0, 0);
         // The centre is at x 32 - far/2 + far/2 = 32 and y 22 + 4/2 = 24. A quarter turn about
         // that centre makes the sprite 4 wide and far tall, covering columns 30 to 33 on all 48
         // rows, so 4 * 48 = 192 pixels.
         core::renderCopy(r, t, nullptr, SDL_FRect{32 - far / 2, 22, far, 4}, 90, nullptr,
                          SDL_FLIP_NONE, true);
       },
       4 * 48},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear();
    // Each case gets a fresh texture, so a colour mod set by one case never carries into the next.
    SDL_Texture* white =
        SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 2, 2);
    const uint32_t px[4] = {~0u, ~0u, ~0u, ~0u};
    SDL_UpdateTexture(white, nullptr, px, 8);
    c.draw(r_, white);
    EXPECT_EQ(count(0xFF0000), c.red);
    SDL_DestroyTexture(white);
  }
}

// Shapes reaching off the canvas, within the guard band and far beyond it, give the pixels SDL
// itself gives them.
TEST_F(Canvas, ShapesOffTheEdgeKeepSdlsPixels) {
  // The same shape is drawn twice on a cleared canvas, first by SDL's own call and then by the
  // core helper; equal pixel vectors mean the cut shape was rasterised identically.
  auto compare = [&](auto sdl, auto ours) {
    clear();
    sdl();
    auto want = pixels();
    clear();
    ours();
    EXPECT_EQ(pixels(), want);
  };
  {
    SCOPED_TRACE("triangle within the band");
    SDL_Vertex v[3] = {vert(-100, -30), vert(120, 10), vert(20, 90)};
    compare([&] { SDL_RenderGeometry(r_, nullptr, v, 3, nullptr, 0); },
            [&] { core::renderGeometry(r_, nullptr, v, 3, nullptr, 0); });
  }
  {
    SCOPED_TRACE("rectangle past the band");
    // Fractional edges make any difference in rounding after the cut show up as changed pixels.
    SDL_FRect rect{-2000.5f, 3.25f, 2040.75f, 9.5f};
    compare([&] { SDL_RenderFillRectF(r_, &rect); }, [&] { core::renderFillRect(r_, rect); });
  }
  {
    SCOPED_TRACE("picture past the band, drawn at its own scale and mirrored");
    // The destination runs from x -2900 to 100 at scale 1. With the mirroring, the left of the
    // canvas shows source columns near 2999 - 2900 = 99 rather than 2900.
    SDL_Texture* t = stripes(3000);
    SDL_FRect d{-2900, 10, 3000, 4};
    compare([&] { SDL_RenderCopyExF(r_, t, nullptr, &d, 0, nullptr, SDL_FLIP_HORIZONTAL); },
            [&] { core::renderCopy(r_, t, nullptr, d, 0, nullptr, SDL_FLIP_HORIZONTAL, true); });
    // The part starts at source column 100 and is placed at x -2480. Canvas columns 0 to 19
    // therefore show source columns 2580 to 2599, and the rest of rows 30 to 33 stay black.
    SDL_Rect part{100, 0, 2500, 4};
    SDL_FRect d2{-2480, 30, 2500, 4};
    compare([&] { SDL_RenderCopyF(r_, t, &part, &d2); },
            [&] { core::renderCopy(r_, t, &part, d2); });
  }
}

}  // namespace
