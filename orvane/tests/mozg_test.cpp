// The rules of mozg: heading function, start state, touchdown cost, gravity limits, keys,
// counters, orbits and edge markers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "mozg.h"

namespace orvane {
namespace {

TGame started(uint32_t seed = 1) {
  TGame g;
  g.reset(seed);
  return g;
}

TKeys keys(std::initializer_list<int> held) {
  TKeys k;
  for (int d : held) k.down[d] = true;
  return k;
}

// Keeps only planet 1 in play, at (x, y) with the given radius and mass.
TGame onePlanet(double x, double y, double radius, double mass) {
  TGame g = started();
  g.count = 1;
  g.plan[1].x = x;
  g.plan[1].y = y;
  g.plan[1].radius = radius;
  g.plan[1].mass = mass;
  return g;
}

TEST(Mozg, HeadingFunction) {
  struct Case {
    float dx, dy, want;
  } cases[] = {
      {1, 0, 0.0f},
      {0, 5, static_cast<float>(kPi / 2)},
      {0, -5, static_cast<float>(-kPi / 2)},
      {0, 0, static_cast<float>(-kPi / 2)},  // dy not above 0
      {1e-8f, 1, static_cast<float>(kPi / 2)},
      {-1, 0, static_cast<float>(kPi)},
      {1, 1, static_cast<float>(std::atan2(1.0, 1.0))},
  };
  for (const Case& c : cases) EXPECT_EQ(Heading(c.dx, c.dy), c.want) << c.dx << "," << c.dy;
}

TEST(Mozg, ResetGivesTheStartOfARun) {
  TGame g = started(42);
  EXPECT_EQ(g.count, 5);
  EXPECT_EQ(g.fuel, 2000);
  EXPECT_EQ(g.life, 160);
  EXPECT_EQ(g.flameFrame, -1);
  EXPECT_EQ(g.boostFrame, -1);
  EXPECT_EQ(g.viewX, -110);
  EXPECT_EQ(g.x, -500);
  EXPECT_EQ(g.y, -500);
  EXPECT_EQ(g.plan[2].name, "sun");
  EXPECT_EQ(g.plan[5].parent, 2);
  EXPECT_EQ(g.plan[5].orbitSpeed, -40.3);
  EXPECT_EQ(g.plan[4].radius, 86);
  for (const TStar& s : g.stars) {
    EXPECT_GE(s.x, 0);
    EXPECT_LT(s.x, 1024);
    EXPECT_GE(s.y, 0);
    EXPECT_LT(s.y, 768);
    EXPECT_EQ(s.x, std::floor(s.x));
  }
  // The same seed gives the same star field; another seed another one.
  TGame again = started(42), other = started(43);
  EXPECT_EQ(again.stars[7].x, g.stars[7].x);
  EXPECT_NE(other.stars[0].x + other.stars[0].y * 1024, g.stars[0].x + g.stars[0].y * 1024);
}

TEST(Mozg, TouchdownCostsLifeByMisalignment) {
  // The planet lies straight right of the ship (h = 0); nose away from it is heading pi.
  struct Case {
    double heading;
    int cost;
  } cases[] = {
      {kPi, 0},          // nose straight away from the centre
      {kPi + 0.1, 0},    // within the free margin
      {kPi + 0.5, 2},    // 2.5 rounds to the even 2
      {kPi - 0.5, 2},
      {kPi + 0.6, 4},    // 3.6
      {0, 99},           // nose into the ground: pi^2 * 10
  };
  for (const Case& c : cases) {
    TGame g = onePlanet(50, 0, 60, 100);
    g.x = 0;
    g.y = 0;
    g.heading = c.heading;
    Tick(g);
    EXPECT_EQ(g.landed, 1) << c.heading;
    EXPECT_EQ(g.life, 160 - c.cost) << c.heading;
    EXPECT_EQ(g.speed, 0);
    EXPECT_NEAR(std::hypot(g.x - 50, g.y), 60, 1e-9);  // on the surface
  }
}

TEST(Mozg, TouchdownCostTakesTheSmallerAngleAcrossZero) {
  // Planet to the left (h = pi); nose away is heading 0. A nose 0.05 below that is heading
  // 2*pi - 0.05: a small misalignment, not a whole turn.
  TGame g = onePlanet(-50, 0, 60, 100);
  g.x = 0;
  g.y = 0;
  g.heading = 2 * kPi - 0.05;
  Tick(g);
  EXPECT_EQ(g.landed, 1);
  EXPECT_EQ(g.life, 160);
  // A landed ship pays nothing more while it stands.
  Tick(g);
  Tick(g);
  EXPECT_EQ(g.life, 160);
}

// Held Up on the ground relaunches the ship every tick and gravity sets it straight back down:
// that is one touchdown, paid once, however the ship leans. Rising clear of the surface and
// coming down again is a new touchdown.
TEST(Mozg, TouchdownIsPaidOncePerTouchdownWithUpHeld) {
  for (double heading : {kPi / 2, 0.0}) {  // nose into the ground, sideways
    TGame g = onePlanet(0, 700, 660, 3000);
    g.x = 0;
    g.y = 40;  // the planet straight below: nose away is heading -pi/2
    g.heading = heading;
    Tick(g);
    ASSERT_EQ(g.landed, 1);
    const int paid = 160 - g.life;
    EXPECT_GT(paid, 20) << heading;
    for (int t = 0; t < 60; ++t) {
      ProcessKeys(g, keys({DIK_UP}));
      Tick(g);
    }
    EXPECT_EQ(g.life, 160 - paid) << heading;

    // Lift clear of the surface, then fall back leaning as before.
    g.landed = 0;
    g.speed = 0;
    g.x = 0;
    g.y = 700 - 660 - kLeaveHeight - 10;
    for (int t = 0; t < 20 && g.landed == 0; ++t) Tick(g);
    ASSERT_EQ(g.landed, 1);
    EXPECT_EQ(g.life, std::max(0, 160 - 2 * paid)) << heading;
  }
}

TEST(Mozg, LifeStopsAtZeroAndAWreckStartsAgainWithEnter) {
  TGame g = onePlanet(0, 700, 660, 3000);
  g.life = 30;
  g.x = 0;
  g.y = 40;
  g.heading = kPi / 2;  // nose into the ground: costs 99
  Tick(g);
  EXPECT_EQ(g.life, 0);
  ASSERT_TRUE(g.wrecked());
  // The wreck takes no controls, and Enter waits until the wreck has shown.
  const double x = g.x, y = g.y, heading = g.heading;
  ProcessKeys(g, keys({DIK_UP, DIK_F, DIK_LEFT, DIK_RETURN}));
  Tick(g);
  EXPECT_TRUE(g.wrecked());
  EXPECT_EQ(g.heading, heading);
  EXPECT_NEAR(g.x, x, 1e-9);
  EXPECT_NEAR(g.y, y, 1e-9);
  EXPECT_EQ(g.boostFrame, -1);
  for (int t = 0; t < kWreckWait; ++t) {
    ProcessKeys(g, keys({DIK_UP}));
    Tick(g);
  }
  EXPECT_TRUE(g.wrecked());
  EXPECT_FALSE(ProcessKeys(g, keys({DIK_RETURN})));
  EXPECT_FALSE(g.wrecked());
  EXPECT_EQ(g.life, 160);
  EXPECT_EQ(g.count, 5);  // the whole system again
  EXPECT_EQ(g.x, -500);
  EXPECT_EQ(g.fuel, 2000);
  EXPECT_EQ(g.hintTicks, 0);
  // Escape still closes a wreck.
  g.life = 0;
  EXPECT_TRUE(ProcessKeys(g, keys({DIK_ESCAPE})));
}

TEST(Mozg, ZeroDistanceUsesAThousandthAndPullIsCappedAtFour) {
  TGame g = onePlanet(0, 0, 0, 100);
  g.plan[1].radius = -1;  // keep the ship flying so the pull applies
  g.x = 0;
  g.y = 0;
  Tick(g);
  EXPECT_EQ(g.plan[1].distance, 0.001);
  EXPECT_EQ(g.plan[1].pull, 4.0);
  EXPECT_NEAR(std::hypot(g.x, g.y), 4.0, 1e-9);  // pulled 4 along the heading (-pi/2)
  EXPECT_NEAR(g.y, -4.0, 1e-6);

  TGame far = onePlanet(1000, 0, 10, 3000);
  far.x = 0;
  far.y = 0;
  Tick(far);
  EXPECT_EQ(far.plan[1].pull, 3.0);
  EXPECT_NEAR(far.x, 3.0, 1e-9);
}

TEST(Mozg, UpArrowAccelerateTakesOffAndStopsAtFive) {
  TGame g = started();
  ProcessKeys(g, keys({DIK_UP}));
  EXPECT_NEAR(g.speed, 0.2, 1e-12);
  EXPECT_GE(g.flameFrame, 0);
  EXPECT_LT(g.flameFrame, 32);

  g.landed = 3;
  g.speed = 0;
  ProcessKeys(g, keys({DIK_UP}));
  EXPECT_EQ(g.speed, 3.0);  // take-off, not 0.2
  EXPECT_EQ(g.landed, 0);

  g.speed = 5.0;
  g.flameFrame = 7;
  ProcessKeys(g, keys({DIK_UP}));
  EXPECT_EQ(g.speed, 5.0);
  EXPECT_EQ(g.flameFrame, 7);
  ProcessKeys(g, keys({}));
  EXPECT_EQ(g.flameFrame, 7);  // not read at all at speed 5

  g.speed = 4.9;
  ProcessKeys(g, keys({}));
  EXPECT_EQ(g.flameFrame, -1);  // engine off again below 5

  ProcessKeys(g, keys({DIK_RIGHT}));
  EXPECT_NEAR(g.heading, 0.03, 1e-12);
  ProcessKeys(g, keys({DIK_LEFT, DIK_RIGHT}));
  EXPECT_NEAR(g.heading, 0.03, 1e-12);
  EXPECT_FALSE(ProcessKeys(g, keys({})));
  EXPECT_TRUE(ProcessKeys(g, keys({DIK_ESCAPE})));
}

TEST(Mozg, FrictionBringsSpeedBelowFiveAndToRest) {
  TGame g = onePlanet(1e6, 1e6, 1, 0);
  g.speed = 5.0;
  Tick(g);
  EXPECT_NEAR(g.speed, 4.98, 1e-12);
  g.speed = 0.01;
  Tick(g);
  EXPECT_EQ(g.speed, 0);
}

TEST(Mozg, BoostsDoNotStackAndCostFuel) {
  TGame g = started();
  g.landed = 2;
  g.fuel = 50;
  ProcessKeys(g, keys({DIK_F}));
  EXPECT_EQ(g.boostFrame, 0);
  EXPECT_EQ(g.speed, 7.0);
  EXPECT_EQ(g.landed, 0);
  EXPECT_EQ(g.fuel, -50);  // fuel may go below zero
  g.speed = 6.0;
  ProcessKeys(g, keys({DIK_F}));
  EXPECT_EQ(g.speed, 6.0);
  EXPECT_EQ(g.fuel, -50);

  // The boost runs for 33 steps of one every third tick, then another can start.
  g.count = 0;
  int ticks = 0;
  while (g.boostFrame != -1 && ticks < 1000) {
    Tick(g);
    ++ticks;
  }
  EXPECT_EQ(ticks, 97);
  ProcessKeys(g, keys({DIK_F}));
  EXPECT_EQ(g.fuel, -150);
}

TEST(Mozg, FlameAnimatesAndBurnsFuelEverySixTicks) {
  TGame g = started();
  g.count = 0;
  g.flameFrame = 31;
  Tick(g);  // tick 0: even and a multiple of 3
  EXPECT_EQ(g.flameFrame, 32);
  EXPECT_EQ(g.fuel, 1999);
  Tick(g);  // tick 1
  Tick(g);  // tick 2: 33 wraps to 0
  EXPECT_EQ(g.flameFrame, 0);
  EXPECT_EQ(g.fuel, 1999);
  for (int i = 0; i < 9; ++i) Tick(g);  // ticks 3..11: fuel at 6
  EXPECT_EQ(g.fuel, 1998);

  g.tick = 32000;
  Tick(g);
  EXPECT_EQ(g.tick, 0);
}

TEST(Mozg, OrbitingPlanetCarriesALandedShip) {
  TGame g = started();
  for (int i = 0; i < 20; ++i) Tick(g);  // p3 leaves the moon it starts beside
  TPlan& p3 = g.plan[5];
  g.x = p3.x - p3.radius;  // on its left side
  g.y = p3.y;
  g.landed = 5;
  double beforeX = p3.x, beforeY = p3.y;
  for (int i = 0; i < 30; ++i) {
    Tick(g);
    EXPECT_EQ(g.landed, 5);
    EXPECT_NEAR(std::hypot(g.x - p3.x, g.y - p3.y), p3.radius, 1e-6);
  }
  EXPECT_NEAR(std::hypot(p3.x - beforeX, p3.y - beforeY), 30 * 40.3, 5);  // 40.3 a tick
  // Planet 5's heading is replaced by its orbit direction.
  double o = Heading(static_cast<float>(p3.x - g.plan[2].x), static_cast<float>(p3.y - g.plan[2].y));
  EXPECT_NEAR(std::remainder(p3.heading - (o + kPi / 2), 2 * kPi), 0, 0.01);
}

TEST(Mozg, MarkersStayInsideTheView) {
  struct Case {
    double px, py, wantX, wantY;
  } cases[] = {
      {-5000, 100, 8, 100},          // left edge: 8 inside
      {9000, 100, 1024 - 32, 100},   // right edge: 32 inside
      {100, -5000, 100, 8},          // top: 8 inside
      {100, 9000, 100, 768 - 8},     // bottom: 8 inside
      {300, 200, 300, 200},          // on screen: the planet itself
  };
  for (const Case& c : cases) {
    TGame g = onePlanet(0, 0, 1, 0);
    g.viewX = 0;
    g.viewY = 0;
    g.x = 512;
    g.y = 400;
    g.plan[1].x = c.px;
    g.plan[1].y = c.py;
    Tick(g);
    // The heading is single precision, so a far marker is off by a little.
    EXPECT_NEAR(g.plan[1].markerX, c.wantX, 0.01) << c.px << "," << c.py;
    EXPECT_NEAR(g.plan[1].markerY, c.wantY, 0.01) << c.px << "," << c.py;
  }
}

TEST(Mozg, ViewFollowsTheShipAndHeadingIsKeptInATurn) {
  TGame g = started();
  g.heading = -0.5;
  Tick(g);
  EXPECT_NEAR(g.heading, 2 * kPi - 0.5, 1e-12);
  EXPECT_EQ(g.viewX, g.x - 512);
  EXPECT_EQ(g.viewY, g.y - 400);
  g.heading = 7.0;
  Tick(g);
  EXPECT_NEAR(g.heading, 7.0 - 2 * kPi, 1e-12);
}

TEST(Mozg, StarsDriftAgainstMotionAndWrapToAnEdge) {
  TGame g = onePlanet(1e7, 1e7, 1, 0);
  g.stars[0] = {0.5, 100};
  g.speed = 10.02;  // 10 after friction
  g.heading = 0;
  Tick(g);
  EXPECT_TRUE(g.stars[0].x == 0 || g.stars[0].x == 1024) << g.stars[0].x;
  EXPECT_EQ(g.stars[0].y, 100);
  EXPECT_NEAR(g.stars[1].x, started().stars[1].x - 1.0, 1e-9);
}

}  // namespace
}  // namespace orvane
