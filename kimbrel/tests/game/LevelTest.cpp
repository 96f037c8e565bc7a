// Level files: the loader's fields and corrections, damaged files, the reset, the level-set end.
#include <gtest/gtest.h>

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

// Each test starts from a freshly installed fake, so module tables and globals left by an earlier
// test cannot leak in.
class Level : public ::testing::Test {
 protected:
  void SetUp() override { fake::Install(); }
  // Stores the text under the backslash name the loader opens, so n = 3 becomes
  // "levels\level3.map".
  void Put(int n, const std::string& text) {
    engine.files["levels\\level" + std::to_string(n) + ".map"] = text;
  }
};

// Every section once, with the corrections the loader applies.
std::vector<long> FullLevel() {
  // The fields run: hero X and Y, then counted sections of bots, walls, arrows, platforms, the
  // spike section led by K, and pickups, and finally teleport X and Y and the lives.
  return {40, 50,
          3, 500, 100, 7, 1,  600, 100, 7, 3,  700, 100, 7, 2,  // ground, kind 3, flying
          2, 100, 200, 50, 150,  0, 1000, 2000, 1200,            // reversed corners; floor
          3, 1, 2, 720,  3, 4, -400,  5, 6, 370,                  // arrows
          1, 300, 400, 250,                                      // platform
          0, 900, 936,                                           // K = 0: one spike
          2, 10, 20, 2,  30, 40, 3,                              // pickups
          1800, 872, 4};
}

TEST_F(Level, ReadsEveryFieldWithItsCorrections) {
  Put(1, fake::LevelText(FullLevel()));
  fake::StartLevel(1);
  EXPECT_EQ(State, "game");
  EXPECT_EQ(Hero.X, 40);
  EXPECT_EQ(Hero.Y, 50);
  EXPECT_EQ(Hero.HP, 100);
  // Kind 3 takes its four lines and makes nothing; the ground bot settles one pixel into the
  // floor (feet strip first touches at y = 937, then one more pixel).
  ASSERT_EQ(Bots.size(), 2u);
  EXPECT_EQ(Bots[0].Kind, 1);
  // The bot is 64 high, so Y 938 puts its bottom at 1002, two pixels below the floor top of 1000.
  EXPECT_EQ(Bots[0].Y, 1000 - 64 + 2);
  EXPECT_EQ(Bots[1].Kind, 2);
  EXPECT_EQ(Bots[1].X, 700);
  EXPECT_EQ(Bots[1].Width, 200);
  ASSERT_EQ(WallCount, 2);
  EXPECT_EQ(Walls[0].X, 0);  // twice the extent, not once
  EXPECT_EQ(Walls[0].Y, 100);
  EXPECT_EQ(Walls[0].Width, 50);
  EXPECT_EQ(Walls[0].Height, 50);
  ASSERT_EQ(ArrowCount, 3);
  // Angles are reduced by 360 while keeping their sign: 720 gives 0, -400 gives -40 and 370 gives
  // 10.
  EXPECT_EQ(Arrows[0].Angle, 0);
  EXPECT_EQ(Arrows[1].Angle, -40);
  EXPECT_EQ(Arrows[2].Angle, 10);
  // The first table slot after the three arrows read is parked at X 9999.
  EXPECT_EQ(Arrows[3].X, 9999);
  ASSERT_EQ(PlatformCount, 1);
  EXPECT_EQ(Platforms[0].Countdown, 250);
  EXPECT_EQ(Platforms[0].MovingDown, 0);
  ASSERT_EQ(Spikes.size(), 1u);
  EXPECT_EQ(Spikes[0].State, 50);
  ASSERT_EQ(Pickups.size(), 2u);
  EXPECT_EQ(Pickups[1].Kind, 3);
  EXPECT_EQ(TeleportX, 1800);
  EXPECT_EQ(Lives, 4);
  // Bounding box (0, 100)-(2000, 1200): centred 2048 x 1536 tile.
  EXPECT_EQ(LevelOffsetX, 0 - (2048 - 2000) / 2.0f);
  // The vertical extent is 1200 - 100 = 1100, so the tile's top sits (1536 - 1100) / 2 = 218 above
  // the box.
  EXPECT_EQ(LevelOffsetY, 100 - (1536 - 1100) / 2.0f);
}

TEST_F(Level, NoWallsAndNoSpikes) {
  Put(1, fake::LevelText({1, 2, 0, 0, 0, 0, -1, 0, 5, 6, 3}));
  fake::StartLevel(1);
  // With no walls the tile is centred on the origin, at -2048 / 2 and -1536 / 2.
  EXPECT_EQ(LevelOffsetX, -1024);
  EXPECT_EQ(LevelOffsetY, -768);
  EXPECT_TRUE(Spikes.empty());
  EXPECT_EQ(TeleportX, 5);
  EXPECT_EQ(Lives, 3);
}

TEST_F(Level, ArrowsBeyondTheTableAreReadAndIgnored) {
  std::vector<long> f = {1, 2, 0, 0, 102};
  // The file holds 102 arrows, one more than the table keeps, so the last one must be read past to
  // keep the later fields in step.
  for (int i = 0; i < 102; ++i) f.insert(f.end(), {i, i, 90});
  f.insert(f.end(), {0, -1, 0, 77, 88, 6});
  Put(1, fake::LevelText(f));
  fake::StartLevel(1);
  EXPECT_EQ(ArrowCount, 101);
  EXPECT_EQ(Arrows[100].X, 100);
  // The teleport and lives come out right only if the reader skipped exactly the extra arrow.
  EXPECT_EQ(TeleportX, 77);
  EXPECT_EQ(Lives, 6);
}

TEST_F(Level, LinesWithBlanksOrLoneLineEnds) {
  // Mixes CR LF, a lone CR, tabs and spaces, and ends on a field with no line end.
  Put(1, " 12 \r\n\t34\r0\n0\r\n0\r\n0\r\n-1\r\n0\r\n 5\r\n6 \r\n7");
  fake::StartLevel(1);
  EXPECT_EQ(Hero.X, 12);
  EXPECT_EQ(Hero.Y, 34);
  EXPECT_EQ(TeleportX, 5);
  EXPECT_EQ(TeleportY, 6);
  EXPECT_EQ(Lives, 7);
}

TEST_F(Level, DamagedFilesLoadWithoutBuildingHugeTables) {
  // Counts far beyond the file, a file that ends inside a section, and text where numbers go.
  for (const std::string& text :
       {std::string("1\r\n2\r\n2000000000\r\n1\r\n"), std::string("1\r\n2\r\n0\r\n2000000000\r\n"),
        std::string("1\r\n2\r\n0\r\n0\r\n0\r\n0\r\n2147483647\r\n"), std::string("x\r\ny\r\nz"),
        std::string()}) {
    // Reinstalled per case, since SetUp runs only once for the whole loop.
    fake::Install();
    Put(1, text);
    // A damaged file is reported on stderr, naming the file, rather than thrown.
    testing::internal::CaptureStderr();
    fake::StartLevel(1);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("level file \"levels\\level1.map\""), std::string::npos) << said;
    // These bounds show the tables were not sized from the huge counts in the file.
    EXPECT_LE(Walls.size(), 1u);
    EXPECT_LE(Spikes.size(), 1u);
    EXPECT_LE(Bots.size(), 1u);
    // The half-read level must still survive a few ticks.
    fake::Tick(3);
  }
}

TEST_F(Level, MissingFileIsTheIoErrorReport) {
  try {
    fake::StartLevel(7);
    FAIL() << "no error report";
  } catch (const fake::IoError& e) {
    EXPECT_EQ(e.code, 2);
    EXPECT_EQ(e.file, "levels\\level7.map");
  }
}

TEST_F(Level, ResetParksEverythingAndTheNextLoadKeepsThePlatformFlag) {
  Put(1, fake::LevelText(FullLevel()));
  Put(2, fake::LevelText({1, 2, 0, 0, 0, 1, 300, 400, 50, -1, 0, 5, 6, 3}));
  fake::StartLevel(1);
  // Set here so that NextLevel moves on to level 2.
  LevelNumber = 1;
  NextLevel();
  EXPECT_EQ(LevelNumber, 2);
  // The reset parks walls at X 9999 with zero width before the next file is read.
  EXPECT_EQ(Walls[0].X, 9999);
  EXPECT_EQ(Walls[1].Width, 0);
  for (const auto& b : Bots) EXPECT_EQ(b.Alive, 0);
  EXPECT_EQ(Spikes[0].State, -500);
  EXPECT_EQ(Pickups[0].Active, 0);
  EXPECT_EQ(Platforms[0].MovingDown, 1);  // parked by the reset, not written by the loader
  EXPECT_EQ(Platforms[0].Period, 50);
}

TEST_F(Level, AfterTheLastLevelTheGameIsWon) {
  Put(1, fake::LevelText(fake::FlatLevel()));
  fake::StartLevel(1);
  Score = 4321;
  NextLevel();
  // Only level 1 is stored, and NextLevel goes to the champions screen instead of loading.
  EXPECT_EQ(State, "chempions");
  ASSERT_EQ(engine.champions.size(), 1u);
  EXPECT_EQ(engine.champions[0], std::make_pair(4321, std::string("player")));
  EXPECT_EQ(engine.music, std::vector<std::string>{"music\\mainmenu.mp3 repeat"});
  // Back at the menu's pace: a 1000 ms main timer and the camera off.
  EXPECT_EQ(MainTimer->Interval, 1000);
  EXPECT_EQ(Camera->On, 0);
}

TEST_F(Level, RespawnRereadsTheStartOfTheCurrentLevel) {
  Put(2, fake::LevelText(fake::FlatLevel()));
  fake::StartLevel(2);
  Hero.X = 700;
  Hero.HP = 3;
  // Two lines are enough, since ReadStartPosition reads only the hero's start and restores full
  // HP.
  engine.files["levels\\level2.map"] = "55\r\n66\r\n";
  ReadStartPosition();
  EXPECT_EQ(Hero.X, 55);
  EXPECT_EQ(Hero.Y, 66);
  EXPECT_EQ(Hero.HP, 100);
  // With no file left, the reread ends in the I/O error report.
  engine.files.clear();
  EXPECT_THROW(ReadStartPosition(), fake::IoError);
}

}  // namespace
