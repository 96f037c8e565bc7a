// rozidiz end to end: start-up log, screenshots, determinism and bad input, by running the
// program headless with scripts in a fresh per-user folder; the window-mode key in a real
// window on an X server of the test's own (Xvfb, keys sent with xdotool).
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "game/Terrain.h"
#include "ui/ProfileStore.h"
#include "test_files.h"
#include "x_server.h"

namespace fs = std::filesystem;
using testfiles::readText;

namespace {

fs::path exe() {
  const char* e = std::getenv("ROZIDIZ_EXE");
  return e ? fs::path(e) : fs::path();
}

// Copies the program alone into a folder of its own (no data beside it).
fs::path lonelyProgram(const fs::path& dir) {
  fs::path d = dir / "bin";
  fs::create_directories(d);
  fs::copy_file(exe(), d / "rozidiz", fs::copy_options::overwrite_existing);
  return d / "rozidiz";
}

struct Result {
  int code = -1;
  std::string log, err;
};

class E2E : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(exe().empty()) << "ROZIDIZ_EXE not set";
    dir = fs::temp_directory_path() / ("rozidiz-e2e-" + std::to_string(::getpid())) /
          ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir);
    fs::create_directories(dir);
    xdg = dir / "xdg";
  }
  fs::path userDir() const { return xdg / "tarvost" / "Rozidiz"; }

  // Runs program with the script text; XDG_DATA_HOME = xdg unless overridden. asOther: as a
  // user other than the owner of the files (when the test runs as root, as nobody, whose the
  // user folder then is), so that a file of mode 000 cannot be read.
  Result run(const std::string& script, const fs::path& program = exe(), const std::string& xdgValue = "",
             bool asOther = false) {
    fs::path s = dir / "script.txt";
    std::ofstream(s) << script;
    fs::path err = dir / "stderr.txt";
    std::string prefix;
    if (asOther && ::geteuid() == 0) {
      fs::create_directories(userDir());
      std::system(("chown -R 65534:65534 '" + xdg.string() + "'").c_str());
      prefix = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    }
    std::string cmd = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy PLATFORM_SCRIPT='" + s.string() +
                      "' XDG_DATA_HOME='" + (xdgValue.empty() ? xdg.string() : xdgValue) + "' " + prefix +
                      "'" + program.string() + "' 2>'" + err.string() + "' >/dev/null";
    Result r;
    int st = std::system(cmd.c_str());
    r.code = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    r.log = readText(userDir() / "game.log");
    r.err = readText(err);
    return r;
  }

  // A flat floor at y 500 with the pad in its middle (400, 496), the craft starting above the
  // floor at x startX.
  static rozidiz::TerrainFile flatFloor(int32_t startX) {
    rozidiz::TerrainFile level;
    level.startX = startX;
    level.startY = 420;
    level.padX = 400;
    level.padY = 496;
    level.segments.push_back({10, 500, 790, 500});
    return level;
  }

  // A copy of the program with its data and this level as the only one (data/ter/0.ter);
  // without data.zip when withPack is false (the data folder beside it holds the same files).
  fs::path programWithLevel(const rozidiz::TerrainFile& level, bool withPack = true) {
    fs::path program = lonelyProgram(dir);
    const fs::path folder = program.parent_path();
    if (withPack) fs::copy_file(exe().parent_path() / "data.zip", folder / "data.zip");
    fs::copy_file(exe().parent_path() / "controller.txt", folder / "controller.txt");
    fs::create_directories(folder / "data/ter");
    for (const auto& e : fs::directory_iterator(exe().parent_path() / "data"))
      if (e.is_regular_file()) fs::copy_file(e.path(), folder / "data" / e.path().filename());
    auto bytes = rozidiz::WriteTerrainFile(level);
    std::ofstream(folder / "data/ter/0.ter", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return program;
  }

  // The pilot Ann in slot 0 with these records, selected in the settings.
  void writeAnn(int score = 0, int time = 0) {
    fs::create_directories(userDir());
    rozidiz::Profile ann;
    ann.index = 0;
    rozidiz::ProfileValue name, scoreValue, timeValue;
    name.name = L"_PLAYERNAME_";
    name.type = rozidiz::ProfileValue::String;
    name.text = L"Ann";
    scoreValue.name = L"SCORE";
    scoreValue.integer = score;
    timeValue.name = L"TIME";
    timeValue.integer = time;
    ann.values = {name, scoreValue, timeValue};
    auto file = rozidiz::SerializeProfiles({ann});
    std::ofstream(userDir() / "profile.dat", std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    std::ofstream(userDir() / "game.cfg") << "[profile]\nselect=0\n";
  }

  fs::path dir, xdg;
};

// Lines in order, each once.
void expectInOrder(const std::string& log, const std::vector<std::string>& lines) {
  size_t pos = 0;
  for (const std::string& l : lines) {
    size_t at = log.find(l + "\n", pos);
    ASSERT_NE(at, std::string::npos) << "missing or out of order: " << l << "\nlog:\n" << log;
    EXPECT_EQ(log.find(l + "\n", at + 1), std::string::npos) << "twice: " << l;
    pos = at + l.size();
  }
}

struct Picture {
  int w = 0, h = 0;
  std::vector<uint32_t> px;
  uint32_t at(int x, int y) const { return px[y * w + x]; }
};

Picture load(const fs::path& p) {
  Picture pic;
  SDL_Surface* s = IMG_Load(p.string().c_str());
  if (!s) return pic;
  SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(s);
  pic.w = c->w;
  pic.h = c->h;
  for (int y = 0; y < c->h; ++y)
    for (int x = 0; x < c->w; ++x)
      pic.px.push_back(static_cast<uint32_t*>(c->pixels)[y * (c->pitch / 4) + x]);
  SDL_FreeSurface(c);
  return pic;
}

std::vector<rozidiz::Profile> profilesIn(const fs::path& file) {
  std::string bytes = readText(file);
  std::vector<rozidiz::Profile> out;
  std::string err;
  rozidiz::ParseProfiles(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), out, &err);
  return out;
}

const rozidiz::ProfileValue* valueOf(const rozidiz::Profile& p, const std::wstring& name) {
  for (const auto& v : p.values)
    if (v.name == name) return &v;
  return nullptr;
}

// The run completed level 0, then said "You win!", and the pilot's profile in
// profileFile has a score.
void expectWonWithAScore(const Result& r, const fs::path& profileFile) {
  EXPECT_EQ(r.code, 0) << r.err;
  size_t done = r.log.find("Level 0 completed.\n"), win = r.log.find("You win!\n");
  ASSERT_NE(done, std::string::npos) << r.log;
  ASSERT_NE(win, std::string::npos);
  EXPECT_LT(done, win);
  auto profiles = profilesIn(profileFile);
  ASSERT_EQ(profiles.size(), 1u);
  ASSERT_NE(valueOf(profiles[0], L"SCORE"), nullptr);
  EXPECT_GT(valueOf(profiles[0], L"SCORE")->integer, 0);
}

// Screen places of the menus (see data/gui.res).
const char* kPlay = "mouse move 400 316\nwait 50\nmouse click left\n";
const char* kProfileButton = "mouse move 400 372\nwait 50\nmouse click left\n";
const char* kBack = "mouse move 400 522\nwait 50\nmouse click left\n";
std::string clickRow(int row) {
  return "mouse move 390 " + std::to_string(140 + 64 * row) + "\nwait 50\nmouse click left\nwait 100\n";
}
std::string clickSlotButton(int row) {
  return "mouse move 568 " + std::to_string(134 + 64 * row) + "\nwait 50\nmouse click left\nwait 100\n";
}

}  // namespace

TEST_F(E2E, StartsLoadsAndLogsTheInGameTime) {
  Result r = run("wait 2500\n");
  EXPECT_EQ(r.code, 0) << r.err;
  std::vector<std::string> want = {"QOR Engine ver. 1.40"};
  for (int i = 0; i <= 10; ++i) want.push_back("Loading " + std::to_string(i * 10) + "%...");
  want.push_back("  In game time: 00:00:02");
  expectInOrder(r.log, want);
  EXPECT_EQ(r.log.find("Can't find resource"), std::string::npos) << r.log;
  EXPECT_EQ(r.log.find("not found"), std::string::npos) << r.log;
}

TEST_F(E2E, ShotsAreRealPicturesAndRepeatByteForByte) {
  std::string script = "wait 500\nmouse move 200 150\nwait 1500\nshot " + (dir / "a.png").string() + "\nwait 100\n";
  ASSERT_EQ(run(script).code, 0);
  fs::rename(dir / "a.png", dir / "first.png");
  fs::remove_all(xdg);
  ASSERT_EQ(run(script).code, 0);
  std::string a = readText(dir / "first.png"), b = readText(dir / "a.png");
  ASSERT_FALSE(a.empty());
  EXPECT_EQ(a, b);  // the virtual clock makes runs identical

  Picture p = load(dir / "a.png");
  ASSERT_EQ(p.w, 800);
  ASSERT_EQ(p.h, 600);
  int dark = 0, light = 0;
  for (uint32_t c : p.px) {
    int lum = ((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF);
    if (lum < 200) ++dark;
    if (lum > 600) ++light;
  }
  EXPECT_GT(dark, 100);     // text and cursor are drawn ...
  EXPECT_GT(light, 100000); // ... on the white field
}

TEST_F(E2E, F5SavesANumberedScreenshotInTheUserFolder) {
  Result r = run("wait 200\nkey tap F5\nwait 200\n");
  EXPECT_EQ(r.code, 0);
  EXPECT_TRUE(fs::exists(userDir() / "shot001.png")) << r.log;
}

// Junk values are logged and read as 0; a line that is no setting makes the file damaged: it
// is kept beside itself before the profile screen rewrites it (naming a pilot saves the
// selection), and the rewrite keeps what could be read.
TEST_F(E2E, JunkSettingsAreLoggedAndADamagedFileIsKept) {
  fs::create_directories(userDir());
  const std::string junk =
      "[options]\nfullscreen=yes please\nsoundvolume=loud\nmusicvolume=35\n\x01\x02\xff\xfe junk line\n"
      "[profile]\nselect=x\n";
  std::ofstream(userDir() / "game.cfg", std::ios::binary) << junk;
  Result r = run("wait 1500\n" + std::string(kProfileButton) + "wait 1200\n" + clickRow(1) +
                 "text Bo\nwait 100\nkey tap Return\nwait 300\n");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.log.find("fullscreen = 'yes please' is not a number"), std::string::npos) << r.log;
  EXPECT_NE(r.log.find("soundvolume = 'loud' is not a number"), std::string::npos);
  const fs::path cfg = userDir() / "game.cfg";
  EXPECT_NE(r.log.find("Settings file " + cfg.string() + " is damaged (line 5 is not a section, a key or a comment)"),
            std::string::npos) << r.log;
  EXPECT_NE(r.log.find("The damaged settings file " + cfg.string() + " is kept as " + cfg.string() + ".damaged."),
            std::string::npos) << r.log;
  EXPECT_EQ(readText(userDir() / "game.cfg.damaged"), junk);
  const std::string now = readText(cfg);
  EXPECT_NE(now.find("musicvolume = 35"), std::string::npos) << now;
  EXPECT_NE(now.find("select = 1"), std::string::npos) << now;
  expectInOrder(r.log, {"QOR Engine ver. 1.40", "Loading 100%..."});
}

// A player file that is there but cannot be read (mode 000, the program run as another user):
// the run goes on with defaults and no pilots, says so in the log and on standard error (the
// message box's text), and writes over neither file, although a pilot is named (a profile save
// and a settings write).
TEST_F(E2E, UnreadablePlayerFilesAreNeverWrittenOver) {
  writeAnn(120, 75);
  std::ofstream(userDir() / "game.cfg") << "[options]\nfullscreen=0\nsoundvolume=30\nmusicvolume=40\n[profile]\nselect=0\n";
  const std::string profiles = readText(userDir() / "profile.dat"), settings = readText(userDir() / "game.cfg");
  for (const char* name : {"profile.dat", "game.cfg"})
    fs::permissions(userDir() / name, fs::perms::none);
  Result r = run("wait 1500\n" + std::string(kProfileButton) + "wait 1200\n" + clickRow(1) +
                     "text Bo\nwait 100\nkey tap Return\nwait 300\n",
                 exe(), "", true);
  EXPECT_EQ(r.code, 0) << r.err;
  for (const char* name : {"profile.dat", "game.cfg"}) fs::permissions(userDir() / name, fs::perms::owner_read);
  EXPECT_EQ(readText(userDir() / "profile.dat"), profiles);
  EXPECT_EQ(readText(userDir() / "game.cfg"), settings);
  for (const std::string& line :
       {"Settings file " + (userDir() / "game.cfg").string() + " cannot be read (Permission denied)",
        "Profile file '" + (userDir() / "profile.dat").string() + "' cannot be read (Permission denied)"}) {
    EXPECT_NE(r.log.find(line), std::string::npos) << line << "\n" << r.log;
    EXPECT_NE(r.err.find(line), std::string::npos) << line << "\n" << r.err;
  }
  EXPECT_NE(r.log.find("Profiles are not saved in this run"), std::string::npos) << r.log;
  EXPECT_NE(r.log.find("Settings are not saved in this run"), std::string::npos) << r.log;
  EXPECT_FALSE(fs::exists(userDir() / "profile.dat.damaged"));
}

// Damaged or missing data: each names the file and the problem in the log; where the program
// cannot run as meant the line is the message (standard error here, headless); without its
// data it does not start and ends with 1. Otherwise it runs as before.
TEST_F(E2E, DamagedDataIsNamedAndToldToThePlayer) {
  struct Case {
    const char* what;
    std::function<void(const fs::path& folder)> damage;  // the program's folder
    std::string line;
    bool told;
    int code;
    bool asOther = false;
  };
  auto write = [](const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
  };
  const std::string font = readText(exe().parent_path() / "data/default.fnt");
  const std::vector<Case> cases = {
      {"layout garbage", [&](const fs::path& f) { write(f / "data/gui.res", std::string("\x7f\x45\x4c\x46\x02\x01\x00\x00 x", 10)); },
       "Layout file data/gui.res is damaged (it holds NUL bytes)", true, 0},
      {"layout text garbage", [&](const fs::path& f) { write(f / "data/gui.res", "[mainmenu.btn_play]\nx=400\nthis is not a layout\n"); },
       "Layout file data/gui.res is damaged (line 3 is not a section, a key or a comment)", true, 0},
      {"layout unreadable", [](const fs::path& f) { fs::permissions(f / "data/gui.res", fs::perms::none); },
       "Layout file data/gui.res cannot be read (Permission denied)", true, 0, true},
      {"font truncated", [&](const fs::path& f) { write(f / "data/default.fnt", font.substr(0, 300)); },
       "Font 'data/default.fnt' is damaged: 6 of ", true, 0},
      {"font garbage", [&](const fs::path& f) { write(f / "data/default.fnt", std::string(2000, '\0')); },
       "Font 'data/default.fnt' is damaged: it has no glyphs.", true, 0},
      {"font missing", [](const fs::path& f) { fs::remove(f / "data/default.fnt"); },
       "Font 'data/default.fnt' not found.", true, 0},
      {"no level 0", [](const fs::path& f) { fs::remove(f / "data/ter/0.ter"); },
       "Terrain not found: data/ter/0.ter (the first level): there is no level to play.", true, 0},
      {"junk after a level", [&](const fs::path& f) { std::ofstream(f / "data/ter/0.ter", std::ios::binary | std::ios::app) << "junk!"; },
       "Terrain file data/ter/0.ter has 5 byte(s) after its last segment; they are ignored.", false, 0},
      {"no data", [](const fs::path& f) {
         fs::remove(f / "data.zip");
         fs::remove_all(f / "data");
       },
       "The game cannot start: its data is missing", true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(xdg);
    fs::remove_all(dir / "bin");
    const fs::path program = programWithLevel(flatFloor(400));
    c.damage(program.parent_path());
    Result r = run("wait 500\n", program, "", c.asOther);
    EXPECT_EQ(r.code, c.code) << r.err;
    EXPECT_NE(r.log.find(c.line), std::string::npos) << r.log;
    EXPECT_EQ(r.err.find(c.line) != std::string::npos, c.told) << r.err;
    if (c.code == 0) expectInOrder(r.log, {"Loading 100%...", "  In game time: 00:00:00"});
  }
}

// Bytes after the last profile are noted, and the file is kept as it was before it is
// rewritten (they would be lost).
TEST_F(E2E, JunkAfterTheProfilesIsNotedAndKept) {
  writeAnn();
  std::ofstream(userDir() / "profile.dat", std::ios::binary | std::ios::app) << "junk";
  const std::string before = readText(userDir() / "profile.dat");
  Result r = run("wait 1500\n" + std::string(kProfileButton) + "wait 1200\n" + clickRow(1) +
                 "text Bo\nwait 100\nkey tap Return\nwait 300\n");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.log.find("has 4 byte(s) after its last profile; they are ignored"), std::string::npos) << r.log;
  EXPECT_EQ(readText(userDir() / "profile.dat.damaged"), before);
  auto profiles = profilesIn(userDir() / "profile.dat");
  ASSERT_EQ(profiles.size(), 2u);
  EXPECT_EQ(valueOf(profiles[0], L"_PLAYERNAME_")->text, L"Ann");
  EXPECT_EQ(valueOf(profiles[1], L"_PLAYERNAME_")->text, L"Bo");
}

TEST_F(E2E, MissingPackStartsFromTheDataFolderAndSaysSo) {
  fs::path program = programWithLevel(flatFloor(400), false);
  Result r = run("wait 300\n", program);
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.log.find("Resource pack not found: " + (program.parent_path() / "data.zip").string()), std::string::npos)
      << r.log;
  expectInOrder(r.log, {"QOR Engine ver. 1.40", "Loading 100%...", "  In game time: 00:00:00"});
  EXPECT_EQ(r.log.find("Can't find resource"), std::string::npos) << r.log;
}

TEST_F(E2E, UnusableUserFolderStartsAndSaysSo) {
  fs::path program = programWithLevel(flatFloor(400));
  fs::path file = dir / "not-a-folder";
  std::ofstream(file) << "x";
  Result r = run("wait 300\n", program, file.string());
  EXPECT_EQ(r.code, 0) << r.err;
  // Without a user folder the log lands beside the program.
  std::string log = readText(program.parent_path() / "game.log");
  expectInOrder(log, {"Could not get Application Data.", "QOR Engine ver. 1.40", "  In game time: 00:00:00"});
}

TEST_F(E2E, MalformedScriptNamesItsLine) {
  Result r = run("wait 100\nkey sideways A\n");
  EXPECT_NE(r.code, 0);
  EXPECT_NE(r.err.find("line 2"), std::string::npos) << r.err;
}

// The first run: Play without a profile opens the profile screen; a named slot, Back, Play,
// a short flight and Escape twice.
TEST_F(E2E, FirstRunNamesAProfileThenPlays) {
  std::string script = "wait 1500\n" + std::string(kPlay) + "wait 1200\n" + clickRow(0) +
                       "text Ann\nwait 100\nkey tap Return\nwait 300\n" + kBack + "wait 1200\n" + kPlay +
                       "wait 700\nkey down Up\nwait 800\nshot " + (dir / "fly.png").string() +
                       "\nwait 100\nkey up Up\nkey tap Escape\nwait 700\nkey tap Escape\nwait 3000\n";
  Result r = run(script);
  EXPECT_EQ(r.code, 0) << r.err;
  auto profiles = profilesIn(userDir() / "profile.dat");
  ASSERT_EQ(profiles.size(), 1u);
  EXPECT_EQ(profiles[0].index, 0);
  const auto* name = valueOf(profiles[0], L"_PLAYERNAME_");
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->text, L"Ann");
  for (const wchar_t* key : {L"SCORE", L"TIME"}) {
    const auto* v = valueOf(profiles[0], key);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->type, rozidiz::ProfileValue::Integer);
    EXPECT_EQ(v->integer, 0);
  }
  std::string cfg = readText(userDir() / "game.cfg");
  EXPECT_NE(cfg.find("select = 0"), std::string::npos) << cfg;
  // The flight was in the game scene: its health bar is drawn (red) at the top left.
  Picture p = load(dir / "fly.png");
  ASSERT_EQ(p.w, 800);
  EXPECT_EQ(p.at(50, 12) & 0xFFFFFF, 0xFF0000u);
  // Escape twice ended the program long before the script's end.
  EXPECT_NE(r.log.find("  In game time: 00:00:0"), std::string::npos) << r.log;
}

// Records and Options do nothing; Escape in the main menu quits like Quit.
TEST_F(E2E, RecordsAndOptionsDoNothingEscapeQuits) {
  std::string script = "wait 1500\nmouse move 400 428\nwait 50\nmouse click left\nwait 600\n"
                       "mouse move 400 484\nwait 50\nmouse click left\nwait 600\nmouse move 700 50\nwait 100\nshot " +
                       (dir / "menu.png").string() + "\nwait 100\nkey tap Escape\nwait 20000\n";
  Result r = run(script);
  EXPECT_EQ(r.code, 0);
  Picture p = load(dir / "menu.png");
  ASSERT_EQ(p.w, 800);
  EXPECT_EQ(p.at(400, 45), 0xFFFFFFFFu);  // the menu's white, not the profile screen's title band
  EXPECT_NE(r.log.find("  In game time: 00:00:0"), std::string::npos) << r.log;
}

// Naming rules: re-clicking the row being named empties it, Tab acts like Enter, an empty
// name keeps the entry open, Delete removes a profile at once.
TEST_F(E2E, NamingRulesOnTheProfileScreen) {
  std::string script = "wait 1500\n" + std::string(kProfileButton) + "wait 1200\n" + clickRow(2) +
                       "text Bob\nwait 100\n" + clickRow(2) + "text Al\nwait 100\nkey tap Tab\nwait 200\n" +
                       clickRow(1) + "text Cy\nwait 100\nkey tap Return\nwait 200\n" + clickRow(3) +
                       "key tap Return\nwait 200\n" + clickSlotButton(2) + "wait 200\n";
  Result r = run(script);
  EXPECT_EQ(r.code, 0) << r.err;
  auto profiles = profilesIn(userDir() / "profile.dat");
  ASSERT_EQ(profiles.size(), 1u);  // Al (slot 2) was deleted; nothing was made in slot 3
  EXPECT_EQ(profiles[0].index, 1);
  ASSERT_NE(valueOf(profiles[0], L"_PLAYERNAME_"), nullptr);
  EXPECT_EQ(valueOf(profiles[0], L"_PLAYERNAME_")->text, L"Cy");
  EXPECT_NE(readText(userDir() / "game.cfg").find("select = 1"), std::string::npos);
}

// A pilot's button turns from New into Delete under the pointer when the name is confirmed;
// a Delete takes no click pressed within half a second of appearing (the second click of a
// double click on New, a quick click after Enter, a click as the screen opens), and a later
// click deletes.
TEST_F(E2E, FreshDeleteButtonTakesNoQuickClick) {
  const std::string onButton = "mouse move 568 134\nwait 50\n";
  const std::string named = std::string(kProfileButton) + "wait 1200\n" + clickSlotButton(0) + "text Ann\nwait 100\n";
  struct Case {
    const char* what;
    bool withAnn;  // Ann is there before the screen opens
    std::string steps;
    bool deleted;
  } cases[] = {
      {"double click on New", false, named + onButton + "mouse click left\nwait 150\nmouse click left\n", false},
      {"Enter, then a click", false, named + onButton + "key tap Return\nwait 350\nmouse click left\n", false},
      {"a click as the screen opens", true, std::string(kProfileButton) + "wait 200\n" + onButton + "mouse click left\n",
       false},
      {"a click 0.7 s after", false, named + onButton + "mouse click left\nwait 700\nmouse click left\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(xdg);
    if (c.withAnn) writeAnn();
    Result r = run("wait 1500\n" + c.steps + "wait 300\n");
    EXPECT_EQ(r.code, 0) << r.err;
    auto profiles = profilesIn(userDir() / "profile.dat");
    if (c.deleted) {
      EXPECT_TRUE(profiles.empty());
    } else {
      const rozidiz::ProfileValue* name = profiles.size() == 1 ? valueOf(profiles[0], L"_PLAYERNAME_") : nullptr;
      EXPECT_TRUE(name && name->text == L"Ann") << profiles.size() << " pilot(s)";
    }
  }
}

// With a selected profile and one level whose pad lies where the craft settles, the main
// menu's background game completes the level by itself and the records reach the disk.
TEST_F(E2E, MenuBackgroundGameCompletesTheLevel) {
  fs::path program = programWithLevel(flatFloor(400));
  writeAnn();
  Result r = run("wait 30000\n", program);
  expectWonWithAScore(r, userDir() / "profile.dat");
  if (HasFatalFailure()) return;
  auto profiles = profilesIn(userDir() / "profile.dat");
  ASSERT_NE(valueOf(profiles[0], L"TIME"), nullptr);
  EXPECT_GT(valueOf(profiles[0], L"TIME")->integer, 0);
}

// Left over from a save killed halfway and from a file damaged on disk: the stale temporary
// files of the two files it saves go at start (nothing else), and the damaged profile file is
// kept beside itself, next to an older kept copy, before the profile screen rewrites it.
TEST_F(E2E, StaleTempFilesGoAndADamagedProfileFileIsKept) {
  fs::create_directories(userDir());
  rozidiz::Profile ann{0, {}};
  ann.values.push_back({L"_PLAYERNAME_", rozidiz::ProfileValue::String, 0, 0, L"Ann", {}, 0});
  std::vector<uint8_t> bytes = rozidiz::SerializeProfiles({ann});
  bytes[0] = 2;                                        // two profiles, the second cut short
  bytes.insert(bytes.end(), {1, 0, 0, 0, 3, 0, 0, 0, 9, 0});
  const std::string damaged(bytes.begin(), bytes.end());
  std::ofstream(userDir() / "profile.dat", std::ios::binary) << damaged;
  std::ofstream(userDir() / "profile.dat.damaged") << "an earlier copy";
  for (const char* name : {".profile.dat.tmp-999999999", ".game.cfg.tmp-999999999",
                           ".profile.dat.tmp-999999999.keep", "profile.dat.tmp-999999999"})
    std::ofstream(userDir() / name) << "half a save";

  Result r = run("wait 1500\n" + std::string(kProfileButton) + "wait 1200\n" + clickRow(1) +
                 "text Bo\nwait 100\nkey tap Return\nwait 300\n");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_FALSE(fs::exists(userDir() / ".profile.dat.tmp-999999999"));
  EXPECT_FALSE(fs::exists(userDir() / ".game.cfg.tmp-999999999"));
  EXPECT_TRUE(fs::exists(userDir() / ".profile.dat.tmp-999999999.keep"));
  EXPECT_TRUE(fs::exists(userDir() / "profile.dat.tmp-999999999"));
  EXPECT_NE(r.log.find("Removed 1 temporary file(s) left beside"), std::string::npos) << r.log;

  EXPECT_EQ(readText(userDir() / "profile.dat.damaged"), "an earlier copy");
  EXPECT_EQ(readText(userDir() / "profile.dat.damaged.2"), damaged);
  EXPECT_NE(r.log.find("is damaged"), std::string::npos) << r.log;
  EXPECT_NE(r.log.find("is kept as '" + (userDir() / "profile.dat.damaged.2").string() + "'"),
            std::string::npos) << r.log;
  auto profiles = profilesIn(userDir() / "profile.dat");
  ASSERT_EQ(profiles.size(), 2u);
  EXPECT_EQ(valueOf(profiles[0], L"_PLAYERNAME_")->text, L"Ann");
  EXPECT_EQ(valueOf(profiles[1], L"_PLAYERNAME_")->text, L"Bo");
}

// Only hard knocks cost health: in the program, Right held flies the craft down a slope onto a
// flat floor and along it; touching down where the slope meets the floor is the only knock,
// and sliding along the floor costs nothing.
TEST_F(E2E, SlidingCostsNoHealthOnlyTheKnockDoes) {
  rozidiz::TerrainFile level;
  level.startX = 40;
  level.startY = 200;
  level.segments = {{0, 250, 350, 420}, {350, 420, 800, 420}};
  fs::path program = programWithLevel(level);
  writeAnn();
  Result r = run("wait 1500\n" + std::string(kPlay) + "wait 33\nkey down Right\nwait 14000\nshot " +
                     (dir / "slid.png").string() + "\nkey up Right\nwait 100\n",
                 program);
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.log.find("Cart is dead."), std::string::npos) << r.log;
  const std::string mark = "Cart damaged on ";
  std::vector<float> knocks;
  for (size_t at = r.log.find(mark); at != std::string::npos; at = r.log.find(mark, at + 1))
    knocks.push_back(std::strtof(r.log.c_str() + at + mark.size(), nullptr));
  ASSERT_EQ(knocks.size(), 1u) << r.log;
  EXPECT_LT(knocks[0], 0.1f);
  // Still flying, far along the floor, with the health bar almost full (red at 95 of 100 px).
  Picture p = load(dir / "slid.png");
  ASSERT_EQ(p.w, 800);
  EXPECT_EQ(p.at(100, 12) & 0xFFFFFF, 0xFF0000u);
}

// The pad's mark in flight covers exactly the places where the cart's centre lands: every red
// pixel around the pad lies within the landing distance of its centre, and the mark reaches
// that distance to the left and the right along the ground, where a cart comes to rest.
TEST_F(E2E, PadMarkIsWhereALandingCounts) {
  fs::path program = programWithLevel(flatFloor(150));  // the craft far left of the pad
  writeAnn();
  Result r = run("wait 1500\n" + std::string(kPlay) + "wait 100\nmouse move 20 300\nwait 1500\nshot " +
                     (dir / "pad.png").string() + "\nwait 50\n",
                 program);
  EXPECT_EQ(r.code, 0) << r.err;
  Picture p = load(dir / "pad.png");
  ASSERT_EQ(p.w, 800);
  const int padX = 400, padY = 496;
  const float landing = 16;  // Game::kLandDistance
  auto red = [](uint32_t c) { return ((c >> 16) & 0xFF) > 200 && ((c >> 8) & 0xFF) < 90 && (c & 0xFF) < 90; };
  int count = 0;
  float farthest = 0, left = 0, right = 0;
  for (int y = padY - 40; y <= padY + 40; ++y)
    for (int x = padX - 40; x <= padX + 40; ++x) {
      if (!red(p.at(x, y))) continue;
      ++count;
      const float d = std::hypot(static_cast<float>(x - padX), static_cast<float>(y - padY));
      farthest = std::max(farthest, d);
      if (std::abs(y - padY) <= 1) {
        left = std::max(left, static_cast<float>(padX - x));
        right = std::max(right, static_cast<float>(x - padX));
      }
    }
  EXPECT_GT(count, 60) << "the mark is drawn";
  EXPECT_LE(farthest, landing + 0.8f) << "red where a landing does not count";
  EXPECT_GE(left, landing - 1);
  EXPECT_GE(right, landing - 1);
}

namespace {

using testfiles::XServer;

// The program in real time (no script) in a window on the display; ends it at destruction.
struct WindowedRun {
  pid_t pid = -1;
  int code = -1;  // the exit code once it ended by itself
  WindowedRun(const std::string& display, const fs::path& xdg, const fs::path& program = exe()) {
    pid = ::fork();
    if (pid == 0) {
      ::setenv("DISPLAY", display.c_str(), 1);
      ::setenv("SDL_VIDEODRIVER", "x11", 1);
      ::setenv("SDL_AUDIODRIVER", "dummy", 1);
      ::setenv("XDG_DATA_HOME", xdg.c_str(), 1);
      ::unsetenv("PLATFORM_SCRIPT");
      const std::string path = program.string();
      ::execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
  }
  // Waits up to the given time for the program to end by itself; true when it did with code 0.
  bool ended(int seconds) {
    for (int i = 0; i < seconds * 10 && pid > 0; ++i) {
      int status = 0;
      if (::waitpid(pid, &status, WNOHANG) == pid) {
        pid = -1;
        code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return code == 0;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }
  ~WindowedRun() {
    if (pid <= 0) return;
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
};

// The output of a command (its first 64 KiB).
std::string output(const std::string& command) {
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0 && out.size() < 65536) out.append(buf, n);
    ::pclose(p);
  }
  return out;
}

// Waits up to 30 s for the file to hold the text.
bool fileGetsText(const fs::path& file, const std::string& text) {
  for (int i = 0; i < 300; ++i) {
    if (readText(file).find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

}  // namespace

// Alt+Enter in the window switches between a window and full screen, and the choice is kept
// in game.cfg: the next start is full screen, and Alt+Enter there gives a window again.
TEST_F(E2E, AltEnterChoiceIsKeptForTheNextStart) {
  if (std::system("command -v xdotool >/dev/null && command -v Xvfb >/dev/null") != 0)
    GTEST_SKIP() << "needs Xvfb and xdotool (scripts/install-deps)";
  XServer x;
  ASSERT_FALSE(x.display.empty()) << "Xvfb did not start";
  const fs::path cfg = userDir() / "game.cfg";
  for (const char* want : {"fullscreen = 1", "fullscreen = 0"}) {
    SCOPED_TRACE(want);
    WindowedRun game(x.display, xdg);
    // The title shows the frame rate once the menu has run for a second: the window is mapped
    // and takes input. The pointer goes into it first (no window manager gives it the focus).
    ASSERT_TRUE(x.xdotool("search --sync --onlyvisible --name '^fps' mousemove --window %1 400 300"));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(x.xdotool("key alt+Return"));
    EXPECT_TRUE(fileGetsText(cfg, want)) << readText(cfg);
    x.xdotool("key Escape");  // quits from the main menu
    EXPECT_TRUE(game.ended(30));
  }
}

// In a real window, with the X server's own clicks: a pilot named, then a double click on its
// New button (which turns into Delete at the first click) keeps the pilot.
TEST_F(E2E, DoubleClickOnNewInARealWindowKeepsThePilot) {
  if (std::system("command -v xdotool >/dev/null && command -v Xvfb >/dev/null") != 0)
    GTEST_SKIP() << "needs Xvfb and xdotool (scripts/install-deps)";
  XServer x;
  ASSERT_FALSE(x.display.empty()) << "Xvfb did not start";
  WindowedRun game(x.display, xdg);
  auto at = [&x](int gx, int gy, const std::string& then) {
    return x.xdotool("search --sync --onlyvisible --name '^fps' mousemove --window %1 " + std::to_string(gx) + " " +
                     std::to_string(gy) + " sleep 0.1 " + then);
  };
  ASSERT_TRUE(at(400, 372, "click 1"));  // Profile
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  ASSERT_TRUE(at(568, 134, "click 1 sleep 0.3 type Ann"));  // slot 0's New, the name
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_TRUE(at(568, 134, "click --repeat 2 --delay 120 1"));
  const fs::path file = userDir() / "profile.dat";
  ASSERT_TRUE(fileGetsText(file, "_")) << "no pilot in the file: the double click deleted it";
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  auto profiles = profilesIn(file);
  ASSERT_EQ(profiles.size(), 1u) << "the second click deleted the pilot";
  ASSERT_NE(valueOf(profiles[0], L"_PLAYERNAME_"), nullptr);
  EXPECT_EQ(valueOf(profiles[0], L"_PLAYERNAME_")->text, L"Ann");
}

// Play with a pilot whose run is over opens the profile screen and says why there; the
// Profile button opens the same screen without the line, and the line goes once a new pilot
// is made.
TEST_F(E2E, PlayWithAFlownPilotSaysWhyOnTheProfileScreen) {
  auto noticeInk = [](const Picture& p) {
    int ink = 0;  // the notice's red, between the last row and the line above Back
    for (int y = 425; y < 460; ++y)
      for (int x = 100; x < 700; ++x) {
        const uint32_t c = p.at(x, y);
        if (((c >> 16) & 0xFF) > 120 && ((c >> 8) & 0xFF) < 90 && (c & 0xFF) < 90) ++ink;
      }
    return ink;
  };
  struct Case {
    const char* what;
    std::string steps;
    bool notice;
  } cases[] = {
      {"Play", kPlay, true},
      {"Profile", kProfileButton, false},
      {"Play, then a new pilot", std::string(kPlay) + "wait 1200\n" + clickRow(1) + "text Bo\nwait 100\nkey tap Return\n",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(xdg);
    writeAnn(120, 75);
    Result r = run("wait 1500\n" + c.steps + "wait 1200\nmouse move 700 560\nwait 100\nshot " +
                   (dir / "profile.png").string() + "\nwait 100\n");
    EXPECT_EQ(r.code, 0) << r.err;
    Picture p = load(dir / "profile.png");
    ASSERT_EQ(p.w, 800);
    EXPECT_NE(p.at(400, 45), 0xFFFFFFFFu) << "the profile screen's title band";
    if (c.notice) EXPECT_GT(noticeInk(p), 300);
    else EXPECT_EQ(noticeInk(p), 0);
  }
}

// The first level runs behind the main menu whenever it shows: at the first start, with no
// pilot yet, and after the first pilot was named (Play without a pilot opened the profile
// screen) and Back was pressed.
TEST_F(E2E, MenuShowsTheLevelWithOrWithoutAPilot) {
  const std::string shot = "mouse move 20 580\nwait 100\nshot " + (dir / "menu").string();
  Result r = run("wait 1500\n" + shot + "0.png\nwait 100\n" + kPlay + "wait 1200\n" + clickRow(0) +
                 "text Ann\nwait 100\nkey tap Return\nwait 300\n" + kBack + "wait 1500\n" + shot +
                 "1.png\nwait 100\n");
  EXPECT_EQ(r.code, 0) << r.err;
  for (const char* name : {"menu0.png", "menu1.png"}) {
    SCOPED_TRACE(name);
    Picture p = load(dir / name);
    ASSERT_EQ(p.w, 800);
    EXPECT_EQ(p.at(400, 45), 0xFFFFFFFFu) << "the main menu";
    // The first level's ground right of the buttons: (570, 510) to (640, 498) to (790, 390).
    int ground = 0;
    for (int y = 380; y < 520; ++y)
      for (int x = 560; x < 790; ++x) {
        const uint32_t c = p.at(x, y);
        if (((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF) < 200) ++ground;
      }
    EXPECT_GT(ground, 150);
  }
}

// On a controller alone: the left stick takes the pointer from the corner to Play and A clicks
// it; in flight the stick pushes the cart right along the ground onto the pad, and the level is
// completed with the health bar still full.
TEST_F(E2E, ControllerPlaysFromTheMenuAndLands) {
  fs::path program = programWithLevel(flatFloor(330));
  writeAnn();
  // 0.9 of full tilt towards (400, 316): 528 pixels a second, 58 frames.
  std::string script = "wait 1500\npad axis leftx 0.7062\npad axis lefty 0.5579\nwait 966\n"
                       "pad axis leftx 0\npad axis lefty 0\nwait 33\nshot " + (dir / "menu.png").string() +
                       "\nwait 17\npad down a\nwait 50\npad up a\nwait 1500\npad axis leftx 1\nwait 1650\n"
                       "pad axis leftx 0\nwait 500\nshot " + (dir / "pad.png").string() + "\nwait 10000\n";
  Result r = run(script, program);
  expectWonWithAScore(r, userDir() / "profile.dat");
  if (HasFatalFailure()) return;
  // The pointer reached Play: the button is lit (orange) under it, Profile stays blue ...
  Picture menu = load(dir / "menu.png");
  ASSERT_EQ(menu.w, 800);
  auto warm = [](uint32_t c) { return ((c >> 16) & 0xFF) > (c & 0xFF); };
  EXPECT_TRUE(warm(menu.at(320, 316)));
  EXPECT_FALSE(warm(menu.at(320, 372)));
  // ... and the flight kept its health: the bar is red to its end.
  Picture p = load(dir / "pad.png");
  ASSERT_EQ(p.w, 800);
  EXPECT_EQ(p.at(50, 12) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(p.at(108, 12) & 0xFFFFFF, 0xFF0000u);
}

// Without its data the program shows why in a message box on the screen (not the blank window
// it showed before) and, once the player closes it, ends with 1.
TEST_F(E2E, WithoutDataAMessageBoxSaysWhyThenTheProgramEnds) {
  if (std::system("command -v xdotool >/dev/null && command -v Xvfb >/dev/null") != 0)
    GTEST_SKIP() << "needs Xvfb and xdotool (scripts/install-deps)";
  XServer x;
  ASSERT_FALSE(x.display.empty()) << "Xvfb did not start";
  WindowedRun game(x.display, xdg, lonelyProgram(dir));
  // Two windows carry the title: the game's (class "rozidiz") and the box (no class). Its one
  // button, OK, sits centred at its bottom. Where the box is, and whether it is mapped yet, is
  // asked again before every click (a click while it is being placed may be missed).
  auto findBox = [&x](int& bx, int& by, int& bw, int& bh) {
    std::istringstream tree(output("DISPLAY=" + x.display + " xwininfo -root -tree 2>/dev/null"));
    for (std::string line; std::getline(tree, line);) {
      const size_t at = line.find("\"Rozidiz\": ()");
      if (at == std::string::npos) continue;
      const size_t from = line.find_first_not_of(' ');
      const std::string id = line.substr(from, line.find(' ', from) - from);
      if (output("DISPLAY=" + x.display + " xwininfo -id " + id + " 2>/dev/null").find("IsViewable") != std::string::npos &&
          std::sscanf(line.c_str() + at + 14, "%dx%d+%d+%d", &bw, &bh, &bx, &by) == 4)
        return true;
    }
    return false;
  };
  int bx = 0, by = 0, bw = 0, bh = 0;
  bool seen = false;
  for (int i = 0; i < 200 && !seen; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    seen = findBox(bx, by, bw, bh);
  }
  ASSERT_TRUE(seen) << "no message box appeared (SDL's X11 box needs the X core fonts, xfonts-base)";
  EXPECT_FALSE(game.ended(1)) << "the program waits for the player";
  for (int i = 0; i < 10 && game.pid > 0; ++i) {
    if (findBox(bx, by, bw, bh))
      x.xdotool("mousemove " + std::to_string(bx + bw / 2) + " " + std::to_string(by + bh - 28) + " click 1");
    game.ended(2);
  }
  EXPECT_EQ(game.code, 1);
  EXPECT_NE(readText(userDir() / "game.log").find("The game cannot start: its data is missing"), std::string::npos);
}
