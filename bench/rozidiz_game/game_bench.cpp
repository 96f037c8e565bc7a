// Budgets: a craft step under 2 % of a 60 Hz frame, a whole game frame under 25 %.
// share_of_frame_pct is the processor time of one iteration as a percentage of 1/60 s (the
// restarts every 1200 iterations included). The frame's wall time also holds the wait in the
// renderer's present, which is not work.
#include <benchmark/benchmark.h>

#include <ctime>
#include <filesystem>

#include "LevelRunner.h"
#include "Screen.h"
#include "game/PhysicsWorld.h"
#include "game/Terrain.h"

using namespace rozidiz;
using namespace rozidiz::gametest;
namespace fs = std::filesystem;

namespace {

// The shipped level with the most terrain segments.
int largestLevel() {
  int best = 0;
  size_t most = 0;
  for (int level = 0;; ++level) {
    LevelRunner run(shippedProgramDir());
    if (!run.start(level)) break;
    if (run.game().terrain()->segments().size() > most) {
      most = run.game().terrain()->segments().size();
      best = level;
    }
  }
  return best;
}

// Processor time of one iteration as a percentage of 1/60 s, from the time taken in the loop.
struct FrameShare {
  std::clock_t start = std::clock();
  double percent(benchmark::State& state) const {
    const double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
    return state.iterations() ? seconds / static_cast<double>(state.iterations()) * 60.0 * 100.0 : 0.0;
  }
};

void BM_CraftStep(benchmark::State& state) {
  const int level = largestLevel();
  LevelRunner run(shippedProgramDir());
  run.start(level);
  int steps = 0;
  const FrameShare share;
  for (auto _ : state) {
    if (++steps % 1200 == 0) {  // every 20 s start again, so the craft keeps falling and hitting
      state.PauseTiming();
      run.start(level);
      state.ResumeTiming();
    }
    run.game().world()->Step(kFrame);
  }
  state.counters["share_of_frame_pct"] = share.percent(state);
  state.SetLabel("level " + std::to_string(level));
}
BENCHMARK(BM_CraftStep);

void BM_GameFrame(benchmark::State& state) {
  const bool present = state.range(0) != 0;
  const int level = largestLevel();
  Screen screen(shippedProgramDir());
  if (!screen.ok()) {
    state.SkipWithError("no screen");
    return;
  }
  LevelRunner run(shippedProgramDir(), 1, screen.font, screen.balloon, screen.cart);
  run.start(level);
  int frames = 0;
  const FrameShare share;
  for (auto _ : state) {
    if (++frames % 1200 == 0 || run.game().over || run.game().level() != level) {
      state.PauseTiming();
      run.start(level);
      state.ResumeTiming();
    }
    run.frame({38});  // up held: the craft flies and the HUD is drawn
    screen.draw(run.game(), present);
  }
  state.counters["share_of_frame_pct"] = share.percent(state);
  state.SetLabel(present ? "drawn to the screen and presented" : "drawn into a render target");
}
BENCHMARK(BM_GameFrame)->Arg(1)->Arg(0);

}  // namespace

BENCHMARK_MAIN();
