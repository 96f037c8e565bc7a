// The player's menu in a real window: Vatrel on an X server of the test's own (Xvfb, keys
// sent with xdotool to the window under the pointer, as there is no window manager). F1 stops
// the game's ticks (its trace), a volume and a key bound by pressing it are kept in
// settings.ini and hold after a restart, and the window's losing focus pauses the game.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "x_server.h"

namespace fs = std::filesystem;

namespace {

std::string readText(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

using testfiles::XServer;

// Vatrel in a window, in real time, its trace in a file.
struct Vatrel {
  pid_t pid = -1;
  fs::path trace;
  Vatrel(const std::string& display, const fs::path& dir, int run) : trace(dir / ("trace" + std::to_string(run) + ".txt")) {
    pid = ::fork();
    if (pid == 0) {
      ::setenv("DISPLAY", display.c_str(), 1);
      ::setenv("SDL_VIDEODRIVER", "x11", 1);
      ::setenv("SDL_AUDIODRIVER", "dummy", 1);
      ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
      ::setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
      ::setenv("VATREL_TRACE", "1", 1);
      ::unsetenv("PLATFORM_SCRIPT");
      ::unsetenv("PLATFORM_RECORD");
      if (!std::freopen(trace.c_str(), "w", stderr)) ::_exit(126);
      ::execl(VATREL_EXE, VATREL_EXE, "windowed", static_cast<char*>(nullptr));
      ::_exit(127);
    }
  }
  int ticks() const {
    const std::string t = readText(trace);
    int n = 0;
    for (size_t at = t.find("tick "); at != std::string::npos; at = t.find("tick ", at + 1)) ++n;
    return n;
  }
  bool ended(int seconds) {
    for (int i = 0; i < seconds * 10 && pid > 0; ++i) {
      int status = 0;
      if (::waitpid(pid, &status, WNOHANG) == pid) {
        pid = -1;
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
      }
      sleepMs(100);
    }
    return false;
  }
  ~Vatrel() {
    if (pid <= 0) return;
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
};

bool fileGetsText(const fs::path& file, const std::string& text) {
  for (int i = 0; i < 100; ++i) {
    if (readText(file).find(text) != std::string::npos) return true;
    sleepMs(100);
  }
  return false;
}

// True when the game's ticks stand still over a while (and false when they run).
bool paused(const Vatrel& v) {
  const int a = v.ticks();
  sleepMs(400);
  return v.ticks() == a;
}

}  // namespace

TEST(MenuInAWindow, F1PausesRebindsByPressingKeepsSettingsAndFocusLossPauses) {
  if (std::system("command -v xdotool >/dev/null && command -v Xvfb >/dev/null") != 0)
    GTEST_SKIP() << "needs Xvfb and xdotool (scripts/install-deps)";
  XServer x;
  ASSERT_FALSE(x.display.empty()) << "Xvfb did not start";
  const fs::path dir = fs::temp_directory_path() / ("core_menu_x11_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path ini = dir / "config" / "tarvost" / "Vatrel" / "settings.ini";
  {
    Vatrel game(x.display, dir, 1);
    ASSERT_TRUE(x.xdotool("search --sync --onlyvisible --name Vatrel mousemove --window %1 320 240"));
    sleepMs(500);
    ASSERT_FALSE(paused(game));
    ASSERT_TRUE(x.xdotool("key F1"));
    EXPECT_TRUE(paused(game)) << "F1 did not stop the ticks";
    // Settings: the sound volume down a step; Controls: Up bound to K, pressed.
    ASSERT_TRUE(x.xdotool("key --delay 80 Down Down Return Left"));
    EXPECT_TRUE(fileGetsText(ini, "sound = 90")) << readText(ini);
    ASSERT_TRUE(x.xdotool("key --delay 80 Escape Down Return Return k"));
    EXPECT_TRUE(fileGetsText(ini, "Up = K")) << readText(ini);
    EXPECT_TRUE(paused(game));
    ASSERT_TRUE(x.xdotool("key F1"));
    sleepMs(200);
    EXPECT_FALSE(paused(game)) << "closing the menu did not resume the game";
    // The window loses the keyboard's focus (to the root window): the menu opens by itself.
    const std::string root = x.xdotoolOut("search --maxdepth 0 --name ''");
    ASSERT_FALSE(root.empty());
    ASSERT_TRUE(x.xdotool("windowfocus " + root.substr(0, root.find('\n'))));
    sleepMs(300);
    EXPECT_TRUE(paused(game)) << "losing the focus did not pause the game";
    // Back in the window, Escape closes the menu, and Escape in the game quits Vatrel.
    ASSERT_TRUE(x.xdotool("search --onlyvisible --name Vatrel windowfocus %1 mousemove --window %1 320 240"));
    sleepMs(200);
    ASSERT_TRUE(x.xdotool("key Escape"));
    sleepMs(300);
    EXPECT_FALSE(paused(game));
    ASSERT_TRUE(x.xdotool("keydown Escape sleep 0.2 keyup Escape"));
    EXPECT_TRUE(game.ended(20));
  }
  {
    // Next start: K fires the main thruster (the trace's keys column), the volume is kept.
    Vatrel game(x.display, dir, 2);
    ASSERT_TRUE(x.xdotool("search --sync --onlyvisible --name Vatrel mousemove --window %1 320 240"));
    sleepMs(500);
    ASSERT_TRUE(x.xdotool("keydown k"));
    sleepMs(300);
    ASSERT_TRUE(x.xdotool("keyup k"));
    sleepMs(100);
    EXPECT_NE(readText(game.trace).find("keys 100"), std::string::npos) << "K does not press Up after a restart";
    EXPECT_NE(readText(ini).find("sound = 90"), std::string::npos) << readText(ini);
    // (Held a moment: Vatrel looks at Escape's held state once a tick.)
    ASSERT_TRUE(x.xdotool("keydown Escape sleep 0.2 keyup Escape"));
    EXPECT_TRUE(game.ended(20));
  }
  fs::remove_all(dir);
}
