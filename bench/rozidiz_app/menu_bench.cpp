// Cost of one main-menu frame (input, the background game's update and drawing, the five
// buttons, the font, the cursor, present) in the software renderer, as a share of the 1/60 s
// frame: "budget_share" from wall time, "cpu_share" from CPU time. Target: below 0.25. The
// real GameApp runs with the build's data and a selected profile, so the first level is live.
#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/GameApp.h"
#include "core/files.h"
#include "hge/hge.h"
#include "ui/ProfileStore.h"

namespace fs = std::filesystem;

namespace {

rozidiz::GameApp* g_app = nullptr;

double cpuSeconds() {
  timespec ts;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void BM_MainMenuFrame(benchmark::State& state) {
  HGE* hge = g_app->Engine();
  const float dt = 1.0f / 60.0f;
  for (int i = 0; i < 90; ++i) g_app->Frame(dt);  // let the start-up fade end
  double wall = 0, cpu0 = cpuSeconds();
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    g_app->Frame(dt);
    if (hgeScene* s = hge->Scene_GetCurrent()) s->Frame(dt);
    if (hge->Gfx_BeginScene(0)) {
      hge->Scene_RenderCurrent();
      g_app->Render();
      hge->Gfx_EndScene();
    }
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  double n = static_cast<double>(state.iterations());
  state.counters["budget_share"] = wall / n / (1.0 / 60.0);
  state.counters["cpu_share"] = (cpuSeconds() - cpu0) / n / (1.0 / 60.0);
}
BENCHMARK(BM_MainMenuFrame)->Unit(benchmark::kMillisecond);

// Runs the benchmarks once the application is fully initialised, then lets the main loop end.
class BenchApp : public rozidiz::GameApp {
 public:
  bool Init() override {
    GameApp::Init();
    g_app = this;
    benchmark::RunSpecifiedBenchmarks();
    return true;
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  fs::path home = fs::temp_directory_path() / "rozidiz-menu-bench";
  fs::path user = home / "tarvost" / "Rozidiz";
  fs::create_directories(user);
  {
    rozidiz::Profile p;
    p.index = 0;
    rozidiz::ProfileValue name;
    name.name = L"_PLAYERNAME_";
    name.type = rozidiz::ProfileValue::String;
    name.text = L"Bench";
    p.values = {name};
    auto bytes = rozidiz::SerializeProfiles({p});
    std::ofstream(user / "profile.dat", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    std::ofstream(user / "game.cfg") << "[profile]\nselect=0\n";
  }
  fs::path script = home / "script.txt";
  std::ofstream(script) << "wait 0\n";
  setenv("XDG_DATA_HOME", home.c_str(), 1);
  setenv("PLATFORM_SCRIPT", script.c_str(), 1);  // software renderer, virtual clock
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  core::setProgramDir(ROZIDIZ_DATA_DIR);
  auto* app = new BenchApp();
  app->Run(L"tarvost/Rozidiz", L"Rozidiz bench");
  delete app;
  benchmark::Shutdown();
  return 0;
}
