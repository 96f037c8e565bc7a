// Drawing between ticks: the ship, particles, asteroids and labels are drawn between where the
// last tick began and where it left them, by the frame's phase; what a tick made or placed anew
// is drawn where it is.
#include <gtest/gtest.h>

#include <cmath>

#include "Asteroids.h"
#include "FakeOmega.h"
#include "Labels.h"
#include "Lands.h"
#include "Particles.h"
#include "Ship.h"
#include "Vatrel.h"

namespace {

class Motion : public ::testing::Test {
 protected:
  void SetUp() override {
    fake::Install();
    TLand land = fake::TestLand();
    land.StartY = 60;  // a long free fall
    fake::UseLands({land});
    ASSERT_TRUE(LoadLand());
    ReadLandCount();
  }
  void FrameAt(float phase) {
    fake::engine.phase = phase;
    fake::Frame();
  }
  // The Y of the ship's first hull line (its left tip) in the last frame.
  float ShipY() {
    for (const auto& d : fake::engine.draws)
      if (d.kind == "line" && d.color == uint32_t(lands.Land.ShipColor) && d.flags == 2)
        return d.args[1];
    ADD_FAILURE() << "no ship drawn";
    return 0;
  }
  // Circles drawn at (x, y), to a thousandth of a pixel.
  int CirclesAt(float x, float y) {
    int n = 0;
    for (const auto& d : fake::engine.draws)
      n += d.kind == "circle" && std::fabs(d.args[0] - x) < 1e-3f &&
           std::fabs(d.args[1] - y) < 1e-3f;
    return n;
  }
};

TEST_F(Motion, TheShipIsDrawnBetweenItsLastTwoTicks) {
  fake::Tick(40);
  const float before = ship.Y;
  fake::Tick();
  const float after = ship.Y;
  ASSERT_GT(after - before, 0.9f);
  for (float phase : {0.0f, 0.3f, 0.5f, 1.0f}) {
    FrameAt(phase);
    EXPECT_FLOAT_EQ(ShipY(), before + (after - before) * phase) << phase;
  }
}

TEST_F(Motion, ARestartedLandShowsTheShipAtTheStartAtOnce) {
  fake::Tick(60);
  ASSERT_GT(ship.Y, 100);
  fake::engine.pressed.insert(VK_S);
  fake::Tick();
  FrameAt(0.0f);
  EXPECT_NEAR(ShipY(), 60, 0.1f) << "not swept from where the ship fell to";
}

TEST_F(Motion, WhatATickMakesIsDrawnWhereItIsMade) {
  fake::Tick(5);
  fake::engine.held.insert(VK_UP);
  fake::Tick();  // a flame particle is made
  fake::engine.held.clear();
  FrameAt(0.0f);
  int made = 0;
  for (const auto& p : particles.Items) made += p.Alive && CirclesAt(p.X, p.Y) > 0;
  EXPECT_EQ(made, LiveParticles());

  // A new asteroid is made at its edge and takes its first step in the same tick: it is drawn
  // from the edge, not from where the slot's last rock was.
  asteroids.Items.assign(1, TAsteroid{});
  for (int i = 0; i < 500 && !asteroids.Items[0].Alive; ++i) fake::Tick();
  ASSERT_TRUE(asteroids.Items[0].Alive);
  const TAsteroid rock = asteroids.Items[0];
  const float edge = rock.Speed > 0 ? -64.0f : 704.0f;
  FrameAt(0.5f);
  EXPECT_EQ(CirclesAt(edge + rock.Speed / 2, rock.Y), 2) << "a rock that has just entered";
  fake::Tick();
  FrameAt(0.5f);
  EXPECT_EQ(CirclesAt(rock.X + rock.Speed / 2, rock.Y), 2) << "half a step on";
}

TEST_F(Motion, LabelsRiseBetweenTheirTicks) {
  AddLabel("+1", 100, 200);
  FrameAt(0.5f);
  const auto* label = fake::FindText("+1");
  ASSERT_NE(label, nullptr);
  EXPECT_FLOAT_EQ(label->args[1], 200) << "a new label, where it was put";
  fake::Tick(30);  // rising half a pixel a tick by now
  const float y = labels.Items.back().Y;
  fake::Tick();
  FrameAt(0.5f);
  EXPECT_FLOAT_EQ(fake::FindText("+1")->args[1], y - 0.25f);
}

}  // namespace
