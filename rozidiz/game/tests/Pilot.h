// The pilot that flies the shipped levels: a list of waypoints per level and simple speed
// targets, holding the arrow keys a player would hold. It writes the replay scripts (the
// rozidiz_autopilot tool) and, with a player's handicaps (late reactions, no press shorter
// than a quick tap), shows in the tests that no level needs a frame-perfect flight.
// Relies on LevelRunner for the headless game.
#pragma once

#include <string>

#include "LevelRunner.h"

namespace rozidiz::gametest {

// How far the pilot's timing is from a machine's; the default is none at all.
struct Handicap {
  int lagFrames = 0;      // the pilot acts on what the craft did this many frames ago
  int lagJitter = 0;      // ... give or take up to this many frames, new every frame
  int minHoldFrames = 1;  // a key once pressed stays down at least this long
  unsigned seed = 1;      // for the jitter
};

// A player's timing: sees the craft 8 frames (133 ms) late, give or take 3 (50 ms), and holds
// every press at least 6 frames (100 ms).
Handicap playerTiming(unsigned seed);

struct Flight {
  bool landed = false;  // the level was completed
  int frames = 0;       // frames flown
  std::string script;   // the keys as a replay script (key down / key up / wait)
};

// Number of levels the pilot has a route for.
int pilotRoutes();

// Flies the level already started in run (LevelRunner::start) for at most maxSeconds.
// trace: every half second a line of the craft's state on standard error.
Flight fly(LevelRunner& run, int level, const Handicap& handicap = {}, double maxSeconds = 240,
           bool trace = false);

// Plays a replay of a level from its start, begun late by delayFrames (the script's first key
// then comes that many frames later), with ten seconds more of no keys after its end. True
// when the level was completed; *health: the cart's health by the log.
bool replayLands(const std::string& script, int level, int delayFrames = 0, float* health = nullptr,
                 unsigned seed = 1);

}  // namespace rozidiz::gametest
