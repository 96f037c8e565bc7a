// Scenery: the asteroid field and stream, particles and floating labels.
#include <gtest/gtest.h>

#include <cmath>

#include "Asteroids.h"
#include "FakeOmega.h"
#include "Labels.h"
#include "Lands.h"
#include "Particles.h"

namespace {

// Each test starts from a freshly installed fake engine; Stream then sets the loaded land to the
// test land with the given asteroid speeds and rarity, overwriting every other field the land had.
class SceneryTest : public ::testing::Test {
 protected:
  void SetUp() override { fake::Install(); }
  void Stream(float a, float b, int rarity) {
    lands.Land = fake::TestLand();
    lands.Land.AsteroidSpeedA = a;
    lands.Land.AsteroidSpeedB = b;
    lands.Land.AsteroidRarity = rarity;
  }
  // Counts live entries only, since dead rocks stay in asteroids.Items.
  static int Alive() {
    int n = 0;
    for (const auto& a : asteroids.Items) n += a.Alive;
    return n;
  }
};

TEST_F(SceneryTest, RarityOneGivesFiveHundredRocksAndOneMoreEveryTick) {
  Stream(0.5f, 2.5f, 1);
  BuildAsteroids();
  EXPECT_EQ(asteroids.Items.size(), 500u);
  EXPECT_EQ(Alive(), 500);
  // With A = 0.5 and B = 2.5 each speed lies in [0.51, 2.51), and the radius is 20 / speed, so a
  // speed of 1 gives a radius of 20.
  for (const auto& a : asteroids.Items) {
    EXPECT_GE(a.Speed, 0.5f + 0.01f);
    EXPECT_LT(a.Speed, 2.5f + 0.01f);
    EXPECT_FLOAT_EQ(a.Radius, 20 / a.Speed);
  }
  const int before = Alive();
  AsteroidStep();
  AsteroidStep();
  // Two new ones entered from the left; rocks that left the screen died.
  int entering = 0;
  // A rock just entered from the left is still near the edge, left of x = -60.
  for (const auto& a : asteroids.Items) entering += a.Alive && a.X < -60;
  EXPECT_EQ(entering, 2);
  EXPECT_LE(Alive(), before + 2);
}

TEST_F(SceneryTest, NarrowSpreadGivesExactSpeeds) {
  Stream(-0.8f, -1.5f, 1);  // |B - A| < 1: W = 0
  EXPECT_EQ(AsteroidSpread(), 0);
  BuildAsteroids();
  for (const auto& a : asteroids.Items) {
    // Built rocks sit 0.01 beyond A, while a rock made by a step gets A exactly.
    EXPECT_FLOAT_EQ(a.Speed, -0.8f - 0.01f);
    EXPECT_LT(a.Radius, 0);  // moving left: 20 / a negative speed
  }
  asteroids.Items.clear();
  AsteroidStep();
  ASSERT_EQ(asteroids.Items.size(), 1u);
  EXPECT_FLOAT_EQ(asteroids.Items[0].Speed, -0.8f);
  // A left-moving rock enters at 704 and takes its first step in the same call: 704 - 0.8 = 703.2.
  EXPECT_FLOAT_EQ(asteroids.Items[0].X, 704 - 0.8f);
  // Drawn with the size of its radius.
  fake::engine.draws.clear();
  DrawAsteroids();
  bool drawn = false;
  for (const auto& d : fake::engine.draws)
    drawn |= d.kind == "circle" && d.color == 0x303030 && std::fabs(d.args[2] - 25) < 1e-3;
  EXPECT_TRUE(drawn);
}

TEST_F(SceneryTest, ASpeedOfZeroMakesNoRock) {
  struct Case {
    const char* what;
    float a, b;
  } cases[] = {{"A = 0, W = 0", 0, 0.5f}, {"B = 0", 0, 0}, {"B = 0, A != 0", -2, 0}};
  for (const auto& c : cases) {
    Stream(c.a, c.b, 1);
    BuildAsteroids();
    for (int i = 0; i < 5; ++i) AsteroidStep();
    for (const auto& a : asteroids.Items) {
      if (!a.Alive) continue;
      // A zero speed would make the radius 20 / 0 infinite, so every live rock must have a nonzero
      // speed and a finite radius.
      EXPECT_NE(a.Speed, 0) << c.what;
      EXPECT_TRUE(std::isfinite(a.Radius)) << c.what;
    }
  }
  // With B = 0 and A = -2 the rocks all move at A: the spread has no direction.
  Stream(-2, 0, 1);
  BuildAsteroids();
  for (const auto& a : asteroids.Items) EXPECT_FLOAT_EQ(a.Speed, -2);
}

TEST_F(SceneryTest, ParticlesMoveFallFadeAndClampTheirColour) {
  EmitParticle(1, 0, 0, 0, 10, 10, 1, 0, 0xFFFFFF, 0, 32);
  EmitParticle(2, 0, 0, 0, 10, 10, 1, 0, 0xFFFFFF, 0, 32);
  EmitParticle(300, 1, -1, 0x0000FF, 10, 10, 1, 0x000400, 0x00FAFF, 0, 32);
  ParticleStep();
  // Lives of 1 and 2 both end after one step; life 300 drops to 299, Y moves by the old VY of -1
  // before VY becomes -0.99, and green rises by 0x04 each step until it is clamped at 0x00FAFF.
  ASSERT_EQ(particles.Items.size(), 3u);
  EXPECT_FALSE(particles.Items[0].Alive);
  EXPECT_FALSE(particles.Items[1].Alive);
  const TParticle& p = particles.Items[2];
  EXPECT_EQ(p.X, 11);
  EXPECT_EQ(p.Y, 9);
  EXPECT_FLOAT_EQ(p.VY, -0.99f);
  EXPECT_EQ(p.Life, 299);
  EXPECT_EQ(p.Color, 0x0004FF);
  for (int i = 0; i < 100; ++i) ParticleStep();
  EXPECT_EQ(particles.Items[2].Color, 0x00FAFF);
  // The dead entries are reused before the table grows.
  EmitParticle(50, 0, 0, 0, 0, 0, 1, 0, 0, 0, 32);
  EXPECT_EQ(particles.Items.size(), 3u);
  // Drawn with alpha = life modulo 256.
  fake::engine.draws.clear();
  DrawParticles();
  ASSERT_EQ(fake::engine.draws.size(), 2u);
  // Life 300 after 101 steps is 199; the reused entry comes first, so the old particle is the
  // second draw.
  EXPECT_EQ(fake::engine.draws[1].alpha, 199 % 256);
}

TEST_F(SceneryTest, LabelsHoldRiseFromTheTwentyEighthStepAndAreGoneAfter127) {
  AddLabel("+1", 100, 50);
  const TLabel& l = labels.Items[0];
  // Y and alpha hold for 27 steps; from step 28 the label rises 0.5 a step, 100 times up to step
  // 127, when alpha reaches 0.
  for (int step = 1; step <= 27; ++step) LabelStep();
  EXPECT_EQ(l.Y, 50);
  EXPECT_EQ(l.Alpha, 200);
  LabelStep();
  EXPECT_EQ(l.Y, 49.5f);
  for (int step = 29; step <= 126; ++step) LabelStep();
  EXPECT_EQ(l.Alpha, 2);
  LabelStep();
  EXPECT_EQ(l.Alpha, 0);
  EXPECT_EQ(l.Y, 50 - 0.5f * 100);
  AddLabel("Next", 1, 1);
  // The dead label's entry is reused, so the table stays at one.
  EXPECT_EQ(labels.Items.size(), 1u);
}

}  // namespace
