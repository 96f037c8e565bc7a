// Timer: frames come from the host's paced clock; process steps are counted against it.
#include "asphyre/AsphyreTimer.h"

#include <cmath>

#include "asphyre/AsphyreDevice.h"
#include "core/host.h"

namespace asphyre {

void TAsphyreTimer::Advance(double nowMs) {
  now_ = nowMs;
  if (!started_) {
    started_ = true;
    secondStart_ = nowMs;
    // The first Process() runs one step; later steps fall half-way between clock ticks so a
    // jittery real clock does not alternate between zero and two steps.
    processBase_ = nowMs - 1000.0 / (Speed > 0 ? Speed : 60);
  }
  ++framesThisSecond_;
  if (now_ - secondStart_ >= 1000.0) {
    double seconds = std::floor((now_ - secondStart_) / 1000.0);
    frameRate_ = static_cast<int>(std::lround(framesThisSecond_ / seconds));
    framesThisSecond_ = 0;
    secondStart_ += seconds * 1000.0;
  }
}

bool TAsphyreTimer::Idle() {
  if (!Device || !Device->NextFrame()) return false;
  Advance(Device->Host()->nowMs());
  if (Enabled && OnTimer) OnTimer();
  return true;
}

void TAsphyreTimer::Process() {
  if (!started_ || Speed <= 0) return;
  auto due = static_cast<int64_t>(std::floor((now_ - processBase_) * Speed / 1000.0 + 0.5));
  int64_t steps = due - processDone_;
  if (steps > kMaxCatchUp) {
    processDone_ = due - kMaxCatchUp;  // drop what a stall left behind
    steps = kMaxCatchUp;
  }
  for (int64_t k = 0; k < steps; ++k) {
    ++processDone_;
    if (OnProcess) OnProcess();
  }
}

}  // namespace asphyre
