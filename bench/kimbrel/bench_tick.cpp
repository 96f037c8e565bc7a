// Benchmark of Kimbrel's 10 ms game tick on the last shipped level made crowded: 200 bots of both
// kinds walking, shooting and bombing, the hero firing weapon 2, and 300 more shots in flight,
// all tested against every bot, wall and platform. Reported as a share of the 10 ms tick. The
// engine is the recording fake with drawing and sound records off. Also what drawing between
// ticks adds to such a tick (the notes before and after it), and the loading of a damaged level
// with many bots and walls.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>
#include <core/files.h>

#include "FakeOmega.h"
#include "MegaAI.h"
#include "Motion.h"
#include "MyBigTypotniaPatamyChtoYaLentay.h"
#include "uFaer.h"
#include "uGame.h"
#include "uLevel.h"

namespace {

std::vector<Tunit> crowd;  // the bots as spawned, to bring back the ones killed

bool LoadCrowdedLevel(benchmark::State& state) {
  auto bytes = core::readFile(KIMBREL_LEVELS_DIR "/level8.map");
  if (!bytes) {
    state.SkipWithError("level8.map missing");
    return false;
  }
  fake::Install();
  fake::engine.record = false;
  fake::engine.files["levels\\level8.map"].assign(bytes->begin(), bytes->end());
  fake::StartLevel(8);
  for (int i = 0; i < 200; ++i)
    SpawnBot(i % 25 == 0 ? 2 : 1, 300.0f + i * 20, i % 25 ? 600 : 100, 100, 1, 3000);
  SettleGroundBots();
  crowd = Bots;
  SelectWeapon(2);
  fake::engine.mouseDown = true;
  fake::engine.mouseX = 512;
  fake::engine.mouseY = 0;  // the hero fires into the sky: the bots live on and fire back
  return true;
}

// Keeps the hero alive in the middle of the crowd, and the crowd whole (stomps and bombs kill).
void Hold() {
  Hero.X = 2000;
  Hero.Y = 632;
  Hero.HP = 100;
  Lives = 3;
  for (size_t i = 0; i < Bots.size() && i < crowd.size(); ++i)
    if (!Bots[i].Alive) Bots[i] = crowd[i];
  // And 300 long-range shots rising through the sky above the level, tested against everything.
  int active = 0;
  for (const auto& s : Shots) active += s.Active;
  for (int i = active; i < 300; ++i)
    CreateShot(1, 300, 1000000, 2, 0, 300.0f + i * 15, -2000, 90);
}

void BM_GameTick(benchmark::State& state) {
  if (!LoadCrowdedLevel(state)) return;
  for (int i = 0; i < 500; ++i) {  // fill the shot table
    Hold();
    fake::Tick();
  }
  double seconds = 0;
  for (auto _ : state) {
    Hold();
    const auto t0 = std::chrono::steady_clock::now();
    GameTick();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  int bots = 0, shots = 0;
  for (const auto& b : Bots) bots += b.Alive;
  for (const auto& s : Shots) shots += s.Active;
  state.counters["bots"] = bots;
  state.counters["shots"] = shots;
  state.counters["share_of_10ms_%"] = seconds / double(state.iterations()) / 0.010 * 100;
}
BENCHMARK(BM_GameTick);

// The crowded tick's notes for drawing between ticks: where 200 bots, 300 shots, the hero and
// the camera were before it and which of them it stepped.
void BM_MotionNotes(benchmark::State& state) {
  if (!LoadCrowdedLevel(state)) return;
  for (int i = 0; i < 500; ++i) {
    Hold();
    fake::Tick();
  }
  double seconds = 0;
  for (auto _ : state) {
    Hold();
    const auto t0 = std::chrono::steady_clock::now();
    MotionBeforeTick();
    const auto t1 = std::chrono::steady_clock::now();
    GameTick();
    const auto t2 = std::chrono::steady_clock::now();
    MotionAfterTick();
    const auto t3 = std::chrono::steady_clock::now();
    seconds += std::chrono::duration<double>((t1 - t0) + (t3 - t2)).count();
  }
  state.counters["share_of_10ms_%"] = seconds / double(state.iterations()) / 0.010 * 100;
}
BENCHMARK(BM_MotionNotes);

// Loading a damaged level (it happens inside a tick): 300 ground bots over a column with no floor,
// beside 300 short walls stacked 666 pixels apart, so every bot settles past all of them.
void BM_LoadManyBotsNoFloor(benchmark::State& state) {
  std::vector<long> f = {0, 0, 300};
  for (int i = 0; i < 300; ++i) f.insert(f.end(), {5000, 0, 0, 1});
  f.push_back(300);
  for (int i = 0; i < 300; ++i) f.insert(f.end(), {0, i * 666L, 10, i * 666L + 10});
  f.insert(f.end(), {0, 0, -1, 0, 0, 0, 3});
  fake::Install();
  fake::engine.record = false;
  fake::engine.files["levels\\level1.map"] = fake::LevelText(f);
  double seconds = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    fake::StartLevel(1);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  state.counters["share_of_10ms_%"] = seconds / double(state.iterations()) / 0.010 * 100;
}
BENCHMARK(BM_LoadManyBotsNoFloor);

}  // namespace

BENCHMARK_MAIN();
