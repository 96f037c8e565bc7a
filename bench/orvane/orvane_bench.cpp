// One tick plus one frame of Orvane, drawn by SDL's software renderer at 1024 x 768, as a
// share of the 1/60 s a tick has. Scenes: open space at the start, standing on the big planet
// (it fills half the screen) with the engine burning, and passing the sun with a boost.
// The "budget_share" counter is wall time per iteration / (1/60 s), "cpu_share" the same in
// processor time (the fairer figure on a busy machine); the target is under 0.25.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <string>

#include "software_scene.h"

namespace {

using namespace orvane;

struct Scene {
  SoftwareScene scene;
  TGame game;
  bool open(Uint32 format) {
    game.reset(1);
    return scene.open(ORVANE_DATA_DIR, nullptr, format);
  }
  void frame() {
    scene.draw(game);
    Tick(game);
  }
};

void run(benchmark::State& state, void (*setup)(TGame&),
         Uint32 format = SDL_PIXELFORMAT_ARGB8888) {
  Scene s;
  if (!s.open(format)) {
    state.SkipWithError("data.asdb not loadable");
    return;
  }
  setup(s.game);
  TGame start = s.game;
  int n = 0;
  auto t0 = std::chrono::steady_clock::now();
  std::clock_t c0 = std::clock();
  for (auto _ : state) {
    s.frame();
    if (++n == 600) {  // stay in the scene
      s.game = start;
      n = 0;
    }
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  double cpu = static_cast<double>(std::clock() - c0) / CLOCKS_PER_SEC;
  if (state.iterations() > 0) {
    state.counters["budget_share"] = seconds / state.iterations() * 60.0;
    state.counters["cpu_share"] = cpu / state.iterations() * 60.0;
  }
}

void BM_TickAndFrame_OpenSpace(benchmark::State& state) {
  run(state, [](TGame& g) { Tick(g); });
}
// The canvas a real window gets from the software renderer (the stretch to the window aside).
void BM_TickAndFrame_OpenSpace_WindowCanvas(benchmark::State& state) {
  run(state, [](TGame& g) { Tick(g); }, SDL_PIXELFORMAT_RGB888);
}
void BM_TickAndFrame_OnBigPlanet(benchmark::State& state) {
  run(state, [](TGame& g) {
    g.x = g.plan[1].x + 200;
    g.y = g.plan[1].y - g.plan[1].radius + 100;
    g.heading = 3 * kPi / 2;
    Tick(g);
    g.flameFrame = 5;
  });
}
void BM_TickAndFrame_PassingTheSun(benchmark::State& state) {
  run(state, [](TGame& g) {
    g.x = g.plan[2].x - 700;
    g.y = g.plan[2].y - 200;
    g.heading = 0.3;
    g.speed = 7;
    g.boostFrame = 0;
    g.flameFrame = 3;
    Tick(g);
  });
}
void BM_TickOnly(benchmark::State& state) {
  TGame g;
  g.reset(1);
  TGame start = g;
  int n = 0;
  for (auto _ : state) {
    Tick(g);
    if (++n == 600) {
      g = start;
      n = 0;
    }
    benchmark::DoNotOptimize(g.x);
  }
}

}  // namespace

BENCHMARK(BM_TickAndFrame_OpenSpace)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TickAndFrame_OpenSpace_WindowCanvas)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TickAndFrame_OnBigPlanet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TickAndFrame_PassingTheSun)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TickOnly);
BENCHMARK_MAIN();
