// Writes the replay script of a shipped level: the pilot (Pilot.h) flies it and its keys are
// printed as a script that replays the flight. The replay kept is the first flight whose
// script still lands the level when begun up to three frames late (the plain pilot's, else one
// with a player's handicaps and another seed), so that it does not hang on one exact frame.
// Not a test: run it by hand after changing a level, check the flight, commit the script.
//   rozidiz_autopilot LEVEL [--trace] > replays/LEVEL.script
// One flight with a player's handicaps, printed whatever it gives (to try a level's slack):
//   rozidiz_autopilot LEVEL --lag FRAMES --jitter FRAMES --hold FRAMES --seed N
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "LevelRunner.h"
#include "Pilot.h"

using namespace rozidiz::gametest;

namespace {

constexpr int kLateFrames = 3;

struct Outcome {
  Flight flight;
  std::string log;
};

Outcome flyOnce(int level, const Handicap& handicap, bool trace) {
  LevelRunner run(shippedProgramDir());
  if (!run.start(level)) return {};
  Outcome o{fly(run, level, handicap, 240, trace), {}};
  o.log = run.log();
  return o;
}

bool steady(const Flight& flight, int level) {
  if (!flight.landed) return false;
  for (int late = 1; late <= kLateFrames; ++late)
    if (!replayLands(flight.script, level, late)) return false;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: rozidiz_autopilot LEVEL [--trace] [--lag N --jitter N --hold N --seed N]\n");
    return 2;
  }
  const int level = std::atoi(argv[1]);
  bool trace = false, handicapped = false;
  Handicap handicap;
  for (int i = 2; i < argc; ++i) {
    const char* option = argv[i];
    if (!std::strcmp(option, "--trace")) {
      trace = true;
      continue;
    }
    if (i + 1 >= argc) return std::fprintf(stderr, "%s needs a number\n", option), 2;
    const int n = std::atoi(argv[++i]);
    handicapped = true;
    if (!std::strcmp(option, "--lag")) handicap.lagFrames = n;
    else if (!std::strcmp(option, "--jitter")) handicap.lagJitter = n;
    else if (!std::strcmp(option, "--hold")) handicap.minHoldFrames = n;
    else if (!std::strcmp(option, "--seed")) handicap.seed = static_cast<unsigned>(n);
    else return std::fprintf(stderr, "unknown option %s\n", option), 2;
  }
  if (level < 0 || level >= pilotRoutes()) return 2;
  Outcome o = flyOnce(level, handicap, trace);
  for (unsigned seed = 1; !handicapped && seed <= 20 && !steady(o.flight, level); ++seed) {
    std::fprintf(stderr, "level %d: flight %u does not land when begun late; again\n", level, seed - 1);
    o = flyOnce(level, playerTiming(seed), trace);
  }
  std::fputs(o.flight.script.c_str(), stdout);
  std::fprintf(stderr, "level %d: %s after %.2f s\n", level, o.flight.landed ? "completed" : "NOT completed",
               o.flight.frames / 60.0);
  std::fputs(o.log.c_str(), stderr);
  return o.flight.landed ? 0 : 1;
}
