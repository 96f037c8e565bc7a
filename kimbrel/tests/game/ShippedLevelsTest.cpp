// The shipped level files, played by the game's own modules: nowhere a player is put down (the
// start, where every respawn happens, and each pickup) leads into a hazard within two seconds
// while the player has not yet reacted. A respawn keeps the velocity the hero died with, and a
// pickup is taken at the speed the hero walked into it: each start is tried at walking speeds both
// ways, each pickup at walking speeds on the way to the teleport (rightwards, faster for the
// starship) and at a careful walk back, all with no key held.
#include <gtest/gtest.h>

#include <algorithm>
#include <core/files.h>
#include <string>
#include <vector>

#include "FakeOmega.h"
#include "Kimbrel.h"
#include "MegaAI.h"
#include "MyBigTypotniaPatamyChtoYaLentay.h"
#include "uGame.h"
#include "uLevel.h"

using fake::engine;

namespace {

constexpr int kReactionTicks = 200;  // two seconds of 10 ms ticks
// Pixels a tick: walking after about a second with a key held, a careful walk, and the speed a
// starship taken at a run keeps.
const std::vector<float> kWalk = {-3, -1.5f, 1.5f, 3};
const std::vector<float> kApproach = {-1.5f, 1.5f, 3};
constexpr float kFly = 4.5f;

int LoadShippedLevels() {
  int count = 0;
  for (int n = 1;; ++n) {
    const std::string name = "level" + std::to_string(n) + ".map";
    auto bytes = core::readFile(std::string(KIMBREL_LEVELS_DIR) + "/" + name);
    if (!bytes) break;
    engine.files["levels\\" + name] = std::string(bytes->begin(), bytes->end());
    count = n;
  }
  return count;
}

// Plays with no input for two seconds and names the hazard met, or returns "" when none was.
std::string Passive(int level) {
  float bottom = -1e9f;
  for (int32_t i = 0; i < WallCount; ++i) bottom = std::max(bottom, Walls[i].Y + Walls[i].Height);
  const int lives = Lives;
  const bool ship = Hero.ShipMode == 1;
  for (int t = 0; t < kReactionTicks; ++t) {
    fake::Tick();
    if (LevelNumber != level) return "";  // the teleport
    if (Lives != lives || Hero.HP <= 0) return "a death after " + std::to_string(t) + " ticks";
    if (ship && Hero.ShipMode == 0) return "the starship lost after " + std::to_string(t) + " ticks";
    if (Hero.Y > bottom) return "a fall below every wall after " + std::to_string(t) + " ticks";
  }
  return "";
}

std::string Where(int level, float v) {
  return "level " + std::to_string(level) + " at speed " + std::to_string(v);
}

TEST(ShippedLevels, NoRespawnOrPickupLeadsIntoAHazardBeforeThePlayerCanReact) {
  fake::Install();
  const int levels = LoadShippedLevels();
  ASSERT_GE(levels, 8) << "the levels folder " << KIMBREL_LEVELS_DIR;
  for (int n = 1; n <= levels; ++n) {
    std::vector<float> speeds = kWalk;
    speeds.push_back(0);
    for (float v : speeds) {
      fake::Install();
      LoadShippedLevels();
      fake::StartLevel(n);
      Hero.VX = v;
      EXPECT_EQ(Passive(n), "") << "the start of " << Where(n, v);
    }
    fake::Install();
    LoadShippedLevels();
    fake::StartLevel(n);
    const std::vector<TPickup> pickups(Pickups.begin(), Pickups.end());
    for (size_t i = 0; i < pickups.size(); ++i) {
      const TPickup p = pickups[i];
      std::vector<float> approach = kApproach;
      if (p.Kind == 1) approach.push_back(kFly);
      for (float v : approach) {
        fake::Install();
        LoadShippedLevels();
        fake::StartLevel(n);
        // Walked into from the side it moves away from, feet level with the pickup's bottom.
        Hero.X = v > 0 ? p.X - 63 : p.X + 63;
        Hero.Y = p.Y + 64 - Hero.Height;
        Hero.VX = v;
        fake::Tick();
        ASSERT_EQ(Pickups[i].Active, 0) << "pickup " << i << " of " << Where(n, v) << " not taken";
        EXPECT_EQ(Passive(n), "") << "pickup " << i << " (kind " << p.Kind << ") of " << Where(n, v);
      }
    }
  }
}

// On a level with a starship, every ground bot is a target to shoot or bomb from the air. The
// camera shows 192 pixels below the starship's bottom. Over a bot the starship keeps a safe
// height: its bottom 64 pixels above the bot and 150 above any spike under its 200 pixels; from
// there the whole bot must be in view, 48 pixels clear of the screen's bottom edge.
TEST(ShippedLevels, StarshipTargetsAreInViewAtASafeHeight) {
  fake::Install();
  const int levels = LoadShippedLevels();
  for (int n = 1; n <= levels; ++n) {
    fake::Install();
    LoadShippedLevels();
    fake::StartLevel(n);
    if (std::none_of(Pickups.begin(), Pickups.end(), [](const TPickup& p) { return p.Kind == 1; }))
      continue;
    for (const Tunit& bot : Bots) {
      if (bot.Kind != 1 || bot.X == 9999) continue;
      const float shipX = bot.X + bot.Width / 2 - 100;  // centred over the bot
      float shipBottom = bot.Y - 64;
      for (const TSpike& sp : Spikes)
        if (sp.X < shipX + 200 && sp.X + sp.Width > shipX) shipBottom = std::min(shipBottom, sp.Y - 150);
      const float viewBottom = shipBottom + 192;
      EXPECT_LE(bot.Y + bot.Height, viewBottom - 48)
          << "level " << n << ": the ground bot at " << bot.X << ", " << bot.Y
          << " is out of view from a safe height (the starship's bottom at " << shipBottom << ")";
    }
  }
}

// A soldier dropped anywhere over a shipped level comes down on a wall or dies on spikes: no
// gap lets him fall below every wall for ever.
TEST(ShippedLevels, EveryGapEndsInSpikesOrAFloor) {
  fake::Install();
  const int levels = LoadShippedLevels();
  ASSERT_GE(levels, 8);
  for (int n = 1; n <= levels; ++n) {
    fake::Install();
    LoadShippedLevels();
    fake::StartLevel(n);
    float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
    for (int32_t i = 0; i < WallCount; ++i) {
      left = std::min(left, Walls[i].X);
      right = std::max(right, Walls[i].X + Walls[i].Width);
      top = std::min(top, Walls[i].Y);
      bottom = std::max(bottom, Walls[i].Y + Walls[i].Height);
    }
    std::vector<int> falls;
    for (float x = left; x + 64 <= right; x += 32) {
      fake::Install();
      LoadShippedLevels();
      fake::StartLevel(n);
      Hero.X = x;
      Hero.Y = top - 200;
      Hero.VX = 0;
      const int lives = Lives;
      for (int t = 0; t < 600 && LevelNumber == n && Lives == lives; ++t) {
        fake::Tick();
        if (Hero.Y > bottom) {
          falls.push_back(static_cast<int>(x));
          break;
        }
      }
    }
    std::string where;
    for (int x : falls) where += " " + std::to_string(x);
    EXPECT_TRUE(falls.empty()) << "level " << n << ": a fall below every wall from x" << where;
  }
}

}  // namespace
