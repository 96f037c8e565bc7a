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
  core::Host* host = Device->Host();
  if (Foreground && !Device->Focused()) return true;  // the window is in the background
  for (int dik = 1; dik < 256; ++dik) keys_[dik] = host->dikHeld(dik);
  return true;
}

}  // namespace asphyre
