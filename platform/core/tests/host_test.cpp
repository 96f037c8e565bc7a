// The host under a script: virtual clock, input injection, screenshots, end of script.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/files.h"
#include "core/host.h"
#include "core/keys.h"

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
          default: break;
        }
      }
      SDL_Renderer* ren = host.renderer();
      bool up = host.vkHeld(38);
      SDL_SetRenderDrawColor(ren, up ? 255 : 0, 0, up ? 0 : 255, 255);
      SDL_RenderClear(ren);
      host.present();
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
                                   "click 10,20", "up 27 @166"};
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

TEST(Host, QuitEndsTheRun) {
  ScriptRun r = runScript("wait 50\nquit\nwait 5000\n");
  EXPECT_LE(r.frames, 5);
}
