// Drawing between main ticks: the game screen places the hero, the camera, bots, shots and
// platforms between their places before and after the last tick by the frame's phase, draws
// what was made, placed anew or resized where it is, and leaves the rules' camera as it was.
#include <gtest/gtest.h>

#include "FakeOmega.h"
#include "Kimbrel.h"
#include "MegaAI.h"
#include "MyBigTypotniaPatamyChtoYaLentay.h"
#include "uFaer.h"
#include "uLevel.h"
#include "uLoad.h"

using fake::engine;

namespace {

// The camera's Y while the frame draws its first picture (the background).
float drawnCameraY = 0;

class Motion : public ::testing::Test {
 protected:
  void SetUp() override {
    fake::Install();
    std::vector<long> level = fake::FlatLevel();
    level[1] = 200;  // the hero starts high above the floor and falls
    engine.files["levels\\level1.map"] = fake::LevelText(level);
    fake::StartLevel(1);
    fake::Tick(10);  // falling at the top speed of 4 pixels a tick
  }
  // The first sprite of a picture in the last frame.
  const fake::DrawCall* Sprite(int32_t texture) {
    for (const auto& d : engine.draws)
      if (d.kind == "sprite" && d.texture == texture) return &d;
    return nullptr;
  }
  void FrameAt(float phase) {
    engine.phase = phase;
    static decltype(SSprite_Draw) sprite = nullptr;
    sprite = SSprite_Draw;
    drawnCameraY = 1e9f;
    SSprite_Draw = [](int32_t t, float x, float y, float w, float h, int32_t a, float angle,
                      int32_t f) {
      if (drawnCameraY == 1e9f) drawnCameraY = Camera->Y;
      sprite(t, x, y, w, h, a, angle, f);
    };
    fake::Frame();
    SSprite_Draw = sprite;
  }
};

TEST_F(Motion, HeroAndCameraAreDrawnBetweenTheirLastTwoTicks) {
  const float heroY = Hero.Y, cameraY = Camera->Y;
  ASSERT_EQ(Hero.VY, 4);
  for (float phase : {0.0f, 0.25f, 0.5f, 1.0f}) {
    FrameAt(phase);
    const fake::DrawCall* hero = Sprite(Tex.Soldier2);
    ASSERT_NE(hero, nullptr);
    // The sprite is drawn with the camera the frame set: its place in the world.
    EXPECT_FLOAT_EQ(hero->args[1], heroY - 4 + 4 * phase) << phase;
    EXPECT_FLOAT_EQ(drawnCameraY, cameraY - 4 + 4 * phase) << phase;
    EXPECT_EQ(Camera->Y, cameraY) << "the rules' camera is given back after the frame";
  }
}

TEST_F(Motion, ARespawnIsDrawnWhereItIsAndTheCameraDoesNotSweep) {
  const float startY = 200;
  fake::Tick(50);
  engine.pressed.insert(84);  // T: death, back to the start
  const float cameraBefore = Camera->Y;
  fake::Tick();
  ASSERT_LT(Hero.Y, startY + 10);
  for (float phase : {0.0f, 0.5f}) {
    FrameAt(phase);
    EXPECT_FLOAT_EQ(Sprite(Tex.Soldier2)->args[1], Hero.Y) << phase;
  }
  // The camera follows a tick later: it jumps then, and is drawn where it lands.
  fake::Tick();
  ASSERT_GT(cameraBefore - Camera->Y, 100);
  for (float phase : {0.0f, 0.5f}) {
    FrameAt(phase);
    EXPECT_FLOAT_EQ(drawnCameraY, Camera->Y) << phase;
  }
}

TEST_F(Motion, NewShotsAndResizedBotsAreDrawnWhereTheyAre) {
  Tunit& bot = Bots.emplace_back();
  bot = Tunit{};
  bot.Alive = 1;
  bot.Kind = 1;
  bot.X = 3000;
  bot.Y = 936;
  bot.Width = bot.Height = 64;
  fake::Tick();
  CreateShot(5, 300, 1000, 1, 0, 500, 500, 180);  // made between ticks: drawn where it is
  FrameAt(0.5f);
  bool line = false;
  for (const auto& d : engine.draws)
    if (d.kind == "line") {
      line = true;
      EXPECT_FLOAT_EQ(d.args[2], Shots[0].X);
    }
  EXPECT_TRUE(line);
  // A tick steps the shot: drawn half way along that step.
  const float shotX = Shots[0].X;
  fake::Tick();
  FrameAt(0.5f);
  for (const auto& d : engine.draws) {
    if (d.kind == "line") {
      EXPECT_FLOAT_EQ(d.args[2], shotX + (Shots[0].X - shotX) / 2);
    }
  }
  // A bot flattened in a tick is drawn at its new place and size at once.
  const float botY = Bots[0].Y;
  Bots[0].Height = 32;
  Bots[0].Y = botY + 32;
  fake::Tick();
  FrameAt(0.25f);
  const fake::DrawCall* b = Sprite(Tex.Bot12);
  ASSERT_NE(b, nullptr);
  EXPECT_FLOAT_EQ(b->args[1], Bots[0].Y);
}

}  // namespace
