// End to end: the demo program on the binding, run headless with scripts. Timers by virtual
// time, presses reported once, clicks, typed text in Windows-1251, the camera, primitives,
// sprites and text on screenshots; the missing-library message.
#include <SDL.h>
#include <SDL_image.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

struct DemoRun {
  int exitCode = -1;
  std::string out, err;
};

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class DemoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("omega-demo-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(dir_);
  }

  // Runs the demo (or another copy of it) in mode with the script, in the test's folder.
  // `video` is the SDL video driver.
  DemoRun run(const std::string& mode, const std::string& script, const std::string& exe = "",
              const std::string& video = "offscreen") {
    std::ofstream(dir_ / "script.txt") << script;
    std::string program = exe.empty() ? std::getenv("OMEGA_DEMO") : exe;
    std::string cmd = "cd '" + dir_.string() + "' && SDL_VIDEODRIVER=" + video +
                      " SDL_AUDIODRIVER=dummy PLATFORM_SCRIPT=script.txt '" + program + "' " + mode +
                      " >out.txt 2>err.txt";
    DemoRun r;
    int status = std::system(cmd.c_str());
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = slurp(dir_ / "out.txt");
    r.err = slurp(dir_ / "err.txt");
    return r;
  }

  fs::path dir_;
};

int count(const std::string& s, const std::string& what) {
  int n = 0;
  for (size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) ++n;
  return n;
}

struct Picture {
  SDL_Surface* s = nullptr;
  explicit Picture(const fs::path& p) {
    SDL_Surface* raw = IMG_Load(p.c_str());
    if (raw) s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
  }
  ~Picture() { SDL_FreeSurface(s); }
  uint32_t at(int x, int y) const {
    return static_cast<const uint32_t*>(s->pixels)[y * (s->pitch / 4) + x] & 0xFFFFFF;
  }
};

constexpr uint32_t kBackground = 0x202040;

}  // namespace

TEST_F(DemoTest, TimersFireOncePerIntervalStopWhenClearedAndRereadTheirInterval) {
  DemoRun r = run("timers", "wait 1200\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::regex line(R"(frame ([0-9.]+) a=(\d+) b=(\d+) c=(\d+) phase a=([0-9.]+) b=([0-9.]+))");
  int frames = 0;
  std::istringstream in(r.out);
  for (std::string l; std::getline(in, l);) {
    std::smatch m;
    if (!std::regex_match(l, m, line)) continue;
    ++frames;
    double t = std::stod(m[1]);
    int a = std::stoi(m[2]), b = std::stoi(m[3]), c = std::stoi(m[4]);
    auto fl = [](double v) { return static_cast<int>(std::floor(v + 1e-3)); };
    // A: every 10 ms until its 50th firing (at 500 ms) clears its running byte.
    EXPECT_EQ(a, std::min(fl(t / 10), 50)) << l;
    // B: every 25 ms; its 20th firing (at 500 ms) writes 100 ms into its interval field.
    EXPECT_EQ(b, t < 500 ? fl(t / 25) : 20 + fl((t - 500) / 100)) << l;
    // C: created running, stopped at once, started by A at 500 ms: fires at 600, 700, ...
    EXPECT_EQ(c, t < 600 ? 0 : fl((t - 500) / 100)) << l;
    // The share of each interval passed at the frame's time (whole frames of 1000 / 60 ms; the
    // time printed is whole milliseconds); 1 once a timer is stopped.
    const double exact = std::round(t * 60 / 1000) * 1000 / 60;
    auto share = [&](double since, double interval) {
      return (since - interval * fl(since / interval)) / interval;
    };
    EXPECT_NEAR(std::stod(m[5]), exact < 500 ? share(exact, 10) : 1.0, 1e-3) << l;
    EXPECT_NEAR(std::stod(m[6]), exact < 500 ? share(exact, 25) : share(exact - 500, 100), 1e-3) << l;
  }
  EXPECT_GE(frames, 70);  // 1.2 s at 60 frames a second
  EXPECT_EQ(count(r.out, "window opened"), 1);
  EXPECT_EQ(count(r.out, "shut down"), 1);
}

TEST_F(DemoTest, QuitEndsTheLoopAndRunsTheEndProcedureOnce) {
  DemoRun r = run("timers", "wait 100\nkey down Escape\nwait 5000\n");  // Esc calls OE_Quit
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("frame 100.000 "), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("frame 116.667 "), std::string::npos) << r.out;
  EXPECT_EQ(count(r.out, "shut down"), 1);
  EXPECT_EQ(r.out.substr(r.out.size() - 10), "shut down\n");
}

TEST_F(DemoTest, PressesAreReportedOnceClicksAndTextToo) {
  DemoRun r = run("keys",
              "wait 100\n"
              "key tap Space\n"
              "wait 100\n"
              "key down A\n"
              "wait 200\n"
              "key up A\n"
              "wait 50\n"
              "mouse move 100 120\n"
              "mouse click left\n"
              "wait 50\n"
              "text Привет 1\n"
              "key tap Backspace\n"
              "text 2\n"
              "wait 100\n"
              "key tap E\n"    // at 600 ms: gone before the 1000 ms timer looks
              "wait 1400\n"
              "key tap E\n"    // at 2000 ms: the slow timer sees it
              "wait 100\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // One press, read twice in the same procedure call: both reads see it, no later call does.
  EXPECT_EQ(count(r.out, "press space"), 2) << r.out;
  EXPECT_NE(r.out.find("press space 100\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("press space again 100\n"), std::string::npos) << r.out;
  EXPECT_EQ(count(r.out, "press A "), 1) << r.out;
  EXPECT_NE(r.out.find("down A 200\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("up A 400\n"), std::string::npos) << r.out;
  EXPECT_EQ(count(r.out, "click 100 120 "), 1) << r.out;
  EXPECT_EQ(count(r.out, "click"), 1) << r.out;
  EXPECT_NE(r.out.find("text CF F0 E8 E2 E5 F2 20 32\n"), std::string::npos) << r.out;
  EXPECT_EQ(count(r.out, "slow press E"), 1) << r.out;
  EXPECT_NE(r.out.find("slow press E 2000\n"), std::string::npos) << r.out;
}

TEST_F(DemoTest, SceneShowsPrimitivesSpritesTextAndTheCamera) {
  DemoRun r = run("scene", "wait 100\nmouse move 500 400\nwait 50\nshot scene.png\nwait 20\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The music it asks for is not there: silence, and that file named, nothing else.
  EXPECT_THAT(r.err,
              ::testing::MatchesRegex("audio: cannot read music [^\n]*/data/no-such-music[.]mp3: "
                                      "the file is missing; it stays silent\n"));
  Picture p(dir_ / "scene.png");
  ASSERT_NE(p.s, nullptr);
  ASSERT_EQ(p.s->w, 640);
  ASSERT_EQ(p.s->h, 480);
  // Camera at (100, 50): the world square at (300, 350) shows at (200, 300) while the byte is
  // 1; the square drawn with the byte 0 stays where it is drawn.
  EXPECT_EQ(p.at(220, 320), 0xFF00FFu);
  EXPECT_EQ(p.at(310, 360), 0x00FF00u);
  EXPECT_EQ(p.at(330, 380), kBackground);
  EXPECT_EQ(p.at(410, 378), 0xFF0000u);  // sprite at world (500, 420)
  EXPECT_EQ(p.at(510, 428), kBackground);
  auto bright = [&](int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) n += p.at(x, y) == 0xFFFFFFu;
    return n;
  };
  EXPECT_GT(bright(200, 350, 270, 370), 20);  // "camera" at world (300, 400)
  EXPECT_EQ(bright(300, 400, 370, 420), 0);
  // Plain fill fills exactly its pixels.
  EXPECT_EQ(p.at(20, 20), 0xFF0000u);
  EXPECT_EQ(p.at(59, 49), 0xFF0000u);
  EXPECT_EQ(p.at(60, 35), kBackground);
  EXPECT_EQ(p.at(19, 35), kBackground);
  // Smooth filled circle: solid inside, background well outside.
  EXPECT_EQ(p.at(100, 35), 0x00FF00u);
  EXPECT_EQ(p.at(100, 35 - 18), kBackground);
  // Half-transparent red over the background.
  uint32_t mix = p.at(540, 35);
  EXPECT_NEAR(static_cast<int>(mix >> 16), (255 * 128 + 0x20 * 127) / 255, 3);
  // Sprites: colour key (the white corner is not drawn), halves, 90 and 180 degrees clockwise.
  EXPECT_EQ(p.at(21, 101), kBackground);
  EXPECT_EQ(p.at(40, 120), 0xFF0000u);
  EXPECT_EQ(p.at(70, 120), 0x0000FFu);
  EXPECT_EQ(p.at(142, 76), 0xFF0000u);   // turned by 90: red on top
  EXPECT_EQ(p.at(142, 124), 0x0000FFu);
  EXPECT_EQ(p.at(420, 120), 0x0000FFu);  // turned by 180: blue on the left
  EXPECT_EQ(p.at(450, 120), 0xFF0000u);
  EXPECT_EQ(p.at(216, 120), 0xFF0000u);  // frame 1
  EXPECT_EQ(p.at(256, 120), 0x0000FFu);  // frame 2
  EXPECT_EQ(p.at(298, 125), 0xFF0000u);  // cut-out of the red half
  EXPECT_EQ(p.at(481, 101), 0xFFFFFFu);  // a colour above 0xFFFFFF: no key, white drawn
  // The GIF with a Windows-1251 name: its transparent colour and the white key are not drawn.
  EXPECT_EQ(p.at(563, 103), kBackground);
  EXPECT_EQ(p.at(571, 103), kBackground);
  EXPECT_EQ(p.at(579, 103), 0xFF0000u);
  EXPECT_EQ(p.at(579, 111), 0x00FF00u);
  EXPECT_EQ(p.at(563, 127), 0x00FF00u);
  // Smoothed edges have in-between shades, plain ones do not.
  auto shades = [&](int x0, int y0, int x1, int y1) {
    int between = 0;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        uint32_t c = p.at(x, y);
        between += c != kBackground && c != 0xFFFFFFu && c != 0x808080u;
      }
    return between;
  };
  EXPECT_GT(shades(222, 21, 278, 49), 20);   // the smooth white line crosses the plain one
  EXPECT_EQ(p.at(400, 20), 0x00FFFFu);       // plain outline on the rectangle's own pixels
  EXPECT_EQ(p.at(420, 35), kBackground);
  // Text: bright glyph pixels on the first line, ending where the measured width ends.
  int rightmost = -1;
  for (int y = 160; y < 178; ++y)
    for (int x = 20; x < 400; ++x)
      if ((p.at(x, y) & 0xFF) > 0xC0 && (p.at(x, y) >> 16) > 0xC0) rightmost = std::max(rightmost, x);
  int underlineEnd = -1;
  for (int x = 20; x < 640; ++x)
    if (p.at(x, 180) == 0xFF8000u) underlineEnd = x;
  EXPECT_GT(rightmost, 150);
  EXPECT_GT(underlineEnd, 150);
  EXPECT_LE(rightmost, underlineEnd + 1);
  EXPECT_GE(rightmost, underlineEnd - 12);
}

TEST_F(DemoTest, WithoutTheLibraryTheMessageShowsAndNoWindowOpens) {
  fs::copy_file(std::getenv("OMEGA_DEMO"), dir_ / "omega-demo");
  fs::permissions(dir_ / "omega-demo", fs::perms::owner_all);
  DemoRun r = run("scene", "wait 100\n", (dir_ / "omega-demo").string());
  EXPECT_NE(r.exitCode, 0);
  EXPECT_EQ(count(r.err, "Error while loading OMEGA Engine"), 1) << r.err;
  EXPECT_EQ(r.out, "");
}

TEST_F(DemoTest, AWindowThatCannotBeOpenedIsReportedAndTheProgramFails) {
  DemoRun r = run("scene", "wait 100\n", "", "nonexistent");
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_EQ(count(r.err, "OMEGA Engine: the window cannot be opened"), 1) << r.err;
  EXPECT_EQ(r.out.find("window opened"), std::string::npos) << r.out;
}

TEST_F(DemoTest, TheSameScriptGivesTheSamePicture) {
  const char* script = "mouse move 10 10\nwait 200\nshot a.png\nwait 20\n";
  ASSERT_EQ(run("scene", script).exitCode, 0);
  fs::rename(dir_ / "a.png", dir_ / "first.png");
  ASSERT_EQ(run("scene", script).exitCode, 0);
  std::string first = slurp(dir_ / "first.png"), second = slurp(dir_ / "a.png");
  EXPECT_FALSE(first.empty());
  EXPECT_TRUE(first == second);
}

TEST_F(DemoTest, MissingAndDamagedFilesGiveClearErrorsAndEmptyHandles) {
  DemoRun r = run("broken", "wait 100\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  for (const char* line : {"damaged layout: 0\n", "glyph outside the picture: 0\n",
                           "missing layout: 0\n", "missing picture: 0\n", "missing texture: 0\n",
                           "not a picture: 0\n", "missing ini: [] 0\n", "width 0.0\n"})
    EXPECT_NE(r.out.find(line), std::string::npos) << line << r.out;
  EXPECT_NE(r.err.find("font layout data\\broken.ofi, line 4: \"char\" takes eight numbers"),
            std::string::npos) << r.err;
  EXPECT_NE(r.err.find("font layout data\\toowide.ofi: the cell of character 65 reaches outside "
                       "the 32 x 16 picture data\\arrow.bmp"),
            std::string::npos) << r.err;
  EXPECT_NE(r.err.find("font layout data\\none.ofi: cannot be read"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("font picture none.bmp: cannot be read"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("texture data\\none.bmp: cannot be read"), std::string::npos) << r.err;
}
