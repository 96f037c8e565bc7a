// The player's menu without a window: settings.ini read and written, key tables, the key remap,
// the pages driven by input as data on a null canvas; then the host under a script, paused by
// F1 and resumed where it stood.
#include <gtest/gtest.h>

#include <SDL.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/files.h"
#include "core/host.h"
#include "core/menu.h"
#include "core/settings.h"

namespace fs = std::filesystem;
using core::Menu;

namespace {

// Each call empties and remakes one folder per name under a folder named by this process's id, so
// repeated calls with one name, such as runHost's "host", start from nothing.
fs::path tempDir(const std::string& name) {
  auto d = fs::temp_directory_path() / ("core_menu_" + std::to_string(::getpid())) / name;
  fs::remove_all(d);
  fs::create_directories(d);
  return d;
}

// Reads the file as bytes, so texts holding a NUL or odd line ends compare exactly with what was
// written.
std::string slurp(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Notes every text drawn with its box, so layouts can be checked without pixels.
struct NullCanvas : core::MenuCanvas {
  // The size the menu lays itself out in; draw reads it through width() and height().
  int w, h;
  struct Text {
    // px is the font size asked for; width is the measure textWidth gave, kept so fit checks use
    // the menu's own measure.
    int x, y, px, width;
    std::string s;
  };
  std::vector<Text> texts;
  NullCanvas(int w_, int h_) : w(w_), h(h_) {}
  int width() const override { return w; }
  int height() const override { return h; }
  void fill(int, int, int, int, uint32_t) override {}
  // A fixed 0.55 of px per byte, in integers: "Scaling" at px 20 is 7 * 20 * 55 / 100 = 77.
  int textWidth(const std::string& s, int px) override { return static_cast<int>(s.size()) * px * 55 / 100; }
  void text(int x, int y, const std::string& s, int px, uint32_t) override {
    texts.push_back({x, y, px, textWidth(s, px), s});
  }
  // Gives the first text drawn with exactly this string, or nullptr when none was drawn.
  const Text* find(const std::string& s) const {
    for (const auto& t : texts)
      if (t.s == s) return &t;
    return nullptr;
  }
};

// Game "Test" with three rows (Up; Q and PageDown; Escape) and one note line. EXPECT_TRUE does not
// stop the test, so a bad parse still returns whatever was read.
core::KeyTable vatrelLike() {
  core::KeyTable t;
  std::string err;
  EXPECT_TRUE(core::parseKeyTable("game Test\nUp: main thruster\nQ, PageDown: previous land\nEscape: quit\n"
                                  "note a note\n",
                                  t, &err))
      << err;
  return t;
}

// Pad A and D-pad up press Up, B presses Escape, and the right trigger is a mouse button: the one
// Mouse binding counted later.
core::PadMap padTable() {
  core::PadMap m;
  std::string err;
  EXPECT_TRUE(core::parsePadMap("a key Up\ndpup key Up\nb key Escape\nrighttrigger mouse left\n", m, &err)) << err;
  return m;
}

}  // namespace

// Spaces round "=" are optional ("music=0"), and "Space =" keeps an entry with an empty key list,
// which is not the same as no entry for Space.
TEST(Settings, ReadsWhatItWritesAndTheIssueFormat) {
  core::Settings s;
  std::string err;
  ASSERT_TRUE(core::parseSettings("[settings]\nsound = 40\nmusic=0\nfullscreen = 1\nscaling = whole\n"
                                  "pacing = game\npause-on-focus-loss = 0\n\n[keys]\nUp = K, Up\nSpace =\n"
                                  "[pad]\nUp = x, leftx-\n",
                                  s, &err))
      << err;
  EXPECT_EQ(s.soundVolume, 40);
  EXPECT_EQ(s.musicVolume, 0);
  EXPECT_EQ(s.fullscreen, 1);
  EXPECT_EQ(s.scaling, core::Scaling::Whole);
  EXPECT_EQ(s.pacing, core::Pacing::Game);
  EXPECT_FALSE(s.pauseOnFocusLoss);
  ASSERT_NE(s.keyBinding(SDL_SCANCODE_UP), nullptr);
  EXPECT_EQ(s.keyBinding(SDL_SCANCODE_UP)->keys, (std::vector<int>{SDL_SCANCODE_K, SDL_SCANCODE_UP}));
  ASSERT_NE(s.keyBinding(SDL_SCANCODE_SPACE), nullptr);
  EXPECT_TRUE(s.keyBinding(SDL_SCANCODE_SPACE)->keys.empty());
  ASSERT_NE(s.padBinding(SDL_SCANCODE_UP), nullptr);
  EXPECT_EQ(s.padBinding(SDL_SCANCODE_UP)->controls, (std::vector<std::string>{"x", "leftx-"}));

  core::Settings back;
  // formatSettings must give text parseSettings reads back into an equal Settings; the text is
  // printed when it does not.
  ASSERT_TRUE(core::parseSettings(core::formatSettings(s), back, &err)) << err << core::formatSettings(s);
  EXPECT_EQ(back, s);
}

TEST(Settings, DamagedTextNamesItsLine) {
  const std::pair<std::string, std::string> cases[] = {
      {"[settings]\nsound = 101\n", "line 2"},
      {"[settings]\nsound = loud\n", "line 2"},
      {"sound = 40\n", "line 1"},
      {"[settings]\n\nscaling = blurry\n", "line 3"},
      {"[other]\n", "line 1"},
      {"[keys]\nUp = K, NoSuchKey\n", "line 2"},
      {"[keys]\nUp = K\nUp = L\n", "line 3"},
      {"[pad]\nUp = thumb\n", "line 2"},
      {"[settings]\nsound 40\n", "line 2"},
      {"[settings\n", "line 1"},
      {std::string("[settings]\nsound = 4\0\n", 22), "line 1"},  // not text at all
  };
  for (const auto& [text, where] : cases) {
    core::Settings s;
    // Seven is not a default value, so the later comparison proves a failed parse resets the
    // output to defaults and does not leave it as given.
    s.soundVolume = 7;
    std::string err;
    EXPECT_FALSE(core::parseSettings(text, s, &err)) << text;
    EXPECT_NE(err.find(where), std::string::npos) << text << " -> " << err;
    EXPECT_EQ(s, core::Settings{}) << text;  // the defaults, never half a file
  }
}

TEST(Settings, FileKeptUnderXdgConfigDamagedOneCopiedAside) {
  const fs::path dir = tempDir("files");
  // The environment changes last for the whole process, beyond this test.
  setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
  // The path is XDG_CONFIG_HOME/tarvost/<game>/settings.ini.
  const fs::path path = core::settingsPath("Vatrel");
  EXPECT_EQ(path, dir / "tarvost" / "Vatrel" / "settings.ini");
  std::string msg;
  EXPECT_EQ(core::loadSettings(path, &msg), core::Settings{});  // missing: silently the defaults
  EXPECT_TRUE(msg.empty());

  core::Settings s;
  s.musicVolume = 30;
  s.keys.push_back({SDL_SCANCODE_UP, {SDL_SCANCODE_K}});
  std::string err;
  ASSERT_TRUE(core::saveSettings(path, s, &err)) << err;  // makes the folders
  EXPECT_EQ(core::loadSettings(path, &msg), s);
  EXPECT_TRUE(msg.empty()) << msg;

  const std::string damaged = "[settings]\nmusic = 30\nsound = ??\n";
  // The damaged text is written straight over the saved file, going round saveSettings.
  std::ofstream(path, std::ios::binary) << damaged;
  // A damaged file gives defaults, a message naming its line and the settings.ini.damaged copy,
  // and the copy holds the damaged bytes unchanged.
  EXPECT_EQ(core::loadSettings(path, &msg), core::Settings{});
  EXPECT_NE(msg.find("line 3"), std::string::npos) << msg;
  EXPECT_NE(msg.find("settings.ini.damaged"), std::string::npos) << msg;
  EXPECT_EQ(slurp(path.string() + ".damaged"), damaged);
  unsetenv("XDG_CONFIG_HOME");
  // With XDG_CONFIG_HOME unset, the path falls back to HOME/.config.
  setenv("HOME", dir.c_str(), 1);
  EXPECT_EQ(core::settingsPath("Orvane"), dir / ".config" / "tarvost" / "Orvane" / "settings.ini");
}

TEST(Settings, UnwritableFolderIsReportedAndLeavesTheOldFile) {
  const fs::path dir = tempDir("ro");
  const fs::path path = dir / "Game" / "settings.ini";
  core::Settings s;
  std::string err;
  ASSERT_TRUE(core::saveSettings(path, s, &err)) << err;
  const std::string before = slurp(path);
  // The folder loses write permission for everyone but keeps read and search, so the old file can
  // still be read.
  fs::permissions(dir / "Game", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  // Root writes anywhere: the save is tried as nobody then.
  const pid_t pid = ::fork();
  // A negative pid is a failed fork; the test stops there.
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // As root the child drops to id 65534, group first, since after setuid a process that is no
    // longer root cannot change its group; exit 3 means it could not drop.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
    core::Settings t;
    t.soundVolume = 10;
    std::string e;
    ::_exit(!core::saveSettings(path, t, &e) && !e.empty() ? 0 : 1);
  }
  // Exit 0 means the save failed and said why; any other outcome gives 1 or 3.
  int status = 0;
  ::waitpid(pid, &status, 0);
  // Write permission comes back before the checks, so a failed assertion still leaves a folder
  // tempDir can remove.
  fs::permissions(dir / "Game", fs::perms::owner_all);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  // A failed save leaves the old file byte for byte.
  EXPECT_EQ(slurp(path), before);
}

TEST(KeyTable, ShippedTablesParseAndBadLinesAreNamed) {
  // GAMES_SOURCE_DIR comes from the build; each shipped keys.txt must parse, name its game and
  // have at least four rows.
  for (const char* game : {"rozidiz", "vatrel", "kimbrel", "orvane"}) {
    core::KeyTable t;
    std::string err;
    EXPECT_TRUE(core::loadKeyTable(fs::path(GAMES_SOURCE_DIR) / game / "keys.txt", t, &err)) << game << ": " << err;
    EXPECT_FALSE(t.game.empty()) << game;
    EXPECT_GE(t.rows.size(), 4u) << game;
  }
  core::KeyTable t;
  std::string err;
  EXPECT_FALSE(core::parseKeyTable("game X\nUp: fly\nBogus: nothing\n", t, &err));
  EXPECT_NE(err.find("line 3"), std::string::npos) << err;
  EXPECT_FALSE(core::parseKeyTable("Up fly\n", t, &err));
  EXPECT_FALSE(core::parseKeyTable("Up:\n", t, &err));
  // t is reused over the three failing parses, and each failure leaves no rows behind.
  EXPECT_TRUE(t.rows.empty());
}

TEST(KeyRemap, BoundKeysPressTheirGameKeyOnlyAndHoldItTogether) {
  // press and release return the game keys to send now, each at most once while held.
  core::KeyRemap r;
  // Unbound: every key is itself.
  EXPECT_EQ(r.press(SDL_SCANCODE_UP), std::vector<int>{SDL_SCANCODE_UP});
  EXPECT_EQ(r.release(SDL_SCANCODE_UP), std::vector<int>{SDL_SCANCODE_UP});
  EXPECT_TRUE(r.release(SDL_SCANCODE_UP).empty());  // a release of a key not held is nothing

  // Up is pressed by K or Up, and Space only by J.
  r.setBindings({{SDL_SCANCODE_UP, {SDL_SCANCODE_K, SDL_SCANCODE_UP}}, {SDL_SCANCODE_SPACE, {SDL_SCANCODE_J}}});
  EXPECT_EQ(r.press(SDL_SCANCODE_K), std::vector<int>{SDL_SCANCODE_UP});
  EXPECT_TRUE(r.press(SDL_SCANCODE_UP).empty());  // held already
  // Up is released to the game only when the last physical key bound to it lets go.
  EXPECT_TRUE(r.release(SDL_SCANCODE_K).empty());  // Up still holds it
  EXPECT_EQ(r.release(SDL_SCANCODE_UP), std::vector<int>{SDL_SCANCODE_UP});
  EXPECT_TRUE(r.press(SDL_SCANCODE_SPACE).empty());  // Space was moved to J
  EXPECT_EQ(r.press(SDL_SCANCODE_J), std::vector<int>{SDL_SCANCODE_SPACE});
  // keysFor lists Up before K, not in the order setBindings was given.
  EXPECT_EQ(r.keysFor(SDL_SCANCODE_UP), (std::vector<int>{SDL_SCANCODE_UP, SDL_SCANCODE_K}));
}

TEST(PadBindings, ReplaceTheTablesKeyBindingsOfThatKeyOnly) {
  // Only Up's pad controls change, from a and dpup to x and lefty-; Escape keeps b and the
  // trigger's mouse binding stays.
  const core::PadMap m = core::withPadBindings(padTable(), {{SDL_SCANCODE_UP, {"x", "lefty-"}}});
  EXPECT_EQ(core::padControlsFor(m, SDL_SCANCODE_UP), (std::vector<std::string>{"x", "lefty-"}));
  EXPECT_EQ(core::padControlsFor(m, SDL_SCANCODE_ESCAPE), std::vector<std::string>{"b"});
  int mouse = 0;
  for (const auto& b : m.bindings) mouse += b.action == core::PadBinding::Mouse;
  EXPECT_EQ(mouse, 1);
}

TEST(MenuPages, QuitAsksFirstAndEscapeGoesBack) {
  Menu m;
  // Main's rows as these tests reach them: 1 is Keys, 2 Settings, 3 Controls, 4 Quit.
  m.setup(vatrelLike(), padTable(), {});
  m.open();
  EXPECT_EQ(m.title(), "Test: paused");
  for (int i = 0; i < 4; ++i) m.key(SDL_SCANCODE_DOWN);
  m.key(SDL_SCANCODE_RETURN);
  EXPECT_EQ(m.page(), Menu::Page::Quit);
  EXPECT_EQ(m.selected(), 0);                 // "Cancel" is first: Enter twice does not quit
  m.key(SDL_SCANCODE_RETURN);
  EXPECT_EQ(m.page(), Menu::Page::Main);
  // takeAction hands over the pending action; Cancel leaves none.
  EXPECT_EQ(m.takeAction(), Menu::Action::None);
  // Main still has Quit chosen, so Return opens the Quit page again, and Down then Return confirms
  // and closes the menu.
  m.key(SDL_SCANCODE_RETURN);
  m.key(SDL_SCANCODE_DOWN);
  m.key(SDL_SCANCODE_RETURN);
  EXPECT_EQ(m.takeAction(), Menu::Action::Quit);
  EXPECT_FALSE(m.isOpen());

  // open starts on Main at row 0: one Down reaches Keys.
  m.open();
  m.key(SDL_SCANCODE_DOWN);
  m.key(SDL_SCANCODE_RETURN);
  EXPECT_EQ(m.page(), Menu::Page::Keys);
  m.key(SDL_SCANCODE_ESCAPE);
  EXPECT_EQ(m.page(), Menu::Page::Main);
  // Escape goes back to Main with the row the page was opened from still chosen.
  EXPECT_EQ(m.selected(), 1);
  m.key(SDL_SCANCODE_ESCAPE, true);  // the held Escape that opened it, repeating: nothing
  EXPECT_EQ(m.takeAction(), Menu::Action::None);
  // A repeated Down still moves, though a repeated Escape was ignored.
  m.key(SDL_SCANCODE_DOWN, true);
  EXPECT_EQ(m.selected(), 2);
  // Escape on Main closes the menu.
  m.key(SDL_SCANCODE_ESCAPE);
  EXPECT_EQ(m.takeAction(), Menu::Action::Close);
  // F1 closes from any page; so do the controller's Start and Guide.
  for (int b : {-1, int(SDL_CONTROLLER_BUTTON_START), int(SDL_CONTROLLER_BUTTON_GUIDE)}) {
    m.open();
    m.key(SDL_SCANCODE_DOWN);
    m.key(SDL_SCANCODE_DOWN);
    m.key(SDL_SCANCODE_RETURN);
    ASSERT_EQ(m.page(), Menu::Page::Settings);
    // b below zero stands for the F1 key; the others are pad buttons.
    if (b < 0) m.key(SDL_SCANCODE_F1);
    else m.padButton(b);
    EXPECT_EQ(m.takeAction(), Menu::Action::Close) << b;
  }
}

TEST(MenuPages, KeysPageShowsTheTableAndWhatIsBoundNow) {
  core::Settings s;
  s.keys.push_back({SDL_SCANCODE_UP, {SDL_SCANCODE_K, SDL_SCANCODE_UP}});
  Menu m;
  // s binds Up to K and Up, so the Keys page shows the current binding, not only the table's.
  m.setup(vatrelLike(), padTable(), s);
  m.open();
  m.key(SDL_SCANCODE_DOWN);
  m.key(SDL_SCANCODE_RETURN);
  const auto rows = m.rows();
  ASSERT_GE(rows.size(), 3u);
  EXPECT_EQ(rows[0].label, "main thruster");
  // Keyboard keys come first, then the pad controls by their shown names: A for "a", D-pad up for
  // "dpup".
  EXPECT_EQ(rows[0].value, "K, Up, A, D-pad up");
  EXPECT_EQ(rows[1].label, "previous land");
  EXPECT_EQ(rows[1].value, "Q, PageDown");
  EXPECT_EQ(rows[2].value, "Escape, B");
  // The footer's first line is the note's text without "note ".
  EXPECT_EQ(m.footer().front(), "a note");
}

TEST(MenuPages, SettingsChangeWithArrowsMouseAndController) {
  Menu m;
  m.setup(vatrelLike(), {}, {});
  m.open();
  // D-pad down twice and A act as Down, Down, Return.
  m.padButton(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  m.padButton(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  m.padButton(SDL_CONTROLLER_BUTTON_A);
  ASSERT_EQ(m.page(), Menu::Page::Settings);
  m.key(SDL_SCANCODE_LEFT);
  m.key(SDL_SCANCODE_LEFT);
  // Two Lefts from 100 give 80, so a step is 10.
  EXPECT_EQ(m.settings().soundVolume, 80);
  // takeChanges gives the changes since the last take as bit flags; here only kVolume.
  EXPECT_EQ(m.takeChanges(), unsigned(Menu::kVolume));
  for (int i = 0; i < 12; ++i) m.key(SDL_SCANCODE_LEFT);
  // Twelve more steps would reach -100, but the volume holds at 0.
  EXPECT_EQ(m.settings().soundVolume, 0);  // stops at the ends
  m.key(SDL_SCANCODE_DOWN);
  m.padButton(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
  // Row 1 is music; D-pad left lowers it from 100 to 90.
  EXPECT_EQ(m.settings().musicVolume, 90);

  // The mouse: pointing at a row chooses it, a click on it changes it, the wheel too.
  NullCanvas c(1280, 800);
  // The drawn layout tells where each row sits; the click lands 5 px into the label and half a
  // font height down.
  m.draw(c);
  const NullCanvas::Text* focus = c.find("Pause when the window loses focus");
  ASSERT_NE(focus, nullptr);
  // Clears the volume changes, so the next take shows kFocus alone.
  m.takeChanges();
  m.click(static_cast<float>(focus->x + 5), static_cast<float>(focus->y + focus->px / 2));
  EXPECT_EQ(m.selected(), 5);
  // The click both chose row 5 and changed it, from on to off.
  EXPECT_FALSE(m.settings().pauseOnFocusLoss);
  EXPECT_EQ(m.takeChanges(), unsigned(Menu::kFocus));
  const NullCanvas::Text* scaling = c.find("Scaling");
  ASSERT_NE(scaling, nullptr);
  m.pointer(static_cast<float>(scaling->x + 5), static_cast<float>(scaling->y + scaling->px / 2));
  // The wheel changes the row under the pointer: Auto up to Whole, and -1 back to Auto.
  m.wheel(1);
  EXPECT_EQ(m.settings().scaling, core::Scaling::Whole);
  m.click(5, 5);  // outside every row: nothing
  EXPECT_EQ(m.settings().scaling, core::Scaling::Whole);
  m.wheel(-1);
  EXPECT_EQ(m.settings().scaling, core::Scaling::Auto);
}

TEST(MenuPages, ControlsRebindByPressingAndResetToDefaults) {
  Menu m;
  m.setup(vatrelLike(), padTable(), {});
  m.open();
  // Row 3 of Main is Controls.
  for (int i = 0; i < 3; ++i) m.key(SDL_SCANCODE_DOWN);
  m.key(SDL_SCANCODE_RETURN);
  ASSERT_EQ(m.page(), Menu::Page::Controls);
  // One row per key named in the table, then reset and back.
  EXPECT_EQ(m.rows().size(), 4u + 2u);  // Up, Q, PageDown, Escape, reset, back
  m.key(SDL_SCANCODE_RETURN);          // Up: replace with the next key pressed
  EXPECT_TRUE(m.capturing());
  // K replaces Up's keys altogether.
  m.key(SDL_SCANCODE_K);
  EXPECT_FALSE(m.capturing());
  EXPECT_EQ(m.keysFor(SDL_SCANCODE_UP), std::vector<int>{SDL_SCANCODE_K});
  EXPECT_EQ(m.takeChanges(), unsigned(Menu::kBindings));
  // Right then Return adds to Up's keys; Comma is refused and capture goes on until W.
  m.key(SDL_SCANCODE_RIGHT);           // add one; a key settings.ini cannot name is no binding
  m.key(SDL_SCANCODE_COMMA);
  EXPECT_TRUE(m.capturing());
  m.key(SDL_SCANCODE_W);
  EXPECT_EQ(m.keysFor(SDL_SCANCODE_UP), (std::vector<int>{SDL_SCANCODE_K, SDL_SCANCODE_W}));
  m.key(SDL_SCANCODE_RETURN);          // a controller button
  // A pad button caught replaces only Up's pad controls; its keys stay K and W.
  m.padButton(SDL_CONTROLLER_BUTTON_X);
  EXPECT_EQ(m.controlsFor(SDL_SCANCODE_UP), std::vector<std::string>{"x"});
  EXPECT_EQ(m.keysFor(SDL_SCANCODE_UP), (std::vector<int>{SDL_SCANCODE_K, SDL_SCANCODE_W}));
  m.key(SDL_SCANCODE_RETURN);          // Escape leaves it as it was
  // Escape during capture cancels it, is not bound, and stays on the Controls page.
  m.key(SDL_SCANCODE_ESCAPE);
  EXPECT_EQ(m.page(), Menu::Page::Controls);
  EXPECT_EQ(m.keysFor(SDL_SCANCODE_UP), (std::vector<int>{SDL_SCANCODE_K, SDL_SCANCODE_W}));

  core::Settings back;
  std::string err;
  ASSERT_TRUE(core::parseSettings(core::formatSettings(m.settings()), back, &err)) << err;
  // The menu's bindings are written in settings.ini's key names, Up as "Up = K, W".
  EXPECT_NE(core::formatSettings(m.settings()).find("Up = K, W"), std::string::npos);
  EXPECT_EQ(back, m.settings());

  m.key(SDL_SCANCODE_DOWN);
  // Backspace leaves Q's row bound to nothing, an empty list and not the table's default.
  m.key(SDL_SCANCODE_BACKSPACE);       // Q pressed by nothing
  EXPECT_TRUE(m.keysFor(SDL_SCANCODE_Q).empty());
  // From Q at row 1, three Downs reach reset at row 4.
  for (int i = 0; i < 3; ++i) m.key(SDL_SCANCODE_DOWN);
  m.key(SDL_SCANCODE_RETURN);          // reset
  EXPECT_TRUE(m.settings().keys.empty());
  EXPECT_TRUE(m.settings().pad.empty());
  // With the pad overrides gone, Up has the table's controls a and dpup again.
  EXPECT_EQ(m.controlsFor(SDL_SCANCODE_UP), (std::vector<std::string>{"a", "dpup"}));
}

TEST(MenuDrawing, TextFitsAndStaysReadableAtEverySize) {
  Menu m;
  core::KeyTable t;
  std::string err;
  ASSERT_TRUE(core::loadKeyTable(fs::path(GAMES_SOURCE_DIR) / "kimbrel" / "keys.txt", t, &err)) << err;
  m.setup(t, padTable(), {});
  // The last size is upright, narrower than it is tall.
  const std::pair<int, int> sizes[] = {{640, 480}, {800, 600}, {1024, 768}, {1280, 800}, {1920, 1080}, {2560, 1440}, {480, 640}};
  for (const auto& [w, h] : sizes) {
    for (int page = 0; page < 4; ++page) {
      m.open();
      for (int i = 0; i < page; ++i) m.key(SDL_SCANCODE_DOWN);
      // Page 0 stays on Main; the others go down that many rows and open them.
      if (page) m.key(SDL_SCANCODE_RETURN);
      // Twenty Downs go past the end of every page here, so a long page is drawn scrolled.
      for (int i = 0; i < 20; ++i) m.key(SDL_SCANCODE_DOWN);  // scrolled down a long page too
      NullCanvas c(w, h);
      m.draw(c);
      ASSERT_FALSE(c.texts.empty());
      for (const auto& tx : c.texts) {
        EXPECT_GE(tx.px, 10) << w << "x" << h << " " << tx.s;
        // At 2560x1440 no text may be smaller than 1440 / 60 = 24 px.
        EXPECT_GE(tx.px, h / 60) << w << "x" << h << " " << tx.s;  // grows with the window
        EXPECT_GE(tx.x, 0) << w << "x" << h << " " << tx.s;
        EXPECT_GE(tx.y, 0) << w << "x" << h << " " << tx.s;
        EXPECT_LE(tx.x + tx.width, w) << w << "x" << h << " " << tx.s;
        EXPECT_LE(tx.y + tx.px, h) << w << "x" << h << " " << tx.s;
      }
      // The chosen row is always on screen.
      const auto rows = m.rows();
      // The chosen row's label must be among the texts drawn, so scrolling kept it in view.
      EXPECT_NE(c.find(rows[static_cast<size_t>(m.selected())].label), nullptr) << w << "x" << h << " page " << page;
    }
  }
}

// --- the host under a script ----------------------------------------------------------------

namespace {

// What the game loop saw: each event with its time in whole ms, the time of its last frame and how
// many frames it got.
struct Seen {
  std::vector<std::string> log;
  double lastMs = 0;
  int frames = 0;
};

Seen runHost(const std::string& script) {
  const fs::path dir = tempDir("host");
  std::ofstream(dir / "s.txt") << script;
  // The host reads its script path from PLATFORM_SCRIPT.
  setenv("PLATFORM_SCRIPT", (dir / "s.txt").c_str(), 1);
  Seen seen;
  {
    core::Host host;
    core::HostConfig cfg;
    cfg.width = 64;
    cfg.height = 48;
    EXPECT_TRUE(host.open(cfg));
    // The loop runs until frame() returns false, when the script is done or a quit was confirmed.
    while (host.frame()) {
      ++seen.frames;
      seen.lastMs = host.nowMs();
      const std::string at = " @" + std::to_string(static_cast<int>(host.nowMs()));
      for (const auto& e : host.events()) {
        if (e.type == core::EventType::KeyDown) seen.log.push_back("down " + core::keyName(e.scancode) + at);
        if (e.type == core::EventType::KeyUp) seen.log.push_back("up " + core::keyName(e.scancode) + at);
        if (e.type == core::EventType::MouseDown) seen.log.push_back("click" + at);
        if (e.type == core::EventType::MouseUp) seen.log.push_back("unclick" + at);
        if (e.type == core::EventType::Text) seen.log.push_back("text " + e.text + at);
      }
      // The picture is drawn from Up's held state each frame.
      SDL_SetRenderDrawColor(host.renderer(), host.scancodeHeld(SDL_SCANCODE_UP) ? 255 : 0, 0, 0, 255);
      SDL_RenderClear(host.renderer());
      host.present();
    }
  }
  unsetenv("PLATFORM_SCRIPT");
  return seen;
}

}  // namespace

// The menu run must look to the game just like the plain run: the keys, text and click given to
// the menu never arrive, and its 700 ms of waits add nothing to the game's clock or frames.
TEST(MenuInHost, F1StopsTheGamesClockAndInputAndResumesWhereItWas) {
  // Up held over the menu, input given to the menu, and Up let go while it is open.
  const Seen menu = runHost("key down Up\nwait 100\nkey tap F1\nwait 500\nkey tap Down\ntext x\nmouse click left\n"
                            "wait 100\nkey up Up\nwait 100\nkey tap F1\nwait 100\nkey tap Left\nwait 100\n");
  const Seen plain = runHost("key down Up\nwait 100\nkey up Up\nwait 100\nkey tap Left\nwait 100\n");
  EXPECT_EQ(menu.log, plain.log);
  EXPECT_EQ(menu.lastMs, plain.lastMs);
  EXPECT_EQ(menu.frames, plain.frames);
  // Up let go while the menu was open arrives at 100, the time the game stood at; a tap is
  // released 16 ms after it is pressed.
  EXPECT_EQ(plain.log, (std::vector<std::string>{"down Up @0", "up Up @100", "down Left @200", "up Left @216"}));
}

TEST(MenuInHost, QuitFromTheMenuEndsTheRunThereAndItsShotShowsTheMenu) {
  const fs::path dir = tempDir("shots");
  const std::string game = (dir / "game.png").string(), shown = (dir / "menu.png").string();
  // The menu opens near game time 150. Up from Main's first row reaches Quit, the last; Return,
  // Down and Return confirm it, so the later Left never reaches the game.
  const Seen s = runHost("wait 100\nshot " + game + "\nwait 50\nkey tap F1\nwait 50\nshot " + shown +
                         "\nwait 50\nkey tap Up\nwait 20\nkey tap Return\nwait 20\nkey tap Down\nwait 20\nkey tap Return\n"
                         "wait 5000\nkey tap Left\nwait 100\n");
  EXPECT_LT(s.lastMs, 150);  // Quit confirmed: the frame the menu opened in is the last
  EXPECT_TRUE(s.log.empty());
  ASSERT_TRUE(fs::exists(game));
  ASSERT_TRUE(fs::exists(shown));
  // The second shot differs from the first, so it was taken with the menu drawn over the game.
  EXPECT_NE(slurp(game), slurp(shown));
}

TEST(OnScreenKeyboard, DpadChoosesAndTheButtonsTypeDeleteEnterAndClose) {
  core::OnScreenKeyboard k;
  std::string t;
  // While put away, A does nothing and t is not touched.
  EXPECT_EQ(k.padButton(SDL_CONTROLLER_BUTTON_A, &t), core::OnScreenKeyboard::Out::None);  // put away
  k.open();
  EXPECT_EQ(k.chosen(), "Q");
  // Left from Q, the first key of its row, goes round to P, its last.
  k.padButton(SDL_CONTROLLER_BUTTON_DPAD_LEFT, nullptr);  // wraps round the row
  EXPECT_EQ(k.chosen(), "P");
  k.padButton(SDL_CONTROLLER_BUTTON_DPAD_UP, nullptr);
  EXPECT_EQ(k.chosen(), "0");
  EXPECT_EQ(k.padButton(SDL_CONTROLLER_BUTTON_A, &t), core::OnScreenKeyboard::Out::Text);
  EXPECT_EQ(t, "0");
  // Up from the top row goes round to the last, a shorter row, and lands on Close.
  k.padButton(SDL_CONTROLLER_BUTTON_DPAD_UP, nullptr);  // from the top row to the last: a shorter one
  EXPECT_EQ(k.chosen(), "Close");
  k.padButton(SDL_CONTROLLER_BUTTON_DPAD_LEFT, nullptr);
  EXPECT_EQ(k.padButton(SDL_CONTROLLER_BUTTON_A, &t), core::OnScreenKeyboard::Out::Enter);
  // B, X and Y work from any key: delete, a space and put away.
  EXPECT_EQ(k.padButton(SDL_CONTROLLER_BUTTON_B, &t), core::OnScreenKeyboard::Out::Backspace);
  EXPECT_EQ(k.padButton(SDL_CONTROLLER_BUTTON_X, &t), core::OnScreenKeyboard::Out::Text);
  EXPECT_EQ(t, " ");
  EXPECT_EQ(k.padButton(SDL_CONTROLLER_BUTTON_Y, &t), core::OnScreenKeyboard::Out::Close);
  EXPECT_FALSE(k.isOpen());
  NullCanvas c(640, 480);
  k.open();
  k.draw(c);
  for (const auto& tx : c.texts) {
    EXPECT_GE(tx.x, 0) << tx.s;
    EXPECT_LE(tx.x + tx.width, 640) << tx.s;
    EXPECT_LE(tx.y + tx.px, 480) << tx.s;
  }
}

TEST(MenuInHost, StartHintShowsAtTheTopOfTheWindowOutsideScripts) {
  // Without a script the hint is drawn; a fresh XDG_CONFIG_HOME keeps any user's settings.ini out.
  unsetenv("PLATFORM_SCRIPT");
  const fs::path dir = tempDir("hint");
  setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
  core::Host host;
  core::HostConfig cfg;
  cfg.width = 640;
  cfg.height = 480;
  ASSERT_TRUE(host.open(cfg));
  // The check reads the window surface's pixels, which only the software renderer gives here.
  if (!host.software()) GTEST_SKIP() << "the hint is checked on the software renderer's window surface";
  ASSERT_TRUE(host.frame());
  SDL_SetRenderDrawColor(host.renderer(), 0, 0, 0, 255);
  SDL_RenderClear(host.renderer());
  host.present();
  SDL_Surface* ws = SDL_GetWindowSurface(host.window());
  ASSERT_NE(ws, nullptr);
  // Counts pixels in rows y0 to y1 whose byte at bits 8 to 15 is over 160.
  auto bright = [&](int y0, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = 0; x < ws->w; ++x) {
        // pitch / 4 is the row length in 32-bit pixels.
        const uint32_t p = static_cast<const uint32_t*>(ws->pixels)[y * (ws->pitch / 4) + x];
        n += ((p >> 8) & 0xFF) > 160;
      }
    return n;
  };
  // At 480 high, rows 0 to 47 must hold over 50 bright pixels and rows 96 to 479 none; rows 48 to
  // 95 are not checked.
  EXPECT_GT(bright(0, ws->h / 10), 50);           // "F1: keys and settings" in white at the top
  EXPECT_EQ(bright(ws->h / 5, ws->h), 0);         // and nothing else over the black picture
  unsetenv("XDG_CONFIG_HOME");
}
