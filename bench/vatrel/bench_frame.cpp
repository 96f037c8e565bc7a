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

#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "OMEGA.h"
#include "Vatrel.h"

namespace {

std::vector<double> drawSeconds, frameSeconds;
double lastFrame = 0;
bool haveLast = false;
int frames = 0;

double CpuSeconds() {
  timespec ts;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

void TimedDrawFrame() {
  const double t0 = CpuSeconds();
  DrawFrame();
  const double t1 = CpuSeconds();
  // The first second is the way to the land being measured.
  if (++frames > 60) {
    drawSeconds.push_back(t1 - t0);
    if (haveLast) frameSeconds.push_back(t0 - lastFrame);
  }
  lastFrame = t0;
  haveLast = true;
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
  if (!std::filesystem::exists(self.parent_path() / "lands.ini")) {
    const std::string copy = VATREL_RUN_DIR "/bench_vatrel_frame";
    execv(copy.c_str(), argv);
    std::fprintf(stderr, "bench_vatrel_frame: cannot run %s\n", copy.c_str());
    return 1;
  }
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  // Land 6 has the most terrain; the ship climbs on full thrust for three seconds.
  const std::string script = "/tmp/bench_vatrel_frame." + std::to_string(getpid()) + ".script";
  {
    std::ofstream s(script);
    s << "mouse move 320 240\n";
    for (int i = 0; i < 5; ++i) s << "wait 50\nkey tap PageUp\n";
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
  if (drawSeconds.empty() || frameSeconds.empty()) {
    std::fprintf(stderr, "bench_vatrel_frame: no frames were drawn\n");
    return 1;
  }

  benchmark::Initialize(&argc, argv);
  benchmark::RegisterBenchmark("BM_DrawFrame/land6", [](benchmark::State& s) { Report(s, drawSeconds); })
      ->UseManualTime()
      ->Iterations(int64_t(drawSeconds.size()));
  benchmark::RegisterBenchmark("BM_WholeFrame/land6", [](benchmark::State& s) { Report(s, frameSeconds); })
      ->UseManualTime()
      ->Iterations(int64_t(frameSeconds.size()));
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
