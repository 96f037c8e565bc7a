// Budgets: a craft step under 2 % of a 60 Hz frame, a whole game frame under 25 %.
// share_of_frame_pct is the time of one iteration as a percentage of 1/60 s.
#include <benchmark/benchmark.h>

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

benchmark::Counter frameShare(benchmark::State& state) {
  return benchmark::Counter(static_cast<double>(state.iterations()) / 6000.0,
                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_CraftStep(benchmark::State& state) {
  const int level = largestLevel();
  LevelRunner run(shippedProgramDir());
  run.start(level);
  int steps = 0;
  for (auto _ : state) {
    if (++steps % 1200 == 0) {  // every 20 s start again, so the craft keeps falling and hitting
      state.PauseTiming();
      run.start(level);
      state.ResumeTiming();
    }
    run.game().world()->Step(kFrame);
  }
  state.counters["share_of_frame_pct"] = frameShare(state);
  state.SetLabel("level " + std::to_string(level));
}
BENCHMARK(BM_CraftStep);

void BM_GameFrame(benchmark::State& state) {
  const int level = largestLevel();
  Screen screen(shippedProgramDir());
  if (!screen.ok()) {
    state.SkipWithError("no screen");
    return;
  }
  LevelRunner run(shippedProgramDir(), 1, screen.font, screen.balloon, screen.cart);
  run.start(level);
  int frames = 0;
  for (auto _ : state) {
    if (++frames % 1200 == 0 || run.game().over || run.game().level() != level) {
      state.PauseTiming();
      run.start(level);
      state.ResumeTiming();
    }
    run.frame({38});  // up held: the craft flies and the HUD is drawn
    screen.draw(run.game());
  }
  state.counters["share_of_frame_pct"] = frameShare(state);
}
BENCHMARK(BM_GameFrame);

}  // namespace

BENCHMARK_MAIN();
