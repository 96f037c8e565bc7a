// The program and interface: screen set-up, keyboard commands, pause, the fading bars and the
// buttons.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "Asteroids.h"
#include "FakeOmega.h"
#include "IFace.h"
#include "Labels.h"
#include "Lands.h"
#include "Particles.h"
#include "Ship.h"
#include "Sounds.h"
#include "Vatrel.h"

namespace {

int Played(Sound s) {
  int n = 0;
  for (int h : fake::engine.sounds) n += h == fake::SoundHandle(int(s));
  return n;
}

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake::Install();
    fake::UseLands({fake::TestLand(), fake::TestLand(), fake::TestLand()});
    StartUp();
    ASSERT_FALSE(game.StartFailed);
    fake::engine.sounds.clear();
  }
  void Press(int key) {
    fake::engine.pressed = {key};
    fake::Tick();
  }
  void ClickAt(int x, int y) {
    fake::engine.mouseX = x;
    fake::engine.mouseY = y;
    fake::engine.click = true;
    fake::Tick();
  }
};

TEST(ProgramSetUp, OnlyLowerCaseWindowedGivesAWindow) {
  struct Case {
    std::vector<const char*> args;
    int fullScreen;
  } cases[] = {{{"vatrel"}, 1}, {{"vatrel", "windowed"}, 0}, {{"vatrel", "Windowed"}, 1},
               {{"vatrel", "windowed2"}, 1}};
  for (const auto& c : cases) {
    fake::Install();
    SetUpEngine(int(c.args.size()), const_cast<char**>(c.args.data()));
    ASSERT_EQ(fake::engine.screenOptions.size(), 1u);
    EXPECT_EQ(fake::engine.screenOptions[0], (std::vector<int>{640, 480, 32, 0, c.fullScreen, 1}));
    EXPECT_EQ(fake::engine.caption, "::VINTO:: ::Vatrel::");
  }
}

TEST(ProgramSetUp, AFirstLandThatCannotBeLoadedEndsTheProgram) {
  fake::Install();
  fake::UseLands({fake::TestLand()});
  fake::engine.files["land1.lnd"].resize(100);
  StartUp();
  EXPECT_TRUE(game.StartFailed);
  EXPECT_TRUE(fake::engine.quit);
  fake::Tick();  // no land: the tick does nothing
  fake::Frame();
  EXPECT_EQ(fake::engine.draws.size(), 1u);
}

// The first land's asteroid field after a start-up at this moment.
std::vector<float> FirstField() {
  fake::Install();
  fake::UseLands({fake::TestLand()});
  StartUp();
  std::vector<float> field;
  for (const auto& a : asteroids.Items) field.insert(field.end(), {a.X, a.Y, a.Speed});
  return field;
}

TEST(ProgramSetUp, EachStartHasItsOwnAsteroidsButAScriptedRunRepeats) {
  // The engine's clock (the fake's stays at 0) is nearly the same at every start; the wall
  // clock is not. Under a script the engine's clock is virtual and seeds, so replays repeat.
  const char* script = std::getenv("PLATFORM_SCRIPT");
  const std::string saved = script ? script : "";
  unsetenv("PLATFORM_SCRIPT");
  const auto first = FirstField();
  std::this_thread::sleep_for(std::chrono::milliseconds(3));
  const auto second = FirstField();
  ASSERT_FALSE(first.empty());
  EXPECT_NE(first, second);

  setenv("PLATFORM_SCRIPT", "replay.txt", 1);
  const auto scripted = FirstField();
  std::this_thread::sleep_for(std::chrono::milliseconds(3));
  EXPECT_EQ(FirstField(), scripted);
  if (script)
    setenv("PLATFORM_SCRIPT", saved.c_str(), 1);
  else
    unsetenv("PLATFORM_SCRIPT");
}

TEST_F(ProgramTest, LandKeysStopAtBothEnds) {
  Press(VK_NEXT);  // Page Down on land 1
  EXPECT_EQ(lands.LandNumber, 1);
  EXPECT_EQ(Played(Sound::Click), 0);
  for (int key : {VK_PRIOR, VK_E, VK_R}) Press(key);
  EXPECT_EQ(lands.LandNumber, 3);
  EXPECT_EQ(Played(Sound::Click), 2);
  Press(VK_PRIOR);  // Page Up on the last land
  EXPECT_EQ(lands.LandNumber, 3);
  Press(VK_W);
  EXPECT_EQ(lands.LandNumber, 2);
  // Several commands in one tick all act, in order: restart, then previous.
  fake::engine.pressed = {VK_S, VK_A};
  fake::Tick();
  EXPECT_EQ(lands.LandNumber, 1);
}

TEST_F(ProgramTest, PauseFreezesParticlesAndLabelsButStillDrawsThem) {
  fake::engine.held = {VK_UP};
  fake::Tick(5);
  fake::engine.held.clear();
  Press(VK_SPACE);
  EXPECT_FALSE(game.Running);
  EXPECT_EQ(Played(Sound::Pause), 1);
  const auto parts = particles.Items;
  const auto labs = labels.Items;
  const ShipState before = ship;
  fake::engine.held = {VK_UP};
  fake::Tick(20);
  EXPECT_EQ(ship.Y, before.Y);
  EXPECT_EQ(ship.Fuel, before.Fuel);
  for (size_t i = 0; i < parts.size(); ++i) EXPECT_EQ(particles.Items[i].Y, parts[i].Y);
  for (size_t i = 0; i < labs.size(); ++i) EXPECT_EQ(labels.Items[i].Alpha, labs[i].Alpha);
  fake::Frame();
  EXPECT_TRUE(fake::DrewText("PAUSE"));
  EXPECT_TRUE(fake::DrewText("Start"));
  int flames = 0;
  for (const auto& d : fake::engine.draws) flames += d.kind == "circle" && d.flags == 1 && d.alpha < 255;
  EXPECT_GT(flames, 0);
  // A label added while paused keeps full alpha.
  AddLabel("+1", 10, 10);
  fake::Tick(5);
  EXPECT_EQ(labels.Items.back().Alpha, 254);
  // Restarting sets the game running again.
  Press(VK_RETURN);
  EXPECT_TRUE(game.Running);
}

TEST_F(ProgramTest, BarsFadeInOverThirtyOneTicksAndOutAgain) {
  fake::engine.mouseX = 300;
  fake::engine.mouseY = 0;
  for (int i = 0; i < 30; ++i) fake::Tick();
  EXPECT_EQ(iface.TopBarAlpha, 240);
  fake::Tick();
  EXPECT_EQ(iface.TopBarAlpha, 248);
  fake::Tick(5);
  EXPECT_EQ(iface.TopBarAlpha, 248);
  EXPECT_EQ(iface.BottomBarAlpha, 0);
  fake::engine.mouseY = 470;
  fake::Tick(31);
  EXPECT_EQ(iface.TopBarAlpha, 0);
  EXPECT_EQ(iface.BottomBarAlpha, 248);
}

TEST_F(ProgramTest, ButtonsActOnlyWhenTheyCan) {
  // Previous land on land 1: dim, does nothing, no sound.
  fake::engine.mouseX = 28;
  fake::engine.mouseY = 464;
  fake::Frame();
  int bright = 0;
  for (const auto& d : fake::engine.draws) bright += d.kind == "line" && d.color == 0xFF0000 && d.flags == 2;
  EXPECT_EQ(bright, 0);
  ClickAt(28, 464);
  EXPECT_EQ(lands.LandNumber, 1);
  EXPECT_TRUE(fake::engine.sounds.empty());

  ClickAt(92, 464);  // next
  EXPECT_EQ(lands.LandNumber, 2);
  fake::Frame();
  bright = 0;
  for (const auto& d : fake::engine.draws) bright += d.kind == "line" && d.color == 0xFF0000 && d.flags == 2;
  EXPECT_EQ(bright, 3);  // the arrow's three lines
  ClickAt(28, 464);  // previous now acts
  EXPECT_EQ(lands.LandNumber, 1);
  EXPECT_EQ(Played(Sound::Click), 2);

  ClickAt(600, 460);  // pause, then resume
  EXPECT_FALSE(game.Running);
  ClickAt(600, 460);
  EXPECT_TRUE(game.Running);
  EXPECT_EQ(Played(Sound::Pause), 2);

  ClickAt(630, 5);  // the close cross
  EXPECT_TRUE(fake::engine.quit);
}

TEST_F(ProgramTest, FrameIsDrawnBackToFront) {
  fake::Frame();
  const auto& d = fake::engine.draws;
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d.front().kind, "rect");
  EXPECT_EQ(d.front().color, lands.Land.BackgroundColor);
  EXPECT_EQ(d[1].kind, "circle");  // the moon
  EXPECT_EQ(d[1].flags, 3);
  EXPECT_EQ(d.back().kind, "circle");  // the cursor
  EXPECT_EQ(d.back().color, 0xFFFFFFu);
  EXPECT_EQ(d.back().flags, 2);
  // The score: "Score  " ends where the number begins.
  const auto* number = fake::FindText("0");
  const auto* label = fake::FindText("Score  ");
  ASSERT_TRUE(number && label);
  EXPECT_FLOAT_EQ(number->args[0], 640 - 6 - 16);
  EXPECT_FLOAT_EQ(label->args[0] + 7 * 6, number->args[0]);
}

}  // namespace
