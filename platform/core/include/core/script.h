// Input scripts: the headless replay format (one command a line, '#' comments, times in
// milliseconds of virtual time). parseScript is the one reader, used by the host, the tests and
// the fuzz target.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace core {

struct ScriptCommand {
  enum Kind { Wait, KeyDown, KeyUp, KeyTap, Text, MouseMove, MouseDown, MouseUp, MouseClick,
              Wheel, Shot, Quit, PadDown, PadUp, PadAxis, Frame, FocusLost, FocusGained } kind = Wait;
  double ms = 0;        // Wait
  long long us = 0;     // Frame: the frame's length in whole microseconds
  int scancode = 0;     // Key*
  int button = 0;       // Mouse* (1 left, 2 middle, 3 right); Pad*: SDL controller button or axis
  float x = 0, y = 0;   // MouseMove; PadAxis: x is the value, -1 .. 1 (triggers 0 .. 1); a mouse
                        // button at x, y when `at` is set
  bool at = false;      // MouseDown, MouseUp, MouseClick: the pointer goes to x, y first
  int wheel = 0;        // Wheel
  std::string text;     // Text (UTF-8), Shot (file name)
  int line = 0;         // 1-based line in the script
};

class Script {
 public:
  std::vector<ScriptCommand> commands;
  bool usesPad() const;  // has pad commands (a virtual controller is needed)
};

// Parses a whole script. On error returns false and sets *error to "line N: what".
bool parseScript(std::string_view text, Script& out, std::string* error);

// The script name of a key (SDL key name: "Up", "Escape", "A", "1"), for the recorder.
std::string scriptKeyName(int scancode);
// A key by script name (SDL's scancode or key name); 0 when unknown.
int scancodeFromScriptName(std::string_view name);
// "left", "middle", "right" -> 1, 2, 3; 0 otherwise.
int mouseButtonFromScriptName(std::string_view name);

}  // namespace core
