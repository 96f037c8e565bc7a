// InputState: one event and the held keys per frame.
#include "app/InputState.h"

namespace rozidiz {

InputState::InputState() : hge_(hgeCreate(HGE_VERSION)) {}

InputState::~InputState() {
  if (hge_) hge_->Release();
}

void InputState::Refresh() {
  hgeInputEvent e;
  if (hge_ && hge_->Input_GetEvent(&e)) {
    type_ = e.type;
    key_ = e.key;
    flags_ = e.flags;
    chr_ = e.chr;
    wheel_ = e.wheel;
    x_ = e.x;
    y_ = e.y;
  } else {
    type_ = -1;  // the position stays where the last event left it
  }
  for (int k = 0; k < 256; ++k) held_[k] = hge_ && hge_->Input_GetKeyState(k);
}

bool InputState::Pressed(int key) const {
  return (type_ == INPUT_KEYDOWN || type_ == INPUT_MBUTTONDOWN) && key_ == key;
}

bool InputState::Held(int key) const { return key >= 0 && key <= 255 && held_[key]; }

bool InputState::InRect(float x, float y, float w, float h) const {
  return x_ > x && y_ > y && x_ < x + w && y_ < y + h;
}

}  // namespace rozidiz
