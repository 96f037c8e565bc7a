// Reader of input scripts. Key names are SDL's ("Up", "Escape", "A", "1", "F5", "Space").
#include "core/script.h"
#include "words.h"

#include <SDL.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "core/pad.h"

namespace core {
namespace {

// Parses a whole word as a finite double. strtod must consume every character, so "12ms" fails,
// and an out-of-range value such as "1e400" fails through ERANGE or isfinite. The 32-character cap
// bounds the copy that gives strtod a NUL-terminated string, which a string_view need not be.
bool number(std::string_view w, double& out) {
  if (w.empty() || w.size() > 32) return false;
  std::string tmp(w);
  char* end = nullptr;
  // errno is cleared first because strtod only sets it on error, so a value left over from an
  // earlier call would otherwise reject a good number.
  errno = 0;
  double v = std::strtod(tmp.c_str(), &end);
  if (end != tmp.c_str() + tmp.size() || errno != 0 || !std::isfinite(v)) return false;
  out = v;
  return true;
}

}  // namespace

// The numbers 1, 2 and 3 are SDL's left, middle and right button values. 0 means the name is
// unknown, and callers treat it as a failure.
int mouseButtonFromScriptName(std::string_view w) {
  if (w == "left") return 1;
  if (w == "middle") return 2;
  if (w == "right") return 3;
  return 0;
}

// Returns 0 (SDL_SCANCODE_UNKNOWN) for any name that fails both lookups, and also for an empty
// name or one over 40 characters. The std::string copy gives SDL a terminated string.
int scancodeFromScriptName(std::string_view w) {
  if (w.empty() || w.size() > 40) return 0;
  std::string name(w);
  SDL_Scancode sc = SDL_GetScancodeFromName(name.c_str());
  if (sc == SDL_SCANCODE_UNKNOWN) {
    // Key names as printed on keys: also accept the keycode name (e.g. "Return" vs "Enter").
    SDL_Keycode k = SDL_GetKeyFromName(name.c_str());
    if (k != SDLK_UNKNOWN) sc = SDL_GetScancodeFromKey(k);
  }
  return static_cast<int>(sc);
}

// True at the first pad down, up or axis command, so an empty script uses no pad.
bool Script::usesPad() const {
  for (const auto& c : commands)
    if (c.kind == ScriptCommand::PadDown || c.kind == ScriptCommand::PadUp ||
        c.kind == ScriptCommand::PadAxis)
      return true;
  return false;
}

// Reads one command per line that is neither blank nor a '#' comment, and tags each command with
// its 1-based line number. At the first bad line, fail writes "line N: ..." into error if one is
// given and clears out, so the caller never gets a partial script.
bool parseScript(std::string_view text, Script& out, std::string* error) {
  out.commands.clear();
  int lineNo = 0;
  auto fail = [&](const std::string& what) {
    if (error) *error = "line " + std::to_string(lineNo) + ": " + what;
    out.commands.clear();
    return false;
  };
  while (!text.empty()) {
    std::string_view line = trim(nextLine(text));
    // Blank and comment lines are counted too, so the numbers in error messages match the file.
    ++lineNo;
    if (line.empty() || line.front() == '#') continue;
    ScriptCommand c;
    c.line = lineNo;
    std::string_view rest = line;
    std::string_view cmd = word(rest);
    if (cmd == "wait") {
      double ms;
      // One number from 0 to 1e9, with fractions allowed: "wait 16.5" passes, and "wait 5 x" fails
      // on the extra word.
      if (!number(word(rest), ms) || ms < 0 || ms > 1e9 || !rest.empty())
        return fail("wait needs one number of milliseconds");
      c.kind = ScriptCommand::Wait;
      c.ms = ms;
    } else if (cmd == "key") {
      std::string_view how = word(rest);
      if (how == "down") c.kind = ScriptCommand::KeyDown;
      else if (how == "up") c.kind = ScriptCommand::KeyUp;
      else if (how == "tap") c.kind = ScriptCommand::KeyTap;
      else return fail("key needs down, up or tap");
      // The key name is the whole rest of the line, not one word, so SDL names with blanks, such
      // as "Left Shift", are taken whole.
      if (rest.empty()) return fail("key needs a key name");
      c.scancode = scancodeFromScriptName(rest);
      if (c.scancode == 0) return fail("unknown key '" + std::string(rest) + "'");
    } else if (cmd == "text") {
      c.kind = ScriptCommand::Text;
      // Everything after "text " as typed, including inner blanks; between double quotes
      // exactly what they hold (a blank alone, blanks at either end).
      std::string_view raw = trim(line.substr(4));
      // Quotes are stripped only when they are at both ends: `text " a "` gives " a ". A lone `"`
      // is kept as a character, and `text ""` becomes empty and fails.
      if (raw.size() >= 2 && raw.front() == '"' && raw.back() == '"') raw = raw.substr(1, raw.size() - 2);
      if (raw.empty()) return fail("text needs characters");
      c.text = std::string(raw);
    } else if (cmd == "mouse") {
      std::string_view how = word(rest);
      if (how == "move") {
        double x, y;
        if (!number(word(rest), x) || !number(word(rest), y) || !rest.empty())
          return fail("mouse move needs X and Y");
        c.kind = ScriptCommand::MouseMove;
        c.x = static_cast<float>(x);
        c.y = static_cast<float>(y);
      } else if (how == "down" || how == "up" || how == "click") {
        c.kind = how == "down" ? ScriptCommand::MouseDown
                 : how == "up" ? ScriptCommand::MouseUp : ScriptCommand::MouseClick;
        // The button word is required, so "mouse click" with nothing after it fails here.
        c.button = mouseButtonFromScriptName(word(rest));
        if (c.button == 0) return fail("mouse button must be left, right or middle");
        // Optionally where the button goes down or up, as a recording gives it: the pointer is
        // there without a move of its own.
        if (!rest.empty()) {
          double x, y;
          if (!number(word(rest), x) || !number(word(rest), y) || !rest.empty())
            return fail("mouse " + std::string(how) + " takes a button, then X and Y or nothing");
          c.at = true;
          c.x = static_cast<float>(x);
          c.y = static_cast<float>(y);
        }
      } else {
        return fail("mouse needs move, down, up or click");
      }
    } else if (cmd == "wheel") {
      double n;
      // Only whole numbers up to 1000 either way pass, so the int cast is exact: "wheel -3" passes
      // and "wheel 1.5" fails.
      if (!number(word(rest), n) || n != std::floor(n) || std::fabs(n) > 1000 || !rest.empty())
        return fail("wheel needs a whole number of notches");
      c.kind = ScriptCommand::Wheel;
      c.wheel = static_cast<int>(n);
    } else if (cmd == "pad") {
      std::string_view how = word(rest);
      if (how == "down" || how == "up") {
        c.kind = how == "down" ? ScriptCommand::PadDown : ScriptCommand::PadUp;
        std::string_view name = word(rest);
        c.button = padButtonByName(name);
        if (c.button < 0 || !rest.empty()) return fail("unknown controller button '" + std::string(name) + "'");
      } else if (how == "axis") {
        c.kind = ScriptCommand::PadAxis;
        std::string_view name = word(rest);
        c.button = padAxisByName(name);
        if (c.button < 0) return fail("unknown controller axis '" + std::string(name) + "'");
        double v;
        // A trigger takes 0 to 1 and any other axis takes -1 to 1. The axis index goes in c.button
        // and the value in c.x.
        const double lo = padAxisIsTrigger(c.button) ? 0 : -1;
        if (!number(word(rest), v) || v < lo || v > 1 || !rest.empty())
          return fail(lo == 0 ? "a trigger needs a value from 0 to 1" : "an axis needs a value from -1 to 1");
        c.x = static_cast<float>(v);
      } else {
        return fail("pad needs down, up or axis");
      }
    } else if (cmd == "frame") {
      // One frame of a given length (a recording of live play has a line for each frame).
      double ms;
      if (!number(word(rest), ms) || ms < 0 || ms > 1e7 || !rest.empty())
        return fail("frame needs one number of milliseconds");
      c.kind = ScriptCommand::Frame;
      c.ms = ms;
      // Both ms and rounded microseconds are kept: "frame 16.667" gives us = 16667. The 1e7 cap
      // keeps the product far inside int64.
      c.us = std::llround(ms * 1000.0);
    } else if (cmd == "focus") {
      std::string_view how = word(rest);
      if (how == "lost") c.kind = ScriptCommand::FocusLost;
      else if (how == "gained") c.kind = ScriptCommand::FocusGained;
      else return fail("focus needs lost or gained");
      if (!rest.empty()) return fail("focus needs lost or gained");
    } else if (cmd == "shot") {
      if (rest.empty()) return fail("shot needs a file name");
      c.kind = ScriptCommand::Shot;
      // The file name is everything after "shot", inner blanks included.
      c.text = std::string(rest);
    } else if (cmd == "quit") {
      if (!rest.empty()) return fail("quit takes nothing");
      c.kind = ScriptCommand::Quit;
    } else {
      return fail("unknown command '" + std::string(cmd) + "'");
    }
    // The command is stored only after every check on its line has passed.
    out.commands.push_back(std::move(c));
  }
  return true;
}

std::string scriptKeyName(int scancode) {
  const char* n = SDL_GetScancodeName(static_cast<SDL_Scancode>(scancode));
  // Guards against a null name, so the caller always gets a string.
  return n ? n : "";
}

}  // namespace core
