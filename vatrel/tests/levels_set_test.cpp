// vatrel --levels DIR, the real program headless: a set's lands.ini and its land files are
// read from DIR (a land it names that is not there gives the usual message, naming it), and a
// bare name stands for the player's levels folder.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "test_files.h"

namespace fs = std::filesystem;

namespace {

std::string q(const fs::path& p) { return "'" + p.string() + "'"; }

std::string runVatrel(const fs::path& dir, const std::string& args, int* status) {
  std::ofstream(dir / "short.script") << "wait 1500\n";
  const std::string cmd = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy VATREL_TRACE=1 PLATFORM_DRAW=shots "
                          "PLATFORM_SCRIPT=" + q(dir / "short.script") + " XDG_DATA_HOME=" + q(dir / "xdg") + " " +
                          q(VATREL_EXE) + " windowed " + args + " 2>" + q(dir / "err.txt") + " >/dev/null";
  const int s = std::system(cmd.c_str());
  *status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
  return testfiles::readText(dir / "err.txt");
}

}  // namespace

TEST(VatrelLevels, ASetIsReadFromItsFolder) {
  const fs::path dir = testfiles::freshDir("vatrel-levels", "set");
  const fs::path set = dir / "xdg/tarvost/Vatrel/levels/mine";
  fs::create_directories(set / "my lands");
  fs::copy_file(fs::path(VATREL_EXE).parent_path() / "Lands/land03.lnd", set / "my lands/hop.lnd");
  std::ofstream(set / "lands.ini") << "[data]\nNLands=2\nland1=my lands\\hop.lnd\nland2=gone.lnd\n";
  int status = 0;
  std::string err = runVatrel(dir, "--levels mine", &status);
  EXPECT_EQ(status, 0) << err;
  EXPECT_EQ(err.find("Cannot load land 1"), std::string::npos) << err;
  EXPECT_NE(err.find("tick 1: land 1 "), std::string::npos) << err;
  // The set's land list is the one read: its second land is missing, and says so.
  std::ofstream(set / "lands.ini") << "[data]\nNLands=1\nland1=gone.lnd\n";
  err = runVatrel(dir, "--levels " + q(set), &status);
  EXPECT_NE(err.find("Cannot load land 1: the file \"gone.lnd\" is missing"), std::string::npos) << err;
  err = runVatrel(dir, "--levels", &status);
  EXPECT_EQ(status, 2) << err;
}
