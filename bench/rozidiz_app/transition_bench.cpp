// Cost of one frame while the screen transition runs (scene picture, terrain-like lines, the
// transition mesh, present), in the software renderer that headless runs use, as a share of
// the 1/60 s frame budget: "budget_share" from wall time, "cpu_share" from the process's CPU
// time (the fair figure on a shared, busy machine). Target: below 0.10.
#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/ScreenTransition.h"
#include "hge/hge.h"

namespace {

double cpuSeconds() {
  timespec ts;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void report(benchmark::State& state, double wall, double cpu) {
  double n = static_cast<double>(state.iterations());
  state.counters["budget_share"] = wall / n / (1.0 / 60.0);
  state.counters["cpu_share"] = cpu / n / (1.0 / 60.0);
}

HGE* Engine() {
  static HGE* hge = [] {
    // A playing script selects the software renderer and the virtual clock.
    std::filesystem::path s = std::filesystem::temp_directory_path() / "rozidiz-bench-script.txt";
    std::ofstream(s) << "wait 100000000\n";
    setenv("PLATFORM_SCRIPT", s.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    HGE* h = hgeCreate(HGE_VERSION);
    h->System_SetState(HGE_USESOUND, false);
    h->System_SetState(HGE_SCREENWIDTH, 800);
    h->System_SetState(HGE_SCREENHEIGHT, 600);
    if (!h->System_Initiate()) std::abort();
    return h;
  }();
  return hge;
}

void DrawScene(HGE* hge) {
  hge->Gfx_Clear(0xFFFFFFFF);
  for (int i = 0; i < 60; ++i) {
    float x = static_cast<float>(i) * 13.0f;
    hge->Gfx_RenderLine(x, 400 + 50 * std::sin(x * 0.02f), x + 13, 400 + 50 * std::sin((x + 13) * 0.02f), 0xFF000000);
  }
}

// Frames of whole transitions (1 s each, restarted when one ends), so the figure is the mean
// over a transition's life; with held = P the transition stays P % of the way in (Update(0)
// recomputes the same mesh every frame): at 35 % the whole screen is still being blended.
void BM_FrameWithTransition(benchmark::State& state) {
  HGE* hge = Engine();
  int mode = static_cast<int>(state.range(0));
  float held = static_cast<float>(state.range(1)) * 0.01f;
  rozidiz::ScreenTransition t(25.0f, nullptr);
  if (hge->Gfx_BeginScene(0)) {  // something to capture
    DrawScene(hge);
    hge->Gfx_EndScene();
  }
  auto start = [&] {
    t.Start(mode, 1.0f, 1.0f);
    if (held > 0) t.Update(held);
  };
  start();
  double seconds = 0, cpu0 = cpuSeconds();
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    t.Update(held > 0 ? 0.0f : 1.0f / 60);
    hge->Gfx_BeginScene(0);
    DrawScene(hge);
    t.Render();
    hge->Gfx_EndScene();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (!t.Running()) start();
  }
  report(state, seconds, cpuSeconds() - cpu0);
}

// The same frame without a transition, for comparison.
void BM_FrameAlone(benchmark::State& state) {
  HGE* hge = Engine();
  double seconds = 0, cpu0 = cpuSeconds();
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    hge->Gfx_BeginScene(0);
    DrawScene(hge);
    hge->Gfx_EndScene();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  report(state, seconds, cpuSeconds() - cpu0);
}

}  // namespace

BENCHMARK(BM_FrameAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameWithTransition)
    ->ArgsProduct({{0, 1, 3}, {0, 35}})
    ->ArgNames({"mode", "held"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
