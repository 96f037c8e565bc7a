// The recording engine and game stand-ins (see ShellFake.h).
#include "ShellFake.h"

#include <core/files.h>

#include <cstdlib>

#include "Kimbrel.h"
#include "MegaAI.h"
#include "MyBigTypotniaPatamyChtoYaLentay.h"
#include "uFaer.h"
#include "uGame.h"
#include "uLevel.h"
#include "uLoad.h"

namespace shellfake {

// The one engine every bound entry reads and writes; a test sets its input fields before Tick or
// Frame and reads calls, texts, timers and quit afterwards.
Engine engine;

namespace {
// Appends to engine.calls, the ordered log that Find searches, so tests can compare positions to
// check the order of calls.
void Call(const std::string& what) { engine.calls.push_back(what); }
}  // namespace

void Install(const std::string& dir) {
  // Assigning a fresh Engine clears the calls, input and timers of an earlier test or case. The
  // lambdas below capture nothing and reach the state through the global, so they stay valid
  // across this reset.
  engine = Engine{};
  core::setProgramDir(dir);
  ShellReset();
  // Key_Down sees the held set, which stays until a test changes it; Key_Press sees pressed, which
  // Tick clears, so a press is seen by one tick only.
  Key_Down = [](int32_t k) { return engine.held.count(k) > 0; };
  Key_Press = [](int32_t k) { return engine.pressed.count(k) > 0; };
  Key_BeginReadText = [](const char*) {
    engine.readingText = true;
    Call("Key_BeginReadText");
  };
  Key_EndReadText = [] {
    engine.readingText = false;
    // Returns a pointer into engine.typed, so the shell sees whatever the test put there before
    // the tick.
    return engine.typed.c_str();
  };
  // Only button 1 counts, and only in a tick where mouseClick is set, since Tick clears it.
  Mouse_Click = [](int32_t b) { return b == 1 && engine.mouseClick; };
  Text_GetWidth = [](int32_t, const char* t, float s, float) {
    // A fixed width of 10 per character times the scale, e.g. "abc" at scale 2 gives 60, so layout
    // positions in the recorded texts are predictable.
    return 10.0f * s * float(std::string(t).size());
  };
  U_GetTime = [] { return uint32_t(0); };
  Mouse_X = [] { return int32_t(engine.mouseX); };
  Mouse_Y = [] { return int32_t(engine.mouseY); };
  Mouse_Down = [](int32_t b) { return b == 1 && engine.mouseHeld; };
  OE_Quit = [] { engine.quit = true; };
  U_StrToInt = [](const char* t) { return int32_t(std::atoi(t)); };
  // The repeat flag is recorded as " 1" or " 0", which the tests match, e.g. "Media_Play
  // music\\game.mp3 1".
  Media_Play = [](const char* f, bool r) { Call(std::string("Media_Play ") + f + (r ? " 1" : " 0")); };
  Snd_Init = [] { return true; };
  Snd_LoadFromFile = [](const char* f, int32_t b) {
    Call(std::string("Snd_LoadFromFile ") + f + " " + std::to_string(b));
    // The handle is the log's size after recording, so it is nonzero and distinct for each load.
    return int32_t(engine.calls.size());
  };
  Tex_LoadFromFile = [](const char* f, uint32_t key, int32_t flags) {
    Call(std::string("Tex_LoadFromFile ") + f + " " + std::to_string(key) + " " + std::to_string(flags));
    return int32_t(engine.calls.size());
  };
  Tex_SetFramesSize = [](int32_t, int32_t w, int32_t h) {
    Call("Tex_SetFramesSize " + std::to_string(w) + " " + std::to_string(h));
  };
  Text_LoadFontFromFile = [](const char* p, const char* l, uint32_t, int32_t) {
    Call(std::string("Text_LoadFontFromFile ") + p + " " + l);
    return int32_t(1);
  };
  Text_Draw = [](int32_t, float x, float y, const char* t, float s, float, int32_t, uint32_t) {
    // Recorded as "text @x,y xS" with x and y cut to int and the scale to three characters:
    // to_string(2.0f) gives "2.000000", kept as "2.0".
    engine.texts.push_back(std::string(t) + " @" + std::to_string(int(x)) + "," + std::to_string(int(y)) +
                           " x" + std::to_string(s).substr(0, 3));
  };
  SSprite_Draw = [](int32_t tex, float, float, float, float, int32_t alpha, float, int32_t) {
    // The alpha is the last word of the entry; the logo test parses it from the last call to find
    // the brightest step.
    Call("SSprite_Draw " + std::to_string(tex) + " " + std::to_string(alpha));
  };
  Cam2D_Create = [] { return &engine.camera; };
  Timer_Create = [](OE_Procedure, int32_t interval, int32_t active) {
    // Slots are handed out in turn, and the % 4 makes a fifth timer reuse slot 0.
    OE_Timer& t = engine.timers[engine.timerCount++ % 4];
    t.Active = uint8_t(active);
    t.Interval = interval;
    return &t;
  };
  // Fixed slots: the tests read engine.timers[0] as the main timer, [1] as the logo's and [2] as
  // the spikes'.
  MainTimer = &engine.timers[0];
  LogoTimer = &engine.timers[1];
  SpikeTimer = &engine.timers[2];
  InvulnerabilityTimer = &engine.timers[3];
  Camera = &engine.camera;
  engine.camera.On = 1;
  LevelNumber = 0;
}

void Tick(int count) {
  for (int i = 0; i < count; ++i) {
    MainTick();
    // Presses and clicks last one tick; held keys and mouseHeld persist across ticks.
    engine.pressed.clear();
    engine.mouseClick = false;
  }
}

void Frame() {
  // Cleared first, so texts holds only this frame's draws.
  engine.texts.clear();
  DrawDispatch();
}

int Find(const std::string& call) {
  for (size_t i = 0; i < engine.calls.size(); ++i)
    if (engine.calls[i] == call) return int(i);
  return -1;
}

}  // namespace shellfake

// ---- the game's procedures, as far as the shell calls them ----------------------------------

int32_t LevelNumber = 0;
Tunit Hero{};

void GameTick() { shellfake::engine.calls.push_back("GameTick"); }
void DrawGame() { shellfake::engine.calls.push_back("DrawGame"); }
void ResetLevel() { shellfake::engine.calls.push_back("ResetLevel"); }
// Records the number as given and enters the game state, which is what the menu and prompt tests
// check.
void LoadLevel(const std::string& number) {
  shellfake::engine.calls.push_back("LoadLevel " + number);
  State = "game";
}
void SpikeAnimationStep() {}
uint64_t StateDigest() { return 0; }
void MotionBeforeTick() {}
void MotionAfterTick() {}
void InvulnerabilityEnd() {}
void SelectWeapon(int n) { shellfake::engine.calls.push_back("SelectWeapon " + std::to_string(n)); }
void HeroDefaults() {
  // A default Tunit first, so nothing from an earlier hero survives the resize.
  Hero = Tunit{};
  Hero.Width = 64;
  Hero.Height = 128;
}
