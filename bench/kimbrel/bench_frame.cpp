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
#include <filesystem>
#include <fstream>
#include <string>

#include "../frame_times.h"
#include "Kimbrel.h"
#include "uLoad.h"

namespace {

bench::FrameTimes times;

void TimedDraw() { times.Frame(State == "game", DrawDispatch); }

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

  // The program itself, with the frame procedure timed.
  if (RunKimbrel(TimedDraw) != 0) return 1;
  std::filesystem::remove(script);
  if (times.Empty()) {
    std::fprintf(stderr, "bench_kimbrel_frame: no game frames were drawn\n");
    return 1;
  }

  benchmark::Initialize(&argc, argv);
  times.Register("BM_DrawGame/level1", "level1");
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
