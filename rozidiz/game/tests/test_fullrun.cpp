// The real program, headless: a player with a fresh profile presses Play in the main menu and
// flies every shipped level with the replays one after another, as one script. Every level
// is landed with most of the cart's health, the run ends won, and the records are in
// "profile.dat". The run skips the frames no one sees (PLATFORM_DRAW=shots); with
// ROZIDIZ_FULLRUN=drawn it is flown again with every frame drawn, and both runs must leave the
// same log and profile: drawing never changes the game.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "LevelRunner.h"
#include "ui/ProfileStore.h"
#include "hge/wide.h"
#include "test_files.h"

namespace fs = std::filesystem;
using testfiles::readText;

namespace {

struct Flight {
  std::string log;
  std::string profile;  // profile.dat's bytes
};

// The whole run in the program, drawn as `draw` says (PLATFORM_DRAW: "shots" or "all").
Flight flyEveryLevel(const std::string& draw, const fs::path& dir, int& levels) {
  const fs::path exe = ROZIDIZ_EXE;
  const fs::path user = dir / "xdg/tarvost/Rozidiz";
  fs::remove_all(dir);
  fs::create_directories(user);
  {
    // A named profile with no time yet, selected in the settings.
    rozidiz::Profile ann;
    ann.index = 0;
    ann.values.resize(3);
    ann.values[0].name = L"_PLAYERNAME_";
    ann.values[0].type = rozidiz::ProfileValue::String;
    ann.values[0].text = L"Ann";
    ann.values[1].name = L"SCORE";
    ann.values[2].name = L"TIME";
    const auto bytes = rozidiz::SerializeProfiles({ann});
    std::ofstream(user / "profile.dat", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    std::ofstream(user / "game.cfg") << "[profile]\nselect=0\n";
  }
  levels = 0;
  while (fs::exists(exe.parent_path() / "data/ter" / (std::to_string(levels) + ".ter"))) ++levels;
  // Play in the main menu; the game scene's first frame comes two frames after the click.
  std::string script = "wait 1500\nmouse move 400 316\nwait 50\nmouse click left\nwait 33\n";
  for (int level = 0; level < levels; ++level)
    script += readText(fs::path(ROZIDIZ_REPLAYS) / (std::to_string(level) + ".script"));
  script += "wait 2000\n";
  std::ofstream(dir / "run.script") << script;
  const std::string cmd = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy PLATFORM_DRAW=" + draw +
                          " PLATFORM_SCRIPT='" +
                          (dir / "run.script").string() + "' XDG_DATA_HOME='" + (dir / "xdg").string() +
                          "' '" + exe.string() + "' >/dev/null 2>&1";
  const int status = std::system(cmd.c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "PLATFORM_DRAW=" << draw;
  return {readText(user / "game.log"), readText(user / "profile.dat")};
}

}  // namespace

TEST(FullRun, EveryLevelFlownInTheProgram) {
  const fs::path dir = fs::temp_directory_path() / ("rozidiz_fullrun_" + std::to_string(::getpid()));
  const fs::path user = dir / "xdg/tarvost/Rozidiz";
  int levels = 0;
  const Flight run = flyEveryLevel("shots", dir, levels);
  ASSERT_GE(levels, 6);
  const std::string& log = run.log;
  size_t at = 0;
  for (int level = 0; level < levels; ++level) {
    const size_t from = at;
    at = log.find("Level " + std::to_string(level) + " completed.\n", at);
    ASSERT_NE(at, std::string::npos) << "level " << level << "\n" << log;
    // Flown with care, the cart lands with most of its health.
    EXPECT_GE(rozidiz::gametest::healthFromLog(log, from, at), 0.8f) << "level " << level << "\n" << log;
  }
  EXPECT_NE(log.find("You win!\n", at), std::string::npos);
  EXPECT_EQ(log.find("is lost"), std::string::npos);
  rozidiz::ProfileStore store;
  ASSERT_TRUE(store.Load(hge::fromUtf8((user / "profile.dat").string())));
  store.Select(0);
  EXPECT_GT(store.GetInteger(L"TIME"), 60 * levels / 2);
  EXPECT_NE(log.find("Score: " + std::to_string(store.GetInteger(L"SCORE")) + "\n"), std::string::npos);
  const char* mode = std::getenv("ROZIDIZ_FULLRUN");
  if (mode && std::string(mode) == "drawn") {
    const Flight drawn = flyEveryLevel("all", dir, levels);
    EXPECT_EQ(drawn.log, run.log) << "the drawn run flew differently";
    EXPECT_EQ(drawn.profile, run.profile);
  }
  fs::remove_all(dir);
}
