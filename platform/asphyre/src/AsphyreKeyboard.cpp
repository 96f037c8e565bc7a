// Keyboard on the host's held-key state.
#include "asphyre/AsphyreKeyboard.h"

#include "asphyre/AsphyreDevice.h"
#include "core/host.h"

namespace asphyre {

// Records each key's current press count, so presses made before Initialize are not seen as taps
// by the first Update.
bool TAsphyreKeyboard::Initialize() {
  initialized_ = Device != nullptr && Device->Initialized();
  keys_.fill(false);
  for (int dik = 0; dik < 256; ++dik) seen_[dik] = Device ? Device->Presses(dik) : 0;
  return initialized_;
}

void TAsphyreKeyboard::Finalize() {
  initialized_ = false;
  keys_.fill(false);
}

// A key is down if it is held or its press count changed since the last Update, so a quick press
// and release between updates is not lost. The counts are updated even in the background, so those
// presses are not replayed later. Key 0 is never set.
bool TAsphyreKeyboard::Update() {
  keys_.fill(false);
  if (!initialized_ || !Device || !Device->Host()) return false;
  core::Host* host = Device->Host();
  const bool background = Foreground && !Device->Focused();
  for (int dik = 1; dik < 256; ++dik) {
    const uint32_t presses = Device->Presses(dik);
    const bool tapped = presses != seen_[dik];
    seen_[dik] = presses;
    if (!background) keys_[dik] = host->dikHeld(dik) || tapped;
  }
  return true;
}

}  // namespace asphyre
