// Game controllers: a game's mapping table (controls of SDL's game controller API bound to keys,
// mouse buttons and the pointer) and the mapper that turns controller input into the key and
// button changes and the pointer speed a game already understands. No devices here: the host
// feeds the mapper from SDL's controller events; tests feed it directly.
//
// Table format (one binding or setting a line, '#' starts a comment line):
//   CONTROL key NAME        a key, by SDL key name as in scripts ("Up", "Return", "Space", "1")
//   CONTROL mouse BUTTON    left, right or middle
//   AXIS pointer            a whole stick axis moves the pointer (x axes across, y axes down)
//   deadzone F              stick deflection ignored, 0 .. 0.9 (default 0.24)
//   press F                 deflection at which a stick half or trigger presses, 0.05 .. 1
//                           (default 0.5; never below the dead zone)
//   pointer-speed PX        game pixels a second at full tilt (default 800)
// CONTROL is a button or axis by SDL's name ("a", "dpup", "leftshoulder", "lefttrigger"); a
// stick's half axis is the axis name with - or + ("leftx-" is the left stick pushed left,
// "lefty+" pushed down). A control may appear on several lines, each adding an action.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace core {

struct PadBinding {
  enum Control { Button, AxisPlus, AxisMinus, AxisWhole } control = Button;
  int index = 0;  // SDL_GameControllerButton or SDL_GameControllerAxis
  enum Action { Key, Mouse, Pointer } action = Key;
  int code = 0;   // Key: SDL scancode; Mouse: 1 left, 2 middle, 3 right
  int line = 0;   // 1-based line in the table
};

struct PadMap {
  std::vector<PadBinding> bindings;
  float deadZone = 0.24f;     // fraction of full tilt
  float press = 0.5f;         // fraction of full tilt
  float pointerSpeed = 800;   // game pixels per second at full tilt
};

// Parses a whole table. On error returns false and sets *error to "line N: what".
bool parsePadMap(std::string_view text, PadMap& out, std::string* error);
// Reads and parses a table file; *error names what failed ("cannot be read" or the line).
bool loadPadMap(const std::filesystem::path& path, PadMap& out, std::string* error);

// SDL's names of controls ("a", "leftx"); -1 when unknown. Names are matched without case.
int padButtonByName(std::string_view name);
int padAxisByName(std::string_view name);
std::string padButtonName(int button);
std::string padAxisName(int axis);
bool padAxisIsTrigger(int axis);

// A change the mapper asks of the game's input: a key (scancode) or mouse button going down or
// up. Changes come only on transitions of the merged state of every controller.
struct PadChange {
  enum Kind { KeyDown, KeyUp, MouseDown, MouseUp } kind = KeyDown;
  int code = 0;
};

class PadMapper {
 public:
  static constexpr int kButtons = 21;  // SDL_CONTROLLER_BUTTON_MAX
  static constexpr int kAxes = 6;      // SDL_CONTROLLER_AXIS_MAX

  PadMapper() = default;
  explicit PadMapper(PadMap map) : map_(std::move(map)) {}
  // Replaces the table; everything held is released first (changes into out).
  void setMap(PadMap map, std::vector<PadChange>& out);
  const PadMap& map() const { return map_; }

  // Input of controller `pad` (any id, e.g. SDL's instance id). Axis values run -1 .. 1, the
  // triggers 0 .. 1. Out-of-range controls are ignored.
  void button(int pad, int button, bool down, std::vector<PadChange>& out);
  void axis(int pad, int axis, float value, std::vector<PadChange>& out);
  // The controller is gone: whatever it held is released.
  void removed(int pad, std::vector<PadChange>& out);

  // Pointer speed from the pointer sticks of every controller, game pixels per second.
  void pointerVelocity(float& vx, float& vy) const;
  bool keyHeld(int scancode) const;
  bool mouseHeld(int button) const;
  // The buttons controller `pad` holds and its axes' values (for the recorder); false when the
  // pad is unknown.
  bool padState(int pad, std::array<bool, kButtons>& buttons, std::array<float, kAxes>& axes) const;

 private:
  struct Pad {
    int id = 0;
    std::array<bool, kButtons> buttons{};
    std::array<float, kAxes> axes{};
    std::vector<char> active;  // by binding
  };
  Pad& pad(int id);
  void update(Pad& p, std::vector<PadChange>& out);
  void setActive(Pad& p, size_t i, bool on, std::vector<PadChange>& out);

  PadMap map_;
  std::vector<Pad> pads_;
  std::vector<int> keyCount_;          // by scancode: bindings holding the key
  std::array<int, 4> mouseCount_{};    // by button
};

// Moves a pointer at (x, y) by velocity (px/s) for dt seconds, kept inside width x height.
// Shared by the host and the tools that plan pointer moves, so both agree to the last bit.
void stepPointer(float& x, float& y, float vx, float vy, double dt, int width, int height);

}  // namespace core
