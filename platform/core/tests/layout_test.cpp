// The data folder of an installed program and the player's files beside it or in the user's folder.
#include "core/layout.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/files.h"

namespace fs = std::filesystem;

namespace {

// Each test gets a folder named by the process id, cleared first in case an earlier run left it
// behind, and removed at the end.
struct Tree {
  fs::path root = fs::temp_directory_path() / ("core_layout_" + std::to_string(::getpid()));
  Tree() { fs::remove_all(root); }
  ~Tree() { fs::remove_all(root); }
  // Makes the folders on the way; binary mode keeps the \r\n endings that the tests compare byte
  // for byte.
  void file(const fs::path& rel, const std::string& text) {
    fs::create_directories((root / rel).parent_path());
    std::ofstream(root / rel, std::ios::binary) << text;
  }
  std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

}  // namespace

TEST(Layout, InstalledProgramsFindTheirDataFolder) {
  Tree t;
  const fs::path bin = t.root / "usr" / "bin";
  // Installed data lies at GAMES_DATA_FROM_BIN from the bin folder; each case expects a program
  // folder under it or the exe folder itself.
  const fs::path data = (bin / GAMES_DATA_FROM_BIN).lexically_normal();
  fs::create_directories(bin);
  fs::create_directories(data / "kimbrel");
  // A build folder with no installed data, where the program uses its own folder and counts as not
  // installed.
  fs::create_directories(t.root / "build" / "vatrel");
  struct Case {
    fs::path exeDir;
    const char* program;
    fs::path dir;
    bool installed;
  } cases[] = {
      {bin, "kimbrel", data / "kimbrel", true},
      {bin, "kimbrel-nomusic", data / "kimbrel", true},  // shares Kimbrel's data
      {bin, "vatrel", bin, false},                       // no data installed: beside the program
      {t.root / "build" / "vatrel", "vatrel", t.root / "build" / "vatrel", false},
      {bin, "../kimbrel", bin, false},  // a name is never a path
  };
  for (const Case& c : cases) {
    const core::DataFolder found = core::findDataFolder(c.exeDir, c.program);
    EXPECT_EQ(found.dir, c.dir) << c.program << " in " << c.exeDir;
    EXPECT_EQ(found.installed, c.installed) << c.program << " in " << c.exeDir;
  }
}

TEST(Layout, PlayerFilesOfAnInstalledProgramGoToTheUserFolderSeededWithTheShippedCopy) {
  Tree t;
  t.file("share/kimbrel/scores.top", "shipped\r\n");
  // The old value is kept so the end of the test can put it back, or unset it if there was none.
  const char* old = std::getenv("XDG_DATA_HOME");
  const std::string saved = old ? old : "";
  ::setenv("XDG_DATA_HOME", (t.root / "user").c_str(), 1);

  // Marked as installed, so player files go to XDG_DATA_HOME/tarvost/Kimbrel rather than beside
  // the program.
  core::setProgramDir(t.root / "share" / "kimbrel", true);
  const fs::path user = t.root / "user" / "tarvost" / "Kimbrel" / "scores.top";
  EXPECT_EQ(core::playerFile("scores.top", "Kimbrel"), user);
  // The first call seeds the user folder with the shipped table.
  EXPECT_EQ(t.read(user), "shipped\r\n");
  // Once the player has a copy, later calls leave it alone and the shipped copy stays as it was.
  t.file("user/tarvost/Kimbrel/scores.top", "mine\r\n");  // the player's table is kept
  EXPECT_EQ(core::playerFile("scores.top", "Kimbrel"), user);
  EXPECT_EQ(t.read(user), "mine\r\n");
  EXPECT_EQ(t.read(t.root / "share" / "kimbrel" / "scores.top"), "shipped\r\n");

  // Run from a writable build folder, the file stays beside the program.
  t.file("build/kimbrel/scores.top", "build\r\n");
  core::setProgramDir(t.root / "build" / "kimbrel", false);
  EXPECT_EQ(core::playerFile("scores.top", "Kimbrel"), t.root / "build" / "kimbrel" / "scores.top");

  if (old)
    ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
  else
    ::unsetenv("XDG_DATA_HOME");
  // Cleared so later tests do not take this tree's folder for the program's.
  core::setProgramDir({});
}
