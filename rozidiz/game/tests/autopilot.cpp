// Writes the replay script of a shipped level: the pilot (Pilot.h) flies it and its keys are
// printed as a script that replays the flight.
// Not a test: run it by hand after changing a level, check the flight, commit the script.
//   rozidiz_autopilot LEVEL [--trace] > replays/LEVEL.script
// With a player's handicaps, to try how much slack a level leaves (not for replays):
//   rozidiz_autopilot LEVEL --lag FRAMES --jitter FRAMES --hold FRAMES --seed N
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "LevelRunner.h"
#include "Pilot.h"

using namespace rozidiz::gametest;

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: rozidiz_autopilot LEVEL [--trace]\n");
    return 2;
  }
  const int level = std::atoi(argv[1]);
  bool trace = false;
  Handicap handicap;
  for (int i = 2; i < argc; ++i) {
    const bool more = i + 1 < argc;
    if (!std::strcmp(argv[i], "--trace")) trace = true;
    else if (!std::strcmp(argv[i], "--lag") && more) handicap.lagFrames = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--jitter") && more) handicap.lagJitter = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--hold") && more) handicap.minHoldFrames = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--seed") && more) handicap.seed = static_cast<unsigned>(std::atoi(argv[++i]));
    else return std::fprintf(stderr, "unknown option %s\n", argv[i]), 2;
  }
  if (level < 0 || level >= pilotRoutes()) return 2;
  LevelRunner run(shippedProgramDir());
  if (!run.start(level)) {
    std::fprintf(stderr, "level %d does not load\n", level);
    return 1;
  }
  const Flight flight = fly(run, level, handicap, 240, trace);
  std::fputs(flight.script.c_str(), stdout);
  std::fprintf(stderr, "level %d: %s after %.2f s\n", level, flight.landed ? "completed" : "NOT completed",
               flight.frames / 60.0);
  std::fputs(run.log().c_str(), stderr);
  return flight.landed ? 0 : 1;
}
