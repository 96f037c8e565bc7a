// Shapes as the games draw them, read back from the canvas of a headless window (SDL's software
// renderer, as in every scripted run).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "cpu_mesh.h"
#include "engine.h"
#include "exports.h"

namespace {

class Canvas : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // A scripted host draws in software, as every headless run does.
    script_ = std::filesystem::temp_directory_path() / ("omega_draw_" + std::to_string(getpid()));
    std::ofstream(script_) << "wait 1000\n";
    setenv("PLATFORM_SCRIPT", script_.c_str(), 1);
    omega::resetEngine();
    omega::Engine& e = omega::engine();
    e.config.width = 64;
    e.config.height = 48;
    e.host = std::make_unique<core::Host>();
    ASSERT_TRUE(e.host->open(e.config, nullptr));
    omega::beginFrameDrawing();  // black
  }
  void TearDown() override {
    omega::resetEngine();
    unsetenv("PLATFORM_SCRIPT");
    std::filesystem::remove(script_);
  }
  std::filesystem::path script_;

  // 0xRRGGBB of one canvas pixel (read past the engine, which would clear a frame not yet
  // cleared; shapes waiting to be drawn on the CPU are drawn first).
  static uint32_t at(int x, int y) {
    omega::flushMesh();
    uint32_t px = 0;
    SDL_Rect one{x, y, 1, 1};
    SDL_RenderReadPixels(omega::engine().host->renderer(), &one, SDL_PIXELFORMAT_ARGB8888, &px, 4);
    return px & 0xFFFFFF;
  }
};

constexpr uint32_t kRock = 0xC98B2B;

// Blending a colour over itself may round a channel down by one; two soft edges of neighbours
// on one pixel, by two at most.
bool near(uint32_t a, uint32_t b) {
  for (int shift : {0, 8, 16}) {
    const int d = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
    if (d < -2 || d > 2) return false;
  }
  return true;
}

// Vatrel's terrain: every tile filled smooth, then outlined smooth, in one colour.
TEST_F(Canvas, TilesFilledAndOutlinedInOneColourKeepItInside) {
  for (int c = 0; c < 2; ++c)
    for (int r = 0; r < 2; ++r) {
      const float x = 16.0f + 16 * c, y = 8.0f + 16 * r;
      Pr2D_Rect(x, y, 16, 16, kRock, 255, 3);
      Pr2D_Rect(x, y, 16, 16, kRock, 255, 2);
    }
  Pr2D_Triangle(48, 8, 48, 24, 64, 24, kRock, 255, 3);
  Pr2D_Triangle(48, 8, 48, 24, 64, 24, kRock, 255, 2);
  for (int y = 8; y < 40; ++y)
    for (int x = 16; x < 48; ++x) ASSERT_PRED2(near, at(x, y), kRock) << x << "," << y;
  // A soft edge just outside, black further out.
  for (auto [x, y] : {std::pair{15, 20}, std::pair{30, 7}, std::pair{48, 30}, std::pair{30, 40}}) {
    const uint32_t p = at(x, y);
    EXPECT_GT(p >> 16, 0x20u) << x << "," << y;
    EXPECT_LT(p >> 16, kRock >> 16) << x << "," << y;
  }
  EXPECT_EQ(at(13, 20), 0u);
  EXPECT_EQ(at(30, 42), 0u);
}

// The inner half of an outline is left out only where it would land on the same shape's own
// opaque fill of the same colour, drawn just before.
TEST_F(Canvas, AnOutlineCoversWhatWasDrawnOverTheFillOrAnotherColour) {
  Pr2D_Rect(8, 8, 16, 16, 0xFF0000, 255, 3);
  Pr2D_Rect(8, 8, 4, 16, 0x00FF00, 255, 1);  // over the fill's left side
  Pr2D_Rect(8, 8, 16, 16, 0xFF0000, 255, 2);
  const uint32_t covered = at(8, 16);
  EXPECT_GT(covered >> 16, 0x40u);            // the outline's red...
  EXPECT_GT((covered >> 8) & 0xFF, 0x40u);    // ...over the green
  EXPECT_EQ(at(10, 16), 0x00FF00u);

  Pr2D_Rect(32, 8, 16, 16, 0xFF0000, 255, 3);
  Pr2D_Rect(32, 8, 16, 16, 0x0000FF, 255, 2);
  const uint32_t blue = at(32, 16);
  EXPECT_GT(blue & 0xFF, 0x40u);
  EXPECT_GT(blue >> 16, 0x40u);
  EXPECT_EQ(at(36, 16), 0xFF0000u);
}

// Shapes far larger than the screen (a damaged land's moon of radius 1e30, a line to 1e9) draw
// what lies on the screen, and one with a coordinate that is not a number draws nothing.
TEST_F(Canvas, ShapesFarLargerThanTheScreenDrawWhatIsOnIt) {
  Pr2D_Circle(32, 24, 1e30f, kRock, 255, 64, 3);  // as Vatrel draws its moon: filled, smooth
  Pr2D_Circle(32, 24, 1e30f, kRock, 255, 64, 2);
  for (auto [x, y] : {std::pair{0, 0}, std::pair{63, 47}, std::pair{32, 24}})
    EXPECT_PRED2(near, at(x, y), kRock) << x << "," << y;
  omega::beginFrameDrawing();
  Pr2D_Circle(32, 1e6f + 14, 1e6f, 0xFF0000, 255, 4096, 3);  // its top edge 14 px down
  EXPECT_EQ(at(32, 4), 0u);
  EXPECT_PRED2(near, at(32, 30), 0xFF0000u);
  Pr2D_Line(-1e9f, 40, 1e9f, 40, 0x00FF00, 255, 0);
  EXPECT_EQ(at(1, 40), 0x00FF00u);
  EXPECT_EQ(at(62, 40), 0x00FF00u);
  Pr2D_Triangle(0, 0, std::nanf(""), 40, 60, 40, 0x0000FF, 255, 1);
  Pr2D_Rect(0, 0, std::numeric_limits<float>::infinity(), 10, 0x0000FF, 255, 1);
  EXPECT_EQ(at(20, 2), 0u);
  EXPECT_EQ(at(20, 35) & 0xFF, 0u);
}

// A cut rectangle reaching far past its picture draws the picture once at its own scale: the
// rest of the cut is nothing, not the picture stretched (Kimbrel's HP bar while invulnerable).
TEST_F(Canvas, ACutPastThePictureShowsThePictureAtItsScale) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 4, 32, SDL_PIXELFORMAT_ARGB8888);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 16; ++x)
      static_cast<uint32_t*>(s->pixels)[y * (s->pitch / 4) + x] = x < 8 ? 0xFFFF0000 : 0xFF00FF00;
  const int32_t tex = omega::addTexture(s, false);
  const float bar = 16000;  // a thousand times the picture's width
  const OE_Rect cut{0, 0, bar, 4};
  CSprite_Draw(tex, 4, 10, bar, 4, &cut, 255, 0, 1);
  EXPECT_EQ(at(4, 11), 0xFF0000u);
  EXPECT_EQ(at(11, 11), 0xFF0000u);
  EXPECT_EQ(at(12, 11), 0x00FF00u);
  EXPECT_EQ(at(19, 11), 0x00FF00u);
  EXPECT_EQ(at(20, 11), 0u);
  // Within the picture the cut is drawn as it always was: its first 10 pixels, 1:1.
  const OE_Rect part{0, 0, 10, 4};
  CSprite_Draw(tex, 4, 20, 10, 4, &part, 255, 0, 1);
  EXPECT_EQ(at(13, 21), 0x00FF00u);
  EXPECT_EQ(at(14, 21), 0u);
}

// The canvas is cleared at the start of each frame unless the frame begins with an opaque picture
// over all of it: whatever else comes first, nothing of the frame before may show.
TEST_F(Canvas, EachFrameStartsBlackUnlessAnOpaquePictureCoversIt) {
  auto picture = [](uint32_t argb, int holeX) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 48, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 64; ++x)
        static_cast<uint32_t*>(s->pixels)[y * (s->pitch / 4) + x] = x == holeX && y == 3 ? 0 : argb;
    return omega::addTexture(s, false);
  };
  const int32_t green = picture(0xFF00FF00, -1), holed = picture(0xFFFF0000, 3);
  struct Frame {
    const char* what;
    int32_t tex;
    float x, y, w, h;
    int32_t alpha;
    uint32_t at3, at15;  // expected at (3, 3) and (15, 15)
  } frames[] = {
      {"opaque over all", green, 0, 0, 64, 48, 255, 0x00FF00, 0x00FF00},
      {"a hole in it", holed, 0, 0, 64, 48, 255, 0, 0xFF0000},
      {"part of the canvas", green, 10, 10, 20, 20, 255, 0, 0x00FF00},
      {"nothing drawn", 0, 0, 0, 0, 0, 0, 0, 0},
      {"faded", green, -1, -1, 66, 50, 128, 0x008000, 0x008000},
  };
  for (const Frame& f : frames) {
    omega::beginFrameDrawing();
    if (f.tex) SSprite_Draw(f.tex, f.x, f.y, f.w, f.h, f.alpha, 0, 1);
    omega::endFrameDrawing();
    EXPECT_TRUE(near(at(3, 3), f.at3)) << f.what << ": " << std::hex << at(3, 3);
    EXPECT_TRUE(near(at(15, 15), f.at15)) << f.what << ": " << std::hex << at(15, 15);
  }
}

// A smooth picture drawn at other sizes is stretched once and kept; the pixels are SDL's own
// stretching's, wherever it lands (inside, past the canvas's edge, beyond the guard band: whole,
// or where too large to keep whole, as the renderer's stand-in cuts it), faded, from a part of
// the picture, and for the picture drawn 1:1 after it was drawn scaled: with alpha and opaque,
// on the script's canvas and on a window's (no alpha: an opaque picture there is in the canvas's
// format and copied unblended).
TEST_F(Canvas, SmoothPicturesDrawnScaledKeepSdlsPixels) {
  auto frame = [](bool keep, bool opaque) {
    omega::Engine& e = omega::engine();
    e.keepStretches = keep;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 12, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 16; ++x)
        static_cast<uint32_t*>(s->pixels)[y * (s->pitch / 4) + x] =
            (opaque ? 0xFF000000u : uint32_t((x * 37 + y * 11) % 256) << 24) | uint32_t(x * 16) << 16 |
            uint32_t(y * 20) << 8 | 0x40;
    const int32_t tex = omega::addTexture(s, true);
    Tex_SetFramesSize(tex, 8, 6);
    for (int pass = 0; pass < 2; ++pass) {  // the second frame finds the stretches kept
      omega::beginFrameDrawing();
      SSprite_Draw(tex, 3.5f, 2.25f, 40.7f, 30.2f, 255, 0, 1);
      SSprite_Draw(tex, -10, 20, 37, 9, 255, 0, 1);
      SSprite_Draw(tex, 44, 3, 16, 12, 255, 0, 1);  // 1:1
      if (keep) {
        SSprite_Draw(tex, -2000, 10, 2100.5f, 30, 255, 0, 1);
      } else {  // SDL handed all of it
        SDL_Texture* whole = omega::texture(tex)->texture;
        SDL_SetTextureBlendMode(whole, omega::texture(tex)->plain ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetTextureAlphaMod(whole, 255);
        const SDL_FRect at{-2000, 10, 2100.5f, 30};
        SDL_RenderCopyF(omega::renderer(), whole, nullptr, &at);
      }
      SSprite_Draw(tex, -3000, 40, 3500, 1300, 255, 0, 1);  // too large to keep whole: cut
      SSprite_Draw(tex, 20, 30, 50, 20, 100, 0, 1);
      SSprite_Draw(tex, 50, 25, 13, 21, 255, 30, 1);  // turned: not kept
      ASprite_Draw(tex, 30, 4, 21, 13, 4, 255, 0, 1);
      omega::endFrameDrawing();
    }
    EXPECT_EQ(omega::texture(tex)->plain, opaque && std::getenv("PLATFORM_CANVAS") != nullptr);
    std::vector<uint32_t> px(64 * 48);
    SDL_RenderReadPixels(e.host->renderer(), nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), 64 * 4);
    for (uint32_t& p : px) p &= 0xFFFFFF;  // a window's canvas has no alpha
    return px;
  };
  for (const bool window : {false, true})
    for (const bool opaque : {false, true}) {
      if (window) setenv("PLATFORM_CANVAS", "window", 1);
      TearDown();
      SetUp();
      const std::vector<uint32_t> kept = frame(true, opaque);
      TearDown();
      SetUp();
      EXPECT_EQ(kept, frame(false, opaque)) << "window " << window << ", opaque " << opaque;
      EXPECT_NE(kept[20 * 64 + 20], 0u);
      unsetenv("PLATFORM_CANVAS");
    }
}

// Shapes drawn again as they were add what they added before instead of being built again; the
// frames' pixels are those of shapes built afresh every time, whatever changed between them: a
// moved circle, the line width, an outline drawn with and without the fill before it.
TEST_F(Canvas, ShapesDrawnAgainGiveThePixelsOfShapesBuiltAfresh) {
  auto frames = [](bool keep) {
    omega::Engine& e = omega::engine();
    e.keepShapes = keep;
    std::vector<std::vector<uint32_t>> all;
    for (int f = 0; f < 6; ++f) {
      omega::beginFrameDrawing();
      Pr2D_LineWidth(1);
      Pr2D_Rect(0, 0, 64, 48, 0x102030, 255, 1);
      const float x = f == 2 ? 20.3f : 20.0f;
      if (f != 3) Pr2D_Circle(x, 20, 9.5f, kRock, 255, 32, 3);
      if (f == 2) Pr2D_LineWidth(2);
      Pr2D_Circle(x, 20, 9.5f, kRock, 255, 32, 2);
      Pr2D_LineWidth(1);
      Pr2D_Triangle(40, 4, 60, 30, 36, 40, 0x40C060, 200, 3);
      Pr2D_Triangle(40, 4, 60, 30, 36, 40, 0x40C060, 200, 2);
      Pr2D_LineWidth(f == 4 ? 4 : 3);
      Pr2D_Rect(4.5f, 33, 25, 10, 0xE0E0FF, 255, 0);
      omega::endFrameDrawing();
      std::vector<uint32_t> px(64 * 48);
      SDL_RenderReadPixels(e.host->renderer(), nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), 64 * 4);
      all.push_back(px);
    }
    return all;
  };
  const auto kept = frames(true);
  TearDown();
  SetUp();
  const auto afresh = frames(false);
  for (size_t f = 0; f < kept.size(); ++f) EXPECT_EQ(kept[f], afresh[f]) << "frame " << f;
  EXPECT_NE(kept[1], kept[2]);
  EXPECT_NE(kept[1], kept[3]);
  EXPECT_NE(kept[1], kept[4]);
  EXPECT_EQ(kept[1], kept[5]);
}

}  // namespace
