// kimbrel --levels DIR, the real program headless: New game plays DIR/level1.map (a bare name
// stands for the player's levels folder), and a set without it gives the usual message, naming
// the set's file.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "test_files.h"

namespace fs = std::filesystem;

namespace {

std::string q(const fs::path& p) { return "'" + p.string() + "'"; }

std::string runKimbrel(const fs::path& dir, const std::string& args, int* status) {
  std::ofstream(dir / "new.script") << "mouse move 260 95\nwait 8000\nmouse click left\nwait 1000\n";
  const std::string cmd = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy KIMBREL_TRACE=1 PLATFORM_DRAW=shots "
                          "PLATFORM_SCRIPT=" + q(dir / "new.script") + " XDG_DATA_HOME=" + q(dir / "xdg") + " " +
                          q(KIMBREL_EXE) + " " + args + " 2>" + q(dir / "err.txt") + " >/dev/null";
  const int s = std::system(cmd.c_str());
  *status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
  return testfiles::readText(dir / "err.txt");
}

}  // namespace

TEST(KimbrelLevels, NewGamePlaysTheSetsFirstLevel) {
  const fs::path dir = testfiles::freshDir("kimbrel-levels", "set");
  const fs::path set = dir / "xdg/tarvost/Kimbrel/levels/mine";
  fs::create_directories(set);
  int status = 0;
  std::string err = runKimbrel(dir, "--levels mine", &status);
  EXPECT_NE(err.find((set / "level1.map").string()), std::string::npos) << err;
  EXPECT_EQ(err.find("level 1 loaded"), std::string::npos) << err;
  fs::copy_file(fs::path(KIMBREL_EXE).parent_path() / "levels/level2.map", set / "level1.map");
  err = runKimbrel(dir, "--levels mine", &status);
  EXPECT_EQ(status, 0) << err;
  EXPECT_NE(err.find("level 1 loaded"), std::string::npos) << err;
}
