// Benchmark of one Kimbrel game frame drawn by the real engine (libomega.so) in SDL's software
// renderer, headless. The engine owns the frame loop, so the game runs on a script (level 3's
// replay: walking, jumping and firing through the level, taking the shield halfway) and every
// frame of the game screen is timed inside the loop; Google Benchmark then reports those times
// (manual time) as a share of the 1/60 s frame. Two figures for each of the normal and the
// invulnerable frames (the HP bar far wider than the screen): the game's drawing alone, and the
// whole frame (ticks, drawing and presenting the canvas); then the ratio of the invulnerable
// whole frame to the normal one (goal: at most 1.2). Times are the thread's CPU time.
//
// The engine and the game find their data beside the running program, so this program runs
// from a copy of itself in a folder that links to the game's data (made by the build).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "../frame_times.h"
#include "Kimbrel.h"
#include "MyBigTypotniaPatamyChtoYaLentay.h"
#include "uLoad.h"

namespace {

bench::FrameTimes normal, invulnerable;

void TimedDraw() {
  const bool game = State == "game";
  const bool shielded = Hero.HP > 1000;
  const double t0 = bench::CpuSeconds();
  DrawDispatch();
  const double t1 = bench::CpuSeconds();
  normal.Record(game && !shielded, t0, t1);
  invulnerable.Record(game && shielded, t0, t1);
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
  setenv("PLATFORM_SCRIPT", KIMBREL_REPLAYS "/level3.script", 1);

  // The program itself, with the frame procedure timed.
  if (RunKimbrel(TimedDraw) != 0) return 1;
  if (normal.Empty() || invulnerable.Empty()) {
    std::fprintf(stderr, "bench_kimbrel_frame: no %s game frames were drawn\n",
                 normal.Empty() ? "normal" : "invulnerable");
    return 1;
  }

  benchmark::Initialize(&argc, argv);
  normal.Register("BM_DrawGame/level3", "level3");
  invulnerable.Register("BM_DrawGame/level3_invulnerable", "level3_invulnerable");
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("invulnerable whole frame / normal whole frame: %.2f (goal <= 1.2)\n",
              invulnerable.MeanWhole() / normal.MeanWhole());
  return 0;
}
