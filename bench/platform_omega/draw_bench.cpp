// What one frame of drawing costs in the engine (software renderer, as headless runs and
// machines without acceleration use): Vatrel's heaviest frame is its 40 x 30 terrain tiles, each
// filled smooth and outlined smooth, plus circles and lines; Kimbrel's is full-screen sprites.
// Budget: a frame in 1/60 s.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "engine.h"
#include "exports.h"

namespace {

// software: SDL's software renderer, as in every scripted (headless) run; else the renderer SDL
// picks first (with the offscreen driver: OpenGL ES on Mesa's software rasteriser).
bool openHost(int w, int h, bool software) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  if (software) setenv("SDL_RENDER_DRIVER", "software", 1);
  else unsetenv("SDL_RENDER_DRIVER");
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  unsetenv("PLATFORM_SCRIPT");
  omega::resetEngine();
  omega::Engine& e = omega::engine();
  e.config.width = w;
  e.config.height = h;
  e.host = std::make_unique<core::Host>();
  return e.host->open(e.config, nullptr);
}

// Reading a pixel back makes the renderer carry out everything queued.
void finish() {
  uint32_t px = 0;
  SDL_Rect one{0, 0, 1, 1};
  SDL_RenderReadPixels(omega::renderer(), &one, SDL_PIXELFORMAT_ARGB8888, &px, 4);
  benchmark::DoNotOptimize(px);
}

const char* renderName() {
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(omega::renderer(), &info);
  return info.name ? info.name : "?";
}

void BM_VatrelTerrainFrame(benchmark::State& state) {
  if (!openHost(640, 480, state.range(0) == 0)) {
    state.SkipWithError("no window");
    return;
  }
  for (auto _ : state) {
    omega::beginFrameDrawing();
    Pr2D_Rect(0, 0, 640, 480, 0x101020, 255, 1);
    Pr2D_Circle(500, 100, 60, 0xC0C0C0, 255, 64, 3);
    Pr2D_Circle(500, 100, 60, 0xC0C0C0, 255, 64, 2);
    for (int c = 0; c < 40; ++c)
      for (int r = 0; r < 30; ++r) {
        float x = c * 16.0f, y = r * 16.0f;
        if ((c + r) % 3 == 0) {
          Pr2D_Rect(x, y, 16, 16, 0x806040, 255, 3);
          Pr2D_Rect(x, y, 16, 16, 0x806040, 255, 2);
        } else {
          Pr2D_Triangle(x, y + 16, x + 16, y, x + 16, y + 16, 0x806040, 255, 3);
          Pr2D_Triangle(x, y + 16, x + 16, y, x + 16, y + 16, 0x806040, 255, 2);
        }
      }
    for (int i = 0; i < 200; ++i) Pr2D_Circle(i * 3.0f, 200, 2, 0xFFAA00, i % 256, 8, 1);
    for (int i = 0; i < 30; ++i) Pr2D_Line(i * 20.0f, 450, i * 20.0f + 12, 470, 0xFFFFFF, 255, 2);
    finish();
  }
  state.SetLabel(renderName());
  omega::resetEngine();
}
BENCHMARK(BM_VatrelTerrainFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_KimbrelSpriteFrame(benchmark::State& state) {
  if (!openHost(1024, 768, state.range(0) == 0)) {
    state.SkipWithError("no window");
    return;
  }
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_FillRect(s, nullptr, 0xFF336699);
  int32_t tex = omega::addTexture(s, true);
  for (auto _ : state) {
    omega::beginFrameDrawing();
    for (int j = -1; j <= 1; ++j)
      for (int i = -1; i <= 1; ++i) SSprite_Draw(tex, i * 2048.0f - 300, j * 1536.0f - 200, 2048, 1536, 255, 0, 1);
    for (int i = 0; i < 60; ++i) SSprite_Draw(tex, (i % 10) * 100.0f, (i / 10) * 120.0f, 128, 128, 255, 0, 1);
    for (int i = 0; i < 10; ++i) SSprite_Draw(tex, 400, 300, 116, 48, 255, i * 30.0f, 1);
    finish();
  }
  state.SetLabel(renderName());
  omega::resetEngine();
}
BENCHMARK(BM_KimbrelSpriteFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace

BENCHMARK_MAIN();
