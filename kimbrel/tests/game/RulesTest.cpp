// The hero's movement, the game tick's rules (death, lives, game over, teleport, starship loss,
// invulnerability), bots, pickups, weapons, shots and bombs, on small levels.
#include <gtest/gtest.h>

#include <cmath>

#include "FakeOmega.h"
#include "Kimbrel.h"
#include "MegaAI.h"
#include "MyBigTypotniaPatamyChtoYaLentay.h"
#include "uFaer.h"
#include "uGame.h"
#include "uLevel.h"
#include "uLoad.h"

using fake::engine;

namespace {

constexpr int kUp = 38, kRight = 39, kLeft = 37;

class Rules : public ::testing::Test {
 protected:
  void SetUp() override {
    fake::Install();
    Load(fake::FlatLevel());
  }
  void Load(const std::vector<long>& fields) {
    engine.files["levels\\level1.map"] = fake::LevelText(fields);
    fake::StartLevel(1);
  }
  // Stands the hero on the floor (bottom at y 1000) at x.
  void Stand(float x) {
    Hero.X = x;
    Hero.Y = 872;
    Hero.VX = Hero.VY = 0;
    Hero.InAir = 0;
  }
  Tunit& Bot(int kind, float x, float y) {
    SpawnBot(kind, x, y, 100, 1, 3000);
    for (auto& b : Bots)
      if (b.Alive && b.X == x && b.Y == y) return b;
    throw std::logic_error("no bot");
  }
};

// ---- Hero movement ----

TEST_F(Rules, JumpRisesNineteenAndAThirdInTheFirstTick) {
  Stand(500);
  engine.held = {kUp};
  HeroUpdate();
  EXPECT_EQ(Hero.VY, -19);
  EXPECT_NEAR(Hero.Y, 872 - 19 - 19.0f / 3, 1e-3);
  EXPECT_EQ(Hero.InAir, 1);
}

TEST_F(Rules, FallingSpeedIsCappedAtFour) {
  Hero.X = 5000;  // beyond every wall
  Hero.Y = 0;
  for (int i = 0; i < 10; ++i) HeroUpdate();
  EXPECT_EQ(Hero.VY, 4);
  EXPECT_EQ(Hero.Y, 1 + 2 + 3 + 4 * 7);
}

TEST_F(Rules, BothDirectionKeysCancelButFaceLeft) {
  Stand(500);
  Hero.VX = 1;
  engine.held = {kRight, kLeft};
  HeroUpdate();
  EXPECT_NEAR(Hero.VX, 1 - 0.005f, 1e-6);
  EXPECT_EQ(FacingRight, 0);
}

TEST_F(Rules, WallsBounceTheHero) {
  // A column standing on the floor at x 600, and right of it a ledge above from y 700 to 750.
  Load({100, 872, 0, 3, 0, 1000, 3000, 1200, 600, 0, 700, 1000, 1000, 700, 3000, 750, 0, 0, -1, 0,
        5000, 0, 3});
  struct Case {
    float x, y, vx, vy;          // before
    float toX, toY, toVX, toVY;  // after one update
  } cases[] = {
      // Into the column: bounced by the right side, then moved again by the left side.
      {538, 872, 2, 0, 538 - 2 * 0.9975f, 872, -0.9975f, 0},
      // Head into the ledge while rising: pushed down by fives, then a third of the new speed.
      {1100, 745, 0, -10, 1100, 751 + 1.5f, 0, 4.5f},
  };
  for (const auto& c : cases) {
    Hero.X = c.x;
    Hero.Y = c.y;
    Hero.VX = c.vx;
    Hero.VY = c.vy;
    Hero.InAir = 1;
    HeroUpdate();
    EXPECT_NEAR(Hero.X, c.toX, 1e-3) << c.x;
    EXPECT_NEAR(Hero.Y, c.toY, 1e-3) << c.x;
    EXPECT_NEAR(Hero.VX, c.toVX, 1e-4) << c.x;
    EXPECT_NEAR(Hero.VY, c.toVY, 1e-4) << c.x;
  }
}

TEST_F(Rules, PlatformsCarryOrLiftTheHero) {
  for (uint8_t down : {0, 1}) {
    Load({100, 872, 0, 0, 0, 1, 1000, 500, 400, -1, 0, 5000, 0, 3});
    Platforms[0].MovingDown = down;
    Hero.X = 1000;
    Hero.Y = 500 - 128 + 2;  // two pixels into the rock
    Hero.VY = 2;
    HeroUpdate();
    if (down) {
      EXPECT_EQ(Hero.VY, 1);
      EXPECT_EQ(Hero.Y, 500 - 128 + 3);  // follows the rock down
    } else {
      EXPECT_EQ(Hero.VY, 0);
      EXPECT_EQ(Hero.Y, 500 - 128);  // pushed out on top
    }
    EXPECT_EQ(Hero.InAir, 0);
  }
}

TEST_F(Rules, PlatformTurnsAfterItsPeriodOrAtAWall) {
  Load({100, 872, 0, 1, 0, 100, 3000, 200, 0, 1, 1000, 500, 3, -1, 0, 5000, 0, 3});
  PlatformsMove();
  PlatformsMove();
  EXPECT_EQ(Platforms[0].Y, 498);
  PlatformsMove();  // countdown reaches 0: turns
  EXPECT_EQ(Platforms[0].MovingDown, 1);
  Platforms[0].Y = 200;  // top touching the wall above
  Platforms[0].MovingDown = 0;
  Platforms[0].Countdown = 50;
  PlatformsMove();
  EXPECT_EQ(Platforms[0].Y, 201);
}

TEST_F(Rules, StompHalvesThenKills) {
  Tunit& bot = Bot(1, 500, 936);
  for (float height : {32.0f, 16.0f}) {
    Hero.X = 500;
    Hero.Y = bot.Y - 128 + 2;
    Hero.InAir = 1;
    Hero.VY = 3;
    HeroUpdate();
    EXPECT_EQ(bot.Height, height);
  }
  EXPECT_EQ(bot.Alive, 0);
  EXPECT_EQ(bot.Y, 936 + 32 + 16);
  EXPECT_EQ(Score, 0);
}

// ---- Game tick rules ----

TEST_F(Rules, DeathsCostLivesThenTheGameIsOver) {
  Score = 77;
  Stand(900);
  for (int lives = 2; lives >= 0; --lives) {
    Hero.HP = 0;
    fake::Tick();
    EXPECT_EQ(Lives, lives);
    EXPECT_EQ(Hero.X, 100);  // back at the start
    EXPECT_EQ(State, "game");
    Hero.X = 900;
  }
  engine.pressed = {84};  // the restart key with no lives left
  fake::Tick();
  EXPECT_EQ(State, "chempions");
  EXPECT_EQ(Lives, -1);
  ASSERT_EQ(engine.champions.size(), 1u);
  EXPECT_EQ(engine.champions[0], std::make_pair(77, std::string("player")));
  EXPECT_EQ(MainTimer->Interval, 1000);
}

TEST_F(Rules, LosingTheStarshipCostsNoLife) {
  Stand(900);
  Hero.ShipMode = 1;
  Hero.Width = 200;
  Hero.HP = -3;
  SelectWeapon(4);
  fake::Tick();
  EXPECT_EQ(Lives, 3);
  EXPECT_EQ(Hero.ShipMode, 0);
  EXPECT_EQ(Hero.HP, 100);
  EXPECT_EQ(Hero.Width, 64);
  EXPECT_EQ(Weapon.Reload, 500);
  EXPECT_NEAR(Hero.X, 900, 1);
}

TEST_F(Rules, TeleportBelowOneHundredPixels) {
  engine.files["levels\\level2.map"] = fake::LevelText(fake::FlatLevel());
  for (float dx : {100.0f, 99.9f}) {
    Load(fake::FlatLevel());
    LevelNumber = 1;
    TeleportX = 600;
    TeleportY = 872;
    Stand(600 - dx);
    fake::Tick();
    EXPECT_EQ(LevelNumber, dx < 100 ? 2 : 1) << dx;
  }
}

TEST_F(Rules, InvulnerabilityKeepsTheFirstSavedHp) {
  Load({100, 872, 0, 1, 0, 1000, 3000, 1200, 0, 0, -1, 2, 500, 900, 3, 700, 900, 3, 5000, 0, 3});
  Hero.HP = 80;
  Stand(500);
  PickupsStep();
  EXPECT_EQ(Hero.HP, 99999);
  EXPECT_EQ(InvulnerabilityTimer->Active, 1);
  Stand(700);
  PickupsStep();
  EXPECT_EQ(SavedHP, 80);
  InvulnerabilityEnd();
  EXPECT_EQ(Hero.HP, 80);
  EXPECT_EQ(InvulnerabilityTimer->Active, 0);
}

TEST_F(Rules, PickupsHealAndBoardTheStarship) {
  Load({100, 872, 0, 1, 0, 1000, 3000, 1200, 0, 0, -1, 2, 500, 900, 2, 800, 900, 1, 5000, 0, 3});
  Stand(500);
  PickupsStep();
  EXPECT_EQ(Hero.HP, 125);  // no upper limit
  Stand(800);
  SelectWeapon(3);
  PickupsStep();
  EXPECT_EQ(Hero.ShipMode, 1);
  EXPECT_EQ(Hero.X, 800 + 136);
  EXPECT_EQ(Hero.Y, 872);
  EXPECT_EQ(Hero.HP, 500);
  EXPECT_EQ(Weapon.Reload, 50);
  EXPECT_EQ(Weapon.Number, 3);  // the walking weapon comes back after the starship
  engine.held = {'2'};
  HeroUpdate();
  EXPECT_EQ(Weapon.Reload, 50);
}

TEST_F(Rules, SpikesKillEvenTheInvulnerable) {
  Load({100, 872, 0, 1, 0, 1000, 3000, 1200, 0, 0, 0, 520, 936, 0, 5000, 0, 3});
  Stand(500);
  Hero.HP = 99999;
  HeroUpdate();
  EXPECT_EQ(Hero.HP, -1111);
}

TEST_F(Rules, SpikesAnimateWhileShown) {
  Load({100, 872, 0, 1, 0, 1000, 3000, 1200, 0, 0, 1, 520, 936, 700, 936, 0, 5000, 0, 3});
  Spikes[0].Counter = 10000;
  Spikes[1].State = -50;  // hidden from -50 down
  SpikeAnimationStep();
  EXPECT_EQ(Spikes[0].Counter, 0);  // past 10000 it starts again
  EXPECT_EQ(Spikes[1].Counter, 0);
  for (int i = 0; i < 13; ++i) SpikeAnimationStep();
  fake::Frame();
  std::vector<float> frames;
  for (const auto& d : engine.draws)
    if (d.kind == "frame") frames.push_back(d.args[4]);
  EXPECT_EQ(frames, std::vector<float>{4});  // 13 mod 10 + 1
}

// ---- Bots ----

TEST_F(Rules, SpawnReusesDeadSlots) {
  Bot(1, 10, 936);
  Bot(1, 20, 936);
  Bots[0].Alive = 0;
  Bot(2, 30, 100);
  Bot(1, 40, 936);
  ASSERT_EQ(Bots.size(), 3u);
  EXPECT_EQ(Bots[0].X, 30);
  EXPECT_EQ(Bots[0].Width, 200);
  EXPECT_EQ(Bots[2].X, 40);
  for (const auto& b : Bots) {
    EXPECT_GE(b.ShotInterval, 2970);
    EXPECT_LE(b.ShotInterval, 3030);
  }
}

TEST_F(Rules, GroundBotWalksWithinFifteenHundredPixels) {
  for (float gap : {1499.0f, 1500.0f}) {
    fake::Install();
    Load(fake::FlatLevel());
    Stand(2500);
    Tunit& bot = Bot(1, 2500 - gap, 938);
    bot.Y = 873;  // one pixel into the floor, as settled; the distance is (almost) the gap
    bot.Height = 128;
    GroundBots();
    EXPECT_EQ(bot.X, gap < 1500 ? 2500 - gap + 1 : 2500 - gap) << gap;
  }
}

TEST_F(Rules, GroundBotStopsAtALedgeAndShootsWhenNear) {
  // The probe beyond the right edge no longer reaches the floor's end at x 3000.
  Tunit& bot = Bot(1, 3000 - 62, 938);
  Stand(3300);
  Hero.Y = 700;
  GroundBots();
  EXPECT_EQ(bot.X, 3000 - 62);
  EXPECT_EQ(bot.VX, 1);
  EXPECT_EQ(bot.CanShoot, 0);
  ASSERT_EQ(Shots.size(), 1u);
  EXPECT_EQ(Shots[0].Owner, 1);
  EXPECT_EQ(bot.ShotCooldown, bot.ShotInterval);
}

TEST_F(Rules, FlyingBotKeepsThreeToFourHundredPixelsAbove) {
  for (float above : {300.0f, 299.0f}) {
    fake::Install();
    Load(fake::FlatLevel());
    Stand(1000);
    Tunit& bot = Bot(2, 1000, 872 - above);
    FlyingBots();
    EXPECT_EQ(bot.Y, above == 300 ? 572 : 872 - 299 - 1) << above;
  }
}

TEST_F(Rules, GroundBotWithNoWallBelowStopsAtTheBottomOfTheWalls) {
  Load({100, 872, 1, 5000, 0, 0, 1, 1, 0, 1000, 3000, 1200, 0, 0, -1, 0, 5000, 0, 3});
  ASSERT_EQ(Bots.size(), 1u);
  EXPECT_EQ(Bots[0].Y, 1200 - 64);
}

TEST_F(Rules, GroundBotsSettleOnTheFirstWallUnderThemHoweverFar) {
  // The floor, and a ledge 400000 pixels down to the right of it.
  struct Case {
    long x;
    float y;
  } cases[] = {{100, 1000 - 64 + 2},     // one pixel into the floor
               {5100, 400000 - 64 + 2},  // on the far ledge, not at the box's bottom
               {4000, 400010 - 64}};     // nothing under it: the bottom of the walls' box
  for (const auto& c : cases) {
    Load({100, 872, 1, c.x, 0, 0, 1, 2, 0, 1000, 3000, 1200, 5000, 400000, 6000, 400010, 0, 0, -1,
          0, 9000, 0, 3});
    ASSERT_EQ(Bots.size(), 1u);
    EXPECT_EQ(Bots[0].Y, c.y) << c.x;
  }
}

// ---- Weapons, shots and bombs ----

TEST_F(Rules, ShotDirectionsFromAngles) {
  struct Case {
    float angle, dx, dy;
  } cases[] = {{0, -18, 0}, {45, -9, -9}, {90, 0, -18}, {180, 18, 0}, {270, 0, 18}, {-90, 0, 18},
               {450, 0, -18}};
  for (const auto& c : cases) {
    Shots.clear();
    CreateShot(5, 300, 1000, 1, 0, 0, 0, c.angle);
    EXPECT_EQ(Shots[0].DX, c.dx) << c.angle;
    EXPECT_EQ(Shots[0].DY, c.dy) << c.angle;
    EXPECT_EQ(Shots[0].X, c.dx / 2);
  }
  EXPECT_EQ(engine.volumes[0], -500);
}

TEST_F(Rules, FiringStraightUpAndReloading) {
  Stand(500);
  engine.mouseDown = true;
  engine.mouseX = 500 + 32 - int(Camera->X);
  engine.held = {'2'};
  fake::Tick();  // selects weapon 2 after the first shot of weapon 1
  engine.mouseX = int(std::lround(Hero.X + 32 - Camera->X));
  engine.mouseY = 0;
  fake::Tick(50);  // weapon 1's reload
  int fired = 0;
  for (int i = 0; i < 100; ++i) {
    const size_t before = engine.sounds.size();
    fake::Tick();
    fired += int(engine.sounds.size() - before);
  }
  EXPECT_EQ(Weapon.Number, 2);
  EXPECT_EQ(fired, 10);  // reload 100 ms: one shot every ten ticks
  EXPECT_EQ(Shots.back().Angle, 90);
  EXPECT_EQ(Shots.back().DY, -18);
}

TEST_F(Rules, WeaponOneShotRunsOutAfter167Moves) {
  CreateShot(5, 300, 1000, 1, 0, 0, 0, 180);
  int moves = 0;
  while (Shots[0].Active && moves < 1000) {
    MoveShots();
    ++moves;
  }
  EXPECT_EQ(moves, 167);
}

TEST_F(Rules, ShotsNarrowOrKillBots) {
  for (int damage : {50, 5}) {
    fake::Install();
    Load(fake::FlatLevel());
    Tunit& bot = Bot(1, 1000, 938);
    CreateShot(damage, 300, 1000, damage == 50 ? 3 : 1, 0, 1010, 960, 180);
    Hits();
    if (damage == 50) {
      EXPECT_EQ(bot.Alive, 0);
      EXPECT_EQ(Score, 1000);
    } else {
      EXPECT_EQ(bot.Width, 59);
      EXPECT_EQ(bot.X, 1005);
      EXPECT_EQ(Score, 5);
    }
    EXPECT_EQ(Shots[0].Active, 0);
  }
}

TEST_F(Rules, BotShotsCostTheHeroOneAndPassThroughBots) {
  Stand(1000);
  Tunit& bot = Bot(1, 1000, 938);
  CreateShot(50, 100, 1500, 1, 1, 1030, 920, 90);  // trail crosses bot and hero
  Hits();
  EXPECT_EQ(Hero.HP, 99);
  EXPECT_EQ(bot.Width, 64);
}

TEST_F(Rules, BombFlattensOrKillsByDistance) {
  struct Case {
    float distance;
    bool dies;
    int score;
  } cases[] = {{100, false, 28}, {80, true, 1000}};
  for (const auto& c : cases) {
    fake::Install();
    Load(fake::FlatLevel());
    Hero.X = 5000;
    Tunit& bot = Bot(1, 1000, 938);
    bot.Y = 700;  // centre (1032, 732)
    DropBomb(1032 - c.distance - 32, 732 - 32, 128, 0);
    Walls[0] = TWall{0, 760, 2000, 10};  // the bomb touches this wall and explodes
    Hits();
    EXPECT_EQ(Shots[0].Active, 0);
    EXPECT_EQ(bot.Alive, c.dies ? 0 : 1) << c.distance;
    if (!c.dies) {
      EXPECT_NEAR(bot.Height, 36, 1e-3);
      EXPECT_NEAR(bot.Y, 728, 1e-3);
    }
    EXPECT_EQ(Score, c.score);
  }
}

TEST_F(Rules, OwnBombOnTheHeroCostsFiveOverDistance) {
  for (float d : {1.0f, 0.0f}) {
    fake::Install();
    Load(fake::FlatLevel());
    Stand(1000);
    DropBomb(1000 + 32 - 32 + d, 872 + 64 - 32, 128, 1);
    Hits();
    EXPECT_EQ(Shots[0].Active, 0);
    if (d == 1) {
      EXPECT_NEAR(Hero.HP, 95, 1e-4);
      continue;
    }
    // Right on the hero the loss is unbounded: the next tick is a death and a respawn.
    EXPECT_EQ(Hero.HP, -INFINITY);
    fake::Frame();
    fake::Tick();
    EXPECT_EQ(Lives, 2);
    EXPECT_EQ(Hero.HP, 100);
    EXPECT_EQ(Hero.X, 100);
  }
}

// ---- Drawing ----

TEST_F(Rules, HudBarLivesScoreAndLevel) {
  Stand(500);
  Hero.HP = 50;
  Score = 12;
  fake::Frame();
  const fake::DrawCall* bar = nullptr;
  for (const auto& d : engine.draws)
    if (d.kind == "cut") bar = &d;
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->args[2], 492);
  std::vector<std::string> texts;
  for (const auto& d : engine.draws)
    if (d.kind == "text") texts.push_back(d.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"3 lives", "score 12", "level 1"}));
  EXPECT_EQ(Camera->On, 1);
}

TEST_F(Rules, OneArrowIsNotShown) {
  for (long count : {1, 2}) {
    std::vector<long> f = {100, 872, 0, 0, count};
    for (long i = 0; i < count; ++i) f.insert(f.end(), {i * 100, 0, 0});
    f.insert(f.end(), {0, -1, 0, 5000, 0, 3});
    Load(f);
    fake::Frame();
    int arrows = 0;
    for (const auto& d : engine.draws) arrows += d.texture == Tex.Arrow;
    EXPECT_EQ(arrows, count == 1 ? 0 : 2);
  }
}

}  // namespace
