// Frame times gathered inside an engine's own frame loop, reported through Google Benchmark as
// manual time and as a share of the 1/60 s frame: the game's drawing alone, and the whole frame
// (from the start of one frame's drawing to the next: ticks, drawing and presenting). Times are
// the thread's CPU time, so other work on a shared machine does not count.
#pragma once

#include <benchmark/benchmark.h>

#include <ctime>
#include <string>
#include <vector>

namespace bench {

inline double CpuSeconds() {
  timespec ts;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

class FrameTimes {
 public:
  // Times one frame's drawing; `measured` says whether the frame counts (the way to the scene
  // being measured does not). A whole frame counts when it follows a counted one.
  template <typename Draw>
  void Frame(bool measured, Draw&& draw) {
    const double t0 = CpuSeconds();
    draw();
    Record(measured, t0, CpuSeconds());
  }

  // A frame whose drawing ran from t0 to t1, timed by the caller (several recorders can then
  // share one frame, each counting it or not).
  void Record(bool measured, double t0, double t1) {
    if (measured) {
      draw_.push_back(t1 - t0);
      if (lastMeasured_) whole_.push_back(t0 - lastStart_);
    }
    lastStart_ = t0;
    lastMeasured_ = measured;
  }

  bool Empty() const { return draw_.empty() || whole_.empty(); }
  double MeanWhole() const {
    double sum = 0;
    for (double t : whole_) sum += t;
    return whole_.empty() ? 0 : sum / double(whole_.size());
  }

  // Registers "<drawName>" and "BM_WholeFrame/<scene>".
  void Register(const std::string& drawName, const std::string& scene) const {
    Add(drawName, draw_);
    Add("BM_WholeFrame/" + scene, whole_);
  }

 private:
  static void Add(const std::string& name, const std::vector<double>& times) {
    benchmark::RegisterBenchmark(name.c_str(), [&times](benchmark::State& state) {
      size_t i = 0;
      double total = 0;
      for (auto _ : state) {
        const double t = times[i++ % times.size()];
        total += t;
        state.SetIterationTime(t);
      }
      state.counters["share_of_frame_%"] = total / double(state.iterations()) * 60 * 100;
    })
        ->UseManualTime()
        ->Iterations(int64_t(times.size()));
  }

  std::vector<double> draw_, whole_;
  double lastStart_ = 0;
  bool lastMeasured_ = false;
};

}  // namespace bench
