// The host under a script: virtual clock, input injection, screenshots, end of script.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/files.h"
#include "core/host.h"
#include "core/keys.h"
#include "core/script.h"

namespace fs = std::filesystem;

namespace {

fs::path tempDir() {
  auto d = fs::temp_directory_path() / ("core_host_" + std::to_string(::getpid()));
  fs::create_directories(d);
  return d;
}

struct ScriptRun {
  int frames = 0;
  double lastMs = 0;
  float lastX = 0, lastY = 0;  // the pointer at the end
  std::vector<std::string> log;
};

// Runs a host on the script until it quits, drawing a frame whose colour follows the held
// arrow key, and noting the input it sees.
ScriptRun runScript(const std::string& script) {
  auto dir = tempDir();
  std::ofstream(dir / "s.txt") << script;
  setenv("PLATFORM_SCRIPT", (dir / "s.txt").c_str(), 1);
  ScriptRun r;
  {
    core::Host host;
    core::HostConfig cfg;
    cfg.width = 64;
    cfg.height = 48;
    EXPECT_TRUE(host.open(cfg));
    while (host.frame()) {
      ++r.frames;
      r.lastMs = host.nowMs();
      for (const auto& e : host.events()) {
        switch (e.type) {
          case core::EventType::KeyDown: r.log.push_back("down " + std::to_string(core::vkFromScancode(e.scancode)) + " @" + std::to_string(int(host.nowMs()))); break;
          case core::EventType::KeyUp: r.log.push_back("up " + std::to_string(core::vkFromScancode(e.scancode)) + " @" + std::to_string(int(host.nowMs()))); break;
          case core::EventType::Text: r.log.push_back("text " + e.text); break;
          case core::EventType::MouseDown: r.log.push_back("click " + std::to_string(int(e.x)) + "," + std::to_string(int(e.y))); break;
          case core::EventType::MouseUp: r.log.push_back("release @" + std::to_string(int(host.nowMs()))); break;
          default: break;
        }
      }
      SDL_Renderer* ren = host.renderer();
      bool up = host.vkHeld(38);
      SDL_SetRenderDrawColor(ren, up ? 255 : 0, 0, up ? 0 : 255, 255);
      SDL_RenderClear(ren);
      host.present();
      r.lastX = host.mouseX();
      r.lastY = host.mouseY();
    }
  }
  unsetenv("PLATFORM_SCRIPT");
  return r;
}

}  // namespace

TEST(Host, VirtualClockAndInput) {
  auto dir = tempDir();
  ScriptRun r = runScript("wait 100\nkey down Up\nwait 50\nshot " + (dir / "red.png").string() +
                    "\nkey up Up\nkey tap Escape\ntext Да\nmouse move 10 20\nmouse click left\n"
                    "wait 1000\nshot " + (dir / "blue.png").string() + "\n");
  // 1150 ms of virtual time at 60 frames a second, plus the last frame drawn.
  EXPECT_EQ(r.frames, 70);
  EXPECT_NEAR(r.lastMs, 1150, 17);
  std::vector<std::string> want = {"down 38 @100", "up 38 @150", "down 27 @150", "text Да",
                                   "click 10,20", "up 27 @166", "release @166"};
  EXPECT_EQ(r.log, want);
  ASSERT_TRUE(fs::exists(dir / "red.png"));
  ASSERT_TRUE(fs::exists(dir / "blue.png"));
  // A shot shows the frame drawn after every command of its moment: Up is already released.
  auto red1 = core::readFile(dir / "red.png");
  // Same script, same picture, byte for byte.
  runScript("wait 100\nkey down Up\nwait 50\nshot " + (dir / "red2.png").string() +
            "\nkey up Up\n");
  auto red2 = core::readFile(dir / "red2.png");
  ASSERT_TRUE(red1 && red2);
  EXPECT_EQ(*red1, *red2);
  fs::remove_all(dir);
}

// PLATFORM_FRAME_TIMES: a line per frame's work (from one frame's start to the next one's, so
// all but the last), in ms; a file that cannot be made is reported and the run goes on.
TEST(Host, FrameTimesAreWrittenALineAFrame) {
  auto dir = tempDir();
  setenv("PLATFORM_FRAME_TIMES", (dir / "times.txt").c_str(), 1);
  ScriptRun r = runScript("wait 200\n");
  std::ifstream in(dir / "times.txt");
  std::vector<double> ms;
  for (double v; in >> v;) ms.push_back(v);
  EXPECT_EQ(int(ms.size()), r.frames - 1);
  for (double v : ms) EXPECT_TRUE(v >= 0 && v < 10000) << v;
  setenv("PLATFORM_FRAME_TIMES", (dir / "no such folder" / "times.txt").c_str(), 1);
  EXPECT_EQ(runScript("wait 200\n").frames, r.frames);
  unsetenv("PLATFORM_FRAME_TIMES");
  fs::remove_all(dir);
}

// A key or button pressed and released before the game looks again (as a quick tap arrives
// between two frames) is held for that one frame, its release seen at the next; pressed again
// before then, it stays held throughout.
TEST(Host, QuickPressesAreHeldForOneFrame) {
  auto dir = tempDir();
  std::ofstream(dir / "s.txt") << "wait 50\nkey down Up\nkey up Up\nmouse down left\nmouse up left\nwait 50\n"
                                  "key down Left\nkey up Left\nkey down Left\nwait 50\nkey up Left\nwait 50\n";
  setenv("PLATFORM_SCRIPT", (dir / "s.txt").c_str(), 1);
  std::vector<std::string> seen;  // per frame: what is held, and the events
  {
    core::Host host;
    core::HostConfig cfg;
    cfg.width = 64;
    cfg.height = 48;
    ASSERT_TRUE(host.open(cfg));
    while (host.frame()) {
      std::string f = std::to_string(int(host.nowMs())) + ":";
      if (host.vkHeld(38)) f += " Up";
      if (host.vkHeld(37)) f += " Left";
      if (host.mouseHeld(1)) f += " button";
      for (const auto& e : host.events()) {
        if (e.type == core::EventType::KeyDown) f += " +" + std::to_string(core::vkFromScancode(e.scancode));
        if (e.type == core::EventType::KeyUp) f += " -" + std::to_string(core::vkFromScancode(e.scancode));
        if (e.type == core::EventType::MouseDown) f += " +b";
        if (e.type == core::EventType::MouseUp) f += " -b";
      }
      if (f.find(' ') != std::string::npos) seen.push_back(f);
      host.present();
    }
  }
  unsetenv("PLATFORM_SCRIPT");
  std::vector<std::string> want = {"50: Up button +38 +b", "66: -38 -b", "100: Left +37", "116: Left",
                                   "133: Left", "150: -37"};
  EXPECT_EQ(seen, want);
}

// Frame commands give each frame its length: the clock and the time step are exactly what a
// recorded run computed from the same numbers, and waits count on from there.
TEST(Host, FrameCommandsSetEachFramesLength) {
  auto dir = tempDir();
  std::ofstream(dir / "s.txt") << "frame 120.5\nframe 16.701\nkey down Up\nframe 0.999\nwait 33\n";
  setenv("PLATFORM_SCRIPT", (dir / "s.txt").c_str(), 1);
  std::vector<double> ms, steps;
  std::vector<bool> up;
  {
    core::Host host;
    core::HostConfig cfg;
    cfg.width = 64;
    cfg.height = 48;
    ASSERT_TRUE(host.open(cfg));
    while (host.frame()) {
      ms.push_back(host.nowMs());
      steps.push_back(host.frameDeltaSeconds());
      up.push_back(host.vkHeld(38));
      host.present();
    }
  }
  unsetenv("PLATFORM_SCRIPT");
  ASSERT_GE(ms.size(), 4u);
  EXPECT_EQ(ms[0], 120.5);
  EXPECT_EQ(ms[1], 120.5 + 16701 / 1000.0);
  EXPECT_EQ(ms[2], 120.5 + 16701 / 1000.0 + 999 / 1000.0);
  EXPECT_EQ(steps[0], 0.1);  // a long frame steps no more than 0.1 s
  EXPECT_EQ(steps[1], 16701 / 1e6);
  EXPECT_FALSE(up[0]);
  EXPECT_TRUE(up[1]);
  // Then ordinary frames of 1000/60 ms until 33 ms after the last given frame.
  EXPECT_NEAR(ms.back(), ms[2] + 33, 1000.0 / 60);
  EXPECT_EQ(steps.back(), 1.0 / 60);
}

TEST(Host, QuitEndsTheRun) {
  ScriptRun r = runScript("wait 50\nquit\nwait 5000\n");
  EXPECT_LE(r.frames, 5);
}

namespace {

// A program folder holding a controller table, made the program's folder while it lives.
struct ControllerFolder {
  fs::path dir = tempDir() / "program";
  fs::path old = core::programDir();
  explicit ControllerFolder(const std::string& table) {
    fs::create_directories(dir);
    std::ofstream(dir / "controller.txt") << table;
    core::setProgramDir(dir);
  }
  ~ControllerFolder() {
    core::setProgramDir(old);
    fs::remove_all(dir);
  }
};

constexpr const char* kTable =
    "pointer-speed 30\na key Return\nleftx- key Up\nrighttrigger mouse left\nrightx pointer\n"
    "righty pointer\n";

}  // namespace

// A script's controller goes through SDL's controller events and the table: buttons, stick
// halves and triggers arrive as keys and clicks in their frame, a stick moves the pointer, and
// a key held by both the keyboard and the controller is let go only when both let go.
TEST(Host, ScriptControllerActsThroughTheTable) {
  ControllerFolder folder(kTable);
  ScriptRun r = runScript(
      "wait 100\npad down a\nwait 50\npad up a\npad axis leftx -1\nwait 50\npad axis leftx 0\n"
      "pad axis righttrigger 1\nwait 50\npad axis righttrigger 0.1\n"
      "key down Up\npad axis leftx -0.8\nwait 50\nkey up Up\nwait 50\npad axis leftx 0\n"
      "pad axis rightx 1\npad axis righty 1\nwait 1000\npad axis rightx 0\npad axis righty 0\nwait 100\n");
  // (SDL reports a frame's axes before its buttons.)
  std::vector<std::string> want = {"down 13 @100", "down 38 @150", "up 13 @150", "up 38 @200",
                                   "click 0,0",    "down 38 @250", "release @250", "up 38 @350"};
  EXPECT_EQ(r.log, want);
  // One second at full tilt: 30 pixels (give or take a frame), down and to the right.
  EXPECT_NEAR(std::hypot(r.lastX, r.lastY), 30, 0.6);
  EXPECT_NEAR(r.lastX, r.lastY, 0.01);
}

// A program without a table leaves controllers off; a damaged table says where and the
// program runs on without them.
TEST(Host, DamagedControllerTableIsReported) {
  ControllerFolder folder("a key Return\nb key NoSuchKey\n");
  testing::internal::CaptureStderr();
  ScriptRun r = runScript("pad down a\nwait 50\n");
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("controller.txt, line 2: unknown key 'NoSuchKey': controllers are off"),
            std::string::npos) << err;
  EXPECT_TRUE(r.log.empty());
}

// Real controllers: plugged in while the program runs, opened, read through the table,
// recorded as pad commands; unplugged while a button is held, the key is released.
TEST(Host, ControllerPluggedInAndOut) {
  ControllerFolder folder(kTable);
  auto rec = tempDir() / "rec.txt";
  setenv("PLATFORM_RECORD", rec.c_str(), 1);
  setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);  // the test window may lack focus
  {
    core::Host host;
    core::HostConfig cfg;
    cfg.width = 64;
    cfg.height = 48;
    ASSERT_TRUE(host.open(cfg));
    SDL_VirtualJoystickDesc d{};
    d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    d.naxes = SDL_CONTROLLER_AXIS_MAX;
    d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    d.name = "Test controller";
    int index = SDL_JoystickAttachVirtualEx(&d);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* joy = SDL_JoystickOpen(index);
    ASSERT_NE(joy, nullptr);
    ASSERT_TRUE(host.frame());
    EXPECT_EQ(host.controllerCount(), 1);
    SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_A, 1);
    ASSERT_TRUE(host.frame());
    bool pressed = false;
    for (const auto& e : host.events())
      pressed |= e.type == core::EventType::KeyDown && e.scancode == SDL_SCANCODE_RETURN;
    EXPECT_TRUE(pressed);
    EXPECT_TRUE(host.vkHeld(13));
    // The stick moves the pointer at real time; the system cursor follows it, and that is not
    // taken for a move of the mouse (the pointer keeps its fraction of a pixel).
    SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_RIGHTX, 32767);
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(host.frame());
    SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_RIGHTX, 0);
    ASSERT_TRUE(host.frame());
    const float x = host.mouseX();
    EXPECT_GT(x, 2);
    EXPECT_LT(x, 20);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(host.frame());
    EXPECT_EQ(host.mouseX(), x);
    SDL_JoystickClose(joy);
    SDL_JoystickDetachVirtual(index);
    ASSERT_TRUE(host.frame());
    bool released = false;
    for (const auto& e : host.events())
      released |= e.type == core::EventType::KeyUp && e.scancode == SDL_SCANCODE_RETURN;
    EXPECT_TRUE(released);
    EXPECT_FALSE(host.vkHeld(13));
    EXPECT_EQ(host.controllerCount(), 0);
  }
  unsetenv("PLATFORM_RECORD");
  unsetenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS");
  auto text = core::readFile(rec);
  ASSERT_TRUE(text);
  std::string s(text->begin(), text->end());
  size_t down = s.find("pad down a\n");
  EXPECT_NE(down, std::string::npos) << s;
  EXPECT_NE(s.find("pad up a\n", down), std::string::npos) << s;
  core::Script script;
  std::string err;
  EXPECT_TRUE(core::parseScript(s, script, &err)) << err;
}
