// The recording stand-ins for the engine and the shell (see FakeOmega.h).
#include "FakeOmega.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "Kimbrel.h"
#include "MegaAI.h"
#include "Motion.h"
#include "Music.h"
#include "MyBigTypotniaPatamyChtoYaLentay.h"
#include "OMEGA.h"
#include "PodMenu.h"
#include "uFaer.h"
#include "uGame.h"
#include "uLevel.h"
#include "uLoad.h"

// ---- The shell's symbols -----------------------------------------------------------------------

std::string State;
// These shell globals are defined here so the game modules link against recording doubles.
TextureHandles Tex{};
int32_t Font = 0;
int32_t ShotSound[5] = {0, 11, 12, 13, 14};

namespace {
// These four timers back MainTimer, LogoTimer, SpikeTimer and InvulnerabilityTimer in that order.
// Install resets them.
OE_Timer timers[4];
OE_Camera2D camera;
}  // namespace

OE_Timer* MainTimer = &timers[0];
OE_Timer* LogoTimer = &timers[1];
OE_Timer* SpikeTimer = &timers[2];
OE_Timer* InvulnerabilityTimer = &timers[3];
OE_Camera2D* Camera = &camera;

// Records the score and name and switches to the champions state without touching "scores.top". It
// always reports place 0.
int EnterChampion(int32_t score, const std::string& name) {
  fake::engine.champions.emplace_back(score, name);
  State = "chempions";
  return 0;
}

void ShowResult(bool, int32_t, int) {}

// Throws, so a test can catch the error code and file name.
void RunError(int code, const std::string& file) { throw fake::IoError(code, file); }

void PlayMusic(const char* file, bool repeat) {
  // A looping track is recorded with " repeat" after its name.
  fake::engine.music.push_back(std::string(file) + (repeat ? " repeat" : ""));
}
bool MusicBuild() { return true; }

// ---- The engine ----------------------------------------------------------------------------------

namespace fake {

Engine engine;

namespace {

void Record(DrawCall d) {
  // Draw calls, and sounds too, are kept only while engine.record is set.
  if (engine.record) engine.draws.push_back(std::move(d));
}

// The engine's number conversion: the whole text, blanks around allowed, else 0.
int32_t StrToInt(const char* text) {
  std::string_view s(text ? text : "");
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  // from_chars does not take a leading '+', so one is stripped by hand. A second sign after it is
  // refused so "+-5" gives 0, not -5.
  if (!s.empty() && s.front() == '+') {
    s.remove_prefix(1);
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) return 0;
  }
  int32_t v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // Empty text, trailing junk as in "12abc", or a value out of the 32-bit range all give 0.
  if (s.empty() || ec != std::errc() || p != s.data() + s.size()) return 0;
  return v;
}

}  // namespace

void Install() {
  // Resets all recorded state first. Every lambda below reads the global engine, so nothing is
  // captured and each Install starts clean.
  engine = Engine{};
  Key_Down = [](int32_t k) { return engine.held.count(k) > 0; };
  Key_Press = [](int32_t k) { return engine.pressed.count(k) > 0; };
  Mouse_X = [] { return int32_t(engine.mouseX); };
  Mouse_Y = [] { return int32_t(engine.mouseY); };
  // Only button 1 can ever report as held.
  Mouse_Down = [](int32_t b) { return b == 1 && engine.mouseDown; };
  // The engine's maths, computed the same way so replays written here hold there.
  M_Distance = [](float x1, float y1, float x2, float y2) {
    double dx = double(x2) - x1, dy = double(y2) - y1;
    return float(std::sqrt(dx * dx + dy * dy));
  };
  M_FindAngle = [](int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    double dx = double(x2) - x1, dy = double(y2) - y1;
    if (dx == 0 && dy == 0) return int32_t(0);
    // This is the angle of the vector from the second point to the first, folded into 0..359. From
    // (0,0) to (10,0), dx is 10 and atan2(0,-10) gives 180.
    int32_t a = int32_t(std::lround(std::atan2(-dy, -dx) * 180.0 / M_PI));
    return ((a % 360) + 360) % 360;
  };
  U_StrToInt = StrToInt;
  Cam2D_Set = [](OE_Camera2D*) {};
  // Tests choose the frame phase through engine.phase, which sets how far Motion draws between
  // ticks.
  OE_TimerPhase = [](const OE_Timer*) { return engine.phase; };
  Snd_Play = [](int32_t s, bool, int32_t vol, int32_t, int32_t) {
    if (!engine.record) return;
    engine.sounds.push_back(s);
    engine.volumes.push_back(vol);
  };
  SSprite_Draw = [](int32_t t, float x, float y, float w, float h, int32_t, float angle, int32_t) {
    Record({"sprite", t, {x, y, w, h, angle}, "", 0});
  };
  ASprite_Draw = [](int32_t t, float x, float y, float w, float h, int32_t frame, int32_t, float,
                    int32_t) { Record({"frame", t, {x, y, w, h, float(frame)}, "", 0}); };
  // The fifth recorded number is the cut rectangle's width.
  CSprite_Draw = [](int32_t t, float x, float y, float w, float h, const OE_Rect* cut, int32_t,
                    float, int32_t) { Record({"cut", t, {x, y, w, h, cut->Width}, "", 0}); };
  Text_Draw = [](int32_t, float x, float y, const char* text, float scale, float, int32_t,
                 uint32_t c) { Record({"text", 0, {x, y, scale}, text, c}); };
  Pr2D_Line = [](float x1, float y1, float x2, float y2, uint32_t c, int32_t, int32_t) {
    Record({"line", 0, {x1, y1, x2, y2}, "", c});
  };
  Pr2D_Rect = [](float x, float y, float w, float h, uint32_t c, int32_t, int32_t flags) {
    Record({"rect", 0, {x, y, w, h, float(flags)}, "", c});
  };
  Text_GetWidth = [](int32_t, const char* text, float scale, float) {
    // Each character is 10 times scale wide, so centred text is predictable: "Score 5" at 1.5 is
    // 105 wide.
    return 10.0f * scale * float(std::string(text).size());
  };

  // This treats TextureHandles as consecutive int32_t fields starting at Cursor and numbers them
  // 100, 101 and so on.
  int32_t* handles = &Tex.Cursor;
  for (int i = 0; i < int(sizeof(Tex) / sizeof(int32_t)); ++i) handles[i] = 100 + i;
  Font = 1;
  for (auto& t : timers) t = OE_Timer{0, {}, 10};
  // Timer 3 is InvulnerabilityTimer, given 15000 while the others keep 10.
  timers[3].Interval = 15000;
  camera = OE_Camera2D{0, 0, 1, {}};
  State = "menu";

  HeroModuleReset();
  BotsModuleReset();
  WeaponsReset();
  LevelModuleReset();
  GameModuleReset();
  MotionReset();
  // A weapon is chosen only after WeaponsReset has run.
  SelectWeapon(1);
  // Levels are served by name from engine.files, and a missing name reads as absent.
  LevelFiles.Read = [](const std::string& name) -> std::optional<std::string> {
    auto it = engine.files.find(name);
    if (it == engine.files.end()) return std::nullopt;
    return it->second;
  };
  LevelFiles.Exists = [](const std::string& name) { return engine.files.count(name) > 0; };
}

// Each tick runs in the main tick's order: motion snapshot, rules, motion record. Presses are
// cleared after every tick so a press counts once, while held keys persist.
void Tick(int count) {
  for (int i = 0; i < count; ++i) {
    MotionBeforeTick();
    GameTick();
    MotionAfterTick();
    engine.pressed.clear();
  }
}

void Frame() {
  // Clears the draw list so it holds only this frame's calls.
  engine.draws.clear();
  DrawGame();
}

std::string LevelText(const std::vector<long>& fields) {
  std::string s;
  // Each number is followed by CR LF, so {3, 0} gives "3\r\n0\r\n".
  for (long v : fields) s += std::to_string(v) + "\r\n";
  return s;
}

void StartLevel(int number) {
  // The old level is cleared before the number is set and the file loaded.
  ResetLevel();
  LevelNumber = number;
  LoadLevel(std::to_string(number));
}

// A field list for LevelText: one wall, no bots, no platforms, three lives.
std::vector<long> FlatLevel() {
  return {100, 872,                 // hero
          0,                        // bots
          1, 0, 1000, 3000, 1200,   // walls
          0,                        // arrows
          0,                        // platforms
          -1,                       // spikes: last index
          0,                        // pickups
          5000, 0,                  // teleport
          3};                       // lives
}

}  // namespace fake
