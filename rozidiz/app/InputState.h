// InputState: the per-frame input snapshot every screen reads. Refresh (once a frame, from the
// application's Frame) takes at most one event from the engine and the held state of key codes
// 0-255; Pressed looks only at that one event. Key codes are Windows virtual-key codes
// (1 left mouse button, 27 Escape, 37-40 arrows, 116 F5).
#pragma once

#include "hge/hge.h"

namespace rozidiz {

class InputState {
 public:
  InputState();
  ~InputState();
  InputState(const InputState&) = delete;
  InputState& operator=(const InputState&) = delete;

  void Refresh();
  // This frame's event is a key press (type 1) or mouse button press (type 3) of key.
  bool Pressed(int key) const;
  bool Held(int key) const;  // false outside 0-255
  // The event position strictly inside (x, y, w, h): borders do not count.
  bool InRect(float x, float y, float w, float h) const;

  int Type() const { return type_; }  // -1 when no event was taken this frame
  int Key() const { return key_; }
  int Flags() const { return flags_; }
  int Char() const { return chr_; }
  int Wheel() const { return wheel_; }
  float X() const { return x_; }  // position of the last event taken (0, 0 at start)
  float Y() const { return y_; }

 private:
  HGE* hge_;
  int type_ = -1;
  int key_ = 0, flags_ = 0, chr_ = 0, wheel_ = 0;
  float x_ = 0, y_ = 0;
  bool held_[256] = {};
};

}  // namespace rozidiz
