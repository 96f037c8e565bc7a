// Benchmark of one Vatrel frame drawn by the real engine (libomega.so) in SDL's software
// renderer, headless. The engine owns the frame loop, so the game runs on a short script and
// every frame is timed inside the loop; Google Benchmark then reports those times (manual
// time), as a share of the 1/60 s frame. Two figures: DrawFrame alone (the game's drawing
// calls), and the whole frame (ticks, drawing and presenting the canvas). Times are the
// thread's CPU time, so other work on a shared machine does not count.
//
// The engine finds the game's data beside the running program, so this program runs from a
// copy of itself in a folder that links to the game's data (made by the build).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "../frame_times.h"
#include "OMEGA.h"
#include "Vatrel.h"

namespace {

bench::FrameTimes times;
int frames = 0;

// The first second is the way to the land being measured.
void TimedDrawFrame() { times.Frame(++frames > 60, DrawFrame); }

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
  if (!std::filesystem::exists(self.parent_path() / "lands.ini")) {
    const std::string copy = VATREL_RUN_DIR "/bench_vatrel_frame";
    execv(copy.c_str(), argv);
    std::fprintf(stderr, "bench_vatrel_frame: cannot run %s\n", copy.c_str());
    return 1;
  }
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  // Land 11 has the most terrain; the ship climbs on full thrust for three seconds.
  const std::string script = "/tmp/bench_vatrel_frame." + std::to_string(getpid()) + ".script";
  {
    std::ofstream s(script);
    s << "mouse move 320 240\n";
    for (int i = 0; i < 10; ++i) s << "wait 50\nkey tap PageUp\n";
    s << "wait 750\nkey down Up\nwait 3000\n";
  }
  setenv("PLATFORM_SCRIPT", script.c_str(), 1);

  ResetGame();
  if (!LoadOMEGA("omega.dll")) return 1;
  char windowed[] = "windowed";
  char* args[] = {argv[0], windowed};
  SetUpEngine(2, args);
  OE_RegProcedure(0, TimedDrawFrame);
  OE_Init(16, 0);
  std::filesystem::remove(script);
  if (times.Empty()) {
    std::fprintf(stderr, "bench_vatrel_frame: no frames were drawn\n");
    return 1;
  }

  benchmark::Initialize(&argc, argv);
  times.Register("BM_DrawFrame/land11", "land11");
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
