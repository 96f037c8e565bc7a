// Motion: the tick-start positions and the frame's phase (see Motion.h).
#include "Motion.h"

#include "Asteroids.h"
#include "Labels.h"
#include "OMEGA.h"
#include "Particles.h"
#include "Ship.h"

MotionState motion;

void MotionReset() {
  motion = MotionState{};
}

void TickStart() {
  // Must run before the tick moves anything, so Prev holds where the tick began; asteroids keep
  // only PrevX, so they are blended along x alone.
  ship.PrevX = ship.X;
  ship.PrevY = ship.Y;
  for (auto& p : particles.Items) {
    p.PrevX = p.X;
    p.PrevY = p.Y;
  }
  for (auto& a : asteroids.Items) a.PrevX = a.X;
  for (auto& l : labels.Items) l.PrevY = l.Y;
}

void FrameStart() {
  motion.Phase = OE_TimerPhase && motion.Timer ? OE_TimerPhase(motion.Timer) : 1.0f;
  // The negated test also catches NaN, which fails both comparisons.
  if (!(motion.Phase >= 0 && motion.Phase <= 1)) motion.Phase = 1;
}
