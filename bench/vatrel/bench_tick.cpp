// Benchmarks of Vatrel's fixed tick on a shipped land turned into a heavy case (asteroid rarity 1,
// so one new rock every tick, and all three thrusters firing for hundreds of live particles).
// Reported as a share of the 25 ms tick budget. The engine is the recording fake with drawing
// records off; its segment test is an exact one like the engine's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

#include "Asteroids.h"
#include "FakeOmega.h"
#include "Lands.h"
#include "Particles.h"
#include "Ship.h"
#include "Vatrel.h"

namespace {

bool LoadHeavyLand(benchmark::State& state) {
  auto bytes = ReadDataFile(VATREL_DATA_DIR "/Lands/land12.lnd");
  TLand land;
  if (!bytes || !ParseLand(bytes->data(), bytes->size(), land, nullptr)) {
    state.SkipWithError("land12.lnd not built");
    return false;
  }
  land.AsteroidRarity = 1;
  fake::Install();
  fake::engine.record = false;
  fake::UseLands({land});
  StartUp();
  fake::engine.held = {VK_UP, VK_LEFT, VK_RIGHT};
  return true;
}

// Keeps the ship hovering in open air with full tanks, so it keeps firing.
void Hover() {
  ship.X = 460;
  ship.Y = 120;
  ship.VX = ship.VY = 0;
  ship.Fuel = lands.Land.FuelCapacity;
  ship.Alive = true;
}

void BM_UpdateTick(benchmark::State& state) {
  if (!LoadHeavyLand(state)) return;
  for (int i = 0; i < 3000; ++i) {  // reach the stream's steady state
    Hover();
    UpdateTick();
  }
  double seconds = 0;
  for (auto _ : state) {
    Hover();
    const auto t0 = std::chrono::steady_clock::now();
    UpdateTick();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  int rocks = 0;
  for (const auto& a : asteroids.Items) rocks += a.Alive;
  state.counters["particles"] = LiveParticles();
  state.counters["asteroids"] = rocks;
  state.counters["share_of_25ms_%"] = seconds / double(state.iterations()) / 0.025 * 100;
}
BENCHMARK(BM_UpdateTick);

// The worst terrain search: a full grid, the ship inside it, no contact short-cut.
void BM_TerrainContactFullGrid(benchmark::State& state) {
  if (!LoadHeavyLand(state)) return;
  for (auto& column : lands.Land.TileGrid)
    for (auto& tile : column) tile = 5;
  ship.X = 200.5f;
  ship.Y = 200.5f;
  for (auto _ : state) benchmark::DoNotOptimize(HullTouchesTerrain());
}
BENCHMARK(BM_TerrainContactFullGrid);

}  // namespace

BENCHMARK_MAIN();
