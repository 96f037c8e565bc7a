// PhysicsWorld: removal at the next step, contact reports (order, terrain, speed), forces for
// one step, the plane constraint, capacities, thin terrain walls and rest without jitter.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/PhysicsWorld.h"
#include "game/Terrain.h"

using namespace rozidiz;

namespace {

constexpr float kDt = 1.0f / 60.0f;

struct Call {
  Body* self;
  Body* other;
  float speed;
};
std::vector<Call> gCalls;

struct RecBox : DynamicBody {
  RecBox(float w, float h, float m) : DynamicBody(Box, w, h, m) {}
  void OnCollide(Body* other, float speed) override { gCalls.push_back({this, other, speed}); }
};
struct RecSphere : DynamicBody {
  RecSphere(float d, float m) : DynamicBody(Sphere, d, d, m) {}
  void OnCollide(Body* other, float speed) override { gCalls.push_back({this, other, speed}); }
};
struct RecStatic : StaticBox {
  RecStatic(float w, float h) : StaticBox(w, h) {}
  void OnCollide(Body* other, float speed) override { gCalls.push_back({this, other, speed}); }
};

struct World {
  std::vector<std::string> lines;
  PhysicsWorld world;
  explicit World(float gravity = 20, int rigid = 100, int animated = 50)
      : world(rigid, animated, gravity, 0.1f, [this](const std::string& s) { lines.push_back(s); }) {
    gCalls.clear();
  }
  template <class T>
  T* dyn(T* b, float x, float y) {
    world.AddDynamic(b);
    b->SetPosition(x, y);
    return b;
  }
  void steps(int n) {
    for (int i = 0; i < n; ++i) world.Step(kDt);
  }
};

}  // namespace

TEST(PhysicsWorld, RemovedBodyGoesAtNextStepAndThatStepSimulatesNothing) {
  World w;
  auto* a = w.dyn(new RecBox(8, 8, 1), 100, 100);
  auto* b = w.dyn(new RecBox(8, 8, 1), 200, 100);
  w.steps(3);
  const float ay = a->y, by = b->y;
  b->remove = true;
  w.world.Step(kDt);
  ASSERT_EQ(w.world.bodies().size(), 1u);
  EXPECT_EQ(w.world.bodies()[0].get(), a);
  EXPECT_EQ(a->y, ay) << "no simulation in the step that removed a body";
  w.world.Step(kDt);
  EXPECT_GT(a->y, ay);
  (void)by;
}

TEST(PhysicsWorld, ContactCallsBothBodiesAFirstAndTerrainGivesNoOther) {
  World w;
  auto* ground = new RecStatic(200, 20);
  w.world.AddStatic(ground);
  ground->SetPosition(100, 300);
  auto* box = w.dyn(new RecBox(8, 8, 1), 100, 280);
  Terrain t;
  t.AddSegment(400, 300, 600, 300);
  w.world.SetTerrain(&t);
  auto* ball = w.dyn(new RecSphere(16, 1), 500, 280);
  w.steps(120);
  bool pairSeen = false, terrainSeen = false;
  for (size_t i = 0; i < gCalls.size();) {
    const Call& c = gCalls[i];
    if (c.other == nullptr) {  // terrain: the body alone
      EXPECT_EQ(c.self, ball);
      terrainSeen = true;
      i += 1;
      continue;
    }
    // A pair report is two calls in a row: A with B, then B with A, with the same speed.
    ASSERT_LT(i + 1, gCalls.size());
    const Call& mirror = gCalls[i + 1];
    EXPECT_EQ(mirror.self, c.other);
    EXPECT_EQ(mirror.other, c.self);
    EXPECT_EQ(mirror.speed, c.speed);
    EXPECT_TRUE((c.self == box && c.other == ground) || (c.self == ground && c.other == box));
    pairSeen = true;
    i += 2;
  }
  EXPECT_TRUE(pairSeen);
  EXPECT_TRUE(terrainSeen);
}

// A contact is reported when it begins, with the closing speed along its normal: a fall once,
// at the impact speed; resting and sliding not at all; sliding into a wall once more, at the
// speed towards the wall.
TEST(PhysicsWorld, ContactsAreReportedWhenTheyBeginAtTheirClosingSpeed) {
  auto knocks = [](Body* body) {
    std::vector<float> out;
    for (const Call& c : gCalls)
      if (c.self == body && c.speed > 2) out.push_back(c.speed);
    return out;
  };
  {
    World w;
    Terrain t;
    t.AddSegment(0, 400, 800, 400);
    w.world.SetTerrain(&t);
    auto* ball = w.dyn(new RecSphere(16, 1), 400, 400 - 8 - 180);
    w.steps(300);  // falls for about 4 s, then rests
    const auto k = knocks(ball);
    ASSERT_EQ(k.size(), 1u) << "one knock, then rest";
    EXPECT_NEAR(k[0], std::sqrt(2 * 20 * 180.0f), 3.0f);
  }
  {
    World w;
    Terrain t;
    t.AddSegment(0, 400, 800, 400);
    t.AddSegment(600, 400, 600, 300);
    w.world.SetTerrain(&t);
    auto* box = w.dyn(new RecBox(8, 8, 2), 300, 396);
    w.steps(30);  // settles on the floor
    gCalls.clear();
    w.world.SetForce(box, 100 * 60, 0);
    // Slides at 100 px/s, slowed by friction, into the wall 300 px away.
    float before = 0;
    for (int i = 0; i < 300 && knocks(box).empty(); ++i) {
      before = box->vx;
      w.world.Step(kDt);
    }
    w.steps(120);
    const auto k = knocks(box);
    ASSERT_EQ(k.size(), 1u) << "none while sliding, one at the wall";
    EXPECT_GT(box->x, 590);
    EXPECT_GT(before, 30);
    EXPECT_NEAR(k[0], before, 3);
  }
}

TEST(PhysicsWorld, ForceActsForOneStepOnly) {
  World w(0);
  auto* b = w.dyn(new RecBox(8, 8, 2), 400, 300);
  w.world.AddForce(b, 0, -40);
  w.world.Step(kDt);
  EXPECT_NEAR(b->vy, -40 * kDt, 1e-4);
  w.world.Step(kDt);
  EXPECT_NEAR(b->vy, -40 * kDt, 1e-4);
  w.world.SetForce(b, 0, 60);
  w.world.SetForce(b, 0, 30);  // replaces
  w.world.Step(kDt);
  EXPECT_NEAR(b->vy, -10 * kDt, 1e-4);
}

TEST(PhysicsWorld, BodiesStayInThePlane) {
  World w;
  Terrain t;
  t.AddSegment(100, 500, 700, 420);  // a slope to tumble down
  w.world.SetTerrain(&t);
  std::vector<Body*> bodies{w.dyn(new RecBox(8, 8, 2), 300, 300), w.dyn(new RecSphere(32, 3), 320, 250),
                            w.dyn(new RecBox(6, 6, 0.5f), 340, 300)};
  w.world.Join(bodies[0], bodies[2], 337, 300);
  for (int i = 0; i < 300; ++i) {
    w.world.AddForce(static_cast<DynamicBody*>(bodies[0]), 15, -5);
    w.world.Step(kDt);
    for (Body* b : bodies) {
      const auto s = w.world.kitState(b);
      ASSERT_EQ(s.position[2], 0.0f);
      ASSERT_EQ(s.velocity[2], 0.0f);
      ASSERT_EQ(s.angularVelocity[0], 0.0f);
      ASSERT_EQ(s.angularVelocity[1], 0.0f);
      ASSERT_TRUE(std::isfinite(b->x) && std::isfinite(b->y));
    }
  }
}

TEST(PhysicsWorld, CapacitiesGiveNoBodyOrJointAndSayWhy) {
  World w(20, 2, 1);
  auto* a = new RecBox(8, 8, 1);
  auto* b = new RecBox(8, 8, 1);
  auto* c = new RecBox(8, 8, 1);
  EXPECT_TRUE(w.world.AddDynamic(a));
  EXPECT_TRUE(w.world.AddDynamic(b));
  EXPECT_FALSE(w.world.AddDynamic(c));
  EXPECT_EQ(c->kitBody, nullptr);
  EXPECT_EQ(c->GetTag(), -1);
  EXPECT_TRUE(w.world.AddStatic(new StaticBox(10, 10)));
  EXPECT_FALSE(w.world.AddStatic(new StaticBox(10, 10)));
  ASSERT_EQ(w.lines.size(), 2u);
  EXPECT_NE(w.lines[0].find("capacity"), std::string::npos);
  EXPECT_FALSE(w.world.Join(a, c, 0, 0)) << "a joint with a missing body is not made";
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(w.world.Join(a, b, 0, 0));  // 2 x (2 + 1)
  EXPECT_FALSE(w.world.Join(a, b, 0, 0));
  EXPECT_EQ(w.lines.size(), 3u);
  w.steps(2);  // the inert body is harmless
  EXPECT_GT(w.world.allocator().bytesHandedOut(), 0u);
}

// Small bodies shot at a zero-thickness terrain wall never come out on the other side.
TEST(PhysicsWorld, ThinWallsStopFastBodies) {
  for (float speed : {150.0f, 250.0f, 400.0f, 600.0f}) {
    for (int shape = 0; shape < 3; ++shape) {
      World w(0);
      Terrain t;
      t.AddSegment(400, 100, 400, 500);
      w.world.SetTerrain(&t);
      DynamicBody* b = shape == 0 ? static_cast<DynamicBody*>(new RecBox(6, 6, 0.5f))
                       : shape == 1 ? static_cast<DynamicBody*>(new RecBox(8, 8, 2))
                                    : static_cast<DynamicBody*>(new RecSphere(32, 3));
      w.dyn(b, 300 + shape * 7.3f, 300 + shape * 1.7f);
      for (int i = 0; i < 120; ++i) {
        w.world.SetForce(b, speed * 60 * (i == 0), 0);  // one step of acceleration to the speed
        w.world.Step(kDt);
      }
      EXPECT_LT(b->x, 400) << "speed " << speed << " shape " << shape;
    }
  }
}

// The terrain's internal edge info (what smooths sliding over segment joints) is found from the
// segments' shared corners; it must be bit for bit what Bullet's search over the whole mesh
// finds: joined chains, crossing walls, several segments meeting at one point, a segment drawn
// twice, one drawn back over itself and a zero-length one.
TEST(PhysicsWorld, TerrainEdgeInfoIsBulletsOwn) {
  struct Case {
    const char* what;
    std::vector<Segment> segments;
  };
  std::vector<Case> cases;
  cases.push_back({"chain", {}});
  for (int i = 0; i < 60; ++i)
    cases.back().segments.push_back({10.0f + 12 * i, 300.0f + (i % 3) * 7, 22.0f + 12 * i, 300.0f + ((i + 1) % 3) * 7});
  cases.push_back({"crossing", {}});
  unsigned seed = 7;
  auto next = [&seed](int range) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<float>((seed >> 8) % static_cast<unsigned>(range));
  };
  for (int i = 0; i < 300; ++i) cases.back().segments.push_back({next(800), next(600), next(800), next(600)});
  cases.push_back({"star, twice drawn, back over itself, zero length",
                   {{400, 300, 500, 300}, {400, 300, 300, 350}, {400, 300, 400, 200}, {400, 300, 450, 420},
                    {500, 300, 400, 300}, {100, 100, 200, 100}, {100, 100, 200, 100}, {200, 100, 100, 100},
                    {50, 50, 50, 50}, {200, 100, 260, 160}}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World w;
    Terrain terrain;
    for (const Segment& s : c.segments) terrain.AddSegment(s.x1, s.y1, s.x2, s.y2);
    w.world.SetTerrain(&terrain);
    const uint64_t built = w.world.terrainEdgeDigest(false);
    EXPECT_NE(built, 0u);
    EXPECT_EQ(built, w.world.terrainEdgeDigest(true));
    w.world.SetTerrain(nullptr);
  }
}
