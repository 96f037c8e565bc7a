// The player's settings of a game (volumes, screen, scaling, pacing, focus, key and button
// bindings), the key table beside each program that names the game's keys, and the key remap
// that turns pressed keys into the game keys bound to them. Files and text only, no window:
// the host and the menu use them, tests feed them directly.
//
// settings.ini ($XDG_CONFIG_HOME/tarvost/<Game>/, ~/.config when unset):
//   [settings]  sound = 0..100, music = 0..100, fullscreen = 0|1 (absent: the game's choice),
//               scaling = auto|whole|sharp|smooth, pacing = game|display, pause-on-focus-loss = 0|1
//   [keys]      GAMEKEY = KEY, KEY ...        game key by SDL key name, the keys that press it
//   [pad]       GAMEKEY = CONTROL, CONTROL    controller controls by SDL's names (a, dpup, leftx-)
// A game key absent from [keys] is pressed by itself, unless another line names that key (it
// has moved there); absent from [pad], as controller.txt says.
//
// Key table (keys.txt beside the program; '#' starts a comment line):
//   game NAME                      the folder name under tarvost/ ("Kimbrel")
//   KEY[, KEY...]: WHAT IT DOES    game keys by SDL key name, one row of the Keys page
//   note TEXT                      a line shown under the Keys page's rows
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/pad.h"

namespace core {

enum class Scaling { Auto, Whole, Sharp, Smooth };  // Auto: smooth when the picture is shrunk
enum class Pacing { Game, Display };

struct KeyBinding {
  int gameKey = 0;                // SDL scancode the game reads
  std::vector<int> keys;          // scancodes that press it
  bool operator==(const KeyBinding&) const = default;
};

struct PadKeyBinding {
  int gameKey = 0;
  std::vector<std::string> controls;  // SDL control names ("a", "dpup", "leftx-")
  bool operator==(const PadKeyBinding&) const = default;
};

struct Settings {
  int soundVolume = 100;  // percent, on top of the game's own volumes
  int musicVolume = 100;
  int fullscreen = -1;    // -1: as the game starts; 0 window; 1 full screen
  Scaling scaling = Scaling::Auto;
  Pacing pacing = Pacing::Display;  // as the renderer presents: with the display where it can
  bool pauseOnFocusLoss = true;
  std::vector<KeyBinding> keys;     // only game keys bound otherwise than to themselves
  std::vector<PadKeyBinding> pad;   // only game keys bound otherwise than controller.txt says

  const KeyBinding* keyBinding(int gameKey) const;
  const PadKeyBinding* padBinding(int gameKey) const;
  bool operator==(const Settings&) const = default;
};

// Parses settings.ini. False with *error "line N: what" when the text is damaged; out then
// holds the defaults.
bool parseSettings(std::string_view text, Settings& out, std::string* error);
std::string formatSettings(const Settings& s);

// Where a game's settings live: $XDG_CONFIG_HOME/tarvost/<game>/settings.ini, ~/.config when
// unset. Empty when neither is set.
std::filesystem::path settingsPath(std::string_view game);

// Reads settings.ini: a missing file gives the defaults silently; a damaged one gives the
// defaults, *message says so, and the file is kept beside itself as a copy (keepDamagedCopy).
Settings loadSettings(const std::filesystem::path& path, std::string* message);
// Writes crash-safely (writeFileAtomic), making the folder. False with *error on failure.
bool saveSettings(const std::filesystem::path& path, const Settings& s, std::string* error);

struct KeyTableRow {
  std::vector<int> keys;  // game keys, scancodes
  std::string what;
};

struct KeyTable {
  std::string game;                 // empty when the table names none
  std::vector<KeyTableRow> rows;
  std::vector<std::string> notes;
  std::vector<int> gameKeys() const;  // every key of every row, in order, once
};

bool parseKeyTable(std::string_view text, KeyTable& out, std::string* error);
bool loadKeyTable(const std::filesystem::path& path, KeyTable& out, std::string* error);

// SDL's name of a key as the settings and the menu show it ("Up", "Page Down", "K").
std::string keyName(int scancode);

// A controller table's control as settings name it ("a", "leftx-", "lefttrigger").
std::string padControlName(const PadBinding& b);
// The table with [pad]'s bindings in place of its own key bindings for those game keys.
PadMap withPadBindings(PadMap map, const std::vector<PadKeyBinding>& pad);
// The controls a table binds to a game key, in the table's order.
std::vector<std::string> padControlsFor(const PadMap& map, int gameKey);

// Pressed keys to game keys. A game key with a binding is pressed by its bound keys only; a key
// named in a binding presses only the game keys whose bindings name it; every other key
// presses itself. A game key held by two pressed keys stays held until both are let go.
class KeyRemap {
 public:
  KeyRemap();
  void setBindings(const std::vector<KeyBinding>& keys);
  // The game keys that went down (or up) with this key; empty when none changed.
  std::vector<int> press(int scancode);
  std::vector<int> release(int scancode);
  bool pressed(int scancode) const;  // the key itself is down
  // The game keys a key presses now (itself when unbound).
  const std::vector<int>& targets(int scancode) const;
  // The keys that press a game key (for the Keys page).
  std::vector<int> keysFor(int gameKey) const;

 private:
  std::vector<std::vector<int>> to_;  // by scancode
  std::vector<int> count_;            // by game key: pressed keys holding it
  std::vector<char> down_;            // by scancode
};

}  // namespace core
