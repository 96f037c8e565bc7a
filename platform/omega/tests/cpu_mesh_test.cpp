// Shapes drawn on the CPU against the same shapes handed to SDL's software renderer, as the mesh
// hands them (opaque triangles without blending, opaque then blended rectangles, then blended
// triangles of a white texture): every pixel must be SDL's, on a canvas with alpha (scripted
// runs) and on one without (a real window's format).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/clip.h"
#include "cpu_mesh.h"
#include "engine.h"

namespace {

constexpr int kW = 96, kH = 64;

struct Shapes {
  const char* what = "";
  std::vector<SDL_Vertex> solid;
  std::vector<omega::MeshRect> rects;
  std::vector<SDL_Vertex> blended;
  SDL_Rect clip{0, 0, 0, 0};  // none when empty
  std::vector<Shapes> then;   // shapes drawn after these, one by one
};

Shapes named(const char* what) {
  Shapes s;
  s.what = what;
  return s;
}

SDL_Vertex vert(float x, float y, SDL_Color c) { return SDL_Vertex{{x, y}, c, {0, 0}}; }

void quad(std::vector<SDL_Vertex>& v, SDL_FPoint a, SDL_FPoint b, SDL_FPoint c, SDL_FPoint d,
          SDL_Color ca, SDL_Color cb, SDL_Color cc, SDL_Color cd) {
  v.insert(v.end(), {vert(a.x, a.y, ca), vert(b.x, b.y, cb), vert(c.x, c.y, cc), vert(a.x, a.y, ca),
                     vert(c.x, c.y, cc), vert(d.x, d.y, cd)});
}

// A filled polygon of n corners as the engine fans it, and its soft edge (a band one pixel wide
// outside, opaque inside, clear outside).
void disc(Shapes& s, float cx, float cy, float r, int n, SDL_Color c) {
  std::vector<SDL_FPoint> p;
  for (int i = 0; i < n; ++i)
    p.push_back({cx + r * float(std::cos(2 * M_PI * i / n)), cy + r * float(std::sin(2 * M_PI * i / n))});
  for (int i = 1; i + 1 < n; ++i)
    s.solid.insert(s.solid.end(), {vert(p[0].x, p[0].y, c), vert(p[i].x, p[i].y, c),
                                   vert(p[i + 1].x, p[i + 1].y, c)});
  const SDL_Color clear{c.r, c.g, c.b, 0};
  for (int i = 0; i < n; ++i) {
    const SDL_FPoint a = p[i], b = p[(i + 1) % n];
    const float dx = b.x - a.x, dy = b.y - a.y, len = std::sqrt(dx * dx + dy * dy);
    const SDL_FPoint nv{dy / len, -dx / len};
    quad(s.blended, a, b, {b.x - nv.x, b.y - nv.y}, {a.x - nv.x, a.y - nv.y}, c, c, clear, clear);
  }
}

std::vector<Shapes> cases() {
  std::vector<Shapes> all;
  const SDL_Color rock{201, 139, 43, 255}, sky{40, 90, 200, 255};
  {
    Shapes s = named("discs with soft edges, overlapping");
    disc(s, 30.4f, 30.7f, 20.3f, 32, rock);
    disc(s, 50.2f, 28.1f, 12.6f, 32, sky);
    disc(s, 48.9f, 40.5f, 3.2f, 8, SDL_Color{255, 255, 255, 140});
    all.push_back(s);
  }
  {
    Shapes s = named("upright quads: SDL fills them as rectangles");
    quad(s.solid, {4.5f, 4.25f}, {20.75f, 4.25f}, {20.75f, 9.5f}, {4.5f, 9.5f}, rock, rock, rock, rock);
    quad(s.blended, {10.2f, 6}, {30, 6}, {30, 20.9f}, {10.2f, 20.9f}, sky, sky, sky, sky);
    const SDL_Color half{255, 0, 0, 128};
    quad(s.blended, {0, 30}, {0.5f, 30}, {0.5f, 30.4f}, {0, 30.4f}, half, half, half, half);  // < 1 px
    quad(s.blended, {40, 40}, {40, 40}, {50, 50}, {50, 50}, half, half, half, half);  // no area
    all.push_back(s);
  }
  {
    Shapes s = named("rectangles, opaque and blended, fractional");
    s.rects = {{{2.7f, 3.2f, 30.5f, 10.9f}, rock},
               {{20, 8, 0.4f, 0.3f}, sky},
               {{-5, 50, 40, 30}, SDL_Color{0, 200, 0, 255}},
               {{10, 10, 40, 1}, SDL_Color{255, 255, 255, 128}},
               {{15.5f, 5, 1, 20}, SDL_Color{255, 255, 255, 64}},
               {{12, 2, 8, 30}, SDL_Color{0, 0, 0, 200}}};
    disc(s, 70, 30, 10, 16, rock);
    all.push_back(s);
  }
  {
    // Both windings, flat tops and bottoms, slivers, corners off the canvas (inside the guard
    // band) and a triangle over all of it, with colours and alphas per corner.
    Shapes s = named("triangles of every kind");
    std::mt19937 rng(14);
    std::uniform_real_distribution<float> pos(-40, 130), small(-3, 3);
    std::uniform_int_distribution<int> byte(0, 255);
    auto color = [&] { return SDL_Color{Uint8(byte(rng)), Uint8(byte(rng)), Uint8(byte(rng)), Uint8(byte(rng))}; };
    for (int i = 0; i < 300; ++i) {
      const float x = pos(rng), y = pos(rng) * 0.6f;
      auto& to = i % 3 == 0 ? s.solid : s.blended;
      const SDL_Color c = color();
      const SDL_Color c0 = i % 3 == 0 ? SDL_Color{c.r, c.g, c.b, 255} : c;
      const bool big = i % 7 == 0;
      const float k = big ? 15 : 1;
      to.insert(to.end(), {vert(x, y, c0), vert(x + k * small(rng), y + k * small(rng), i % 3 == 0 ? c0 : color()),
                           vert(x + k * small(rng), y + k * small(rng), i % 3 == 0 ? c0 : color())});
    }
    s.blended.insert(s.blended.end(), {vert(-100, -100, SDL_Color{255, 255, 255, 30}),
                                       vert(300, -50, SDL_Color{0, 255, 0, 90}),
                                       vert(40, 250, SDL_Color{255, 0, 0, 200})});
    s.solid.insert(s.solid.end(), {vert(10, 10, rock), vert(30, 10, rock), vert(20, 10, rock),  // flat
                                   vert(60, 5, sky), vert(61, 50, sky), vert(60.5f, 5, sky)});  // sliver
    all.push_back(s);
  }
  {
    // Terrain: opaque tiles, each with soft edges laid on its neighbours (strips and slivers),
    // so later tiles paint over what earlier ones laid on them; on the whole-pixel grid and off
    // it, one tile see-through.
    Shapes s = named("tiles painted over by later tiles");
    s.rects = {{{0, 0, float(kW), float(kH)}, sky}};
    for (int t = 0; t < 24; ++t) {
      const float x = (t % 6) * 16 + (t >= 12 ? 3.5f : 0), y = (t / 6) * 16 + (t >= 12 ? 2.25f : 0);
      const SDL_Color c = t == 8 ? SDL_Color{rock.r, rock.g, rock.b, 180} : rock;
      const SDL_Color soft{rock.r, rock.g, rock.b, 128};
      Shapes tile = named("tile");
      tile.rects = {{{x, y, 16, 16}, c},       {{x, y + 16, 16, 1}, soft}, {{x + 16, y, 1, 16}, soft},
                    {{x, y - 1, 16, 1}, soft}, {{x - 1, y, 1, 16}, soft}};
      quad(tile.blended, {x + 16, y}, {x + 17.4f, y + 0.6f}, {x + 16.6f, y + 16}, {x + 15.2f, y + 15.4f},
           rock, soft, soft, rock);
      if (t % 5 == 0) disc(tile, x + 8, y + 16, 3, 8, rock);
      s.then.push_back(tile);
    }
    all.push_back(s);
  }
  {
    Shapes s = named("inside a clip rectangle");
    disc(s, 40, 30, 25, 32, rock);
    s.rects = {{{0, 0, 96, 64}, SDL_Color{255, 255, 255, 100}}};
    s.clip = SDL_Rect{13, 9, 41, 30};
    all.push_back(s);
  }
  return all;
}

// The shapes as the mesh hands them to SDL.
void drawWithSdl(SDL_Renderer* r, SDL_Texture* white, const Shapes& s) {
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
  if (!s.solid.empty())
    core::renderGeometry(r, nullptr, s.solid.data(), int(s.solid.size()), nullptr, 0);
  for (int pass = 0; pass < 2; ++pass) {
    SDL_SetRenderDrawBlendMode(r, pass == 0 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    for (const omega::MeshRect& m : s.rects)
      if ((m.c.a == 255) == (pass == 0)) {
        SDL_SetRenderDrawColor(r, m.c.r, m.c.g, m.c.b, m.c.a);
        core::renderFillRect(r, m.r);
      }
  }
  if (!s.blended.empty())
    core::renderGeometry(r, white, s.blended.data(), int(s.blended.size()), nullptr, 0);
}

TEST(CpuMesh, ShapesGetThePixelsSdlsSoftwareRendererGives) {
  for (Uint32 format : {Uint32(SDL_PIXELFORMAT_ARGB8888), Uint32(SDL_PIXELFORMAT_RGB888),
                        Uint32(SDL_PIXELFORMAT_BGR888)}) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(r, nullptr) << SDL_GetError();
    SDL_Texture* canvas = SDL_CreateTexture(r, format, SDL_TEXTUREACCESS_TARGET, kW, kH);
    SDL_Texture* white = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1, 1);
    const Uint32 one = 0xFFFFFFFF;
    SDL_UpdateTexture(white, nullptr, &one, 4);
    SDL_SetTextureBlendMode(white, SDL_BLENDMODE_BLEND);
    SDL_SetRenderTarget(r, canvas);
    omega::dropMesh();

    auto frame = [&](const Shapes& s, bool cpu) {
      // A background of two colours, half transparent where the canvas has alpha.
      SDL_RenderSetClipRect(r, nullptr);
      SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
      SDL_SetRenderDrawColor(r, 10, 20, 30, 255);
      SDL_RenderClear(r);
      SDL_SetRenderDrawColor(r, 90, 60, 30, 128);
      const SDL_Rect half{0, 0, kW / 2, kH};
      SDL_RenderFillRect(r, &half);
      if (s.clip.w > 0) SDL_RenderSetClipRect(r, &s.clip);
      if (cpu) {
        EXPECT_TRUE(omega::addMeshOnCpu(r, s.solid, s.rects, s.blended)) << s.what;
        for (const Shapes& t : s.then) EXPECT_TRUE(omega::addMeshOnCpu(r, t.solid, t.rects, t.blended)) << s.what;
        omega::flushMesh();
      } else {
        drawWithSdl(r, white, s);
        for (const Shapes& t : s.then) drawWithSdl(r, white, t);
      }
      std::vector<uint32_t> px(kW * kH);
      SDL_RenderReadPixels(r, nullptr, format, px.data(), kW * 4);
      return px;
    };
    for (const Shapes& s : cases()) {
      const std::vector<uint32_t> sdl = frame(s, false), cpu = frame(s, true);
      int differ = 0, first = -1;
      for (size_t i = 0; i < sdl.size(); ++i)
        if (sdl[i] != cpu[i]) {
          if (first < 0) first = int(i);
          ++differ;
        }
      EXPECT_EQ(differ, 0) << s.what << " (" << SDL_GetPixelFormatName(format) << ")"
                           << ": first at " << first % kW << "," << first / kW << std::hex
                           << " SDL " << (first >= 0 ? sdl[size_t(first)] : 0) << " CPU "
                           << (first >= 0 ? cpu[size_t(first)] : 0);
    }
    // A frame that begins by covering its region and repeats the last one's shapes gives the
    // same pixels again; one shape moved, the new ones.
    Shapes again = named("repeated"), discs = named("discs");
    disc(discs, 30.4f, 30.7f, 20.3f, 32, SDL_Color{201, 139, 43, 255});
    again.rects = {{{0, 0, float(kW), float(kH)}, SDL_Color{40, 90, 200, 255}}};
    again.blended = discs.blended;
    again.blended.insert(again.blended.end(), discs.solid.begin(), discs.solid.end());
    for (int i = 0; i < 3; ++i) {
      if (i == 2) again.blended[7].position.x += 0.6f;
      const std::vector<uint32_t> cpu = frame(again, true);
      EXPECT_EQ(cpu, frame(again, false)) << "repeated, frame " << i;
    }

    omega::dropMesh();
    SDL_SetRenderTarget(r, nullptr);
    SDL_DestroyTexture(canvas);
    SDL_DestroyTexture(white);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(surface);
  }
}

// Shapes that reach beyond the guard band are left to SDL (and its stand-ins' cutting).
TEST(CpuMesh, ShapesBeyondTheGuardBandAreLeftToSdl) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
  SDL_Texture* canvas = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, kW, kH);
  SDL_SetRenderTarget(r, canvas);
  const SDL_Color c{1, 2, 3, 255};
  const float far = kW + core::kClipGuard + 1;
  EXPECT_FALSE(omega::addMeshOnCpu(r, {vert(0, 0, c), vert(far, 0, c), vert(0, 10, c)}, {}, {}));
  EXPECT_FALSE(omega::addMeshOnCpu(r, {}, {{{0, 0, far, 4}, c}}, {}));
  EXPECT_FALSE(omega::addMeshOnCpu(r, {}, {}, {vert(0, 0, c), vert(NAN, 0, c), vert(0, 10, c)}));
  EXPECT_TRUE(omega::addMeshOnCpu(r, {vert(0, 0, c), vert(far - 2, 0, c), vert(0, 10, c)}, {}, {}));
  omega::dropMesh();
  SDL_SetRenderTarget(r, nullptr);
  SDL_DestroyTexture(canvas);
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(surface);
}

}  // namespace
