// Every shipped level is flown to its pad by its replay script (tests/replays/N.script): this
// proves each level can be finished, with most of the cart's health, and guards the physics
// against changes that would alter the flight. The same script must also give the same flight
// whatever the craft's random construction place was, and still land when begun a few frames
// late. And no level asks for a machine's timing: the pilot that wrote the replays still lands
// each one when it reacts late and presses no key shorter than a quick tap.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "LevelRunner.h"
#include "Pilot.h"
#include "game/Player.h"
#include "test_files.h"

using namespace rozidiz;
using rozidiz::gametest::LevelRunner;
namespace fs = std::filesystem;
using testfiles::readText;

namespace {

int shippedLevels() {
  int n = 0;
  while (fs::exists(gametest::shippedProgramDir() / "data/ter" / (std::to_string(n) + ".ter"))) ++n;
  return n;
}

}  // namespace

TEST(Replays, EveryShippedLevelIsFinished) {
  const int levels = shippedLevels();
  EXPECT_EQ(levels, 12);
  for (int level = 0; level < levels; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    const fs::path script = fs::path(ROZIDIZ_REPLAYS) / (std::to_string(level) + ".script");
    ASSERT_TRUE(fs::exists(script)) << "every level needs a replay";
    LevelRunner run(gametest::shippedProgramDir(), 11u + level);
    ASSERT_TRUE(run.start(level));
    std::string error;
    ASSERT_TRUE(run.play(readText(script), &error, true, 10.0)) << error;
    EXPECT_NE(run.log().find("Level " + std::to_string(level) + " completed.\n"), std::string::npos)
        << run.log();
    EXPECT_EQ(run.log().find("is lost"), std::string::npos);
    // A careful flight lands with most of the cart's health.
    const float health = gametest::healthFromLog(run.log());
    EXPECT_GE(health, 0.8f) << run.log();
  }
}

// A replay does not hang on one exact frame: begun up to three frames late, it still lands.
TEST(Replays, LandWhenBegunAFewFramesLate) {
  for (int level = 0; level < shippedLevels(); ++level)
    for (int late = 1; late <= 3; ++late) {
      SCOPED_TRACE("level " + std::to_string(level) + ", " + std::to_string(late) + " frames late");
      const std::string script = readText(fs::path(ROZIDIZ_REPLAYS) / (std::to_string(level) + ".script"));
      float health = 0;
      EXPECT_TRUE(gametest::replayLands(script, level, late, &health, 11u + level));
      EXPECT_GE(health, 0.8f);
    }
}

// Still, a replay is one flight: the craft's swing magnifies any change, so a replay's keys
// each shifted by a frame or two end somewhere else, as a player's would. The levels' slack is
// shown by the pilot with a player's timing: it sees the craft 130 ms (+-50 ms) late, and
// every press lasts at least 100 ms.
TEST(Replays, EveryLevelLandsWithAPlayersTiming) {
  const int levels = shippedLevels();
  ASSERT_EQ(levels, gametest::pilotRoutes());
  for (int level = 0; level < levels; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    LevelRunner run(gametest::shippedProgramDir(), 3u + level);
    ASSERT_TRUE(run.start(level));
    const gametest::Flight flight = gametest::fly(run, level, gametest::playerTiming(1u + level));
    EXPECT_TRUE(flight.landed) << run.log();
    EXPECT_GE(gametest::healthFromLog(run.log()), 0.8f) << run.log();
  }
}

TEST(Replays, SameScriptSameFlight) {
  const std::string script = readText(fs::path(ROZIDIZ_REPLAYS) / "3.script");
  float x[2], y[2];
  for (int i = 0; i < 2; ++i) {
    LevelRunner run(gametest::shippedProgramDir(), i == 0 ? 5u : 987654u);
    ASSERT_TRUE(run.start(3));
    std::string error;
    ASSERT_TRUE(run.play(script.substr(0, script.find('\n', script.size() / 2) + 1), &error, true)) << error;
    x[i] = run.game().player()->cart()->x;
    y[i] = run.game().player()->cart()->y;
  }
  EXPECT_EQ(x[0], x[1]);
  EXPECT_EQ(y[0], y[1]);
}

// What the README tells a new player holds in flight. The craft keeps what a press gives: Up
// for a fifth of a second, half a second and a second lifts it from rest by about 10, 75 and
// 300 pixels. The first level: Right held for about a second as it starts rolls the craft
// onto the pad, where it comes to rest by itself.
TEST(Replays, FlightsAsTheReadmeTellsThem) {
  struct Lift {
    int ms;
    float rise;
  } lifts[] = {{200, 10}, {500, 75}, {1000, 300}};
  for (const Lift& l : lifts) {
    SCOPED_TRACE("Up for " + std::to_string(l.ms) + " ms");
    LevelRunner run(gametest::shippedProgramDir());
    ASSERT_TRUE(run.start(1));  // the craft starts at rest, well above the ground
    const float start = run.game().player()->balloon()->y;
    float top = start;
    for (int f = 0; f < 60 * 20; ++f) {
      run.frame(f * 1000 < l.ms * 60 ? std::vector<int>{38} : std::vector<int>{});
      top = std::min(top, run.game().player()->balloon()->y);
    }
    EXPECT_NEAR(start - top, l.rise, l.rise * 0.25f);
  }
  for (int ms : {900, 1200, 1500}) {
    SCOPED_TRACE("Right for " + std::to_string(ms) + " ms");
    LevelRunner run(gametest::shippedProgramDir(), 11);
    ASSERT_TRUE(run.start(0));
    std::string error;
    ASSERT_TRUE(run.play("key down Right\nwait " + std::to_string(ms) + "\nkey up Right\nwait 30000\n", &error)) << error;
    EXPECT_NE(run.log().find("Level 0 completed.\n"), std::string::npos) << run.log();
  }
}
