// Budget: loading a level of 200,000 terrain segments (reading the file, the terrain's mesh
// and the physics world's collision shape with its edge info) under 0.5 s, whether the
// segments join up or cross; the time grows in step with the segment count. Each iteration
// loads the same level again (Game::Load, as the menu does at start).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "LevelRunner.h"
#include "game/Terrain.h"

using namespace rozidiz;
using namespace rozidiz::gametest;
namespace fs = std::filesystem;

namespace {

// A program folder whose only level holds n segments, laid out one of two ways:
//  - chain: short segments joined end to end, winding across the field row under row (a
//    finely drawn cave);
//  - crossing: long walls between random points of the field, each crossing many others.
fs::path levelOf(bool crossing, int n) {
  const fs::path dir = fs::temp_directory_path() / ("rozidiz_load_bench_" + std::to_string(::getpid()) + "_" +
                                                    (crossing ? "x" : "c") + std::to_string(n));
  fs::create_directories(dir / "data/ter");
  TerrainFile level;
  level.startX = 400;
  level.startY = 40;
  level.padX = 400;
  level.padY = 580;
  if (crossing) {
    uint32_t seed = 12345;
    auto next = [&seed](int range) {
      seed = seed * 1103515245u + 12345u;
      return static_cast<float>((seed >> 8) % static_cast<uint32_t>(range));
    };
    for (int i = 0; i < n; ++i) level.segments.push_back({next(800), next(600), next(800), next(600)});
  } else {
    const int perRow = 2000;
    const int rows = (n + perRow - 1) / perRow;
    const float step = 780.0f / perRow;
    float x = 10, y = 100;
    for (int i = 0; i < n; ++i) {
      const int row = i / perRow, col = i % perRow;
      const float nx = row % 2 == 0 ? 10 + step * (col + 1) : 790 - step * (col + 1);
      const float ny = 100 + 480.0f * row / static_cast<float>(rows) + 3.0f * std::sin(0.37f * static_cast<float>(i));
      if (col == 0) {
        x = row % 2 == 0 ? 10 : 790;
        y = ny;
      }
      level.segments.push_back({std::round(x), std::round(y), std::round(nx), std::round(ny)});
      x = nx;
      y = ny;
    }
  }
  const std::vector<uint8_t> bytes = WriteTerrainFile(level);
  std::ofstream(dir / "data/ter/0.ter", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return dir;
}

// Arguments: layout (0 chain, 1 crossing), segment count.
void BM_LoadLevel(benchmark::State& state) {
  const bool crossing = state.range(0) != 0;
  const int n = static_cast<int>(state.range(1));
  const fs::path dir = levelOf(crossing, n);
  {
    LevelRunner run(dir);
    const std::clock_t start = std::clock();
    for (auto _ : state) {
      if (!run.start(0)) {
        state.SkipWithError("the level did not load");
        break;
      }
    }
    const double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
    state.counters["segments"] = static_cast<double>(run.game().terrain()->segments().size());
    // Processor time of one load of 200,000 segments against its 0.5 s.
    if (n == 200000 && state.iterations() > 0)
      state.counters["share_of_budget_pct"] = seconds / static_cast<double>(state.iterations()) / 0.5 * 100.0;
  }
  state.SetLabel(crossing ? "crossing walls" : "joined chain");
  std::error_code ec;
  fs::remove_all(dir, ec);
}
BENCHMARK(BM_LoadLevel)
    ->ArgNames({"crossing", "segments"})
    ->Args({0, 20000})
    ->Args({0, 200000})
    ->Args({1, 5000})
    ->Args({1, 20000})
    ->Args({1, 200000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
