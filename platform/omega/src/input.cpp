// Keyboard and mouse. Held state comes from the host; presses, clicks and wheel notches are
// reported once: a press can be read by any procedure the engine calls, and once a procedure
// has read it, it is gone for every later call (reads within that same call still see it, so a
// procedure may test it twice). A press nobody reads is dropped at the end of the first frame
// that ends 50 ms or more after it, so it cannot act on a screen entered long after. A key or
// button held down reads down; one tapped (down and up before a timer looked) reads down until
// a frame in which a timer ran has ended.
#include <algorithm>
#include <cmath>

#include "core/files.h"
#include "core/keys.h"
#include "engine.h"
#include "exports.h"

namespace omega {

namespace {

constexpr double kPressLifetimeMs = 50;
constexpr size_t kEscape = 27;  // VK_ESCAPE

void arrive(Pending& p, double now) {
  p.pending = true;
  p.time = now;
  p.readIn = 0;
  p.asked = false;
  p.heldAsks = engine().heldAsks;
}

bool take(Pending& p) {
  Engine& e = engine();
  if (!p.pending) return false;
  if (p.readIn == 0) p.readIn = e.callback;
  return p.readIn == e.callback;
}

void expire(Pending& p, double now) {
  if (!p.pending) return;
  if (p.readIn != 0 || now - p.time >= kPressLifetimeMs - 1e-6) p = Pending{};
}

int vkOf(int scancode) { return core::vkFromScancode(scancode); }

// Windows VK_LBUTTON, VK_RBUTTON, VK_MBUTTON.
int vkOfButton(int button) { return button == 1 ? 1 : button == 3 ? 2 : button == 2 ? 4 : 0; }

// Engine buttons: 1 left, 2 right, 3 middle; host buttons: 1 left, 2 middle, 3 right.
int hostButton(int32_t button) { return button == 1 ? 1 : button == 2 ? 3 : button == 3 ? 2 : 0; }
int engineButton(int hostButtonNo) {
  return hostButtonNo == 1 ? 1 : hostButtonNo == 3 ? 2 : hostButtonNo == 2 ? 3 : 0;
}

void removeLastCharacter(std::string& s) {
  if (!s.empty()) s.pop_back();  // Windows-1251: one byte a character
}

}  // namespace

void setCallback(uint64_t id) { engine().callback = id; }

void inputFrameStart() {
  Engine& e = engine();
  if (!e.host) return;
  e.timerRan = false;
  double now = e.host->nowMs();
  for (const core::Event& ev : e.host->events()) {
    switch (ev.type) {
      case core::EventType::KeyDown: {
        int vk = vkOf(ev.scancode);
        if (vk > 0 && vk < 256) {
          e.lastDown = vk;
          if (!ev.repeat) {
            arrive(e.keyPress[static_cast<size_t>(vk)], now);
            arrive(e.keyTap[static_cast<size_t>(vk)], now);
            e.lastPress = vk;
          }
        }
        if (e.readingText && ev.scancode == SDL_SCANCODE_BACKSPACE) removeLastCharacter(e.text);
        break;
      }
      case core::EventType::Text:
        if (e.readingText) {
          for (char c : core::utf8ToCp1251(ev.text)) {
            if (static_cast<int>(e.text.size()) >= e.maxText) break;
            if (static_cast<unsigned char>(c) >= 32) e.text.push_back(c);
          }
        }
        break;
      case core::EventType::MouseDown: {
        int b = engineButton(ev.button);
        if (b > 0) {
          arrive(e.mousePress[static_cast<size_t>(b)], now);
          arrive(e.mouseTap[static_cast<size_t>(b)], now);
        }
        int vk = vkOfButton(b);
        if (vk) {
          arrive(e.keyPress[static_cast<size_t>(vk)], now);
          arrive(e.keyTap[static_cast<size_t>(vk)], now);
        }
        break;
      }
      case core::EventType::MouseUp: {
        int b = engineButton(ev.button);
        if (b > 0) arrive(e.mouseClick[static_cast<size_t>(b)], now);
        break;
      }
      case core::EventType::Wheel:
        if (ev.wheel > 0) arrive(e.wheelUp, now);
        if (ev.wheel < 0) arrive(e.wheelDown, now);
        break;
      default:
        break;
    }
  }
}

void inputFrameEnd() {
  Engine& e = engine();
  double now = nowMs();
  // An Escape that nothing in the game read, on a screen where the game reads the keys held
  // (playing, not a logo or a screen that waits), means nothing there: it opens the player's
  // menu (Kimbrel's game has no other way out).
  Pending& esc = e.keyPress[kEscape];
  if (e.host && esc.pending && esc.readIn == 0 && !esc.asked && e.heldAsks > esc.heldAsks &&
      now - esc.time >= kPressLifetimeMs - 1e-6)
    e.host->openMenu();
  if (e.hostText && !e.readingText) {
    if (e.host) e.host->stopTextInput();
    e.hostText = false;
  }
  for (auto& p : e.keyPress) expire(p, now);
  for (auto& p : e.mousePress) expire(p, now);
  for (auto& p : e.mouseClick) expire(p, now);
  expire(e.wheelUp, now);
  expire(e.wheelDown, now);
  auto endTap = [&](Pending& p) {
    if (p.pending && (e.timerRan || now - p.time >= kPressLifetimeMs - 1e-6)) p = Pending{};
  };
  for (auto& p : e.keyTap) endTap(p);
  for (auto& p : e.mouseTap) endTap(p);
}

}  // namespace omega

using namespace omega;

extern "C" {

bool Key_Down(int32_t key) {
  Engine& e = engine();
  ++e.heldAsks;
  if (key > 0 && key < 256 && e.keyPress[static_cast<size_t>(key)].pending) e.keyPress[static_cast<size_t>(key)].asked = true;
  return e.host && key > 0 && key < 256 && (e.host->vkHeld(key) || e.keyTap[static_cast<size_t>(key)].pending);
}

bool Key_Press(int32_t key) {
  if (key <= 0 || key >= 256) return false;
  return take(engine().keyPress[static_cast<size_t>(key)]);
}

int32_t Key_LastDown() { return engine().lastDown; }
int32_t Key_LastPress() { return engine().lastPress; }

void Key_BeginReadText(const char* initialText) {
  Engine& e = engine();
  e.text = initialText ? initialText : "";
  if (static_cast<int>(e.text.size()) > e.maxText) e.text.resize(static_cast<size_t>(e.maxText));
  e.readingText = true;
  if (e.host && !e.hostText) e.host->startTextInput();
  e.hostText = e.host != nullptr;
}

// Returns the text typed since Key_BeginReadText and stops reading; asked again before the next
// Key_BeginReadText, it returns the same text.
const char* Key_EndReadText() {
  Engine& e = engine();
  e.readingText = false;  // the host's text input goes off at the frame's end (inputFrameEnd)
  return keepString(e.text);
}

void Key_MaxReadText(int32_t maxChars) {
  engine().maxText = std::clamp<int32_t>(maxChars, 0, 65535);
}

int32_t Mouse_X() {
  Engine& e = engine();
  return e.host ? static_cast<int32_t>(std::floor(e.host->mouseX())) : 0;
}

int32_t Mouse_Y() {
  Engine& e = engine();
  return e.host ? static_cast<int32_t>(std::floor(e.host->mouseY())) : 0;
}

// Keeps the pointer inside the window while the engine runs.
void Mouse_Lock() {
  Engine& e = engine();
  e.mouseLock = true;
  if (e.host) e.host->setMouseGrab(true);
}

bool Mouse_Down(int32_t button) {
  Engine& e = engine();
  int b = hostButton(button);
  return e.host && b && (e.host->mouseHeld(b) || e.mouseTap[static_cast<size_t>(button)].pending);
}

bool Mouse_Press(int32_t button) {
  if (button < 1 || button > 3) return false;
  return take(engine().mousePress[static_cast<size_t>(button)]);
}

// A click is the release of a pressed button.
bool Mouse_Click(int32_t button) {
  if (button < 1 || button > 3) return false;
  return take(engine().mouseClick[static_cast<size_t>(button)]);
}

bool Mouse_WheelUp() { return take(engine().wheelUp); }
bool Mouse_WheelDown() { return take(engine().wheelDown); }

}  // extern "C"
