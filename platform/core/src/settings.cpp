// The player's settings file, the key table beside each program, and the key remap. Key names
// are SDL's, as in scripts; controller control names as in controller.txt.
#include "core/settings.h"

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "core/files.h"
#include "core/pad.h"
#include "core/script.h"
#include "words.h"

namespace core {

namespace {

// Compares ASCII letters without regard to case. The unsigned char cast is needed because tolower
// on a negative char is undefined.
bool sameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// Comma-separated items, trimmed; an empty list is no item.
std::vector<std::string_view> items(std::string_view s) {
  // Empty pieces inside the list survive: "a,,b" gives "a", "", "b", and "a," gives "a", "".
  // Callers then reject the empty piece as an unknown key or control.
  std::vector<std::string_view> out;
  s = trim(s);
  if (s.empty()) return out;
  for (;;) {
    size_t c = s.find(',');
    out.push_back(trim(s.substr(0, c)));
    if (c == std::string_view::npos) break;
    s.remove_prefix(c + 1);
  }
  return out;
}

bool wholeNumber(std::string_view v, int lo, int hi, int& out) {
  // Accepts up to four digits and nothing else, so no sign, blank or overflow can get through.
  // "007" reads as 7, and the range check is inclusive.
  if (v.empty() || v.size() > 4) return false;
  int n = 0;
  for (char c : v) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + (c - '0');
  }
  if (n < lo || n > hi) return false;
  out = n;
  return true;
}

// A control as controller.txt names it: a button, or a stick half ("leftx-"), or a trigger.
bool knownControl(std::string_view c) {
  // Any axis with a trailing sign counts as one half of that axis. A bare axis name counts only
  // for a trigger, so a stick must always name one of its halves.
  if (padButtonByName(c) >= 0) return true;
  if (c.size() > 1 && (c.back() == '-' || c.back() == '+')) return padAxisByName(c.substr(0, c.size() - 1)) >= 0;
  const int a = padAxisByName(c);
  return a >= 0 && padAxisIsTrigger(a);
}

const char* scalingName(Scaling s) {
  switch (s) {
    case Scaling::Whole: return "whole";
    case Scaling::Sharp: return "sharp";
    case Scaling::Smooth: return "smooth";
    // Auto, and any value outside the three named ones, is written as "auto".
    default: return "auto";
  }
}

}  // namespace

// Uses the same names scripts use, so whatever is written here parses back through
// scancodeFromScriptName.
std::string keyName(int scancode) { return scriptKeyName(scancode); }

// Returns the first binding for gameKey, or nullptr. The pointer is into keys and becomes invalid
// once keys grows.
const KeyBinding* Settings::keyBinding(int gameKey) const {
  for (const auto& b : keys)
    if (b.gameKey == gameKey) return &b;
  return nullptr;
}

const PadKeyBinding* Settings::padBinding(int gameKey) const {
  for (const auto& b : pad)
    if (b.gameKey == gameKey) return &b;
  return nullptr;
}

// out is reset to defaults at once and replaced only at the end, so after any failure it holds
// defaults and never a half-read file. Section and setting names ignore case. Lines starting with
// '#' or ';' are comments.
bool parseSettings(std::string_view text, Settings& out, std::string* error) {
  out = Settings{};
  Settings s;
  enum { None, Main, Keys, Pad } section = None;
  int lineNo = 0;
  auto fail = [&](const std::string& what) {
    if (error) *error = "line " + std::to_string(lineNo) + ": " + what;
    return false;
  };
  if (text.find('\0') != std::string_view::npos) {
    lineNo = 1;
    return fail("not a text file");
  }
  while (!text.empty()) {
    ++lineNo;
    std::string_view line = trim(nextLine(text));
    if (line.empty() || line[0] == '#' || line[0] == ';') continue;
    if (line.front() == '[') {
      if (line.back() != ']') return fail("a section's name must end with ']'");
      // "[]" gives an empty name, which then fails as an unknown section.
      std::string_view name = trim(line.substr(1, line.size() - 2));
      if (sameText(name, "settings")) section = Main;
      else if (sameText(name, "keys")) section = Keys;
      else if (sameText(name, "pad")) section = Pad;
      else return fail("unknown section [" + std::string(name) + "]");
      continue;
    }
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) return fail("expected NAME = VALUE");
    const std::string_view key = trim(line.substr(0, eq));
    const std::string_view value = trim(line.substr(eq + 1));
    // A repeated [settings] entry simply overwrites the earlier value, while a key named twice in
    // [keys] or [pad] is rejected.
    switch (section) {
      case None: return fail("a setting before any section");
      case Main: {
        int n = 0;
        if (sameText(key, "sound") || sameText(key, "music")) {
          if (!wholeNumber(value, 0, 100, n)) return fail(std::string(key) + " must be 0 to 100");
          (sameText(key, "sound") ? s.soundVolume : s.musicVolume) = n;
        } else if (sameText(key, "fullscreen")) {
          if (!wholeNumber(value, 0, 1, n)) return fail("fullscreen must be 0 or 1");
          s.fullscreen = n;
        } else if (sameText(key, "pause-on-focus-loss")) {
          if (!wholeNumber(value, 0, 1, n)) return fail("pause-on-focus-loss must be 0 or 1");
          s.pauseOnFocusLoss = n != 0;
        } else if (sameText(key, "scaling")) {
          if (sameText(value, "auto")) s.scaling = Scaling::Auto;
          else if (sameText(value, "whole")) s.scaling = Scaling::Whole;
          else if (sameText(value, "sharp")) s.scaling = Scaling::Sharp;
          else if (sameText(value, "smooth")) s.scaling = Scaling::Smooth;
          else return fail("scaling must be auto, whole, sharp or smooth");
        } else if (sameText(key, "pacing")) {
          if (sameText(value, "game")) s.pacing = Pacing::Game;
          else if (sameText(value, "display")) s.pacing = Pacing::Display;
          else return fail("pacing must be game or display");
        } else {
          return fail("unknown setting '" + std::string(key) + "'");
        }
        break;
      }
      case Keys: {
        KeyBinding b;
        // The left side is the game key, and the right side lists the keys that press it. An empty
        // right side gives a binding with no keys, which KeyRemap turns into a game key that
        // nothing presses.
        b.gameKey = scancodeFromScriptName(key);
        if (b.gameKey <= 0) return fail("unknown key '" + std::string(key) + "'");
        if (s.keyBinding(b.gameKey)) return fail("key '" + std::string(key) + "' is bound twice");
        for (std::string_view k : items(value)) {
          const int sc = scancodeFromScriptName(k);
          if (sc <= 0) return fail("unknown key '" + std::string(k) + "'");
          // A key named twice on one line is kept only once, in its first place.
          if (std::find(b.keys.begin(), b.keys.end(), sc) == b.keys.end()) b.keys.push_back(sc);
        }
        s.keys.push_back(std::move(b));
        break;
      }
      case Pad: {
        PadKeyBinding b;
        b.gameKey = scancodeFromScriptName(key);
        if (b.gameKey <= 0) return fail("unknown key '" + std::string(key) + "'");
        if (s.padBinding(b.gameKey)) return fail("key '" + std::string(key) + "' is bound twice");
        for (std::string_view c : items(value)) {
          if (!knownControl(c)) return fail("unknown controller control '" + std::string(c) + "'");
          std::string name(c);
          // Controls are stored in lowercase, so "LeftX-" and "leftx-" count as duplicates.
          std::transform(name.begin(), name.end(), name.begin(), [](unsigned char ch) { return std::tolower(ch); });
          if (std::find(b.controls.begin(), b.controls.end(), name) == b.controls.end()) b.controls.push_back(name);
        }
        s.pad.push_back(std::move(b));
        break;
      }
    }
  }
  out = std::move(s);
  return true;
}

// Writes every section even when it is empty. A binding with no keys comes out as "X =", which
// parseSettings reads back as an empty list. fullscreen is written only when it is not negative.
std::string formatSettings(const Settings& s) {
  std::string t = "# The player's settings (the game's menu, F1, writes them).\n[settings]\n";
  t += "sound = " + std::to_string(s.soundVolume) + "\n";
  t += "music = " + std::to_string(s.musicVolume) + "\n";
  if (s.fullscreen >= 0) t += "fullscreen = " + std::to_string(s.fullscreen) + "\n";
  t += std::string("scaling = ") + scalingName(s.scaling) + "\n";
  t += std::string("pacing = ") + (s.pacing == Pacing::Display ? "display" : "game") + "\n";
  t += std::string("pause-on-focus-loss = ") + (s.pauseOnFocusLoss ? "1" : "0") + "\n";
  t += "\n[keys]\n";
  for (const auto& b : s.keys) {
    t += keyName(b.gameKey) + " =";
    for (size_t i = 0; i < b.keys.size(); ++i) t += (i ? ", " : " ") + keyName(b.keys[i]);
    t += "\n";
  }
  t += "\n[pad]\n";
  for (const auto& b : s.pad) {
    t += keyName(b.gameKey) + " =";
    for (size_t i = 0; i < b.controls.size(); ++i) t += (i ? ", " : " ") + b.controls[i];
    t += "\n";
  }
  return t;
}

std::filesystem::path settingsPath(std::string_view game) {
  std::filesystem::path base;
  // XDG_CONFIG_HOME is used only if it is an absolute path. Otherwise the folder is HOME/.config:
  // with HOME=/home/u and game "foo", the result is /home/u/.config/tarvost/foo/settings.ini.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') base = xdg;
  else if (const char* home = std::getenv("HOME"); home && *home) base = std::filesystem::path(home) / ".config";
  // An empty path means there is no place for settings. saveSettings reports that, and
  // loadSettings falls back to defaults.
  if (base.empty() || game.empty()) return {};
  return base / "tarvost" / std::filesystem::path(game) / "settings.ini";
}

Settings loadSettings(const std::filesystem::path& path, std::string* message) {
  Settings s;
  std::error_code ec;
  // A missing file, an empty path, or an error from exists gives defaults and sets no message.
  // message is set only for a file that exists but cannot be read or parsed.
  if (path.empty() || !std::filesystem::exists(path, ec)) return s;
  removeStaleTempFiles(path);
  auto data = readFile(path);
  std::string err;
  if (data && parseSettings(std::string_view(reinterpret_cast<const char*>(data->data()), data->size()), s, &err))
    return s;
  if (!data) err = "cannot be read";
  std::filesystem::path kept;
  std::string keepErr;
  // The message always ends by saying the defaults are in use, and it adds what happened to the
  // damaged file.
  std::string text = "settings " + path.string() + ", " + err + ": the defaults are used";
  // A file that cannot even be read is left alone: the next save would fail on it too.
  if (data) {
    if (keepDamagedCopy(path, &kept, &keepErr)) text += "; the file is kept as " + kept.string();
    else text += "; no copy could be kept (" + keepErr + ")";
  }
  if (message) *message = text;
  return Settings{};
}

bool saveSettings(const std::filesystem::path& path, const Settings& s, std::string* error) {
  if (path.empty()) {
    if (error) *error = "no folder for settings (neither XDG_CONFIG_HOME nor HOME is set)";
    return false;
  }
  std::error_code ec;
  // Missing parent folders are made. The error_code overload reports failure in ec instead of
  // throwing, and a folder that already exists is not an error.
  std::filesystem::create_directories(path.parent_path(), ec);
  if (ec) {
    if (error) *error = "cannot make the folder " + path.parent_path().string() + ": " + ec.message();
    return false;
  }
  const std::string text = formatSettings(s);
  return writeFileAtomic(path, text.data(), text.size(), error);
}

std::string padControlName(const PadBinding& b) {
  switch (b.control) {
    // For each control kind this gives the form knownControl accepts. A trigger's plus half is
    // named without '+', and a stick's halves carry their sign.
    case PadBinding::Button: return padButtonName(b.index);
    case PadBinding::AxisPlus: return padAxisName(b.index) + (padAxisIsTrigger(b.index) ? "" : "+");
    case PadBinding::AxisMinus: return padAxisName(b.index) + "-";
    default: return padAxisName(b.index);
  }
}

// Each settings line first removes every Key binding the table had for its game key, so the line
// replaces those controls; a line with no controls leaves the key unbound. Each control is then
// read as "CONTROL key NAME" by parsePadMap, and one that does not yield exactly one binding is
// dropped without a message.
PadMap withPadBindings(PadMap map, const std::vector<PadKeyBinding>& pad) {
  for (const auto& pb : pad) {
    auto& bs = map.bindings;
    bs.erase(std::remove_if(bs.begin(), bs.end(),
                            [&](const PadBinding& b) { return b.action == PadBinding::Key && b.code == pb.gameKey; }),
             bs.end());
    for (const auto& c : pb.controls) {
      // The table's own reader makes the binding, so both agree on every control's form.
      PadMap one;
      if (parsePadMap(c + " key " + keyName(pb.gameKey) + "\n", one, nullptr) && one.bindings.size() == 1)
        bs.push_back(one.bindings.front());
    }
  }
  return map;
}

// Returns the names of every control bound to gameKey, each name once, in table order.
std::vector<std::string> padControlsFor(const PadMap& map, int gameKey) {
  std::vector<std::string> out;
  for (const auto& b : map.bindings)
    if (b.action == PadBinding::Key && b.code == gameKey) {
      std::string n = padControlName(b);
      if (std::find(out.begin(), out.end(), n) == out.end()) out.push_back(n);
    }
  return out;
}

// Every key named in the rows, in the order first seen, with duplicates dropped.
std::vector<int> KeyTable::gameKeys() const {
  std::vector<int> out;
  for (const auto& r : rows)
    for (int k : r.keys)
      if (std::find(out.begin(), out.end(), k) == out.end()) out.push_back(k);
  return out;
}

// Takes "game NAME" and "note TEXT" lines, and otherwise rows of "KEYS: WHAT". A later game line
// replaces an earlier one. out is reset first and filled only on success.
bool parseKeyTable(std::string_view text, KeyTable& out, std::string* error) {
  out = KeyTable{};
  KeyTable t;
  int lineNo = 0;
  auto fail = [&](const std::string& what) {
    if (error) *error = "line " + std::to_string(lineNo) + ": " + what;
    return false;
  };
  while (!text.empty()) {
    ++lineNo;
    std::string_view line = trim(nextLine(text));
    if (line.empty() || line[0] == '#') continue;
    std::string_view rest = line;
    const std::string_view first = word(rest);
    if (first == "game") {
      if (rest.empty()) return fail("game needs a name");
      t.game = std::string(rest);
      continue;
    }
    if (first == "note") {
      t.notes.emplace_back(rest);
      continue;
    }
    // The first colon splits the row, so WHAT may contain colons but key names cannot.
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) return fail("expected KEYS: WHAT THEY DO");
    KeyTableRow row;
    for (std::string_view k : items(line.substr(0, colon))) {
      const int sc = scancodeFromScriptName(k);
      if (sc <= 0) return fail("unknown key '" + std::string(k) + "'");
      row.keys.push_back(sc);
    }
    // A row such as ": jump" has no key and fails here.
    if (row.keys.empty()) return fail("a row needs a key");
    row.what = std::string(trim(line.substr(colon + 1)));
    if (row.what.empty()) return fail("a row needs what its keys do");
    t.rows.push_back(std::move(row));
  }
  out = std::move(t);
  return true;
}

bool loadKeyTable(const std::filesystem::path& path, KeyTable& out, std::string* error) {
  auto data = readFile(path);
  if (!data) {
    if (error) *error = "cannot be read";
    return false;
  }
  return parseKeyTable(std::string_view(reinterpret_cast<const char*>(data->data()), data->size()), out, error);
}

// Three tables are indexed by scancode. to_ holds the game keys each physical key presses, count_
// holds how many held keys press each game key, and down_ marks the held physical keys. The remap
// starts as the identity.
KeyRemap::KeyRemap() : to_(SDL_NUM_SCANCODES), count_(SDL_NUM_SCANCODES, 0), down_(SDL_NUM_SCANCODES, 0) {
  setBindings({});
}

void KeyRemap::setBindings(const std::vector<KeyBinding>& keys) {
  // To start, every scancode presses itself.
  for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc) to_[static_cast<size_t>(sc)] = {sc};
  // A key with a line of its own presses what that line says; a key named on another key's
  // line has moved there and no longer presses itself.
  for (const auto& b : keys) {
    if (b.gameKey > 0 && b.gameKey < SDL_NUM_SCANCODES) to_[static_cast<size_t>(b.gameKey)].clear();
    for (int k : b.keys)
      if (k > 0 && k < SDL_NUM_SCANCODES) to_[static_cast<size_t>(k)].clear();
  }
  // This pass runs after all the clears, so bindings can swap keys. With "A = B" and "B = A",
  // pressing B gives A and pressing A gives B.
  for (const auto& b : keys) {
    if (b.gameKey <= 0 || b.gameKey >= SDL_NUM_SCANCODES) continue;
    for (int k : b.keys) {
      if (k <= 0 || k >= SDL_NUM_SCANCODES) continue;
      auto& t = to_[static_cast<size_t>(k)];
      if (std::find(t.begin(), t.end(), b.gameKey) == t.end()) t.push_back(b.gameKey);
    }
  }
  // Whatever was held goes with the old bindings: the caller lets the game's keys go.
  std::fill(count_.begin(), count_.end(), 0);
  std::fill(down_.begin(), down_.end(), 0);
}

// A press of a key already held is ignored through down_. The result lists only the game keys
// whose count went from 0 to 1. If Z and X both press A, Z down gives [A], then X down gives [].
std::vector<int> KeyRemap::press(int scancode) {
  std::vector<int> changed;
  if (scancode <= 0 || scancode >= SDL_NUM_SCANCODES || down_[static_cast<size_t>(scancode)]) return changed;
  down_[static_cast<size_t>(scancode)] = 1;
  for (int g : to_[static_cast<size_t>(scancode)])
    if (count_[static_cast<size_t>(g)]++ == 0) changed.push_back(g);
  return changed;
}

// The mirror of press: only the game keys whose count reaches 0 are returned. In the example
// above, releasing Z gives [] and releasing X gives [A].
std::vector<int> KeyRemap::release(int scancode) {
  std::vector<int> changed;
  if (scancode <= 0 || scancode >= SDL_NUM_SCANCODES || !down_[static_cast<size_t>(scancode)]) return changed;
  down_[static_cast<size_t>(scancode)] = 0;
  for (int g : to_[static_cast<size_t>(scancode)])
    if (--count_[static_cast<size_t>(g)] == 0) changed.push_back(g);
  return changed;
}

bool KeyRemap::pressed(int scancode) const {
  return scancode > 0 && scancode < SDL_NUM_SCANCODES && down_[static_cast<size_t>(scancode)];
}

const std::vector<int>& KeyRemap::targets(int scancode) const {
  // The static empty list gives out-of-range scancodes a reference that stays valid.
  static const std::vector<int> none;
  if (scancode <= 0 || scancode >= SDL_NUM_SCANCODES) return none;
  return to_[static_cast<size_t>(scancode)];
}

std::vector<int> KeyRemap::keysFor(int gameKey) const {
  std::vector<int> out;
  for (int sc = 1; sc < SDL_NUM_SCANCODES; ++sc) {
    const auto& t = to_[static_cast<size_t>(sc)];
    if (std::find(t.begin(), t.end(), gameKey) != t.end()) out.push_back(sc);
  }
  // The game key's own name first when it presses itself, as the key table shows it.
  auto self = std::find(out.begin(), out.end(), gameKey);
  // The game key moves to the front and the rest keep ascending order: {4, 7, 9} for game key 9
  // becomes {9, 4, 7}.
  if (self != out.end()) std::rotate(out.begin(), self, self + 1);
  return out;
}

}  // namespace core
