// The ship: landing and settling, scoring along the chain, bounces and their damage,
// destruction, and the thrusters with and without fuel.
#include <gtest/gtest.h>

#include <cmath>

#include "FakeOmega.h"
#include "Labels.h"
#include "Lands.h"
#include "Particles.h"
#include "Platforms.h"
#include "Ship.h"
#include "Sounds.h"
#include "Vatrel.h"

namespace {

int Played(Sound s) {
  int n = 0;
  for (int h : fake::engine.sounds) n += h == fake::SoundHandle(int(s));
  return n;
}

bool HasLabel(const char* text, float x, float y) {
  for (const auto& l : labels.Items)
    if (l.Alpha > 0 && std::string(l.Text) == text && l.X == x && l.Y == y) return true;
  return false;
}

class ShipTest : public ::testing::Test {
 protected:
  void Use(const TLand& land) {
    fake::Install();
    fake::UseLands({land});
    ASSERT_TRUE(LoadLand());
    ReadLandCount();
  }
  void SetUp() override {
    TLand land = fake::TestLand();
    land.StartY = 380;  // a short, gentle drop onto the platform at (320, 398)
    Use(land);
  }
};

TEST_F(ShipTest, SettlesOnTheOnlyPlatformAndCompletesTheLand) {
  for (int i = 0; i < 200 && !lands.Completed; ++i) fake::Tick();
  ASSERT_TRUE(lands.Completed);
  EXPECT_FLOAT_EQ(ship.Y, 398 - 7.2f);
  EXPECT_EQ(ship.X, 320);
  EXPECT_EQ(lands.Score, 5);
  EXPECT_TRUE(HasLabel("+5", 320, 398 - 7.2f - 36));
  EXPECT_EQ(Played(Sound::Completion), 1);
  EXPECT_EQ(Played(Sound::Checkpoint), 1);
  // Parked: neither the ship nor the platforms run any more.
  fake::Tick(100);
  EXPECT_FLOAT_EQ(ship.Y, 398 - 7.2f);
  EXPECT_EQ(lands.Score, 5);
  fake::Frame();
  const auto* caption = fake::FindText("COMPLETED");
  ASSERT_NE(caption, nullptr);
  EXPECT_FLOAT_EQ(caption->args[0], 320 - 9 * 6 / 2.0f);
  EXPECT_FLOAT_EQ(caption->args[1], ship.Y - 16);
}

TEST_F(ShipTest, ChainMovesTheTargetAndGivesBonusesUpToCapacity) {
  TLand land = fake::TestLand();
  land.StartY = 380;
  land.Platforms = {TPlatform{320, 398, 1000, 3}, TPlatform{100, 398, 0, 0}, TPlatform{500, 398, 0, 0}};
  Use(land);
  ship.Fuel = 10;
  ship.Life = 5;
  for (int i = 0; i < 200 && lands.Score == 0; ++i) fake::Tick();
  EXPECT_EQ(lands.Score, 1);
  EXPECT_FALSE(lands.Completed);
  EXPECT_EQ(ship.Fuel, 500);  // capped
  EXPECT_EQ(ship.Life, 8);
  auto& p = lands.Land.Platforms;
  EXPECT_TRUE(p[0].Visited);
  EXPECT_FALSE(p[0].Target);
  EXPECT_TRUE(p[1].Target);
  EXPECT_TRUE(HasLabel("+1", 320, 398 - 7.2f - 8));
  EXPECT_TRUE(HasLabel("Next", 100, 398 - 16));
  // Resting on a visited platform: gravity keeps pulling, the landing rule keeps it in place,
  // nothing is scored again and no life is lost.
  fake::Tick(200);
  EXPECT_EQ(lands.Score, 1);
  EXPECT_EQ(ship.Life, 8);
  EXPECT_NEAR(ship.Y, 398 - 7.2f, 0.2f);
  // Landing on the next platform names the last one.
  ship.X = 100;
  ship.Y = 380;
  for (int i = 0; i < 200 && lands.Score == 1; ++i) fake::Tick();
  EXPECT_EQ(lands.Score, 2);
  EXPECT_TRUE(HasLabel("Last", 500, 398 - 16));
}

TEST_F(ShipTest, LandingOnAPlatformThatIsNotTheTargetOnlyParks) {
  TLand land = fake::TestLand();
  land.Platforms = {TPlatform{100, 398, 50, 5}, TPlatform{320, 398, 50, 5}};
  land.StartY = 380;
  Use(land);
  const float fuel = ship.Fuel;
  for (int i = 0; i < 100; ++i) fake::Tick();
  EXPECT_NEAR(ship.Y, 398 - 7.2f, 0.2f);
  EXPECT_EQ(ship.X, 320);
  EXPECT_EQ(lands.Score, 0);
  EXPECT_EQ(ship.Fuel, fuel);
  EXPECT_TRUE(lands.Land.Platforms[0].Target);
  EXPECT_FALSE(lands.Land.Platforms[1].Visited);
}

TEST_F(ShipTest, TouchesThatAreNotLandingsBounceForTheFullSpeed) {
  struct Case {
    const char* what;
    float x, y, vx, vy;
  } cases[] = {
      {"too fast", 320, 391.5f, 0, 1.2f},
      {"too far off centre", 326, 391.5f, 0, 0.5f},
      {"level with it", 340, 398, -0.5f, 0},
  };
  for (const auto& c : cases) {
    SetUp();
    ship.X = c.x;
    ship.Y = c.y;
    ship.VX = c.vx;
    ship.VY = c.vy;
    const float life = ship.Life;
    const float speed = std::sqrt(c.vx * c.vx + c.vy * c.vy);
    PlatformStep();
    EXPECT_FLOAT_EQ(ship.Life, life - speed) << c.what;
    EXPECT_FLOAT_EQ(ship.VX, -c.vx * 0.9f) << c.what;
    EXPECT_FLOAT_EQ(ship.VY, -c.vy * 0.9f) << c.what;
    EXPECT_EQ(lands.Score, 0) << c.what;
    EXPECT_EQ(Played(Sound::Bounce), 1) << c.what;
    EXPECT_EQ(LiveParticles(), 16) << c.what;
  }
}

TEST_F(ShipTest, TerrainBounceCostsNineTenthsOfTheImpactSpeed) {
  // The floor row starts at y = 464: the hull's bottom point reaches it from Y = 459.
  ship.X = 200;
  ship.Y = 457;
  ship.VY = 1.975f;  // 2 after this tick's gravity
  const float life = ship.Life;
  ShipStep();
  EXPECT_FLOAT_EQ(ship.VY, -1.8f);
  EXPECT_NEAR(ship.Life, life - 1.8f, 1e-5);
  EXPECT_EQ(Played(Sound::Bounce), 1);
  // Screen edges are walls too; above the screen is free.
  for (float x : {5.0f, 635.0f}) {
    ship.X = x;
    ship.Y = 200;
    EXPECT_TRUE(HullTouchesTerrain()) << x;
  }
  ship.X = 200;
  ship.Y = -50;
  EXPECT_FALSE(HullTouchesTerrain());
}

TEST_F(ShipTest, AHardHitDestroysTheShipAndTheScoreStaysAtLeastZero) {
  lands.Score = 4;
  ship.X = 200;
  ship.Y = 440;
  ship.VY = 30;
  fake::Tick();
  EXPECT_FALSE(ship.Alive);
  EXPECT_EQ(ship.Life, 0);
  EXPECT_EQ(lands.Score, 0);
  EXPECT_EQ(Played(Sound::Destruction), 1);
  EXPECT_GE(LiveParticles(), 32);
  EXPECT_TRUE(HasLabel("-10", ship.X, ship.Y));
  const float x = ship.X, y = ship.Y;
  fake::Tick(10);
  EXPECT_EQ(ship.X, x);
  EXPECT_EQ(ship.Y, y);
  fake::Frame();
  EXPECT_TRUE(fake::DrewText("DESTROYED"));
  for (const auto& d : fake::engine.draws) EXPECT_FALSE(d.kind == "line" && d.color == 0xFFFFFF && d.flags == 2 && d.args[0] == x - 10);
  // Life taken by a platform bounce ends the ship in the next tick.
  SetUp();
  lands.Score = 12;
  ship.Life = 0;
  fake::Tick();
  EXPECT_FALSE(ship.Alive);
  EXPECT_EQ(lands.Score, 2);
}

TEST_F(ShipTest, AWreckOnAPlatformGetsNoFurtherContactEffects) {
  // Touching the platform off its centre: a live ship would bounce here.
  ship.X = 326;
  ship.Y = 391.5f;
  ship.VY = 0.5f;
  ship.Life = 0;
  ship.Alive = false;
  fake::Tick(40);
  EXPECT_EQ(ship.Life, 0);
  EXPECT_EQ(ship.X, 326);
  EXPECT_EQ(ship.Y, 391.5f);
  EXPECT_EQ(Played(Sound::Bounce), 0);
  EXPECT_EQ(LiveParticles(), 0);
}

TEST_F(ShipTest, APlatformBounceNeverTakesLifeBelowZero) {
  ship.X = 326;
  ship.Y = 391.5f;
  ship.VY = 0.5f;
  ship.Life = 0.2f;
  PlatformStep();
  EXPECT_EQ(ship.Life, 0);
  EXPECT_TRUE(ship.Alive);  // until the next tick's ShipStep
  fake::Tick();
  EXPECT_FALSE(ship.Alive);
  EXPECT_EQ(ship.Life, 0);
}

TEST_F(ShipTest, GroundAndPlatformEdgeHitTogetherGiveOneBounceOutOfTheGround) {
  // A platform standing on the floor (top of the floor row at y = 464); the ship comes down
  // beside it, so that in one tick its hull reaches the ground and the platform's right edge.
  TLand land = fake::TestLand();
  land.Platforms = {TPlatform{320, 462, 0, 0}};
  Use(land);
  ship.X = 342;
  ship.Y = 457.9f;
  ship.VY = 2.175f;  // 2.2 after this tick's gravity
  fake::Tick();
  EXPECT_NEAR(ship.Life, 20 - 0.9f * 2.2f, 1e-4);
  EXPECT_FLOAT_EQ(ship.VY, -0.9f * 2.2f);
  EXPECT_EQ(Played(Sound::Bounce), 1);
  EXPECT_EQ(LiveParticles(), 16);
  for (int i = 0; i < 100; ++i) {
    EXPECT_FALSE(HullTouchesTerrain()) << "after tick " << i + 1;
    fake::Tick();
  }
  EXPECT_NEAR(ship.Life, 20 - 0.9f * 2.2f, 1e-4);
}

TEST_F(ShipTest, ABounceThatWouldEndInTheGroundStaysWhereTheTickBegan) {
  // Sliding fast along the floor, a hair above it: the bounce turns the ship round but would
  // still leave it 0.05 lower, touching the ground.
  ship.X = 200;
  ship.Y = 458.99f;
  ship.VX = 3.0f / 0.99f;  // 3 after drag
  ship.VY = 0.475f;        // 0.5 after gravity
  const float life = ship.Life;
  ShipStep();
  EXPECT_FALSE(HullTouchesTerrain());
  EXPECT_EQ(ship.X, 200);
  EXPECT_EQ(ship.Y, 458.99f);
  EXPECT_FLOAT_EQ(ship.VX, -2.7f);
  EXPECT_FLOAT_EQ(ship.VY, -0.45f);
  EXPECT_LT(ship.Life, life);
}

TEST_F(ShipTest, ThrustersUseFuelAndStopWhenItRunsOut) {
  ship.Y = 100;
  fake::engine.held = {VK_UP, VK_LEFT};
  const float fuel = ship.Fuel;
  ShipStep();
  EXPECT_FLOAT_EQ(ship.Fuel, fuel - 1.9f);
  EXPECT_FLOAT_EQ(ship.VY, 0.025f - 0.05f);
  EXPECT_FLOAT_EQ(ship.VX, -0.06f);
  EXPECT_EQ(LiveParticles(), 2);
  EXPECT_EQ(Played(Sound::Engine), 2);

  // Empty tank: Up plays the no-fuel sound and ends the step, so Left is not looked at.
  ship.Fuel = 0;
  ship.VX = 0;
  fake::engine.sounds.clear();
  ShipStep();
  EXPECT_EQ(ship.VX, 0);
  EXPECT_EQ(Played(Sound::NoFuel), 1);
  EXPECT_EQ(Played(Sound::Engine), 0);
  fake::Frame();
  const auto* caption = fake::FindText("Fuel");
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->color, lands.Land.TextColor);
}

TEST_F(ShipTest, GaugeFillsStayInsideTheirFrames) {
  // Frames are 100 high from y = 24; a fill runs from 26 down to 122 at most. Fuel can end a
  // thrust slightly below 0.
  struct Case {
    float fuel, life;
    float fuelTop, lifeTop;  // top of the fill, or -1 for no fill
  } cases[] = {
      {500, 20, 26, 26},
      {250, 5, 76, 101},
      {-0.5f, 0, -1, -1},
      {10, 0.5f, -1, -1},  // 2 % and 2.5 %: less than the fill's 4-pixel margin
  };
  for (const auto& c : cases) {
    ship.Fuel = c.fuel;
    ship.Life = c.life;
    fake::Frame();
    for (float x : {18.0f, 50.0f}) {
      const float top = x == 18 ? c.fuelTop : c.lifeTop;
      const fake::DrawCall* fill = nullptr;
      for (const auto& d : fake::engine.draws)
        if (d.kind == "rect" && d.args[0] == x && d.color == uint32_t(lands.Land.TextColor)) fill = &d;
      if (top < 0) {
        EXPECT_EQ(fill, nullptr) << c.fuel << " " << c.life << " at " << x;
        continue;
      }
      ASSERT_NE(fill, nullptr) << c.fuel << " " << c.life << " at " << x;
      EXPECT_FLOAT_EQ(fill->args[1], top) << x;
      EXPECT_GE(fill->args[3], 0) << x;
      EXPECT_LE(fill->args[1] + fill->args[3], 122.0f) << x;
    }
  }
}

TEST_F(ShipTest, DriftBelowAHundredthOfAPixelStops) {
  ship.Y = 100;
  ship.VX = 0.05f;  // 0.0495 after drag
  ShipStep();
  EXPECT_EQ(ship.VX, 0);
  ship.VX = -0.06f;
  ShipStep();
  EXPECT_FLOAT_EQ(ship.VX, -0.06f * 0.99f);
}

}  // namespace
