// The canvas and fonts drawing into a software renderer: circle colours and effects, image
// patterns scaled and rotated, text with its halo.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>

#include "asphyre/ASDb.h"
#include "asphyre/AsphyreCanvas.h"
#include "asphyre/AsphyreFonts.h"
#include "asphyre/AsphyreImages.h"
#include "fixtures.h"

namespace {

using namespace asphyre;

struct Rgb {
  int r, g, b;
};

class Canvas : public ::testing::Test {
 protected:
  void SetUp() override {
    surface = SDL_CreateRGBSurfaceWithFormat(0, 200, 200, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(renderer, nullptr);
    generation = registerRenderer();
    canvas.SetTarget(RenderTarget{renderer, generation});
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    bytes = asphyre_test::smallArchive();
    ASSERT_TRUE(db.OpenMemory(bytes.data(), bytes.size()));
    ASSERT_TRUE(images.LoadFromASDb(db));
    ASSERT_TRUE(fonts.LoadFromASDb(db));
    fonts.Canvas = &canvas;
  }
  void TearDown() override {
    images.Clear();
    fonts.Clear();
    retireRenderer(generation);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
  Rgb at(int x, int y) {
    SDL_RenderPresent(renderer);
    uint32_t p = static_cast<uint32_t*>(surface->pixels)[y * (surface->pitch / 4) + x];
    return {int((p >> 16) & 255), int((p >> 8) & 255), int(p & 255)};
  }

  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  uint64_t generation = 0;
  TAsphyreCanvas canvas;
  std::vector<uint8_t> bytes;
  TASDb db;
  TAsphyreImages images;
  TAsphyreFonts fonts;
};

TEST_F(Canvas, FilledCircleBlendsAndOpaqueIgnoresAlpha) {
  canvas.FillCircle(50, 50, 20, 0x80ff0000, fxBlend);
  Rgb c = at(50, 50);
  EXPECT_NEAR(c.r, 128, 2);
  EXPECT_EQ(at(50, 25).r, 0);  // outside
  Rgb edge = at(50, 68);      // just inside the rim
  EXPECT_GT(edge.r, 100);
  canvas.FillCircle(150, 50, 20, 0x0000ff00, fxOpaque);
  EXPECT_EQ(at(150, 50).g, 255);
  // Every direction is filled (no missing wedges).
  for (int a = 0; a < 360; a += 15) {
    int x = 150 + static_cast<int>(15 * SDL_cos(a * M_PI / 180));
    int y = 50 + static_cast<int>(15 * SDL_sin(a * M_PI / 180));
    EXPECT_EQ(at(x, y).g, 255) << a;
  }
}

TEST_F(Canvas, OutlineCircleIsARingOfTheRadius) {
  canvas.Circle(100, 100, 40, 0x0000ff, fxOpaque);  // alpha 0, drawn opaque
  auto peak = [&](int x0, int y0, int dx, int dy) {
    int best = 0;
    for (int k = -2; k <= 2; ++k) best = std::max(best, at(x0 + k * dx, y0 + k * dy).b);
    return best;
  };
  EXPECT_EQ(peak(140, 100, 1, 0), 255);
  EXPECT_EQ(peak(100, 60, 0, 1), 255);
  EXPECT_EQ(peak(60, 100, 1, 0), 255);
  EXPECT_GT(at(71, 71).b, 200);  // the diagonal
  EXPECT_EQ(at(100, 100).b, 0);
  EXPECT_EQ(at(100, 145).b, 0);
  // Far off-screen circles and bad numbers draw nothing and do not fail.
  canvas.Circle(-5000, -5000, 10, 0xffffffff, fxOpaque);
  canvas.Circle(NAN, 0, 10, 0xffffffff, fxOpaque);
  canvas.FillCircle(10, 10, 0, 0xffffffff, fxOpaque);
  EXPECT_EQ(at(10, 10).r, 0);
}

TEST_F(Canvas, ImagesByPatternScaledAndRotated) {
  TAsphyreImage* box = images.Image("box");  // pattern 0 red 10, pattern 1 red 20
  canvas.DrawScaled(box, 10, 10, 1, 2.0, fxBlend);
  EXPECT_EQ(at(10, 10).r, 20);
  EXPECT_EQ(at(25, 25).r, 20);
  EXPECT_EQ(at(27, 27).r, 0);  // 16 x 16 from (10, 10)
  canvas.DrawScaled(box, 50, 10, 0, 1.0, fxBlend);
  EXPECT_EQ(at(50, 10).r, 10);
  canvas.DrawScaled(box, 80, 10, 5, 1.0, fxBlend);  // no such pattern: nothing
  EXPECT_EQ(at(80, 10).r, 0);

  // The white 4 x 4 image, scaled to 20 x 4 ... rotated a quarter turn it stands 4 x 20.
  TAsphyreImage* solid = images.Image("solid");
  canvas.DrawRotated(solid, 100, 100, M_PI / 2, 5.0, 0, fxBlend);
  EXPECT_EQ(at(100, 100).r, 255);
  EXPECT_EQ(at(100, 91).r, 255);
  EXPECT_EQ(at(100, 108).r, 255);
  EXPECT_EQ(at(100, 112).r, 0);
  canvas.DrawRotated(nullptr, 0, 0, 0, 1, 0, fxBlend);  // a missing image is skipped
}

TEST_F(Canvas, TextDrawsHaloThenGlyphInItsColour) {
  TAsphyreFont* f = fonts.Font(0);
  std::vector<std::string> trace;
  f->Trace = &trace;
  // The atlas is white throughout, so the glyph box shows the text colour; the halo sits
  // under it, and a dark colour gets a light halo.
  fonts.TextOut(0, "A", 20, 30, 0xff0000ff);
  Rgb c = at(21, 31);
  EXPECT_EQ(c.b, 255);
  EXPECT_EQ(c.r, 0);
  fonts.TextOut(7, "A", 60, 30, 0xffffffff);  // no font 7: nothing
  EXPECT_EQ(at(61, 31).r, 0);
  ASSERT_EQ(trace.size(), 1u);
  EXPECT_EQ(trace[0], "A");
}

}  // namespace
