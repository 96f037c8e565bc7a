// A recording stand-in for the engine entries the shell calls, and for the game's procedures it
// calls, so the program's states, the menus and the champions table run without a window.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "OMEGA.h"

namespace shellfake {

struct Engine {
  std::set<int> held;     // keys held (Key_Down)
  std::set<int> pressed;  // keys newly pressed (Key_Press), cleared by Tick()
  int mouseX = 0, mouseY = 0;
  bool mouseHeld = false;
  bool mouseClick = false;     // a click (Mouse_Click), cleared by Tick()
  std::string typed;           // what Key_EndReadText returns
  bool readingText = false;
  bool quit = false;
  std::vector<std::string> calls;  // engine and game calls of interest, in order
  std::vector<std::string> texts;  // Text_Draw texts of the last Frame()
  OE_Timer timers[4]{};
  int timerCount = 0;
  OE_Camera2D camera{};
};
extern Engine engine;

// Binds the fake, resets it and the shell's state, and points the program folder at `dir`.
void Install(const std::string& dir);
// One main tick with the current input; the key presses are used up.
void Tick(int count = 1);
// One frame of the draw dispatch (texts recorded into engine.texts).
void Frame();
// Index of the first call equal to `call` in engine.calls, or -1.
int Find(const std::string& call);

}  // namespace shellfake
