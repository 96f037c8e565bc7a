// rozidiz --verify and --test-pilot with the real program: the shipped levels' proofs land;
// a set whose level was changed so that its proof no longer lands fails, level by level, as
// does a level without a proof; a test pilot flies a set straight away in a user folder of its
// own and says by its exit status whether it landed; a set without its first level says so.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "test_files.h"

namespace fs = std::filesystem;
using testfiles::readText;

namespace {

struct Outcome {
  int status = -1;
  std::string out;  // standard output and error
};

std::string q(const fs::path& p) { return "'" + p.string() + "'"; }

fs::path exe() { return std::getenv("ROZIDIZ_EXE"); }

Outcome run(const std::string& args, const fs::path& dir, const std::string& env = "") {
  const fs::path out = dir / "output.txt";
  const std::string cmd = "XDG_DATA_HOME=" + q(dir / "xdg") + " XDG_CONFIG_HOME=" + q(dir / "config") + " " + env +
                          " " + q(exe()) + " " + args + " >" + q(out) + " 2>&1";
  const int status = std::system(cmd.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readText(out)};
}

fs::path shipped() { return exe().parent_path() / "data/ter"; }

void copyLevel(int from, const fs::path& set, int to, bool proof = true) {
  fs::create_directories(set);
  fs::copy_file(shipped() / (std::to_string(from) + ".ter"), set / (std::to_string(to) + ".ter"));
  if (proof) fs::copy_file(shipped() / (std::to_string(from) + ".ter.run"), set / (std::to_string(to) + ".ter.run"));
}

}  // namespace

TEST(Verify, TheShippedLevelsProofsLand) {
  const fs::path dir = testfiles::freshDir("rozidiz-verify", "shipped");
  const Outcome r = run("--verify", dir);
  EXPECT_EQ(r.status, 0) << r.out;
  for (int n = 0; n < 12; ++n)
    EXPECT_NE(r.out.find("level " + std::to_string(n) + " (" + std::to_string(n) + ".ter): lands\n"),
              std::string::npos)
        << r.out;
  EXPECT_NE(r.out.find("12 of 12 levels land\n"), std::string::npos) << r.out;
}

TEST(Verify, AChangedLevelOrAMissingProofFails) {
  const fs::path dir = testfiles::freshDir("rozidiz-verify", "changed");
  const fs::path set = dir / "xdg/tarvost/Rozidiz/levels/mine";  // given by its bare name
  copyLevel(0, set, 0);
  copyLevel(3, set, 1);
  copyLevel(1, set, 2, false);
  // Level 1's pad moved 120 pixels to the left: its flight still ends where it did.
  std::string bytes = readText(set / "1.ter");
  ASSERT_GE(bytes.size(), 20u);
  int32_t padX = 0;
  std::memcpy(&padX, bytes.data() + 8, 4);
  padX -= 120;
  std::memcpy(bytes.data() + 8, &padX, 4);
  std::ofstream(set / "1.ter", std::ios::binary) << bytes;
  const Outcome r = run("--verify mine", dir);
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("level 0 (0.ter): lands\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("level 1 (1.ter): does not land"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("level 2 (2.ter): no proof (2.ter.run is missing)\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("1 of 3 levels land\n"), std::string::npos) << r.out;
  // A proof that is no script.
  std::ofstream(set / "0.ter.run") << "jump twice\n";
  fs::remove(set / "1.ter");
  const Outcome bad = run("--verify " + q(set), dir);
  EXPECT_EQ(bad.status, 1) << bad.out;
  EXPECT_NE(bad.out.find("level 0 (0.ter): its proof is no script"), std::string::npos) << bad.out;
  // A folder with no levels.
  EXPECT_EQ(run("--verify " + q(dir / "none"), dir).status, 1);
}

TEST(Verify, ATestPilotFliesInAFolderOfItsOwn) {
  const fs::path dir = testfiles::freshDir("rozidiz-verify", "pilot");
  const fs::path set = dir / "set";
  copyLevel(2, set, 0);
  const std::string headless = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy PLATFORM_DRAW=shots";
  // The proof flown as a script: landed, exit status 0.
  std::ofstream(dir / "landing.script") << readText(set / "0.ter.run") << "\nwait 3000\n";
  Outcome r = run("--levels " + q(set) + " --test-pilot", dir, headless + " PLATFORM_SCRIPT=" + q(dir / "landing.script"));
  EXPECT_EQ(r.status, 0) << r.out;
  const fs::path pilot = dir / "xdg/tarvost/Rozidiz/test-pilot";
  EXPECT_NE(readText(pilot / "game.log").find("Level 0 completed.\n"), std::string::npos);
  EXPECT_TRUE(fs::exists(pilot / "profile.dat"));
  EXPECT_FALSE(fs::exists(dir / "xdg/tarvost/Rozidiz/profile.dat"));  // the player's pilots untouched
  // A flight that does not land: 3.
  std::ofstream(dir / "idle.script") << "wait 2000\n";
  r = run("--levels " + q(set) + " --test-pilot", dir, headless + " PLATFORM_SCRIPT=" + q(dir / "idle.script"));
  EXPECT_EQ(r.status, 3) << r.out;
  // A set without its first level: the usual message, and no flight.
  r = run("--levels " + q(dir / "empty") + " --test-pilot", dir, headless + " PLATFORM_SCRIPT=" + q(dir / "idle.script"));
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("Terrain not found: " + (dir / "empty/0.ter").string() + " (the first level)"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(run("--levels", dir).status, 2);
}
