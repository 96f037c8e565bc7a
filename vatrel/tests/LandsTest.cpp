// Land files and lands.ini: the layout read field by field, and every bad land refused whole,
// leaving the land being played as it was.
#include <gtest/gtest.h>

#include <cstring>

#include "FakeOmega.h"
#include "Labels.h"
#include "Lands.h"
#include "Ship.h"
#include "Vatrel.h"

namespace {

TEST(LandFile, LayoutRoundTripsAndGridIsColumnMajor) {
  TLand land = fake::TestLand();
  land.TileGrid[3][7] = 4;
  land.Platforms.push_back(TPlatform{100, 200, 30, 4});
  const auto bytes = SerializeLand(land);
  // 1284 fixed bytes plus 16 per platform; TestLand has one and one is added here.
  ASSERT_EQ(bytes.size(), 1284u + 16u * 2);
  // The grid is stored column by column, 30 rows each, so column 3 row 7 is byte 97.
  EXPECT_EQ(bytes[3 * 30 + 7], 4);
  float x;
  // Platforms begin at byte 1272, so the second starts 16 bytes later with its X.
  std::memcpy(&x, &bytes[1272 + 16], 4);  // second platform's X
  EXPECT_EQ(x, 100);

  TLand back;
  std::string error;
  ASSERT_TRUE(ParseLand(bytes.data(), bytes.size(), back, &error)) << error;
  EXPECT_EQ(back.TileGrid[3][7], 4);
  EXPECT_EQ(back.StartY, 300);
  EXPECT_EQ(back.AsteroidRarity, 50);
  ASSERT_EQ(back.Platforms.size(), 2u);
  EXPECT_EQ(back.Platforms[1].FuelBonus, 30);
  EXPECT_EQ(back.OtherPlatformColor, 0xFF8800);

  // Bytes after the last field are not read.
  auto longer = bytes;
  longer.resize(longer.size() + 10, 0xAB);
  EXPECT_TRUE(ParseLand(longer.data(), longer.size(), back, &error));
}

TEST(LandFile, DamagedFilesAreRefusedWithAReason) {
  const auto good = SerializeLand(fake::TestLand());
  // Copies the good file with a 4-byte value written at an offset: 1268 is the platform count and
  // 1264 the asteroid rarity.
  auto withInt = [&](size_t offset, int32_t v) {
    auto b = good;
    std::memcpy(&b[offset], &v, 4);
    return b;
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* reason;
  } cases[] = {
      {"empty", {}, "shorter than its fields"},
      {"cut in the grid", std::vector<uint8_t>(good.begin(), good.begin() + 600), "shorter"},
      {"cut in the platforms", std::vector<uint8_t>(good.begin(), good.end() - 20), "shorter"},
      {"cut in the last colour", std::vector<uint8_t>(good.begin(), good.end() - 1), "shorter"},
      {"no platform", withInt(1268, 0), "no platform"},
      {"negative platforms", withInt(1268, -5), "no platform"},
      {"huge platform count", withInt(1268, 0x7FFFFFFF), "platforms"},
      {"rarity 0", withInt(1264, 0), "asteroid rarity is 0"},
      {"negative rarity", withInt(1264, -3), "rarity"},
  };
  for (const auto& c : cases) {
    TLand out = fake::TestLand();
    // A marker value: a refused parse must leave the output land as it was.
    out.StartX = 1234;
    std::string error;
    EXPECT_FALSE(ParseLand(c.bytes.data(), c.bytes.size(), out, &error)) << c.what;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    EXPECT_EQ(out.StartX, 1234) << c.what << ": output touched";
  }
}

class LoadLandTest : public ::testing::Test {
 protected:
  // Two lands, the second starting at x 100 to tell them apart; land 1 is loaded and the count
  // read, as at start-up.
  void SetUp() override {
    fake::Install();
    TLand second = fake::TestLand();
    second.StartX = 100;
    fake::UseLands({fake::TestLand(), second});
    ASSERT_TRUE(LoadLand());
    ReadLandCount();
  }
};

TEST_F(LoadLandTest, LoadResetsPlayStateAndPlacesTheLabels) {
  EXPECT_EQ(lands.LandCount, 2);
  EXPECT_TRUE(ship.Alive);
  EXPECT_EQ(ship.X, 320);
  EXPECT_EQ(ship.Fuel, 500);
  EXPECT_TRUE(lands.Land.Platforms[0].Target);
  ASSERT_EQ(labels.Items.size(), 2u);
  EXPECT_STREQ(labels.Items[0].Text, "First");
  // Labels sit 16 above what they mark: 398 - 16 is 382 for the first platform, 300 - 16 for the
  // start.
  EXPECT_EQ(labels.Items[0].Y, 398 - 16);
  EXPECT_STREQ(labels.Items[1].Text, "Start");
  EXPECT_EQ(labels.Items[1].Y, 300 - 16);
}

TEST_F(LoadLandTest, AFailedLoadKeepsTheLandAndShowsWhichFile) {
  ship.X = 77;
  lands.Score = 9;
  game.Running = false;
  struct Case {
    const char* what;
    void (*damage)();
    const char* shown;
  } cases[] = {
      {"missing file", [] { fake::engine.files.erase("land2.lnd"); }, "\"land2.lnd\" is missing"},
      {"short file", [] { fake::engine.files["land2.lnd"].resize(1290); }, "\"land2.lnd\" is damaged"},
      {"no key", [] { fake::engine.iniFiles["lands.ini"] = "[data]\nNLands=2\nland1=land1.lnd\n"; },
       "names no file"},
      {"no land list", [] { fake::engine.iniFiles.clear(); }, "\"lands.ini\" is missing"},
  };
  for (const auto& c : cases) {
    // The fixture is rebuilt for each case, as Install resets the engine's files, so damage does
    // not carry over.
    SetUp();
    ship.X = 77;
    lands.Score = 9;
    game.Running = false;
    // Each case damages land 2 or the list, e.g. the short file keeps 1290 of the 1300 bytes a
    // one-platform land needs.
    c.damage();
    // NextLand may report true, but the land number must stay 1.
    EXPECT_FALSE(NextLand() && lands.LandNumber != 1) << c.what;
    EXPECT_EQ(lands.LandNumber, 1) << c.what;
    // Ship, loaded land and pause are all as before the attempt.
    EXPECT_EQ(ship.X, 77) << c.what;
    EXPECT_EQ(lands.Land.StartX, 320) << c.what;
    EXPECT_FALSE(game.Running) << c.what;
    EXPECT_NE(lands.Error.find(c.shown), std::string::npos) << c.what << ": " << lands.Error;
    fake::Frame();
    bool shown = false;
    // The on-screen message must begin with the failed land's number.
    for (const auto& d : fake::engine.draws) shown |= d.kind == "text" && d.text.find("Cannot load land 2") == 0;
    EXPECT_TRUE(shown) << c.what;
  }
  // The message stays until a land is loaded.
  SetUp();
  fake::engine.files.erase("land2.lnd");
  NextLand();
  // Fifty ticks do not clear the message; only a successful load does.
  fake::Tick(50);
  EXPECT_FALSE(lands.Error.empty());
  RestartLand();
  EXPECT_TRUE(lands.Error.empty());
}

TEST_F(LoadLandTest, ScoreAndLandNumberSurviveARestart) {
  ASSERT_TRUE(NextLand());
  lands.Score = 7;
  // Restart reloads land 2 and puts the ship at its start x of 100, keeping land number and score.
  RestartLand();
  EXPECT_EQ(lands.LandNumber, 2);
  EXPECT_EQ(lands.Score, 7);
  EXPECT_EQ(ship.X, 100);
}

// NLands as a damaged list may give it: the problem is shown on screen (and written to standard
// error); a count that the list's land keys bear out is said nothing about.
TEST_F(LoadLandTest, AnNLandsThatCannotBeRightIsShown) {
  const std::string keys = "land1=land1.lnd\nland2=land2.lnd\n";
  const struct {
    const char* nlands;  // the line, or none
    int count;
    const char* shown;  // empty: nothing
  } cases[] = {
      {"", 0, "gives no NLands in section data, so only land 1 can be played"},
      {"NLands=\n", 0, "gives no NLands"},
      {"NLands=-3\n", -3, "its NLands is -3 (at least 1 is needed), so only land 1 can be played"},
      {"NLands=0\n", 0, "its NLands is 0 (at least 1 is needed)"},
      {"NLands=2000000000\n", 2000000000,
       "its NLands is 2000000000 but it names land files only up to land 2"},
      {"NLands=2x\n", 2, "its NLands is \"2x\", not a whole number; it is read as 2"},
      {"NLands=two\n", 0,
       "its NLands is \"two\", not a whole number, so only land 1 can be played"},
      {"NLands=2\n", 2, ""},
      {"NLands=1\n", 1, ""},
  };
  for (const auto& c : cases) {
    // Each case keeps the land1 and land2 keys and changes only the NLands line.
    fake::engine.iniFiles["lands.ini"] = std::string("[data]\n") + c.nlands + keys;
    lands.Error.clear();
    // The error is cleared and standard error captured, so each case is judged alone; a shown
    // problem must also be written there with the vatrel prefix.
    testing::internal::CaptureStderr();
    ReadLandCount();
    const std::string said = testing::internal::GetCapturedStderr();
    // "2x" is read as its leading 2, while non-numbers and an absent value count as 0.
    EXPECT_EQ(lands.LandCount, c.count) << c.nlands;
    if (*c.shown) {
      EXPECT_NE(lands.Error.find("The land list \"lands.ini\" is damaged: "), std::string::npos)
          << c.nlands;
      EXPECT_NE(lands.Error.find(c.shown), std::string::npos) << c.nlands << ": " << lands.Error;
      EXPECT_NE(said.find("vatrel: " + lands.Error), std::string::npos) << c.nlands << ": " << said;
    } else {
      EXPECT_EQ(lands.Error, "") << c.nlands;
      EXPECT_EQ(said, "") << c.nlands;
    }
  }
}

TEST_F(LoadLandTest, GridValuesAboveFiveAreNotDrawnAndNotSolid) {
  TLand land = fake::TestLand();
  // Column 20 gets values 6 to 35, none of them a shape.
  for (int r = 0; r < 30; ++r) land.TileGrid[20][r] = 6 + r;
  land.TileGrid[5][5] = 1;
  fake::UseLands({land});
  ASSERT_TRUE(LoadLand());
  fake::Frame();
  int triangles = 0, rects = 0;
  for (const auto& d : fake::engine.draws) {
    triangles += d.kind == "triangle";
    // Only 16-by-16 rects count, leaving out the 640-by-480 background.
    rects += d.kind == "rect" && d.args[2] == 16 && d.args[3] == 16;
  }
  EXPECT_EQ(triangles, 2);   // tile 1, drawn with flags 3 then 2
  EXPECT_EQ(rects, 2 * 39);  // the floor row, but not column 20
  // The hull centred on column 20 at y 240 reaches only empty tiles beside it, so no contact shows
  // that values above 5 are not solid.
  ship.X = 20 * 16 + 8;
  ship.Y = 240;
  EXPECT_FALSE(HullTouchesTerrain());
}

}  // namespace
