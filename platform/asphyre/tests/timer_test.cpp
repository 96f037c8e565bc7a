// The timer's process cadence and frame rate on a given clock.
#include <gtest/gtest.h>

#include "asphyre/AsphyreTimer.h"

namespace {

using asphyre::TAsphyreTimer;

TEST(Timer, OneProcessStepPerFrameAtSixtyAndAFewAfterAStall) {
  TAsphyreTimer t;
  int steps = 0;
  t.OnProcess = [&] { ++steps; };
  double now = 0;
  for (int frame = 0; frame < 600; ++frame) {
    t.Advance(now);
    int before = steps;
    t.Process();
    EXPECT_EQ(steps - before, 1) << frame;
    now += 1000.0 / 60;
  }
  EXPECT_EQ(t.FrameRate(), 60);

  // A jittery clock still gives one step a frame.
  for (int frame = 0; frame < 120; ++frame) {
    double jitter = frame % 2 ? 4.0 : -4.0;
    t.Advance(now + jitter);
    int before = steps;
    t.Process();
    EXPECT_EQ(steps - before, 1) << frame;
    now += 1000.0 / 60;
  }

  // After a stall of a second, only a few steps catch up.
  now += 1000;
  t.Advance(now);
  int before = steps;
  t.Process();
  EXPECT_EQ(steps - before, TAsphyreTimer::kMaxCatchUp);
  now += 1000.0 / 60;
  t.Advance(now);
  before = steps;
  t.Process();
  EXPECT_EQ(steps - before, 1);

  // Thirty frames a second run two process steps each.
  TAsphyreTimer slow;
  int s = 0;
  slow.OnProcess = [&] { ++s; };
  for (int frame = 0; frame < 90; ++frame) {
    slow.Advance(frame * 1000.0 / 30);
    slow.Process();
  }
  EXPECT_NEAR(s, 180, 2);
  EXPECT_EQ(slow.FrameRate(), 30);
}

}  // namespace
