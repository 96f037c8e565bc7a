// Game and Player: a level completed by the craft settling on the pad (log lines, score and
// time in the saved profile), the damage rule and the lost level, the controls, the clock, the
// health bar, and the determinism replays rely on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

#include "LevelRunner.h"
#include "game/Player.h"
#include "game/Terrain.h"
#include "hge/hge.h"
#include "hge/testing.h"
#include "hge/wide.h"

using namespace rozidiz;
using rozidiz::gametest::LevelRunner;
namespace fs = std::filesystem;

namespace {

// A program folder holding only data/ter/0.ter.
struct OneLevel {
  fs::path dir;
  explicit OneLevel(const TerrainFile& level) {
    dir = fs::temp_directory_path() / ("rozidiz_onelevel_" + std::to_string(::getpid()));
    fs::create_directories(dir / "data/ter");
    const auto bytes = WriteTerrainFile(level);
    std::ofstream(dir / "data/ter/0.ter", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  ~OneLevel() { fs::remove_all(dir); }
};

// A flat floor at y 500 with the pad where the craft, dropped from (400, 420), comes to rest.
TerrainFile flatLevel() {
  TerrainFile f;
  f.startX = 400;
  f.startY = 420;
  f.padX = 400;
  f.padY = 496;
  f.segments.push_back({10, 500, 790, 500});
  return f;
}

}  // namespace

TEST(Game, CraftSettlingOnThePadCompletesTheLevelAndSavesTheRecords) {
  OneLevel level(flatLevel());
  LevelRunner run(level.dir);
  ASSERT_TRUE(run.start(0));
  run.game().running = false;  // as in the main menu's background: no keys, no HUD
  float health = 0;
  int frames = 0;
  while (run.game().level() == 0 && frames < 60 * 60) {
    health = run.game().player()->Health();
    run.frame({});
    ++frames;
  }
  ASSERT_EQ(run.game().level(), 1) << run.log();
  EXPECT_TRUE(run.game().over);
  const std::string log = run.log();
  const size_t done = log.find("Level 0 completed.\n");
  const size_t win = log.find("You win!\n");
  const size_t score = log.find("Score: ");
  ASSERT_NE(done, std::string::npos);
  ASSERT_NE(win, std::string::npos);
  ASSERT_NE(score, std::string::npos);
  EXPECT_LT(done, win);
  EXPECT_LT(win, score);
  EXPECT_NE(log.find("Terrain not found: data/ter/1.ter\n"), std::string::npos);

  // The records reached the disk without any save by the profile screen.
  const float seconds = frames * gametest::kFrame;
  ProfileStore saved;
  ASSERT_TRUE(saved.Load(hge::fromUtf8((run.folder() / "profile.dat").string())));
  saved.Select(0);
  EXPECT_EQ(saved.GetInteger(L"SCORE"), static_cast<int>(health * 100 + 60 - seconds));
  EXPECT_GT(saved.GetInteger(L"SCORE"), 0);
  EXPECT_EQ(saved.GetInteger(L"TIME"), static_cast<int>(seconds));
  EXPECT_NE(log.find("Score: " + std::to_string(saved.GetInteger(L"SCORE")) + "\nTime:  " +
                     std::to_string(saved.GetInteger(L"TIME"))),
            std::string::npos);
}

TEST(Game, NoProfileOrNoFileLoadsNothing) {
  OneLevel level(flatLevel());
  LevelRunner run(level.dir);
  run.game().SetLevel(7);
  EXPECT_FALSE(run.game().Load());
  EXPECT_NE(run.log().find("Terrain not found: data/ter/7.ter\n"), std::string::npos);
  // A damaged file plays what it holds completely and says so.
  const auto bytes = WriteTerrainFile(flatLevel());
  std::ofstream(level.dir / "data/ter/7.ter", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size() - 2));
  EXPECT_TRUE(run.game().Load());
  EXPECT_TRUE(run.game().terrain()->segments().empty());
  EXPECT_NE(run.log().find("Terrain file data/ter/7.ter ends early; 0 segments read.\n"), std::string::npos);
  EXPECT_EQ(run.game().padX(), 400);
  run.profiles().Select(-1);
  const size_t before = run.log().size();
  run.game().SetLevel(0);
  EXPECT_FALSE(run.game().Load());
  EXPECT_EQ(run.log().size(), before) << "no selected profile fails silently";
  EXPECT_EQ(run.game().world()->bodies().size(), 10u) << "craft (6) and walls (4) only";
}

TEST(Player, DamageRuleAndDeath) {
  OneLevel level(flatLevel());
  LevelRunner run(level.dir);
  ASSERT_TRUE(run.start(0));
  Cart* cart = run.game().player()->cart();
  Body* ownLink = run.game().player()->link(3);
  cart->OnCollide(nullptr, 30);
  cart->OnCollide(ownLink, 200);  // the craft's own bodies never harm it
  EXPECT_EQ(cart->health, 1.0f);
  cart->OnCollide(nullptr, 40);
  EXPECT_NEAR(cart->health, 0.9f, 1e-6);
  EXPECT_NE(run.log().find("Cart damaged on 0.10.\n"), std::string::npos);
  int knocks = 1;
  while (!cart->remove && knocks < 20) {
    cart->OnCollide(run.game().world()->bodies()[6].get(), 40);  // the floor wall, tag 1
    ++knocks;
  }
  EXPECT_TRUE(knocks == 10 || knocks == 11) << knocks;
  EXPECT_TRUE(run.game().over);
  EXPECT_FALSE(run.game().running);
  const std::string log = run.log();
  const size_t dead = log.find("Cart is dead.\n");
  ASSERT_NE(dead, std::string::npos);
  EXPECT_EQ(log.rfind("Cart damaged on", dead), log.rfind("Cart damaged on"));
  EXPECT_LT(dead, log.find("Level 0 is lost.\n"));
  run.frame({});  // over: back to the menu, nothing stepped
  EXPECT_EQ(run.profiles().GetInteger(L"SCORE"), 0);
}

TEST(Player, LeftAndRightTogetherPushTheBalloonDownTwiceAndCancelSideways) {
  OneLevel level(flatLevel());
  std::vector<float> cartVx, balloonVy;
  for (const std::vector<int>& keys : {std::vector<int>{}, std::vector<int>{37, 39}, std::vector<int>{37}}) {
    LevelRunner run(level.dir);
    ASSERT_TRUE(run.start(0));
    run.frame(keys);
    cartVx.push_back(run.game().player()->cart()->vx);
    balloonVy.push_back(run.game().player()->balloon()->vy);
  }
  EXPECT_NEAR(cartVx[1], cartVx[0], 1e-3);
  EXPECT_LT(cartVx[2], cartVx[0] - 0.1f);
  EXPECT_GT(balloonVy[1] - balloonVy[0], 1.5f * (balloonVy[2] - balloonVy[0]));
}

TEST(Game, LandingNeedsTheCartNearThePadAndTheCraftAlmostStill) {
  struct Case {
    float dx, dy, vx, vy;
    bool landed;
  } cases[] = {
      {0, 0, 0, 0, true},       {15.9f, 0, 0, 0, true},   {16, 0, 0, 0, false},
      {0, -16, 0, 0, false},    {11.4f, 11.4f, 0, 0, false}, {0, 0, 4.9f, 0, true},
      {0, 0, 5, 0, false},      {0, 0, 3.6f, 3.6f, false}, {0, 0, 0, -5, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Game::Landed(c.dx, c.dy, c.vx, c.vy), c.landed) << c.dx << "," << c.dy << " v " << c.vx << "," << c.vy;
}

TEST(Game, ClockAndHealthBar) {
  EXPECT_EQ(ClockText(65.9f), L"1:05");
  EXPECT_EQ(ClockText(0), L"0:00");
  EXPECT_EQ(ClockText(600), L"10:00");
  OneLevel level(flatLevel());
  LevelRunner run(level.dir);
  ASSERT_TRUE(run.start(0));
  std::vector<hge::testing::Line> lines;
  hge::testing::recordLines(&lines);
  run.game().Render();
  run.game().player()->cart()->health = 0.5f;
  run.game().Render();
  hge::testing::recordLines(nullptr);
  std::vector<float> redEnds;
  for (const auto& l : lines)
    if (l.color == 0xFFFF0000 && l.y1 == 10 && l.y2 == 10) redEnds.push_back(l.x2);
  ASSERT_EQ(redEnds.size(), 2u);
  EXPECT_EQ(redEnds[0], 110);
  EXPECT_EQ(redEnds[1], 60);
}

// The craft comes to rest on flat ground and stays there: no creeping, no jitter.
TEST(Player, CraftRestsWithoutJitter) {
  OneLevel level(flatLevel());
  LevelRunner rest(level.dir);
  ASSERT_TRUE(rest.start(0));
  rest.game().running = false;
  Player* p = rest.game().player();
  p->Place(200, 440);  // off the pad, so it stays in the level
  for (int i = 0; i < 60 * 7; ++i) rest.frame({});  // lands after about 5 s
  // The cart stays put; the balloon above it may sway slowly on its ropes, but never shakes.
  const float x = p->cart()->x, y = p->cart()->y;
  float cartMoved = 0, sway = 0, shake = 0, lastBx = p->balloon()->x, lastBy = p->balloon()->y;
  const float bx = lastBx;
  for (int i = 0; i < 60 * 5; ++i) {
    rest.frame({});
    cartMoved = std::max({cartMoved, std::fabs(p->cart()->x - x), std::fabs(p->cart()->y - y)});
    sway = std::max(sway, std::fabs(p->balloon()->x - bx));
    shake = std::max({shake, std::fabs(p->balloon()->x - lastBx), std::fabs(p->balloon()->y - lastBy)});
    lastBx = p->balloon()->x;
    lastBy = p->balloon()->y;
  }
  EXPECT_LT(cartMoved, 0.05f);
  EXPECT_LT(sway, 2.0f);
  EXPECT_LT(shake, 0.05f) << "largest move of the balloon in one frame";
  EXPECT_LT(std::fabs(p->cart()->vy), 0.5f);
  EXPECT_GT(p->cart()->y, 490);  // on the floor at 500, not sunk into it
  EXPECT_LT(p->cart()->y, 500);
}

// The whole craft driven hard into the terrain walls stays inside the room they make.
TEST(Player, CraftDoesNotPassThroughTerrainWalls) {
  TerrainFile box = flatLevel();
  box.segments = {{200, 100, 200, 500}, {600, 100, 600, 500}, {200, 500, 600, 500}, {200, 100, 600, 100}};
  box.startX = 400;
  box.startY = 300;
  box.padX = 0;
  box.padY = 0;
  OneLevel level(box);
  for (int key : {37, 39, 38}) {
    LevelRunner run(level.dir);
    ASSERT_TRUE(run.start(0));
    Player* p = run.game().player();
    p->cart()->health = 1e9f;  // knocks at these speeds would end the run at once
    int frames = 0;
    for (int i = 0; i < 60 * 20 && !run.game().over; ++i, ++frames) {
      // Fling the craft at the walls far faster than the keys could, then keep pushing.
      if (i % 120 == 0)
        for (DynamicBody* b : std::vector<DynamicBody*>{p->balloon(), p->cart(), p->link(0), p->link(1),
                                                        p->link(2), p->link(3)})
          run.game().world()->SetForce(b, key == 37 ? -350 * 60 : key == 39 ? 350 * 60 : 0,
                                       key == 38 ? -350 * 60 : 0);
      run.frame({key});
      for (Body* b : std::vector<Body*>{p->balloon(), p->cart(), p->link(1), p->link(3)}) {
        ASSERT_GT(b->x, 200) << "key " << key << " frame " << i;
        ASSERT_LT(b->x, 600) << "key " << key << " frame " << i;
        ASSERT_GT(b->y, 100) << "key " << key << " frame " << i;
        ASSERT_LT(b->y, 500) << "key " << key << " frame " << i;
      }
    }
    EXPECT_EQ(frames, 60 * 20);
  }
}

// Knocks cost once, when a contact begins, by the closing speed along the contact normal;
// sliding, dragging and resting on the ground cost nothing.
TEST(Player, OnlyHardKnocksDamageTheCart) {
  // The slope of a crafted level, then a flat floor; the craft starts above the slope.
  TerrainFile slope;
  slope.startX = 40;
  slope.startY = 200;
  slope.segments = {{0, 250, 350, 420}, {350, 420, 800, 420}};
  TerrainFile flat = slope;
  flat.startX = 100;
  flat.startY = 380;
  flat.segments = {{0, 420, 800, 420}};
  struct Case {
    const char* what;
    const TerrainFile& level;
    float settle;     // seconds without keys first
    float throwVx;    // then the whole craft gets this velocity (px/s) ...
    float throwVy;
    int key;          // ... and this key is held (0: none) ...
    float seconds;    // ... for this long
    float minHealth, maxHealth;
    int knocks;       // damage lines
  } cases[] = {
      // Down the slope and along the floor: one knock where the slope meets the floor.
      {"Right held down the slope", slope, 0, 0, 0, 39, 14, 0.9f, 0.99f, 1},
      {"Right held on flat ground", flat, 5, 0, 0, 39, 10, 1, 1, 0},
      {"touchdown drifting at 34 px/s", flat, 0, 34, 0, 0, 5, 1, 1, 0},
      {"sliding at 60 px/s", flat, 5, 60, 0, 0, 3, 1, 1, 0},
      // Thrown down onto the floor: (closing speed - 30) x 0.01 once, about 0.6 for 90 px/s.
      {"thrown down at 90 px/s", flat, 0, 0, 90, 0, 3, 0.35f, 0.5f, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OneLevel level(c.level);
    LevelRunner run(level.dir);
    ASSERT_TRUE(run.start(0));
    Player* p = run.game().player();
    for (int i = 0; i < c.settle * 60; ++i) run.frame({});
    for (DynamicBody* b : {static_cast<DynamicBody*>(p->balloon()), static_cast<DynamicBody*>(p->cart()),
                           static_cast<DynamicBody*>(p->link(0)), static_cast<DynamicBody*>(p->link(1)),
                           static_cast<DynamicBody*>(p->link(2)), static_cast<DynamicBody*>(p->link(3))})
      run.game().world()->SetForce(b, (c.throwVx - b->vx) * 60, (c.throwVy - b->vy) * 60);
    for (int i = 0; i < c.seconds * 60 && !run.game().over; ++i) run.frame(c.key ? std::vector<int>{c.key} : std::vector<int>{});
    ASSERT_FALSE(run.game().over) << run.log();
    EXPECT_GE(p->Health(), c.minHealth) << run.log();
    EXPECT_LE(p->Health(), c.maxHealth);
    const std::string log = run.log();
    size_t knocks = 0;
    for (size_t at = log.find("Cart damaged"); at != std::string::npos; at = log.find("Cart damaged", at + 1)) ++knocks;
    EXPECT_EQ(knocks, static_cast<size_t>(c.knocks)) << log;
    EXPECT_NEAR(gametest::healthFromLog(log), p->Health(), 0.01f);
  }
}

// The world steps in fixed 1/60 s steps whatever the frame rate: at 144, 60 or 30 frames a
// second, or with uneven frames, the craft is at the same place after the same world time.
TEST(Game, FlightIsTheSameAtAnyFrameRate) {
  OneLevel level(flatLevel());
  // Right held: the craft drifts, sinks onto the floor and slides along it.
  auto fly = [&](const std::vector<float>& deltas) {
    LevelRunner run(level.dir);
    EXPECT_TRUE(run.start(0));
    std::map<long, std::pair<float, float>> cartAt;  // by steps done
    for (size_t f = 0; f < 10000; ++f) {
      const long steps = std::lround(run.game().levelTime() * 60);
      if (steps >= 240) break;
      run.frame({39}, deltas[f % deltas.size()]);
      cartAt[std::lround(run.game().levelTime() * 60)] = {run.game().player()->CartX(), run.game().player()->CartY()};
    }
    return cartAt;
  };
  const auto base = fly({1.0f / 60});
  ASSERT_EQ(base.size(), 240u) << "one step a frame at 60 Hz";
  for (const std::vector<float>& deltas : {std::vector<float>{1.0f / 144}, std::vector<float>{1.0f / 30},
                                           std::vector<float>{0.01f, 0.027f, 0.004f}}) {
    SCOPED_TRACE(deltas.size() == 1 ? std::to_string(1 / deltas[0]) + " Hz" : "uneven frames");
    const auto other = fly(deltas);
    EXPECT_GE(other.rbegin()->first, 240);
    for (const auto& [steps, at] : other) {
      if (steps == 0 || steps > 240) continue;
      ASSERT_EQ(at, base.at(steps)) << "after step " << steps;
    }
  }
}
