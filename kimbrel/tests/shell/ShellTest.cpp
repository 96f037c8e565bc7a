// The shell's rules: the champions table and its file, the menu's buttons, the state dispatch,
// the logo's fade, the level prompt and the order in which the assets are loaded.
#include <gtest/gtest.h>
#include <unistd.h>

#include <core/files.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Kimbrel.h"
#include "PodMenu.h"
#include "ShellFake.h"
#include "uLevel.h"
#include "uLoad.h"
#include "uLogo.h"
#include "uMenu.h"

namespace fs = std::filesystem;
using shellfake::engine;

namespace {

// Five name and score pairs in falling order with CR LF ends, the form the shell writes back, so
// it serves both as input and as expected output.
const char* kTable =
    "ace\r\n900\r\nbee\r\n700\r\ncat\r\n500\r\ndog\r\n300\r\neel\r\n100\r\n";

class Shell : public ::testing::Test {
 protected:
  void SetUp() override {
    // The pid and test name keep each test's scores.top apart; Install points the program folder
    // here, where the shell looks for it.
    dir_ = fs::path(::testing::TempDir()) /
           ("kimbrel-shell-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Removed first in case an earlier run with the same pid and name left files behind.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    shellfake::Install(dir_.string());
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path Scores() const { return dir_ / "scores.top"; }
  void WriteScores(const std::string& text) const {
    // Binary, so the CR LF bytes are written exactly as given.
    std::ofstream(Scores(), std::ios::binary) << text;
  }
  std::string ReadScores() const {
    std::ifstream in(Scores(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  fs::path dir_;
};

TEST_F(Shell, ANewScoreTakesThePlaceOfTheFirstLowerEntry) {
  struct Case {
    int score;
    const char* file;
  } cases[] = {
      {1000, "new\r\n1000\r\nace\r\n900\r\nbee\r\n700\r\ncat\r\n500\r\ndog\r\n300\r\n"},
      {500, "ace\r\n900\r\nbee\r\n700\r\ncat\r\n500\r\nnew\r\n500\r\ndog\r\n300\r\n"},  // after an equal one
      {101, "ace\r\n900\r\nbee\r\n700\r\ncat\r\n500\r\ndog\r\n300\r\nnew\r\n101\r\n"},
      {100, kTable},  // equal to the last: no place
      {-10000, kTable},
  };
  for (const Case& c : cases) {
    // Written again for each case, since EnterChampion rewrites the file.
    WriteScores(kTable);
    State = "game";
    EnterChampion(c.score, "new");
    EXPECT_EQ(ReadScores(), c.file) << c.score;
    EXPECT_EQ(State, "chempions");
  }
}

TEST_F(Shell, TheChampionsButtonRewritesTheSameTableAndShowsIt) {
  // The button at 200,400 shows the table; the LF file is read and written back with CR LF, byte
  // for byte kTable.
  WriteScores("ace\n900\nbee\n700\ncat\n500\ndog\n300\neel\n100");  // other line ends are read too
  SetUpButtons();
  engine.mouseX = 200;
  engine.mouseY = 400;
  engine.mouseHeld = true;
  State = "menu";
  shellfake::Tick();
  EXPECT_EQ(State, "chempions");
  EXPECT_EQ(ReadScores(), kTable);
  shellfake::Frame();
  // The title plus a name and a score for each of five entries; entry 10 is eel's score at
  // 600,600.
  ASSERT_EQ(engine.texts.size(), 11u);
  EXPECT_EQ(engine.texts[0], "OUR CHEMPIONS @200,0 x2.0");
  EXPECT_EQ(engine.texts[1], "ace @0,200 x1.0");
  EXPECT_EQ(engine.texts[10], "100 @600,600 x1.0");
  // Install set On to 1, so 0 shows that the table screen turned the camera off.
  EXPECT_EQ(engine.camera.On, 0);
}

TEST_F(Shell, AMissingOrShortTableIsMendedWithEmptyEntries) {
  EnterChampion(50, "player");
  // With no file the table is built from empty entries, and 50 beats their 0 to take first place.
  EXPECT_EQ(ReadScores(), "player\r\n50\r\nnoname\r\n0\r\nnoname\r\n0\r\nnoname\r\n0\r\nnoname\r\n0\r\n");

  WriteScores("ace\r\n900\r\nbee\r\n700\r\ncat\r\n");  // two whole entries and a name
  EnterChampion(-10000, "noname");
  // The two whole entries stay; the lone name "cat" is dropped and the rest filled with empty
  // entries; -10000 places nowhere.
  EXPECT_EQ(ReadScores(), "ace\r\n900\r\nbee\r\n700\r\nnoname\r\n0\r\nnoname\r\n0\r\nnoname\r\n0\r\n");

  WriteScores("");
  // Against an all-empty table -1 is lower than every 0, so it is not placed.
  EnterChampion(-1, "low");
  EXPECT_EQ(Champions()[4].Name, "noname");
  EXPECT_EQ(Champions()[0].Score, 0);
}

// A table whose rewrite would lose lines of the file is kept beside it first, once.
TEST_F(Shell, ADamagedTableIsKeptBeforeItIsRewritten) {
  struct Case {
    std::string text;
    bool whole;
  } cases[] = {
      {kTable, true},
      {"", true},
      {"ace\n900\nbee\n700\n", true},                     // fewer entries, LF line ends
      {"ace\r\n 900 \r\n", true},                          // blanks around a score
      {std::string(kTable) + "\r\n", true},                 // a blank line after the tenth
      {"ace\r\n900\r\ncat\r\n", false},                    // a name without its score
      {"ace\r\nlots\r\n", false},                          // a score that is not a number
      {"ace\r\n0900\r\n", false},
      {std::string(kTable) + "fox\r\n50\r\n", false},      // a sixth entry
  };
  for (const Case& c : cases) {
    Tchempion table[5];
    // Returns whether the text reads whole: a name without a score, a score that is not a plain
    // number (even with a leading zero), or a sixth entry makes it false.
    EXPECT_EQ(ParseChampions(c.text, table), c.whole) << c.text;
  }

  const std::string damaged = "ace\r\n900\r\nbee\r\nlots\r\ncat\r\n";
  WriteScores(damaged);
  EnterChampion(-10000, "noname");
  // bee keeps its name with score 0, cat is dropped, and the file's original bytes go to
  // scores.top.damaged before the rewrite.
  EXPECT_EQ(ReadScores(), "ace\r\n900\r\nbee\r\n0\r\nnoname\r\n0\r\nnoname\r\n0\r\nnoname\r\n0\r\n");
  std::ifstream in(dir_ / "scores.top.damaged", std::ios::binary);
  std::stringstream kept;
  kept << in.rdbuf();
  EXPECT_EQ(kept.str(), damaged);
  // The file is whole after the first rewrite, so no further copy is made.
  EnterChampion(-10000, "noname");  // whole now: no second copy
  EXPECT_FALSE(fs::exists(dir_ / "scores.top.damaged.2"));
}

TEST_F(Shell, AFailedWriteKeepsTheOldTableAndEndsWithTheIOError) {
  WriteScores(kTable);
  // The crash-safe write goes through a temporary file beside the table; a folder in its place
  // makes the write fail before the table is touched.
  EXPECT_EXIT(
      {
        fs::create_directory(dir_ / (".scores.top.tmp-" + std::to_string(::getpid())));
        EnterChampion(5000, "player");
      },
      ::testing::ExitedWithCode(5), "Runtime error 5 at [0-9A-F]{8}");
  EXPECT_EQ(ReadScores(), kTable);
}

TEST_F(Shell, AnUnreadableTableEndsWithTheIOError) {
  // A folder where the file should be makes the read fail, ending with code 5 and a message naming
  // scores.top.
  fs::create_directory(Scores());
  EXPECT_EXIT(EnterChampion(1, "player"), ::testing::ExitedWithCode(5), "scores.top");
}

TEST_F(Shell, MenuButtonsActOnlyWhileTheLeftButtonIsHeldOverThem) {
  SetUpButtons();
  struct Case {
    int x, y;
    bool held;
    const char* state;
    const char* call;
  } cases[] = {
      {10, 30, true, "game", "LoadLevel 1"},  // the corner is inside
      {100, 180, true, "menu", nullptr},     // between two buttons
      {100, 100, false, "menu", nullptr},
      {300, 250, true, "load", "Key_BeginReadText"},
      {300, 560, true, "avtors", nullptr},
  };
  for (const Case& c : cases) {
    shellfake::Install(dir_.string());
    engine.mouseX = c.x;
    engine.mouseY = c.y;
    engine.mouseHeld = c.held;
    State = "menu";
    shellfake::Tick();
    EXPECT_EQ(State, c.state) << c.x << "," << c.y;
    if (c.call) {
      EXPECT_GE(shellfake::Find(c.call), 0) << c.call;
    }
  }
  shellfake::Install(dir_.string());
  engine.mouseX = 300;
  engine.mouseY = 700;
  engine.mouseHeld = true;
  State = "menu";
  // The button at 300,700 quits the program.
  shellfake::Tick();
  EXPECT_TRUE(engine.quit);
}

TEST_F(Shell, ANewGameStartsAtLevelOneAndIsUpdatedInTheSameTick) {
  SetUpButtons();
  engine.mouseX = 100;
  engine.mouseY = 100;
  engine.mouseHeld = true;
  // Set to 1000 first, so reading 10 afterwards proves the click reset the main timer.
  engine.timers[0].Interval = 1000;
  State = "menu";
  shellfake::Tick();
  EXPECT_EQ(engine.timers[0].Interval, 10);
  EXPECT_EQ(LevelNumber, 1);
  EXPECT_EQ(engine.timers[2].Active, 1);  // spikes animate
  const int music = shellfake::Find("Media_Play music\\game.mp3 1");
  const int reset = shellfake::Find("ResetLevel"), load = shellfake::Find("LoadLevel 1");
  const int tick = shellfake::Find("GameTick");
  // Music, reset, load and the first game tick all happen in the click's one tick, in that order.
  EXPECT_TRUE(music >= 0 && music < reset && reset < load && load < tick);
}

TEST_F(Shell, ThePromptLoadsTheTypedLevelWhenEnterIsHeld) {
  struct Case {
    const char* typed;
    const char* call;
    int level;
  } cases[] = {{"3", "LoadLevel 3", 3}, {"0", "LoadLevel 0", 0}, {" 12 ", "LoadLevel 12", 12}};
  for (const Case& c : cases) {
    shellfake::Install(dir_.string());
    State = "load";
    engine.typed = c.typed;
    shellfake::Tick();
    EXPECT_EQ(State, "load");
    // Holding Enter (13) makes the next tick load the typed level; the tick before, without it,
    // stays in the prompt.
    engine.held.insert(13);
    shellfake::Tick();
    EXPECT_EQ(State, "game");
    EXPECT_EQ(LevelNumber, c.level);
    EXPECT_GE(shellfake::Find(c.call), 0) << c.typed;
  }
}

// The prompt shows what is typed (reading on), an English line under the Russian one, and
// Escape goes back to the menu without starting a game.
TEST_F(Shell, ThePromptShowsTheTypedDigitsAndEscapeGoesBack) {
  State = "menu";
  SetUpButtons();
  engine.mouseX = 200;
  engine.mouseY = 250;
  engine.mouseHeld = true;
  shellfake::Tick();
  engine.mouseHeld = false;
  ASSERT_EQ(State, "load");
  engine.typed = "37";
  shellfake::Frame();
  EXPECT_TRUE(engine.readingText);
  auto shown = [](const std::string& start) {
    for (const std::string& t : engine.texts)
      if (t.rfind(start, 0) == 0) return true;
    return false;
  };
  // The typed digits are shown with a trailing underscore at y 380.
  EXPECT_TRUE(shown("37_ @0,380"));
  EXPECT_TRUE(shown("Type the level number and press Enter @0,336"));
  EXPECT_TRUE(shown("Escape: back to the menu"));
  // Escape (27) leaves the prompt, stops reading text and never loads the typed level.
  engine.pressed.insert(27);
  shellfake::Tick();
  EXPECT_EQ(State, "menu");
  EXPECT_FALSE(engine.readingText);
  EXPECT_LT(shellfake::Find("LoadLevel 37"), 0);
}

// After a game: "Game over" or "You win" with the score and its place, before the table; Enter
// (or a few seconds) shows the table, Escape goes to the menu.
TEST_F(Shell, TheEndOfAGameShowsTheResultBeforeTheTable) {
  WriteScores(kTable);
  struct Case {
    bool won;
    int32_t score;
    const char* title;
    const char* place;
  } cases[] = {{false, 800, "Game over", "Place 2 of 5 in the champions table"},
               {true, 5000, "You win", "Place 1 of 5 in the champions table"},
               {false, 10, "Game over", "Not among the five champions this time"}};
  for (const Case& c : cases) {
    WriteScores(kTable);
    State = "game";
    // EnterChampion's result gives the place: 800 ranks second below ace, 5000 first, and 10 is
    // under eel's 100, so not placed.
    ShowResult(c.won, c.score, EnterChampion(c.score, "player"));
    ASSERT_EQ(State, "chempions");
    shellfake::Frame();
    auto shown = [](const std::string& start) {
      for (const std::string& t : engine.texts)
        if (t.rfind(start, 0) == 0) return true;
      return false;
    };
    EXPECT_TRUE(shown(c.title)) << c.title;
    EXPECT_TRUE(shown("Score " + std::to_string(c.score))) << c.title;
    EXPECT_TRUE(shown(c.place)) << c.place;
    EXPECT_FALSE(shown("OUR CHEMPIONS"));
    // Enter swaps the result for the table, while State stays "chempions".
    engine.pressed.insert(13);
    shellfake::Tick();
    shellfake::Frame();
    EXPECT_TRUE(shown("OUR CHEMPIONS"));
    EXPECT_EQ(State, "chempions");
  }
  // Left alone it gives way to the table after four seconds of ticks; Escape leaves at once.
  ShowResult(false, 0, 0);
  // The result lasts 400 ticks: still shown after 399, gone after the 400th.
  shellfake::Tick(399);
  EXPECT_TRUE(ResultShown());
  shellfake::Tick();
  EXPECT_FALSE(ResultShown());
  ShowResult(false, 0, 0);
  engine.pressed.insert(27);
  shellfake::Tick();
  EXPECT_EQ(State, "menu");
  EXPECT_FALSE(ResultShown());
}

TEST_F(Shell, TheChampionsAndCreditsScreensReturnToTheMenu) {
  for (int key : {13, 27}) {
    State = "avtors";
    engine.pressed.insert(key);
    shellfake::Tick();
    EXPECT_EQ(State, "menu");
  }
  State = "chempions";
  engine.pressed.insert(13);
  shellfake::Tick();
  // Enter leaves the champions screen in place, while it leaves the credits; Escape leaves both.
  EXPECT_EQ(State, "chempions");
  engine.pressed.insert(27);
  shellfake::Tick();
  EXPECT_EQ(State, "menu");
}

TEST_F(Shell, TheLogoFadesInAndOutOverAbout786StepsThenShowsTheMenu) {
  LoadProcedure();
  EXPECT_EQ(State, "logo");
  EXPECT_GE(shellfake::Find("Media_Play music\\logo.mp3 0"), 0);
  EXPECT_GE(shellfake::Find("Tex_LoadFromFile pictures\\logo.gif 75666194 266"), 0);
  int steps = 0, brightest = 0;
  // The 2000 cap ends the loop if the logo never hands over to the menu.
  while (State == "logo" && steps < 2000) {
    LogoStep();
    ++steps;
    LogoDraw();
    // LogoDraw's last call is the sprite draw, whose last word is its alpha.
    const std::string& draw = engine.calls.back();
    brightest = std::max(brightest, std::stoi(draw.substr(draw.rfind(' ') + 1)));
  }
  EXPECT_NEAR(steps, 786, 2);
  EXPECT_EQ(brightest, 255);
  EXPECT_EQ(State, "menu");
  EXPECT_EQ(engine.timers[1].Active, 0);
  EXPECT_GE(shellfake::Find("Media_Play music\\mainmenu.mp3 1"), 0);
}

TEST_F(Shell, TheAssetsAreLoadedInTheirOrderWithTheRussianNameInWindows1251) {
  LoadSounds();
  LoadPictures();
  std::vector<std::string> files;
  for (const std::string& c : engine.calls)
    if (c.rfind("Tex_LoadFromFile ", 0) == 0) files.push_back(c.substr(17, c.find(' ', 17) - 17));
  const std::vector<std::string> expected = {
      "pictures\\cur.bmp", "pictures\\soldat1.bmp", "pictures\\soldat2.bmp",
      "pictures\\zvezdolet1.bmp", "pictures\\zvezdolet2.bmp", "pictures\\zvezdoletb.gif",
      "pictures\\fonmenu.jpg", "pictures\\bot11.bmp", "pictures\\bot12.bmp", "pictures\\bot2.gif",
      "pictures\\strelka.bmp", "pictures\\teleport.bmp", "pictures\\asteroid.jpg",
      "pictures\\trava.jpg", "pictures\\fon.jpg", "pictures\\kolychka.gif", "pictures\\gun.bmp",
      "pictures\\HP.bmp", "pictures\\apteca.bmp",
      "pictures\\\xED\xE5\xF3\xFF\xE7\xE2\xE8\xEC\xEE\xF1\xF2\xFC.bmp",
      "pictures\\bombabybot.bmp", "pictures\\bombabyhero.bmp"};
  EXPECT_EQ(files, expected);
  // The third recorded call, so two calls come before this sound loads.
  EXPECT_EQ(shellfake::Find("Snd_LoadFromFile sounds\\o3.wav 2"), 2);
  const int font = shellfake::Find("Text_LoadFontFromFile fonts\\Font.gif fonts\\Font.gif.ofi");
  // The font is loaded right after the menu background texture.
  EXPECT_EQ(font, shellfake::Find("Tex_LoadFromFile pictures\\fonmenu.jpg 16777215 266") + 1);
  // The 64 by 64 frame size is set right after gun.bmp is loaded.
  EXPECT_EQ(shellfake::Find("Tex_SetFramesSize 64 64"),
            shellfake::Find("Tex_LoadFromFile pictures\\gun.bmp 16777215 266") + 1);
}

}  // namespace
