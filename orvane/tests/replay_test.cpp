// End-to-end runs of the real program: in-process with the form and a script (what the
// readouts show), and as a separate process (screenshots, exit codes, device failure).
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Unit1.h"
#include "core/files.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;

const std::string kScripts = ORVANE_SCRIPTS;

struct ProgramRun {
  int code = -1;
  std::string output;
};

ProgramRun runProgram(const std::string& env, const std::string& exe = ORVANE_EXE) {
  ProgramRun r;
  std::string cmd = env + " " + exe + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[512];
  while (size_t n = fread(buf, 1, sizeof buf, p)) r.output.append(buf, n);
  int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

uint32_t pixel(SDL_Surface* s, int x, int y) {
  return static_cast<uint32_t*>(s->pixels)[y * (s->pitch / 4) + x] & 0xFFFFFF;
}

// Falls onto planet 1, takes off, boosts and comes down again: what the readouts show.
void TakeOffBoostAndLand(const std::string& script, const std::string& folder) {
  fs::path dir = fs::current_path() / folder;
  fs::create_directories(dir);
  fs::current_path(dir);
  setenv("PLATFORM_SCRIPT", script.c_str(), 1);
  core::setProgramDir(ORVANE_DATA_DIR);

  TForm1 form;
  form.FormCreate();
  ASSERT_FALSE(form.DeviceFailed());
  ASSERT_TRUE(form.LoadErrors().empty());
  std::vector<std::string> texts;
  form.AsphyreFonts1.Font(0)->Trace = &texts;

  bool landedOnce = false, tookOff = false, boosted = false;
  int lastLanded = 0;
  std::vector<std::string> lastFrame;
  while (!form.Closed()) {
    texts.clear();
    if (!form.AsphyreTimer.Idle()) break;
    if (form.game.landed != 0) landedOnce = true;
    if (landedOnce && form.game.landed == 0) tookOff = true;
    if (form.game.boostFrame != -1) boosted = true;
    lastLanded = form.game.landed;
    lastFrame = texts;
  }
  form.FormDestroy();
  unsetenv("PLATFORM_SCRIPT");
  fs::current_path(dir.parent_path());

  EXPECT_TRUE(landedOnce);
  EXPECT_TRUE(tookOff);
  EXPECT_TRUE(boosted);
  ASSERT_NE(lastLanded, 0);
  auto has = [&](const std::string& t) {
    return std::find(lastFrame.begin(), lastFrame.end(), t) != lastFrame.end();
  };
  EXPECT_TRUE(has("G : " + std::to_string(lastLanded)));
  EXPECT_TRUE(has("0"));  // the altitude over the planet it stands on
  EXPECT_TRUE(has("V : 0"));
  EXPECT_TRUE(fs::exists(dir / "takeoff_boost_land.png"));
}

TEST(Replay, TakeOffBoostAndLandShowsThePlanetAndAltitudeZero) {
  TakeOffBoostAndLand(kScripts + "/takeoff_boost_land.txt", "replay_inproc");
}

// The same flight on a controller, through the shipped table (d-pad turns, d-pad up is the
// engine, X boosts).
TEST(Replay, TheSameFlightOnAController) {
  TakeOffBoostAndLand(ORVANE_PAD_SCRIPT, "replay_pad");
}

// Leaning touchdowns with Up held, the way a newcomer meets them: each touchdown costs life
// once, life stops at 0, the wreck says so and Enter starts the flight again.
TEST(Replay, LeaningTouchdownsArePaidOnceAndAWreckStartsAgain) {
  fs::path dir = fs::current_path() / "replay_lean";
  fs::create_directories(dir);
  fs::current_path(dir);
  setenv("PLATFORM_SCRIPT", (kScripts + "/lean_touchdowns.txt").c_str(), 1);
  core::setProgramDir(ORVANE_DATA_DIR);

  TForm1 form;
  form.FormCreate();
  ASSERT_TRUE(form.LoadErrors().empty());
  std::vector<std::string> texts;
  form.AsphyreFonts1.Font(0)->Trace = &texts;
  auto shows = [&](const std::string& t) {
    return std::find(texts.begin(), texts.end(), t) != texts.end();
  };

  std::vector<int> lifeLevels;  // each distinct life value, in order
  int frames = 0, lifeAfterHeldUp = -1;
  bool landedOnce = false, hintBeforeLanding = false, hintLongAfter = false;
  bool wreckSaid = false, enterSaid = false, wreckMoved = false, restarted = false;
  bool hintAgain = false;
  double wreckHeading = 0;
  while (!form.Closed()) {
    texts.clear();
    const bool wasWrecked = form.game.wrecked();
    if (!form.AsphyreTimer.Idle()) break;
    ++frames;
    const TGame& g = form.game;
    if (lifeLevels.empty() || lifeLevels.back() != g.life) lifeLevels.push_back(g.life);
    if (frames == 890) lifeAfterHeldUp = g.life;  // sideways, then nose in, Up held each time
    if (shows("HOW TO LAND")) {
      if (!landedOnce) hintBeforeLanding = true;
      if (frames > 20 * 60 && !restarted) hintLongAfter = true;
      if (restarted) hintAgain = true;
    }
    if (g.landed != 0) landedOnce = true;
    if (g.wrecked()) {
      if (!wasWrecked) wreckHeading = g.heading;
      if (g.heading != wreckHeading || g.boostFrame != -1 || g.flameFrame != -1) wreckMoved = true;
      if (shows("WRECKED")) wreckSaid = true;
      if (shows("Enter: fly again")) enterSaid = true;
    }
    if (wasWrecked && !g.wrecked()) restarted = true;
  }
  form.FormDestroy();
  unsetenv("PLATFORM_SCRIPT");
  fs::current_path(dir.parent_path());

  std::string levels;
  for (int l : lifeLevels) levels += std::to_string(l) + " ";
  // The fall onto the planet (leaning 2.38 rad) costs 56; held Up on the ground costs nothing
  // more; each crash costs once, down to 0 and no lower; the new flight has all its life.
  ASSERT_GE(lifeLevels.size(), 5u) << levels;
  EXPECT_EQ(lifeLevels[0], 160);
  EXPECT_EQ(lifeLevels[1], 104) << levels;
  EXPECT_EQ(lifeAfterHeldUp, 104) << levels;
  for (size_t i = 2; i + 1 < lifeLevels.size(); ++i)
    EXPECT_LT(lifeLevels[i], lifeLevels[i - 1]) << levels;
  EXPECT_EQ(lifeLevels[lifeLevels.size() - 2], 0) << levels;
  EXPECT_EQ(lifeLevels.back(), 160) << levels;
  EXPECT_TRUE(hintBeforeLanding);
  EXPECT_FALSE(hintLongAfter);
  EXPECT_TRUE(wreckSaid);
  EXPECT_TRUE(enterSaid);
  EXPECT_FALSE(wreckMoved) << "the wreck answered the controls";
  EXPECT_TRUE(restarted);
  EXPECT_TRUE(hintAgain);
  for (const char* shot : {"lean_landed.png", "lean_nose_in.png", "lean_wreck.png", "lean_again.png"})
    EXPECT_TRUE(fs::exists(dir / shot)) << shot;
}

TEST(Replay, ProgramShowsTheStartAndEscapeEndsIt) {
  fs::path dir = fs::current_path() / "replay_exe";
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::string env = "cd " + dir.string() +
                    " && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy PLATFORM_SCRIPT=" +
                    kScripts + "/first_frames.txt";
  ProgramRun r = runProgram(env);
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_FALSE(fs::exists(dir / "after_escape.png")) << "Escape did not end the program";
  SDL_Surface* shot = IMG_Load((dir / "first_frames.png").string().c_str());
  ASSERT_NE(shot, nullptr);
  SDL_Surface* s = SDL_ConvertSurfaceFormat(shot, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(shot);
  EXPECT_EQ(s->w, 1024);
  EXPECT_EQ(s->h, 768);
  // Background, ship at the centre, the radar disc left of its centre.
  int background = 0;
  for (int x = 300; x < 700; x += 5)
    if (pixel(s, x, 250) == 0x500000) ++background;
  EXPECT_GT(background, 70);
  EXPECT_NE(pixel(s, 512, 400), 0x500000u);
  // The radar: a disc of radius 90 around (895, 660), its centre marked by the ship.
  for (auto [x, y] : {std::pair{830, 660}, {895, 600}, {955, 640}, {895, 740}}) {
    uint32_t radar = pixel(s, x, y);
    EXPECT_NEAR(int(radar >> 16), 196, 3) << x << "," << y;
    EXPECT_NEAR(int((radar >> 8) & 255), 20, 3) << x << "," << y;
  }
  EXPECT_EQ(pixel(s, 895, 560), 0x500000u);  // just outside it
  int shipBlue = 0;
  for (int y = 657; y <= 665; ++y)
    for (int x = 891; x <= 899; ++x) shipBlue = std::max(shipBlue, int(pixel(s, x, y) & 255));
  EXPECT_GT(shipBlue, 200);
  SDL_FreeSurface(s);

  // The first frame is drawn before the first tick: the view is still at (-110, -110), so
  // planet 1 (drawn, its distance not yet measured) covers (700, 700), where after the first
  // tick only space is.
  SDL_Surface* firstShot = IMG_Load((dir / "very_first.png").string().c_str());
  ASSERT_NE(firstShot, nullptr);
  SDL_Surface* f = SDL_ConvertSurfaceFormat(firstShot, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(firstShot);
  EXPECT_NE(pixel(f, 700, 700), 0x500000u);
  EXPECT_EQ(pixel(f, 512, 400), 0x500000u);  // the ship is off screen at (-390, -390)
  SDL_FreeSurface(f);

  // The same script gives the same frame.
  std::string first = readAll(dir / "first_frames.png");
  fs::remove(dir / "first_frames.png");
  ProgramRun again = runProgram(env);
  EXPECT_EQ(again.code, 0);
  EXPECT_EQ(readAll(dir / "first_frames.png"), first);
}

TEST(Replay, DeviceFailureShowsTheMessageAndEnds) {
  ProgramRun r = runProgram("SDL_VIDEODRIVER=no_such_driver SDL_AUDIODRIVER=dummy");
  EXPECT_NE(r.output.find("Невозможно инициализировать устройство!"), std::string::npos) << r.output;
  EXPECT_EQ(r.code, 1);
}

// A missing or damaged archive leaves nothing to play: after the message naming it, the
// program ends with a failure code before its first frame (it used to show an empty red screen).
TEST(Replay, MissingOrDamagedArchiveIsReportedAndEndsTheProgram) {
  const std::string archive = readAll(fs::path(ORVANE_DATA_DIR) / "data.asdb");
  ASSERT_GT(archive.size(), 10000u);
  const struct {
    const char* name;
    std::string bytes;  // none: no archive at all
    const char* said;
  } cases[] = {
      {"missing", "", "data.asdb: archive not found"},
      {"cut", archive.substr(0, 5000), "data.asdb: "},
      {"garbage", std::string(4096, 'x'), "data.asdb: "},
  };
  for (const auto& c : cases) {
    fs::path dir = fs::current_path() / (std::string("replay_archive_") + c.name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy_file(ORVANE_EXE, dir / "orvane");
    if (!c.bytes.empty()) std::ofstream(dir / "data.asdb", std::ios::binary) << c.bytes;
    std::ofstream(dir / "quit.txt") << "wait 100\nshot quit.png\n";
    ProgramRun r = runProgram(
        "cd " + dir.string() +
            " && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy PLATFORM_SCRIPT=quit.txt",
        (dir / "orvane").string());
    EXPECT_EQ(r.code, 1) << c.name << ": " << r.output;
    EXPECT_NE(r.output.find("Orvane: Some game data could not be loaded:\n"), std::string::npos)
        << c.name << ": " << r.output;
    EXPECT_NE(r.output.find(c.said), std::string::npos) << c.name << ": " << r.output;
    EXPECT_NE(r.output.find("The game cannot be played without it."), std::string::npos) << c.name;
    EXPECT_FALSE(fs::exists(dir / "quit.png")) << c.name << ": the game ran on";
  }
}

}  // namespace
}  // namespace orvane
