// Benchmark of one Kimbrel game frame drawn by the real engine (libomega.so) in SDL's software
// renderer, headless. The engine owns the frame loop, so the game runs on a short script (the
// logo, New game, then the hero walks right through level 1 firing at the mouse) and every frame
// of the game screen is timed inside the loop; Google Benchmark then reports those times
// (manual time) as a share of the 1/60 s frame. Two figures: the game's drawing alone, and the
// whole frame (ticks, drawing and presenting the canvas). Times are the thread's CPU time.
//
// The engine and the game find their data beside the running program, so this program runs
// from a copy of itself in a folder that links to the game's data (made by the build).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Kimbrel.h"
#include "MegaAI.h"
#include "OMEGA.h"
#include "uGame.h"
#include "uLoad.h"
#include "uLogo.h"

namespace {

std::vector<double> drawSeconds, frameSeconds;
double lastFrame = 0;
bool haveLast = false;

double CpuSeconds() {
  timespec ts;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

void TimedDraw() {
  const bool game = State == "game";
  const double t0 = CpuSeconds();
  DrawDispatch();
  const double t1 = CpuSeconds();
  if (game) {
    drawSeconds.push_back(t1 - t0);
    if (haveLast) frameSeconds.push_back(t0 - lastFrame);
  }
  lastFrame = t0;
  haveLast = game;
}

void Report(benchmark::State& state, const std::vector<double>& times) {
  size_t i = 0;
  double total = 0;
  for (auto _ : state) {
    const double t = times[i++ % times.size()];
    total += t;
    state.SetIterationTime(t);
  }
  state.counters["share_of_frame_%"] = total / double(state.iterations()) * 60 * 100;
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
  if (!std::filesystem::exists(self.parent_path() / "levels")) {
    const std::string copy = KIMBREL_RUN_DIR "/bench_kimbrel_frame";
    execv(copy.c_str(), argv);
    std::fprintf(stderr, "bench_kimbrel_frame: cannot run %s\n", copy.c_str());
    return 1;
  }
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  const std::string script = "/tmp/bench_kimbrel_frame." + std::to_string(getpid()) + ".script";
  {
    std::ofstream s(script);
    s << "mouse move 260 95\nwait 8200\nmouse down left\nwait 50\nmouse up left\n"
         "mouse move 1000 300\nwait 200\nmouse down left\nkey down Right\nwait 3000\n";
  }
  setenv("PLATFORM_SCRIPT", script.c_str(), 1);

  // The program's start-up, with the frame procedure timed.
  if (!LoadOMEGA("OMEGA.dll")) return 1;
  MainTimer = Timer_Create(MainTick, 10, 1);
  LogoTimer = Timer_Create(LogoStep, 10, 1);
  SpikeTimer = Timer_Create(SpikeAnimationStep, 10, 1);
  InvulnerabilityTimer = Timer_Create(InvulnerabilityEnd, 15000, 1);
  InvulnerabilityTimer->Active = 0;
  SpikeTimer->Active = 0;
  OE_RegProcedure(1, LoadProcedure);
  OE_RegProcedure(0, TimedDraw);
  OE_RegProcedure(2, [] { OE_Quit(); });
  OE_SetScreenOptions(1024, 768, 32, 0, true, 0);
  OE_ShowCursor(false);
  OE_Init(16, 0);
  std::filesystem::remove(script);
  if (drawSeconds.empty() || frameSeconds.empty()) {
    std::fprintf(stderr, "bench_kimbrel_frame: no game frames were drawn\n");
    return 1;
  }

  benchmark::Initialize(&argc, argv);
  benchmark::RegisterBenchmark("BM_DrawGame/level1", [](benchmark::State& s) { Report(s, drawSeconds); })
      ->UseManualTime()
      ->Iterations(int64_t(drawSeconds.size()));
  benchmark::RegisterBenchmark("BM_WholeFrame/level1", [](benchmark::State& s) { Report(s, frameSeconds); })
      ->UseManualTime()
      ->Iterations(int64_t(frameSeconds.size()));
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
