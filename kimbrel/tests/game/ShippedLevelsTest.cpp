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

}  // namespace
