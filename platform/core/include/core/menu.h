// The player's menu over every SDL game: its pages (Resume, Keys, Settings, Controls, Quit with
// a question first), what keyboard, mouse and controller do in them, and how they are drawn on
// a MenuCanvas at the window's own resolution. No window and no SDL state here: input comes in
// as data, and the host (menu_run.cpp) pauses the game, feeds the menu and applies its settings.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/pad.h"
#include "core/settings.h"

namespace core {

// What the menu draws on. Colours are 0xAARRGGBB; sizes in the canvas's pixels.
class MenuCanvas {
 public:
  virtual ~MenuCanvas() = default;
  virtual int width() const = 0;
  virtual int height() const = 0;
  virtual void fill(int x, int y, int w, int h, uint32_t argb) = 0;  // blended by its alpha
  virtual int textWidth(const std::string& utf8, int px) = 0;
  virtual void text(int x, int y, const std::string& utf8, int px, uint32_t argb) = 0;
  // Text on a known opaque background colour (a canvas may set it without blending).
  virtual void textOn(int x, int y, const std::string& utf8, int px, uint32_t argb, uint32_t /*background*/) {
    text(x, y, utf8, px, argb);
  }
};

class Menu {
 public:
  enum class Page { Main, Keys, Settings, Controls, Quit };
  enum class Action { None, Close, Quit };
  // What the host must apply after input (bits of takeChanges()).
  enum Change : unsigned { kVolume = 1, kScreen = 2, kScaling = 4, kPacing = 8, kBindings = 16, kFocus = 32 };

  struct Row {
    std::string label;
    std::string value;     // shown right-aligned; empty for a plain entry
    bool adjustable = false;  // Left / Right change it
  };

  // The game's key table, the controller table's defaults and the settings to start from.
  void setup(KeyTable keys, PadMap padDefaults, Settings settings);
  const Settings& settings() const { return settings_; }
  const KeyTable& keyTable() const { return keys_; }

  void open();
  bool isOpen() const { return open_; }
  Page page() const { return page_; }
  int selected() const { return selected_; }
  bool capturing() const { return capture_ != kNoCapture; }

  // Input. key: a key press by scancode; padButton: a controller button
  // by SDL_GameControllerButton; pointer and click in the canvas's pixels of the last draw();
  // wheel: notches, positive away from the user.
  void key(int scancode, bool repeat = false);  // repeat: auto-repeat, only moves and changes
  void padButton(int button);
  void pointer(float x, float y);
  void click(float x, float y);
  void wheel(int notches);

  Action takeAction();
  unsigned takeChanges();

  std::string title() const;
  std::vector<Row> rows() const;
  std::vector<std::string> footer() const;  // what the keys do here, and notes
  // The keys and controller controls that press a game key now.
  std::vector<int> keysFor(int gameKey) const;
  std::vector<std::string> controlsFor(int gameKey) const;

  // Draws the menu over what the canvas holds, shaded first unless shaded is false (the host
  // shades the paused game's picture once, as it opens: see shade()).
  void draw(MenuCanvas& c, bool shaded = true);
  static void shade(MenuCanvas& c);
  // The start hint over the game ("F1: keys and settings"), faded by alpha 0..1.
  static void drawHint(MenuCanvas& c, float alpha);
  static int textSize(int canvasHeight);  // text height in pixels for a canvas

 private:
  static constexpr int kNoCapture = -1;
  void go(Page p);
  void back();
  void activate();
  void adjust(int dir);
  void setBinding(int gameKey, const std::vector<int>& keys);
  void setPadBinding(int gameKey, const std::vector<std::string>& controls);
  void captureKey(int scancode);
  void capturePad(int button);
  int rowCount() const { return static_cast<int>(rows().size()); }

  KeyTable keys_;
  std::vector<int> gameKeys_;
  PadMap padDefaults_;
  Settings settings_;
  bool open_ = false;
  Page page_ = Page::Main;
  int selected_ = 0;
  int capture_ = kNoCapture;  // Controls row waiting for a key or button
  bool captureAdds_ = false;  // the pressed key joins the row's keys instead of replacing them
  Action action_ = Action::None;
  unsigned changes_ = 0;
  // Where the last draw() put the rows, for the pointer.
  int rowX_ = 0, rowW_ = 0, rowTop_ = 0, rowH_ = 1, firstRow_ = 0, shownRows_ = 0;
};

// The on-screen keyboard a controller types with, where a game takes typed text: a band at
// the bottom of the picture, over the running game. D-pad: choose; A: type the key; B: delete
// the last character; X: a space; Start: Enter; Y: put the keyboard away.
class OnScreenKeyboard {
 public:
  enum class Out { None, Text, Backspace, Enter, Close };
  void open();
  void close() { open_ = false; }
  bool isOpen() const { return open_; }
  // A controller button press; Text puts the typed characters into *text.
  Out padButton(int button, std::string* text);
  void draw(MenuCanvas& c) const;
  std::string chosen() const;  // the key under the cursor ("A", "Space", "Enter")

 private:
  bool open_ = false;
  int row_ = 1, col_ = 0;
};

}  // namespace core
