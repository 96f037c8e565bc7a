// Controller mapping tables and the mapper. Stick halves and triggers press with a little
// hysteresis (they let go a tenth of full tilt below where they pressed, or at half of it), so
// a stick resting on the threshold does not chatter.
#include "core/pad.h"
#include "words.h"

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "core/files.h"
#include "core/script.h"

namespace core {
namespace {

constexpr float kRelease = 0.1f;  // fraction of full tilt below the press point

// Accepts a word only if strtod consumes all of it and gives a finite value within [lo, hi] with
// no range error. Empty words and words over 32 characters fail at once. The copy gives strtod a
// terminated string, and out is untouched on failure.
bool number(std::string_view w, float lo, float hi, float& out) {
  if (w.empty() || w.size() > 32) return false;
  std::string tmp(w);
  char* end = nullptr;
  errno = 0;
  double v = std::strtod(tmp.c_str(), &end);
  if (end != tmp.c_str() + tmp.size() || errno != 0 || !std::isfinite(v) || v < lo || v > hi)
    return false;
  out = static_cast<float>(v);
  return true;
}

}  // namespace

// Empty names and names over 32 characters give -1 without asking SDL. Otherwise SDL's lookup
// result is returned, which is negative for names it does not know.
int padButtonByName(std::string_view name) {
  if (name.empty() || name.size() > 32) return -1;
  std::string n(name);
  return static_cast<int>(SDL_GameControllerGetButtonFromString(n.c_str()));
}

int padAxisByName(std::string_view name) {
  if (name.empty() || name.size() > 32) return -1;
  std::string n(name);
  return static_cast<int>(SDL_GameControllerGetAxisFromString(n.c_str()));
}

// Returns an empty string when SDL has no name for the value.
std::string padButtonName(int button) {
  const char* n = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(button));
  return n ? n : "";
}

std::string padAxisName(int axis) {
  const char* n = SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(axis));
  return n ? n : "";
}

bool padAxisIsTrigger(int axis) {
  return axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
}

// A line is either a setting (deadzone, press, pointer-speed) or a binding of the form control,
// action, arguments. out is cleared first, and again on any failure, so a caller never sees a
// half-built map. Errors carry the 1-based line number.
bool parsePadMap(std::string_view text, PadMap& out, std::string* error) {
  out = PadMap{};
  int lineNo = 0;
  auto fail = [&](const std::string& what) {
    if (error) *error = "line " + std::to_string(lineNo) + ": " + what;
    out = PadMap{};
    return false;
  };
  while (!text.empty()) {
    std::string_view line = trim(nextLine(text));
    ++lineNo;
    if (line.empty() || line.front() == '#') continue;
    std::string_view rest = line;
    std::string_view control = word(rest);
    // Each setting takes exactly one number and nothing after it; a later line overrides an
    // earlier one.
    if (control == "deadzone" || control == "press" || control == "pointer-speed") {
      float v = 0;
      bool ok = control == "deadzone"  ? number(word(rest), 0, 0.9f, v)
                : control == "press"   ? number(word(rest), 0.05f, 1, v)
                                       : number(word(rest), 1, 100000, v);
      if (!ok || !rest.empty()) {
        return fail(control == "deadzone" ? "deadzone needs a number from 0 to 0.9"
                    : control == "press"  ? "press needs a number from 0.05 to 1"
                                          : "pointer-speed needs pixels a second, 1 to 100000");
      }
      if (control == "deadzone") out.deadZone = v;
      else if (control == "press") out.press = v;
      else out.pointerSpeed = v;
      continue;
    }
    PadBinding b;
    b.line = lineNo;
    std::string_view base = control;
    char sign = 0;
    // A trailing sign picks a stick half, so "leftx-" becomes base "leftx" with AxisMinus.
    if (!base.empty() && (base.back() == '+' || base.back() == '-')) {
      sign = base.back();
      base.remove_suffix(1);
    }
    // A signed name is never looked up as a button, so "a+" fails unless its base is an axis.
    int button = sign ? -1 : padButtonByName(base);
    int axis = padAxisByName(base);
    if (button >= 0) {
      b.control = PadBinding::Button;
      b.index = button;
    } else if (axis >= 0) {
      b.index = axis;
      // A trigger reads only 0 to 1, so a bare trigger name and its '+' form both bind the pressed
      // direction.
      if (padAxisIsTrigger(axis)) {
        if (sign == '-') return fail("a trigger has no '-' half: '" + std::string(control) + "'");
        b.control = PadBinding::AxisPlus;
      } else {
        b.control = sign == '+' ? PadBinding::AxisPlus : sign == '-' ? PadBinding::AxisMinus
                                                                     : PadBinding::AxisWhole;
      }
    } else {
      return fail("unknown control '" + std::string(control) + "'");
    }
    std::string_view action = word(rest);
    if (action == "key") {
      if (rest.empty()) return fail("key needs a key name");
      b.action = PadBinding::Key;
      // The key name is the whole rest of the line, so names with spaces work; 0 means the name is
      // unknown.
      b.code = scancodeFromScriptName(rest);
      if (b.code == 0) return fail("unknown key '" + std::string(rest) + "'");
    } else if (action == "mouse") {
      b.action = PadBinding::Mouse;
      b.code = mouseButtonFromScriptName(word(rest));
      if (b.code == 0 || !rest.empty()) return fail("mouse button must be left, right or middle");
    } else if (action == "pointer") {
      if (!rest.empty()) return fail("pointer takes nothing");
      if (b.control != PadBinding::AxisWhole)
        return fail("pointer needs a whole stick axis (leftx, lefty, rightx or righty)");
      b.action = PadBinding::Pointer;
    } else {
      return fail("action must be key, mouse or pointer");
    }
    // A whole axis has no single direction to press, so only the pointer may use one.
    if (b.control == PadBinding::AxisWhole && b.action != PadBinding::Pointer)
      return fail("a key or button needs a stick half ('" + std::string(control) + "-' or '" +
                  std::string(control) + "+')");
    out.bindings.push_back(b);
  }
  // Raises press to at least the dead zone, so a half never fires inside it: deadzone 0.3 with
  // press 0.2 gives press 0.3.
  out.press = std::max(out.press, out.deadZone);
  return true;
}

// An unreadable file gives the error "cannot be read" and an empty map. Otherwise the bytes are
// parsed as text.
bool loadPadMap(const std::filesystem::path& path, PadMap& out, std::string* error) {
  auto data = readFile(path);
  if (!data) {
    if (error) *error = "cannot be read";
    out = PadMap{};
    return false;
  }
  return parsePadMap(std::string_view(reinterpret_cast<const char*>(data->data()), data->size()),
                     out, error);
}

// Every pad is released under the old bindings first, so held keys and buttons get their up
// changes in out. Each pad's active flags also match only the old binding count. Pads come back on
// their next event.
void PadMapper::setMap(PadMap map, std::vector<PadChange>& out) {
  while (!pads_.empty()) removed(pads_.back().id, out);
  map_ = std::move(map);
}

// Finds the pad or appends a new one whose active flags, one per binding, all start off.
PadMapper::Pad& PadMapper::pad(int id) {
  for (Pad& p : pads_)
    if (p.id == id) return p;
  Pad p;
  p.id = id;
  p.active.assign(map_.bindings.size(), 0);
  pads_.push_back(std::move(p));
  return pads_.back();
}

// Keys and mouse buttons are reference counted across bindings and pads, so only the first hold
// sends down and only the last release sends up. With two pads holding "a", the count goes 1 then
// 2 and sends one KeyDown; it goes back to 1 silently, then KeyUp at 0. Pointer bindings send
// nothing.
void PadMapper::setActive(Pad& p, size_t i, bool on, std::vector<PadChange>& out) {
  if ((p.active[i] != 0) == on) return;
  p.active[i] = on ? 1 : 0;
  const PadBinding& b = map_.bindings[i];
  if (b.action == PadBinding::Key) {
    if (keyCount_.size() <= static_cast<size_t>(b.code)) keyCount_.resize(b.code + 1, 0);
    int& n = keyCount_[b.code];
    n += on ? 1 : -1;
    if ((on && n == 1) || (!on && n == 0))
      out.push_back({on ? PadChange::KeyDown : PadChange::KeyUp, b.code});
  } else if (b.action == PadBinding::Mouse) {
    int& n = mouseCount_[b.code];
    n += on ? 1 : -1;
    if ((on && n == 1) || (!on && n == 0))
      out.push_back({on ? PadChange::MouseDown : PadChange::MouseUp, b.code});
  }
}

// Re-evaluates every non-pointer binding of this pad after any change to its input.
void PadMapper::update(Pad& p, std::vector<PadChange>& out) {
  for (size_t i = 0; i < map_.bindings.size(); ++i) {
    const PadBinding& b = map_.bindings[i];
    if (b.action == PadBinding::Pointer) continue;
    bool on = false;
    if (b.control == PadBinding::Button) {
      on = p.buttons[b.index];
    } else {
      float v = p.axes[b.index];
      if (b.control == PadBinding::AxisMinus) v = -v;
      // With press 0.5, release is max(0.4, 0.25) = 0.4. With press 0.1, it is max(0.0, 0.05) =
      // 0.05, so release always stays above zero.
      const float release = std::max(map_.press - kRelease, map_.press / 2);
      // A held binding lets go only below release, while an idle one needs the full press value.
      on = v >= (p.active[i] ? release : map_.press);
    }
    setActive(p, i, on, out);
  }
}

void PadMapper::button(int id, int button, bool down, std::vector<PadChange>& out) {
  // Out-of-range buttons are dropped before a pad record is created.
  if (button < 0 || button >= kButtons) return;
  Pad& p = pad(id);
  p.buttons[button] = down;
  update(p, out);
}

void PadMapper::axis(int id, int axis, float value, std::vector<PadChange>& out) {
  // Non-finite values are ignored. Triggers clamp to 0..1 and sticks to -1..1.
  if (axis < 0 || axis >= kAxes || !std::isfinite(value)) return;
  Pad& p = pad(id);
  p.axes[axis] = std::clamp(value, padAxisIsTrigger(axis) ? 0.0f : -1.0f, 1.0f);
  update(p, out);
}

// Releases each binding of the pad, sending up changes for keys no other pad still holds, then
// drops the pad. An unknown id does nothing.
void PadMapper::removed(int id, std::vector<PadChange>& out) {
  for (size_t k = 0; k < pads_.size(); ++k) {
    if (pads_[k].id != id) continue;
    Pad& p = pads_[k];
    for (size_t i = 0; i < map_.bindings.size(); ++i) setActive(p, i, false, out);
    pads_.erase(pads_.begin() + static_cast<std::ptrdiff_t>(k));
    return;
  }
}

void PadMapper::pointerVelocity(float& vx, float& vy) const {
  vx = vy = 0;
  for (const Pad& p : pads_) {
    // Each stick is one radial control: the dead zone is a circle, and the speed grows with the
    // square of the tilt past it, so a small push is fine aim and a full one crosses the screen.
    for (int stick = 0; stick < 2; ++stick) {
      // Stick 0 is axes 0 and 1, and stick 1 is axes 2 and 3. The tilt radius uses both axes even
      // when only one is bound to the pointer.
      const int ax = stick * 2, ay = stick * 2 + 1;
      bool bx = false, by = false;
      for (const PadBinding& b : map_.bindings) {
        if (b.action != PadBinding::Pointer) continue;
        if (b.index == ax) bx = true;
        if (b.index == ay) by = true;
      }
      if (!bx && !by) continue;
      const float x = p.axes[ax], y = p.axes[ay];
      const float r = std::hypot(x, y);
      if (r <= map_.deadZone || r <= 0) continue;
      // m rescales tilt past the dead zone to 0..1, and s makes the speed magnitude m squared
      // times pointerSpeed. With deadzone 0.2 and r 0.6, m is 0.5, so the speed is 0.25 of
      // pointerSpeed. Velocities from all pads add up.
      const float m = std::min(1.0f, (r - map_.deadZone) / (1 - map_.deadZone));
      const float s = m * m * map_.pointerSpeed / r;
      if (bx) vx += x * s;
      if (by) vy += y * s;
    }
  }
}

// True while any binding on any pad holds that scancode.
bool PadMapper::keyHeld(int scancode) const {
  return scancode > 0 && static_cast<size_t>(scancode) < keyCount_.size() && keyCount_[scancode] > 0;
}

bool PadMapper::mouseHeld(int button) const {
  return button >= 1 && button <= 3 && mouseCount_[button] > 0;
}

// Copies the last recorded state; false for an id with no event yet or one already removed.
bool PadMapper::padState(int id, std::array<bool, kButtons>& buttons,
                         std::array<float, kAxes>& axes) const {
  for (const Pad& p : pads_) {
    if (p.id != id) continue;
    buttons = p.buttons;
    axes = p.axes;
    return true;
  }
  return false;
}

// Moves by velocity times dt seconds in double precision, then clamps to the pixel range 0 to
// width-1 and 0 to height-1.
void stepPointer(float& x, float& y, float vx, float vy, double dt, int width, int height) {
  x = static_cast<float>(std::clamp(static_cast<double>(x) + vx * dt, 0.0, width - 1.0));
  y = static_cast<float>(std::clamp(static_cast<double>(y) + vy * dt, 0.0, height - 1.0));
}

}  // namespace core
