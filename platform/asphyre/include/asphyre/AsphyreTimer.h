// TAsphyreTimer: drives the program. Idle() runs one frame of the loop: the device's frame
// step (paced by the host at 60 a second, whatever the display does), then the OnTimer event.
// Process(), called from OnTimer, runs OnProcess Speed times per second of the program clock
// (at most a few at once after a stall). FrameRate() is the number of OnTimer events in the
// last whole second of the clock.
#pragma once

#include <cstdint>
#include <functional>

namespace asphyre {

class TAsphyreDevice;

class TAsphyreTimer {
 public:
  TAsphyreDevice* Device = nullptr;
  int Speed = 60;    // OnProcess events a second
  int MaxFPS = 100;  // kept for the form's settings; the host paces frames at 60 a second
  bool Enabled = true;
  std::function<void()> OnTimer;
  std::function<void()> OnProcess;

  // One frame; false when the device is gone or quit was asked.
  bool Idle();
  void Process();
  int FrameRate() const { return frameRate_; }

  // The clock in milliseconds the timer runs on (the host's). Tests may drive Process and the
  // frame rate through this without a device.
  void Advance(double nowMs);

  static constexpr int kMaxCatchUp = 5;  // process steps run at most per Process() call

 private:
  double now_ = 0;
  bool started_ = false;
  double processBase_ = 0;
  int64_t processDone_ = 0;
  double secondStart_ = 0;
  int framesThisSecond_ = 0;
  int frameRate_ = 0;
};

}  // namespace asphyre
