// A player's level made in Pellix, end to end with the real programs: a map written here is
// exported with --export-rozidiz, played by rozidiz with --levels (a bare set name) from the
// main menu and landed, and the end of the set ends the run as won.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "AsdFile.h"
#include "RozidizLevel.h"
#include "test_files.h"
#include "ui/ProfileStore.h"

namespace fs = std::filesystem;
using testfiles::readText;

namespace {

struct Outcome {
  int status = -1;
  std::string out;  // standard output and error
};

Outcome run(const std::string& cmd, const fs::path& dir) {
  const fs::path out = dir / "output.txt";
  const int status = std::system((cmd + " >'" + out.string() + "' 2>&1").c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readText(out)};
}

std::string q(const fs::path& p) { return "'" + p.string() + "'"; }

// The program headless on a script, with a user folder of the test's own.
std::string game(const fs::path& dir, const fs::path& script, const std::string& args) {
  return "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy PLATFORM_DRAW=shots PLATFORM_SCRIPT=" + q(script) +
         " XDG_DATA_HOME=" + q(dir / "xdg") + " XDG_CONFIG_HOME=" + q(dir / "config") + " " + q(ROZIDIZ_EXE) +
         " " + args;
}

}  // namespace

TEST(LevelSets, AMapExportedByPellixIsPlayedAndLanded) {
  const fs::path dir = testfiles::freshDir("rozidiz-levels", "play");
  // A valley floor, open as a level's ground is, and a rock that is a closed mesh; the pad
  // straight under the start, so the craft sinks onto it by itself.
  AsdHeader h;
  h.Name = "Valley";
  h.StartPoint = {400, 300};
  h.FinishPoint = {400, 496};
  MeshList meshes;
  auto ground = std::make_unique<TMesh>();
  for (TVec p : {TVec{10, 400}, TVec{150, 500}, TVec{650, 500}, TVec{790, 400}}) ground->Add(p);
  SetMeshOpen(*ground, true);
  auto rock = std::make_unique<TMesh>();
  for (TVec p : {TVec{100, 150}, TVec{160, 150}, TVec{130, 200}}) rock->Add(p);
  meshes.push_back(std::move(ground));
  meshes.push_back(std::move(rock));
  const auto bytes = EncodeAsd(h, meshes);
  std::ofstream(dir / "valley.ASD", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  const fs::path set = dir / "xdg/tarvost/Rozidiz/levels/valley";
  fs::create_directories(set);
  ASSERT_EQ(run(q(PELLIX_EXE) + " --export-rozidiz " + q(dir / "valley.ASD") + " " + q(set / "0.ter"), dir).status, 0);

  // A named pilot with no time yet, selected; Play in the main menu; then the craft sinks.
  const fs::path user = dir / "xdg/tarvost/Rozidiz";
  {
    rozidiz::Profile ann;
    ann.index = 0;
    ann.values.resize(3);
    ann.values[0].name = L"_PLAYERNAME_";
    ann.values[0].type = rozidiz::ProfileValue::String;
    ann.values[0].text = L"Ann";
    ann.values[1].name = L"SCORE";
    ann.values[2].name = L"TIME";
    const auto store = rozidiz::SerializeProfiles({ann});
    std::ofstream(user / "profile.dat", std::ios::binary)
        .write(reinterpret_cast<const char*>(store.data()), static_cast<std::streamsize>(store.size()));
    std::ofstream(user / "game.cfg") << "[profile]\nselect=0\n";
  }
  std::ofstream(dir / "fly.script") << "wait 1500\nmouse move 400 316\nwait 50\nmouse click left\nwait 33\n"
                                       "wait 12000\n";
  const Outcome bare = run(game(dir, dir / "fly.script", "--levels valley"), dir);
  EXPECT_EQ(bare.status, 0) << bare.out;
  const std::string log = readText(user / "game.log");
  EXPECT_NE(log.find("Level 0 completed.\n"), std::string::npos) << log;
  // The end of the set ends the run as the shipped end does.
  EXPECT_NE(log.find("Terrain not found: " + (set / "1.ter").string()), std::string::npos) << log;
  EXPECT_NE(log.find("You win!\n"), std::string::npos) << log;
}
