// A recording stand-in for the engine, for tests, benchmarks and fuzz targets: fills the OMEGA
// pointers the game calls with functions that record drawing and sounds, read keys and the
// mouse from fields the test sets, keep INI files and land files in memory, and test segments
// with an exact crossing test. Install() also resets every game module.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Lands.h"

namespace fake {

struct DrawCall {
  std::string kind;          // "line", "rect", "triangle", "circle", "text"
  std::vector<float> args;   // coordinates and sizes in call order (circle: x, y, r, segments)
  uint32_t color = 0;
  int alpha = 0;
  int flags = 0;
  std::string text;
};

struct Engine {
  std::set<int> held;        // keys held (Key_Down)
  std::set<int> pressed;     // keys pressed since the last tick (Key_Press; cleared by Tick())
  int mouseX = 320, mouseY = 240;
  bool click = false;        // left click this tick (cleared by Tick())
  bool quit = false;         // OE_Quit was called
  bool record = true;        // record draw calls
  std::vector<DrawCall> draws;
  std::vector<int> sounds;   // sound handles played, in order
  std::map<std::string, std::string> iniFiles;                // name -> text
  std::map<std::string, std::vector<uint8_t>> files;          // land files by name
  std::vector<std::vector<int>> screenOptions;                // OE_SetScreenOptions calls
  std::string caption;
  float phase = 1;           // what OE_TimerPhase answers: the frame's share of the tick
};
extern Engine engine;

// Binds the fake and resets the game to its start state (lands read from engine.files).
void Install();
// One UpdateTick with the current input, then the one-tick inputs are cleared.
void Tick(int count = 1);
// Draws one frame into engine.draws (cleared first).
void Frame();
// The handle the fake gave a sound (for checking engine.sounds).
int SoundHandle(int soundIndex);
bool DrewText(const std::string& text);
const DrawCall* FindText(const std::string& text);

// Exact segment test: true when the segments cross or touch.
bool SegmentsMeet(float ax1, float ay1, float ax2, float ay2, float bx1, float by1, float bx2,
                  float by2);

// Small lands for tests: an empty grid with a floor row at the bottom, colours set, one
// platform at (320, 398) and the start at (320, 300) unless changed.
TLand TestLand();
// Puts the lands into the fake's files as "land1.lnd" ... and writes "lands.ini" for them.
void UseLands(const std::vector<TLand>& list);

}  // namespace fake
