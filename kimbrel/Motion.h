// Motion: where the game screen places moving things between main ticks. The rules move the
// hero (soldier or starship), the camera, bots, shots, bombs and the asteroid platforms once per
// 10 ms tick; the screen shows frames at another rate. Around every main tick this module notes
// where each thing was before it and whether the tick moved it as a step (not made, placed
// anew, resized or sent elsewhere: a respawn, the starship taken or lost, a new level, a bot
// stomped or shot narrower); a frame then draws each stepping thing between its two positions
// by the share of the tick interval the engine reports for the frame's time, and every other
// thing where it is. Nothing here is read by the rules. Relies on the engine's OE_TimerPhase
// (without it every frame shows the last tick's positions) and on the game's tables.
#pragma once

#include <cstddef>

struct Spot {
  float X, Y;
};

void MotionReset();
void MotionBeforeTick();  // the main tick's first step
void MotionAfterTick();   // and its last
// At the start of a game frame: the phase of the frame's time (1 without the engine's answer).
void MotionFrameStart();
float MotionPhase();

// Where the frame draws them (top-left corners; the camera's position).
Spot HeroDrawn();
Spot CameraDrawn();
Spot BotDrawn(size_t i);
Spot ShotDrawn(size_t i);
Spot PlatformDrawn(size_t i);
