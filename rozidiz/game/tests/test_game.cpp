// Game and Player: a level completed by the craft settling on the pad (log lines, score and
// time in the saved profile), the damage rule and the lost level, the controls, the clock, the
// health bar, and the determinism replays rely on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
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
