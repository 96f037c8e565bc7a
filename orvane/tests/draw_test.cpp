// What a frame shows, drawn by DrawGame with the built data.asdb into a software renderer.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "software_scene.h"

namespace orvane {
namespace {

struct Rgb {
  int r, g, b;
};

class Frame : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string err;
    ASSERT_TRUE(scene.open(ORVANE_DATA_DIR, &err)) << err;
    scene.fonts.Font(0)->Trace = &texts;
    game.reset(7);
  }
  void draw() {
    texts.clear();
    scene.draw(game);
  }
  Rgb at(int x, int y) const {
    uint32_t p = scene.pixel(x, y);
    return {int((p >> 16) & 255), int((p >> 8) & 255), int(p & 255)};
  }
  bool shown(const std::string& text) const {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }
  // A point of the upper half with no star near it.
  void emptyPoint(int& x, int& y) const {
    for (y = 120; y < 380; y += 17)
      for (x = 300; x < 900; x += 23) {
        bool clear = true;
        for (const TStar& s : game.stars)
          if (std::fabs(s.x - x) < 4 && std::fabs(s.y - y) < 4) clear = false;
        if (clear) return;
      }
  }

  SoftwareScene scene;
  std::vector<std::string> texts;
  TGame game;
};

bool isBackground(Rgb c) { return c.r == 0x50 && c.g == 0 && c.b == 0; }

TEST_F(Frame, FirstFrameComesBeforeTheFirstTick) {
  draw();
  // The view is still (-110, -110): the ship is at (-390, -390), off screen.
  EXPECT_TRUE(isBackground(at(512, 400)));
  // Distances are still 0, so every planet is drawn and its altitude is minus its radius,
  // written at a marker that is still (0, 0).
  EXPECT_TRUE(shown("-660"));
  EXPECT_TRUE(shown("-60"));
  EXPECT_TRUE(shown("G : 0"));
}

TEST_F(Frame, AfterATickShipCentredRadarAndReadouts) {
  Tick(game);
  Tick(game);
  draw();
  int ex, ey;
  emptyPoint(ex, ey);
  EXPECT_TRUE(isBackground(at(ex, ey))) << ex << "," << ey;
  EXPECT_FALSE(isBackground(at(512, 400)));  // the ship
  // Radar disc: 0xaaff1f1f blended over the background.
  Rgb radar = at(830, 660);
  EXPECT_NEAR(radar.r, 0xff * 170 / 255 + 0x50 * 85 / 255, 3);
  EXPECT_NEAR(radar.g, 0x1f * 170 / 255, 3);
  EXPECT_NEAR(radar.b, 0x1f * 170 / 255, 3);
  EXPECT_TRUE(shown("FPS: 60"));
  EXPECT_TRUE(shown("G : 0"));
  EXPECT_TRUE(shown("V : 0"));
  EXPECT_TRUE(shown("ShipA : 0"));
  EXPECT_TRUE(shown("Fuel : 2000"));
  EXPECT_TRUE(shown("Life : 160"));
  // Planet 1 is 2121 away: not drawn (beyond 700 + radius), but its altitude is written at
  // its marker, in the bottom-right corner of the view.
  const TPlan& p1 = game.plan[1];
  EXPECT_GT(p1.distance, 700 + p1.radius);
  EXPECT_TRUE(shown(std::to_string(std::lround(p1.distance - p1.radius))));
  // Markers are placed against the view of the tick before, which the ship has since left
  // by a pixel or two.
  EXPECT_NEAR(p1.markerX - game.viewX, 1024 - 32, 3);
  EXPECT_NEAR(p1.markerY - game.viewY, 768 - 8, 3);
  int blue = 0;
  for (int y = 755; y <= 765; ++y)
    for (int x = 987; x <= 997; ++x) blue = std::max(blue, at(x, y).b);
  EXPECT_GT(blue, 200);  // the marker ring
}

TEST_F(Frame, LandedOnThePlanetItShows) {
  // Put the ship on top of planet 1, nose up, and let a few ticks settle it.
  game.x = game.plan[1].x;
  game.y = game.plan[1].y - game.plan[1].radius + 1;
  game.heading = 3 * kPi / 2;
  for (int i = 0; i < 3; ++i) Tick(game);
  ASSERT_EQ(game.landed, 1);
  draw();
  EXPECT_TRUE(shown("G : 1"));
  EXPECT_TRUE(shown("0"));  // the altitude over planet 1
  // The planet fills the lower half of the screen; space stays above.
  Rgb ground = at(512, 600);
  EXPECT_FALSE(isBackground(ground));
  EXPECT_GT(ground.b + ground.g, ground.r);  // blue and green world, not the red sky
}

TEST_F(Frame, FlamesFollowTheEngine) {
  Tick(game);
  draw();
  Rgb calm = at(512 - 27, 400 + 16);
  game.flameFrame = 10;
  draw();
  Rgb burning = at(512 - 27, 400 + 16);  // behind the ship (heading 0), lower engine
  EXPECT_GT(burning.r + burning.g, calm.r + calm.g + 100);
}

TEST(FloatToStr, ShortestGeneralForm) {
  EXPECT_EQ(FloatToStr(0), "0");
  EXPECT_EQ(FloatToStr(0.2), "0.2");
  EXPECT_EQ(FloatToStr(3.0), "3");
  EXPECT_EQ(FloatToStr(0.1 + 0.2), "0.3");
  EXPECT_EQ(FloatToStr(-3.92713669140866), "-3.92713669140866");
  EXPECT_EQ(FloatToStr(1.3877787807814457e-17), "1.38777878078145E-17");
}

}  // namespace
}  // namespace orvane
