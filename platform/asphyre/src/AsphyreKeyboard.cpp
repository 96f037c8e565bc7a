// Keyboard on the host's held-key state.
#include "asphyre/AsphyreKeyboard.h"

#include "asphyre/AsphyreDevice.h"
#include "core/host.h"

namespace asphyre {

bool TAsphyreKeyboard::Initialize() {
  initialized_ = Device != nullptr && Device->Initialized();
  keys_.fill(false);
  return initialized_;
}

void TAsphyreKeyboard::Finalize() {
  initialized_ = false;
  keys_.fill(false);
}

bool TAsphyreKeyboard::Update() {
  keys_.fill(false);
  if (!initialized_ || !Device || !Device->Host()) return false;
  for (int dik = 1; dik < 256; ++dik) keys_[dik] = Device->Host()->dikHeld(dik);
  return true;
}

}  // namespace asphyre
