// The SDL games as a player meets them: real windows on an X server of the test's own (Xvfb,
// no window manager: keys go to the window under the pointer), input sent by xdotool at a
// hand's uneven pace. Quick taps and clicks count; a recording of live play replays headless to
// the same end, bit for bit; a program ends within 2 s of losing its display or of SIGTERM.
// Skipped when Xvfb or xdotool is missing, and for games this build does not hold.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "test_files.h"
#include "x_server.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

std::string programPath(const char* var) {
  const char* p = std::getenv(var);
  return p && *p && fs::exists(p) ? p : "";
}

bool haveX() { return std::system("command -v xdotool >/dev/null && command -v Xvfb >/dev/null") == 0; }

using testfiles::XServer;

// A program running with the environment given (on top of the test's own); its standard error
// (and output) goes to a file.
struct Program {
  pid_t pid = -1;
  int status = 0;
  fs::path err;
  Program(const std::string& exe, const std::map<std::string, std::string>& env, const fs::path& errFile)
      : err(errFile) {
    pid = ::fork();
    if (pid == 0) {
      ::setsid();
      // As a terminal's program: the signals act (a background job of a shell ignores SIGINT).
      ::signal(SIGINT, SIG_DFL);
      ::signal(SIGTERM, SIG_DFL);
      ::unsetenv("PLATFORM_SCRIPT");
      ::unsetenv("PLATFORM_RECORD");
      ::setenv("SDL_AUDIODRIVER", "dummy", 1);
      for (const auto& [k, v] : env) ::setenv(k.c_str(), v.c_str(), 1);
      const int fd = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(fd, 1);
      ::dup2(fd, 2);
      ::execl(exe.c_str(), exe.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
  }
  // True once the program has ended, waiting up to `limit`.
  bool endsWithin(std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (pid > 0) {
      if (::waitpid(pid, &status, WNOHANG) == pid) {
        pid = -1;
        return true;
      }
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(20ms);
    }
    return true;
  }
  bool exitedWith(int code) const { return pid < 0 && WIFEXITED(status) && WEXITSTATUS(status) == code; }
  void signal(int sig) const {
    if (pid > 0) ::kill(pid, sig);
  }
  std::string output() const { return testfiles::readText(err); }
  // Waits up to `limit` for the output to hold `text`.
  bool says(const std::string& text, std::chrono::milliseconds limit = 30s) const {
    const auto until = std::chrono::steady_clock::now() + limit;
    do {
      if (output().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(50ms);
    } while (std::chrono::steady_clock::now() < until);
    return false;
  }
  ~Program() {
    if (pid <= 0) return;
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
};

// The lines of `text` that start with `prefix`.
std::vector<std::string> linesWith(const std::string& text, const std::string& prefix) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(prefix, 0) == 0) out.push_back(line);
  return out;
}

struct Game {
  const char* name;
  const char* exeVar;
  std::map<std::string, std::string> env;  // traces that give the run's state
  const char* running;  // what the trace says once the game runs its frames (its data loaded)
};

const Game kRozidiz{"rozidiz", "ROZIDIZ_EXE", {{"ROZIDIZ_TRACE", "1"}}, "rozidiz: level"};
const Game kVatrel{"vatrel", "VATREL_EXE", {{"VATREL_TRACE", "1"}}, "tick 1:"};
const Game kKimbrel{"kimbrel", "KIMBREL_EXE", {{"KIMBREL_TRACE", "1"}, {"KIMBREL_TRACE_HERO", "1"}}, "state logo"};
const Game kOrvane{"orvane", "ORVANE_EXE", {{"ORVANE_TRACE", "1"}}, "orvane: start"};
const Game kKimbrelNoMusic{"kimbrel-nomusic", "KIMBREL_NOMUSIC_EXE", {{"KIMBREL_TRACE", "1"}}, "state logo"};
const Game kPellix{"pellix", "PELLIX_EXE", {{"QT_QPA_PLATFORM", "xcb"}}, nullptr};

class Live : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!haveX()) GTEST_SKIP() << "needs Xvfb and xdotool (scripts/install-deps)";
    ASSERT_FALSE(x.display.empty()) << "Xvfb did not start";
    fs::create_directories(xdg);
  }
  void TearDown() override {
    // A failed test's outputs and recordings stay for a look.
    if (HasFailure()) return;
    fs::remove_all(dir);
    std::error_code ec;
    fs::remove(dir.parent_path(), ec);  // when no other test's folder is left in it
  }
  // The game in a window on the test's display (its files in a folder of the test's own).
  std::unique_ptr<Program> start(const Game& g, std::map<std::string, std::string> env, const std::string& errName) {
    const std::string exe = programPath(g.exeVar);
    if (exe.empty()) return nullptr;
    env.insert(g.env.begin(), g.env.end());
    env["DISPLAY"] = x.display;
    env["SDL_VIDEODRIVER"] = "x11";
    env["XDG_DATA_HOME"] = xdg.string();
    return std::make_unique<Program>(exe, env, dir / errName);
  }
  // The program started and shown, its pointer at (100, 100) of its window, or null. A start
  // whose X connection the test's own server refused (a busy machine's hiccup, not what a test
  // looks at: the program then only shows its error box) is tried once more.
  std::unique_ptr<Program> startShown(const Game& g, const std::string& errName) {
    for (int attempt = 0; attempt < 2; ++attempt) {
      auto p = start(g, {}, errName);
      if (!p || !pointInto(*p, 100, 100)) return nullptr;
      if (p->output().find("x11 not available") == std::string::npos) return p;
    }
    return nullptr;
  }
  // Waits for the program's window and puts the pointer on it at (x, y) of the window.
  bool pointInto(const Program& p, int px, int py) {
    return x.xdotool("search --sync --onlyvisible --pid " + std::to_string(p.pid) + " '.*' mousemove --window %1 " +
                     std::to_string(px) + " " + std::to_string(py));
  }
  fs::path dir = testfiles::freshDir("live", ::testing::UnitTest::GetInstance()->current_test_info()->name());
  fs::path xdg = dir / "xdg";
  XServer x;
};

#define NEED(game)                                                               \
  if (programPath((game).exeVar).empty()) GTEST_SKIP() << (game).name << " is not built"

}  // namespace

// A click whose press and release come between two of the game's looks, and keys tapped the
// same way (xdotool presses and releases at once), all act: Kimbrel's Champions button, Escape
// back to the menu, the level prompt's Return; Escape ends Orvane.
TEST_F(Live, QuickClicksAndKeyTapsAreSeen) {
  NEED(kKimbrel);
  {
    auto k = start(kKimbrel, {}, "kimbrel.txt");
    ASSERT_TRUE(k->says("state menu")) << k->output();
    ASSERT_TRUE(pointInto(*k, 200, 420));
    x.xdotool("click 1");
    EXPECT_TRUE(k->says("state chempions", 3s)) << k->output();
    x.xdotool("key Escape");
    EXPECT_TRUE(k->says("state menu\n", 3s));
    x.xdotool("mousemove 200 270 click 1");
    EXPECT_TRUE(k->says("state load", 3s)) << k->output();
    x.xdotool("type 2");
    std::this_thread::sleep_for(200ms);
    x.xdotool("key Return");
    EXPECT_TRUE(k->says("state game", 3s)) << k->output();
    k->signal(SIGTERM);
    EXPECT_TRUE(k->endsWithin(2s));
  }
  NEED(kOrvane);
  auto o = start(kOrvane, {}, "orvane.txt");
  ASSERT_TRUE(pointInto(*o, 500, 400));
  ASSERT_TRUE(o->says("orvane: start"));  // its data loaded
  std::this_thread::sleep_for(300ms);
  x.xdotool("key Escape");
  EXPECT_TRUE(o->endsWithin(3s)) << o->output();
  EXPECT_TRUE(o->exitedWith(0));
}

namespace {

// Plays `hand` live with PLATFORM_RECORD (the game in a window, input from xdotool), then
// replays the recording headless, and returns both runs' lines that start with `prefix`.
struct Runs {
  std::vector<std::string> live, replay;
  std::string liveOut, replayOut, recording;
};

}  // namespace

class Recording : public Live {
 protected:
  Runs playAndReplay(const Game& g, const std::string& prefix, const std::function<void(Program&)>& hand) {
    Runs r;
    const fs::path rec = dir / "recording.txt";
    {
      auto live = start(g, {{"PLATFORM_RECORD", rec.string()}}, "live.txt");
      hand(*live);
      EXPECT_TRUE(live->endsWithin(5s)) << live->output();
      r.liveOut = live->output();
    }
    r.recording = testfiles::readText(rec);
    std::map<std::string, std::string> env = g.env;
    env["SDL_VIDEODRIVER"] = "offscreen";
    env["PLATFORM_SCRIPT"] = rec.string();
    env["XDG_DATA_HOME"] = (dir / "xdg-replay").string();
    fs::create_directories(dir / "xdg-replay");
    Program replay(programPath(g.exeVar), env, dir / "replay.txt");
    EXPECT_TRUE(replay.endsWithin(60s));
    r.replayOut = replay.output();
    r.live = linesWith(r.liveOut, prefix);
    r.replay = linesWith(r.replayOut, prefix);
    return r;
  }
  // A click at (px, py) of the program's window, pressed and released at once.
  void clickAt(const Program& p, int px, int py) {
    x.xdotool("search --onlyvisible --pid " + std::to_string(p.pid) + " '.*' mousemove --window %1 " +
              std::to_string(px) + " " + std::to_string(py) + " click 1");
  }
};

// The end state must be the live one exactly: every traced step the same, to the last digit.
#define EXPECT_SAME_RUN(r, atLeast)                                                         \
  do {                                                                                      \
    EXPECT_GE((r).live.size(), size_t(atLeast)) << (r).liveOut;                             \
    EXPECT_EQ((r).live.size(), (r).replay.size());                                          \
    for (size_t i = 0; i < std::min((r).live.size(), (r).replay.size()); ++i)               \
      if ((r).live[i] != (r).replay[i]) {                                                   \
        ADD_FAILURE() << "first difference at line " << i << ":\n live:   " << (r).live[i]  \
                      << "\n replay: " << (r).replay[i];                                    \
        break;                                                                              \
      }                                                                                     \
  } while (0)

// rozidiz: a pilot named on the profile screen, then a flight with Up and the arrows held for
// uneven times, Escape to the menu and Escape to quit.
TEST_F(Recording, RozidizReplaysTheFlight) {
  NEED(kRozidiz);
  Runs r = playAndReplay(kRozidiz, "rozidiz: ", [&](Program& p) {
    ASSERT_TRUE(pointInto(p, 400, 300));
    std::this_thread::sleep_for(1500ms);
    clickAt(p, 400, 316);  // Play: no pilot yet, the profile screen
    std::this_thread::sleep_for(1300ms);
    clickAt(p, 390, 140);  // the first slot
    std::this_thread::sleep_for(150ms);
    x.xdotool("type Ann");
    x.xdotool("key Return");
    std::this_thread::sleep_for(300ms);
    clickAt(p, 400, 522);  // Back
    std::this_thread::sleep_for(1300ms);
    clickAt(p, 400, 316);  // Play
    std::this_thread::sleep_for(900ms);
    x.xdotool("keydown Up sleep 0.43 keydown Right sleep 0.17 keyup Up sleep 0.29 key Up sleep 0.05 keyup Right "
              "sleep 0.21 keydown Left sleep 0.13 keydown Up sleep 0.61 keyup Left sleep 0.08 keyup Up sleep 0.4");
    x.xdotool("key Escape");
    std::this_thread::sleep_for(900ms);
    x.xdotool("key Escape");
  });
  EXPECT_SAME_RUN(r, 60);
}

// Vatrel: the first land flown with the thrusters at a hand's pace, then Escape.
TEST_F(Recording, VatrelReplaysTheLand) {
  NEED(kVatrel);
  Runs r = playAndReplay(kVatrel, "tick ", [&](Program& p) {
    ASSERT_TRUE(pointInto(p, 500, 300));
    ASSERT_TRUE(p.says("tick 40:", 10s));
    x.xdotool("keydown Up sleep 0.37 keyup Up sleep 0.11 keydown Left sleep 0.23 key Up sleep 0.07 keyup Left "
              "sleep 0.19 keydown Right keydown Up sleep 0.52 keyup Right sleep 0.03 keyup Up sleep 0.31 key Up "
              "sleep 0.02 key Up sleep 0.4");
    x.xdotool("key Escape");
  });
  EXPECT_SAME_RUN(r, 60);
}

// Kimbrel: past the logo, New game, walking, jumping, aiming and firing, ended by SIGTERM (as
// a session that logs out would).
TEST_F(Recording, KimbrelReplaysTheLevel) {
  NEED(kKimbrel);
  Runs r = playAndReplay(kKimbrel, "kimbrel: ", [&](Program& p) {
    ASSERT_TRUE(p.says("state menu"));
    ASSERT_TRUE(pointInto(p, 200, 90));
    x.xdotool("mousedown 1 sleep 0.05 mouseup 1");  // New game
    ASSERT_TRUE(p.says("state game", 3s));
    x.xdotool("keydown Right sleep 0.71 key Up sleep 0.13 mousemove 700 300 sleep 0.05 click 1 sleep 0.27 "
              "keyup Right sleep 0.09 keydown Left sleep 0.16 mousemove 300 420 key Up sleep 0.33 keyup Left "
              "sleep 0.04 key 2 mousedown 1 sleep 0.41 mouseup 1 sleep 0.3");
    p.signal(SIGTERM);
  });
  EXPECT_SAME_RUN(r, 100);
}

// Orvane: turning, the engine and a boost at uneven times, then Escape.
TEST_F(Recording, OrvaneReplaysTheFlight) {
  NEED(kOrvane);
  Runs r = playAndReplay(kOrvane, "orvane: end", [&](Program& p) {
    ASSERT_TRUE(pointInto(p, 500, 400));
    ASSERT_TRUE(p.says("orvane: start"));  // its data loaded
    std::this_thread::sleep_for(300ms);
    x.xdotool("keydown Up sleep 0.47 keydown Left sleep 0.19 keyup Left sleep 0.06 key f sleep 0.21 keyup Up "
              "sleep 0.13 keydown Right sleep 0.09 key Up sleep 0.35 keyup Right sleep 0.4");
    x.xdotool("key Escape");
  });
  EXPECT_SAME_RUN(r, 1);
}

// Each program ends within 2 s when its X server goes away (a session that logs out, a remote
// desktop that drops), and within 2 s of SIGTERM or SIGINT: the SDL games the normal way (exit
// code 0, what a quit saves is saved); Pellix, whose quit would ask about unsaved changes, as
// the signal ends it.
TEST_F(Live, EndsOnDisplayLossAndOnSignals) {
  for (const Game* g : {&kRozidiz, &kVatrel, &kKimbrel, &kKimbrelNoMusic, &kOrvane, &kPellix}) {
    if (programPath(g->exeVar).empty()) continue;
    SCOPED_TRACE(g->name);
    {
      XServer own;
      ASSERT_FALSE(own.display.empty());
      std::swap(x.display, own.display);
      auto p = start(*g, {}, std::string(g->name) + "-display.txt");
      const bool shown = pointInto(*p, 100, 100);
      std::swap(x.display, own.display);
      ASSERT_TRUE(shown);
      std::this_thread::sleep_for(2s);  // running its frames (a loss while it starts up ended it)
      own.end();
      EXPECT_TRUE(p->endsWithin(2s)) << p->output();
    }
    // Signalled while playing it ends the normal way; while still loading its data (outside
    // its frames), it ends all the same.
    for (int sig : {SIGTERM, SIGINT, 0}) {
      SCOPED_TRACE(sig == SIGTERM ? "SIGTERM" : sig == SIGINT ? "SIGINT" : "SIGTERM while loading");
      auto p = startShown(*g, std::string(g->name) + "-signal.txt");
      ASSERT_TRUE(p);
      if (sig != 0 && g->running) {
        ASSERT_TRUE(p->says(g->running)) << p->output();
      }
      if (sig != 0) std::this_thread::sleep_for(300ms);
      p->signal(sig ? sig : SIGTERM);
      // (Loading, the program is ended 1.5 s after the signal; the rest is slack for a loaded
      // machine's scheduler.)
      EXPECT_TRUE(p->endsWithin(sig ? 2s : 4s)) << p->output();
      if (g != &kPellix && sig != 0) {
        EXPECT_TRUE(p->exitedWith(0)) << "status " << p->status << "\n" << p->output();
      }
    }
  }
}
