// Distortion meshes in SDL's software renderer: the engine's own rasteriser against SDL's
// triangles, pixel for pixel, for single triangles of every kind and for a whole swirled grid
// drawn through the engine.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/files.h"
#include "core/picture.h"
#include "hge/hge.h"
#include "hge/hgedistort.h"
#include "hge/testing.h"
#include "hge/wide.h"
#include "raster.h"

namespace fs = std::filesystem;

namespace {

// Texels that differ from each neighbour in every channel, so a texel taken one off shows.
uint32_t texel(int x, int y, bool alpha) {
  const uint32_t h = uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u;
  return ((alpha ? (h >> 24) | 0x10 : 0xFF) << 24) | (h & 0x00FFFFFF);
}

struct Tri {
  const char* what;
  SDL_Vertex v[3];
};

SDL_Vertex vert(float x, float y, float u, float v, SDL_Color c = {255, 255, 255, 255}) {
  return SDL_Vertex{{x, y}, c, {u, v}};
}

TEST(Raster, TrianglesGetTheTexelsSdlsSoftwareRendererGives) {
  constexpr int kTexW = 37, kTexH = 23, kW = 96, kH = 64;
  const SDL_Color half{128, 192, 64, 200}, red{255, 0, 0, 255}, blue{0, 0, 255, 90};
  const Tri cases[] = {
      {"clockwise, fractional corners", {vert(3.7f, 2.2f, 0, 0), vert(80.4f, 9.9f, 1, 0.1f), vert(20.1f, 60.6f, 0.2f, 1)}},
      {"anticlockwise", {vert(20.1f, 60.6f, 0.2f, 1), vert(80.4f, 9.9f, 1, 0.1f), vert(3.7f, 2.2f, 0, 0)}},
      {"flat top and flat bottom", {vert(10, 10, 0, 0), vert(70, 10, 1, 0), vert(40, 50, 0.5f, 1)}},
      {"sliver", {vert(0, 0, 0, 0), vert(95, 3, 1, 0.2f), vert(95, 4, 1, 0.3f)}},
      {"past every edge", {vert(-40, -30, 0, 0), vert(150, 20, 1, 0.5f), vert(30, 120, 0.3f, 1)}},
      {"magnified", {vert(5, 5, 0.4f, 0.4f), vert(90, 5, 0.5f, 0.4f), vert(5, 60, 0.4f, 0.5f)}},
      {"modulated", {vert(2, 3, 0, 0, half), vert(90, 12, 1, 0, half), vert(30, 62, 0, 1, half)}},
      {"shaded", {vert(2, 3, 0, 0, red), vert(90, 12, 1, 0, blue), vert(30, 62, 0, 1, half)}},
      {"degenerate", {vert(10, 10, 0, 0), vert(20, 20, 1, 1), vert(30, 30, 1, 0)}},
  };
  for (bool alpha : {false, true}) {
    SDL_Surface* tex = SDL_CreateRGBSurfaceWithFormat(0, kTexW, kTexH, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_TRUE(tex && dst);
    for (int y = 0; y < kTexH; ++y)
      for (int x = 0; x < kTexW; ++x)
        static_cast<uint32_t*>(tex->pixels)[y * tex->pitch / 4 + x] = texel(x, y, alpha);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(dst);
    ASSERT_TRUE(r) << SDL_GetError();
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, tex);
    ASSERT_TRUE(t);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
    std::vector<uint32_t> ours(size_t(kW) * kH);
    const hge::detail::Pixels src{static_cast<uint32_t*>(tex->pixels), kTexW, kTexH, tex->pitch / 4, !alpha};
    const hge::detail::Pixels out{ours.data(), kW, kH, kW};
    const hge::detail::RasterClip clip{0, 0, 0, 0, kW, kH};
    for (const Tri& c : cases) {
      SDL_FillRect(dst, nullptr, 0x11223344);
      std::fill(ours.begin(), ours.end(), 0x11223344u);
      ASSERT_EQ(SDL_RenderGeometry(r, t, c.v, 3, nullptr, 0), 0) << SDL_GetError();
      SDL_RenderFlush(r);
      hge::detail::rasterTriangle(src, out, clip, c.v[0], c.v[1], c.v[2]);
      int differ = 0, first = -1;
      for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
          if (static_cast<uint32_t*>(dst->pixels)[y * dst->pitch / 4 + x] != ours[size_t(y * kW + x)]) {
            if (first < 0) first = y * kW + x;
            ++differ;
          }
      EXPECT_EQ(differ, 0) << c.what << (alpha ? ", texels with alpha" : "") << ": first at "
                           << first % kW << "," << first / kW;
    }
    SDL_DestroyTexture(t);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(dst);
    SDL_FreeSurface(tex);
  }
}

// The engine under a script (SDL's software renderer, as in headless runs), and what it shows.
class Mesh : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("hge-mesh-test-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    core::setProgramDir(dir);
    std::ofstream(dir / "s.txt") << "wait 100000\n";
    setenv("PLATFORM_SCRIPT", (dir / "s.txt").c_str(), 1);
    hge = hgeCreate(HGE_VERSION);
    hge->System_SetState(HGE_USESOUND, false);
    hge->System_SetState(HGE_SCREENWIDTH, 200);
    hge->System_SetState(HGE_SCREENHEIGHT, 150);
    ASSERT_TRUE(hge->System_Initiate());
  }
  void TearDown() override {
    hge->System_Shutdown();
    hge->Release();
    unsetenv("PLATFORM_SCRIPT");
    fs::remove_all(dir);
  }

  // The screen after drawing the mesh over a grey background; by SDL's own triangles (quad by
  // quad, as when quads are recorded) or by the engine's batch.
  std::vector<uint32_t> shot(hgeDistortionMesh& mesh, bool bySdl) {
    std::vector<hgeQuad> quads;
    if (bySdl) hge::testing::recordQuads(&quads);
    if (hge->Gfx_BeginScene(0)) {
      hge->Gfx_Clear(0xFF406080);
      mesh.Render(0, 0);
      hge->Gfx_EndScene();
    }
    hge::testing::recordQuads(nullptr);
    EXPECT_EQ(quads.empty(), !bySdl);
    const fs::path png = dir / "shot.png";
    hge->System_Snapshot(hge::fromUtf8(png.string()).c_str());
    std::vector<uint32_t> px;
    auto data = core::readFile(png);
    if (!data) return px;
    SDL_Surface* s = core::decodePicture(data->data(), data->size());
    if (!s) return px;
    for (int y = 0; y < s->h; ++y)
      for (int x = 0; x < s->w; ++x) px.push_back(static_cast<uint32_t*>(s->pixels)[y * s->pitch / 4 + x]);
    SDL_FreeSurface(s);
    return px;
  }

  HGE* hge = nullptr;
  fs::path dir;
};

int maxChannelDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  int worst = a.size() == b.size() ? 0 : 256;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i)
    for (int sh = 0; sh < 32; sh += 8)
      worst = std::max(worst, std::abs(int((a[i] >> sh) & 0xFF) - int((b[i] >> sh) & 0xFF)));
  return worst;
}

TEST_F(Mesh, ASwirledPictureLooksAsSdlDrawsIt) {
  // A picture drawn into a render target, as a screen transition captures the screen.
  HTEXTURE pic = hge->Texture_Create(200, 150);
  std::vector<uint32_t> argb(200 * 150);
  for (int y = 0; y < 150; ++y)
    for (int x = 0; x < 200; ++x) argb[size_t(y * 200 + x)] = texel(x, y, false);
  ASSERT_TRUE(hge->Texture_Update(pic, argb.data()));
  HTARGET target = hge->Target_Create(200, 150, false);
  ASSERT_TRUE(target);
  ASSERT_TRUE(hge->Gfx_BeginScene(target));
  hgeQuad q{};
  const float corners[4][4] = {{0, 0, 0, 0}, {200, 0, 1, 0}, {200, 150, 1, 1}, {0, 150, 0, 1}};
  for (int i = 0; i < 4; ++i)
    q.v[i] = hgeVertex{corners[i][0], corners[i][1], 0.5f, 0xFFFFFFFF, corners[i][2], corners[i][3]};
  q.tex = pic;
  q.blend = BLEND_COLORMUL | BLEND_ALPHABLEND;
  hge->Gfx_RenderQuad(&q);
  hge->Gfx_EndScene();

  // A grid of 20-pixel cells whose inner nodes circle 5 pixels from their places.
  hgeDistortionMesh mesh(11, 9);
  mesh.SetTexture(hge->Target_GetTexture(target));
  mesh.SetTextureRect(0, 0, 200, 150);
  mesh.SetBlendMode(BLEND_COLORMUL | BLEND_ALPHABLEND | BLEND_NOZWRITE);
  for (int r = 1; r < 8; ++r)
    for (int c = 1; c < 10; ++c) {
      const float a = static_cast<float>(c + r) * 5.5f + 3.0f;
      mesh.SetDisplacement(c, r, 5.0f * std::cos(a), 5.0f * std::sin(a), HGEDISP_NODE);
    }
  const std::vector<uint32_t> sdl = shot(mesh, true), ours = shot(mesh, false);
  ASSERT_EQ(sdl.size(), 200u * 150u);
  EXPECT_EQ(maxChannelDifference(sdl, ours), 0) << "opaque";

  // Fading: blended by a different rounding, no more than a level or two apart.
  for (int r = 0; r < 9; ++r)
    for (int c = 0; c < 11; ++c) mesh.SetColor(c, r, 0x80FFFFFF);
  EXPECT_LE(maxChannelDifference(shot(mesh, true), shot(mesh, false)), 2) << "half faded";

  // Moved off its rectangle and partly transparent: cells are blended pixel by pixel.
  for (int c = 0; c < 11; ++c) mesh.SetDisplacement(c, 0, 0, -12, HGEDISP_NODE);
  for (int c = 0; c < 11; ++c) mesh.SetColor(c, 4, 0x00FFFFFF);
  EXPECT_LE(maxChannelDifference(shot(mesh, true), shot(mesh, false)), 2) << "uncovered";

  // A node moved past its neighbours folds the grid over itself: SDL's own triangles then.
  mesh.SetDisplacement(5, 5, 60, 40, HGEDISP_NODE);
  EXPECT_EQ(maxChannelDifference(shot(mesh, true), shot(mesh, false)), 0) << "folded";
  hge->Target_Free(target);
  hge->Texture_Free(pic);
}

}  // namespace
