// Budgets: a redraw of a map with 10,000 edges within a 1/60 s frame (16.7 ms) at any zoom
// (1:1, the whole map in a corner at the least zoom, a few edges across the area at the most),
// and Save or
// Open of a map with a million points within 200 ms. Redraw runs the editor's own TFormEdit on
// the offscreen platform; Save and Open run the same encode + crash-safe write and read +
// decode that the editor's SaveMap and LoadMap call.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <cmath>
#include <cstdlib>
#include <string>

#include "AsdFile.h"
#include "LineUnit1.h"
#include "ScreenControl.h"

namespace {


// `meshes` closed polygons with `points` points each (so as many edges), spread over w x h.
MeshList MakeMap(int meshes, int points, double w, double h) {
  MeshList list;
  const int cols = static_cast<int>(std::ceil(std::sqrt(meshes)));
  const double cw = w / cols, ch = h / cols;
  for (int m = 0; m < meshes; ++m) {
    auto mesh = std::make_unique<TMesh>();
    mesh->Color = {0, 255, 0, 255};
    mesh->Texture = "Grass.png";
    const double cx = (m % cols + 0.5) * cw, cy = (m / cols + 0.5) * ch;
    for (int i = 0; i < points; ++i) {
      const double a = 2 * M_PI * i / points, r = 0.4 * std::min(cw, ch) * (0.8 + 0.2 * std::sin(5 * a));
      mesh->Add({std::round(cx + r * std::cos(a)), std::round(cy + r * std::sin(a))});
    }
    list.push_back(std::move(mesh));
  }
  return list;
}

void BM_Redraw10000Edges(benchmark::State& state) {
  QDir().mkpath("/tmp/pellix-bench/app");
  TFormEdit form("/tmp/pellix-bench/app");
  form.MessageHook = [](const QString&) {};
  form.resize(1280, 800);
  form.show();
  QApplication::processEvents();
  form.TimerBegin->stop();
  form.Meshes = MakeMap(100, 100, form.XBox->width(), form.XBox->height());
  for (int b = 0; b < 10; ++b) form.Bots.push_back({"Bot", b, {255, 255, 255, 255}, {50.0 + 40 * b, 60}, 10});
  const double zoom = state.range(0) == 0 ? 1 : state.range(0) < 0 ? kMinZoom : kMaxZoom;
  form.View.ZoomAbout({form.XBox->width() / 2.0, form.XBox->height() / 2.0}, zoom);
  for (auto _ : state) {
    form.Redraw();
    form.XBox->Present();
    benchmark::DoNotOptimize(form.XBox->Bitmap().constBits());
  }
  state.counters["budget_ms"] = 1000.0 / 60;
  state.counters["zoom"] = zoom;
}
// 0: 1:1, -1: the least zoom, 1: the most.
BENCHMARK(BM_Redraw10000Edges)->Arg(0)->Arg(-1)->Arg(1)->Unit(benchmark::kMillisecond);

const std::string kFile = "/tmp/pellix-bench-" + std::to_string(::getpid()) + ".ASD";

void BM_SaveMillionPoints(benchmark::State& state) {
  AsdHeader h;
  const MeshList meshes = MakeMap(static_cast<int>(state.range(0)), 1000000 / static_cast<int>(state.range(0)), 1280, 800);
  for (auto _ : state) {
    DelphiNow(h.Date, h.Time);
    const auto bytes = EncodeAsd(h, meshes);
    if (!WriteFileAtomic(kFile, bytes).Ok) state.SkipWithError("save failed");
  }
  state.counters["budget_ms"] = 200;
}
BENCHMARK(BM_SaveMillionPoints)->Arg(1)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_OpenMillionPoints(benchmark::State& state) {
  {
    const MeshList meshes = MakeMap(static_cast<int>(state.range(0)), 1000000 / static_cast<int>(state.range(0)), 1280, 800);
    WriteFileAtomic(kFile, EncodeAsd(AsdHeader{}, meshes));
  }
  for (auto _ : state) {
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(kFile, bytes).Ok) state.SkipWithError("open failed");
    const AsdDocument doc = DecodeAsd(bytes);
    benchmark::DoNotOptimize(doc.Meshes.data());
  }
  state.counters["budget_ms"] = 200;
}
BENCHMARK(BM_OpenMillionPoints)->Arg(1)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  ::unlink(kFile.c_str());
  return 0;
}
