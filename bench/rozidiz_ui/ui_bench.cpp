// rozidiz/ui benchmarks.
//  - ScriptRead10k: ChangeScript on a generated script of 10,000 records of every drawn kind
//    (comments, bases, flag lists), through the ResourceManager on a recording engine; the
//    bytes/s column is the reading speed.
//  - PrintBoxFrame: one whole frame in the engine's software renderer (script mode) (begin, clear,
//  a 1,000-
//    character text word-wrapped and centred in a box with the shipped font, end); the
//    "frame_share" counter is wall time per frame / (1/60 s); /0 is the empty frame for
//    comparison.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "FakeEngine.h"
#include "UiFixtures.h"
#include "hge/hge.h"
#include "ui/BitmapFont.h"
#include "ui/ResourceManager.h"

namespace {

using namespace rozidiz;

std::wstring generatedScript(int records) {
  std::wstring s = L"; generated: textures, sprites with bases, animations, fonts\n";
  for (int i = 0; i < records; ++i) {
    const std::wstring n = std::to_wstring(i);
    switch (i % 5) {
      case 0:
        s += L"Texture t" + n + L" { filename = \"data/pictures/t" + n +
             L".png\" mipmap = false resgroup = 0 }\n";
        break;
      case 1:
        s += L"Sprite s" + n + L" { texture = t" + std::to_wstring(i - 1) +
             L" rect = 0, 0, 64, 48 hotspot = 32, 24\n  blendmode = COLORMUL, ALPHABLEND, NOZWRITE"
             L" color = 80FF00FF zorder = 0.5 flip = false, true }\n";
        break;
      case 2:
        s += L"Sprite d" + n + L" : s" + std::to_wstring(i - 1) +
             L" { rect = 64, 0, 64, 48 }"
             L" ; a copy of the one before\n";
        break;
      case 3:
        s += L"Animation a" + n + L" { texture = t" + std::to_wstring(i - 3) +
             L" rect = 0, 48, 32, 32 frames = 8 fps = 12.5 mode = FORWARD, LOOP }\n";
        break;
      default:
        s += L"Font f" + n + L"\n{\n  filename = \"data/f" + n +
             L".fnt\"\n  tracking = 1.5 spacing = 1.2 scale = 1 color = FFFFFFFF\n}\n";
    }
  }
  return s;
}

void ScriptRead10k(benchmark::State& state) {
  uitest::FakeEngine engine;
  engine.files[L"data/resource.res"] = uitest::utf16File(generatedScript(10000));
  const size_t bytes = engine.files[L"data/resource.res"].size();
  ResourceManager m(nullptr, &engine);
  for (auto _ : state) {
    m.ChangeScript(L"data/resource.res", true);
    benchmark::DoNotOptimize(m.RecordCount(ResourceKind::Sprite));
  }
  if (!engine.lines.empty() || m.RecordCount(ResourceKind::Sprite) != 4000)
    state.SkipWithError("the generated script did not read cleanly");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  state.counters["records"] = 10000;
}
BENCHMARK(ScriptRead10k)->Unit(benchmark::kMillisecond);

std::wstring longText() {
  const std::wstring words[] = {L"balloon", L"cart",   L"landing", L"pad",  L"wind",   L"Rozidiz",
                                L"Профиль", L"высота", L"score",   L"time", L"gently", L"down"};
  std::wstring t;
  for (size_t i = 0; t.size() < 1000; ++i) {
    t += words[(i * 7) % std::size(words)];
    t += (i % 23 == 22) ? L"\n" : L" ";
  }
  return t.substr(0, 1000);
}

void PrintBoxFrame(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  // A script run draws with SDL's software renderer on the virtual clock, as headless games do.
  const std::filesystem::path script = std::filesystem::temp_directory_path() /
                                       ("rozidiz_ui_bench-" + std::to_string(getpid()) + ".txt");
  std::ofstream(script) << "wait 1000000000\n";
  setenv("PLATFORM_SCRIPT", script.string().c_str(), 1);
  HGE* hge = hgeCreate(HGE_VERSION);
  hge->System_SetState(HGE_USESOUND, false);
  hge->System_SetState(HGE_LOGFILE, L"");
  if (!hge->System_Initiate()) {
    state.SkipWithError("no window");
    hge->Release();
    return;
  }
  {
    const std::wstring file = hge::fromUtf8(ROZIDIZ_DATA_DIR "/default.fnt");
    BitmapFont font(file.c_str());
    if (font.glyphs.empty() || font.GetPageCount() == 0) state.SkipWithError("no shipped font");
    const std::wstring text = longText();
    for (auto _ : state) {
      hge->Gfx_BeginScene(0);
      hge->Gfx_Clear(0xFFFFFFFF);
      font.SetColor(0xFF000000);
      font.scale = 0.8f;
      if (state.range(0))
        font.PrintInBox(20, 20, 760, 560, TEXT_CENTER | TEXT_MIDDLE, L"%s", text.c_str());
      hge->Gfx_EndScene();
    }
    state.counters["frame_share"] = benchmark::Counter(
        1.0 / 60, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  }
  hge->System_Shutdown();
  hge->Release();
  unsetenv("PLATFORM_SCRIPT");
  std::filesystem::remove(script);
}
// Argument 0 is the same frame without the text: the cost of clearing and presenting alone.
BENCHMARK(PrintBoxFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
