// TAsphyreKeyboard: the held state of every key by DirectInput key code, read from the host
// once per Update(); a key pressed since the last Update() reads down even when it was let go
// already. With Foreground set, all keys read up while the window lacks focus.
#pragma once

#include <array>
#include <cstdint>

namespace asphyre {

class TAsphyreDevice;

class TAsphyreKeyboard {
 public:
  TAsphyreDevice* Device = nullptr;
  bool Foreground = true;  // keys only while the window has focus (the host's behaviour)

  bool Initialize();
  void Finalize();
  bool Initialized() const { return initialized_; }
  // Reads the keys; false (and all keys up) when not initialised or without a device.
  bool Update();
  bool Key(int dik) const { return dik >= 0 && dik < 256 && keys_[dik]; }
  const std::array<bool, 256>& Keys() const { return keys_; }

 private:
  bool initialized_ = false;
  std::array<bool, 256> keys_{};
  std::array<uint32_t, 256> seen_{};  // the device's press counts at the last Update()
};

}  // namespace asphyre
