// Motion: where the draw procedures place moving things between ticks. The rules move the ship,
// particles, asteroids and labels once per 25 ms tick; the screen shows frames at another
// rate. Each thing keeps where the last tick began (its Prev fields, set by TickStart and by
// whatever makes or places it), and a frame draws it that far between there and where the tick
// left it, by the share of the tick interval the engine reports for the frame's time. Things
// just made or placed start where they are, so they appear, and jump, without sweeping. Relies
// on the engine's OE_TimerPhase (without it every frame shows the last tick's positions).
#pragma once

struct OE_Timer;

struct MotionState {
  OE_Timer* Timer = nullptr;  // the update tick's record (Timer_Create's result)
  float Phase = 1;            // share of the tick interval passed at this frame's time, 0..1
};
extern MotionState motion;

void MotionReset();
// At the start of every tick: each moving thing's Prev becomes where it is now.
void TickStart();
// At the start of every frame: the phase of the frame's time (1 without the engine's answer).
void FrameStart();
// prev + (now - prev) x the frame's phase.
inline float Between(float prev, float now) {
  return prev + (now - prev) * motion.Phase;
}
