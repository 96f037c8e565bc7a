// A recording stand-in for the engine and for the shell, for the game's tests, the benchmark and
// the fuzz target: fills the OMEGA pointers the game modules call (keys, mouse, maths, number
// conversion, sprites, text, lines, sounds), gives the shell's symbols (state, pictures, font,
// sounds, timers, camera, champions table, music, the I/O error report) simple recording
// versions, and keeps level files in memory. Install() also resets every game module.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace fake {

struct DrawCall {
  std::string kind;         // "sprite", "frame", "cut", "text", "line", "rect"
  int32_t texture = 0;      // pictures: the handle (Tex fields are 100 + their order)
  std::vector<float> args;  // x, y, width, height, then angle (sprite), frame, or cut w
  std::string text;
  uint32_t color = 0;
};

struct Engine {
  std::set<int> held;      // keys held (Key_Down)
  std::set<int> pressed;   // keys newly pressed this tick (Key_Press; cleared by Tick)
  bool mouseDown = false;  // left button held
  int mouseX = 512, mouseY = 384;
  bool record = true;        // record draw calls and sounds
  std::vector<DrawCall> draws;
  std::vector<int32_t> sounds;                    // sound handles played, in order
  std::vector<int32_t> volumes;
  std::map<std::string, std::string> files;       // level files by Windows name
  std::vector<std::pair<int32_t, std::string>> champions;  // EnterChampion calls
  std::vector<std::string> music;                 // PlayMusic calls ("file" or "file repeat")
  float phase = 1;  // what OE_TimerPhase answers: the frame's share of the main tick
};
extern Engine engine;

// The run-time I/O error report, thrown instead of ending the program.
struct IoError : std::runtime_error {
  int code;
  std::string file;
  IoError(int c, const std::string& f) : std::runtime_error("I/O error " + f), code(c), file(f) {}
};

// Binds the fake, resets every game module and the shell's stand-ins; timers stopped, camera
// at 0, 0; weapon 1 selected; state "menu".
void Install();
// GameTick `count` times with the current input, each between the main tick's motion notes;
// one-tick input cleared after each.
void Tick(int count = 1);
// One game frame drawn into engine.draws (cleared first).
void Frame();

// A level file from its fields, one a line, CR LF line ends.
std::string LevelText(const std::vector<long>& fields);
// A level as a new game starts it: reset, level number, load.
void StartLevel(int number);

// A small level: hero at (100, 872) on a floor from x 0 to 3000 whose top is y 1000, teleport
// far away at (5000, 0), 3 lives, nothing else.
std::vector<long> FlatLevel();

}  // namespace fake
