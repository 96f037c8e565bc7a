// TAsphyreDevice: the drawing device on the platform host (one window, game-sized canvas).
// Initialize opens the window at Width x Height; a size set while initialised takes effect at
// the next frame (one resize of the host however many sizes were set).
// Render clears the canvas and calls OnRender; Flip shows the frame.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "asphyre/AsphyreTypes.h"

namespace core {
class Host;
}

namespace asphyre {

enum TBitDepth { bdLow, bdHigh };

class TAsphyreDevice {
 public:
  TAsphyreDevice();
  ~TAsphyreDevice();
  TAsphyreDevice(const TAsphyreDevice&) = delete;
  TAsphyreDevice& operator=(const TAsphyreDevice&) = delete;

  // Settings (as on the form). Windowed false means desktop full screen, letterboxed.
  TBitDepth BitDepth = bdHigh;
  int Refresh = 0;
  bool Windowed = false;
  bool VSync = false;
  bool HardwareTL = true;
  bool DepthBuffer = false;
  intptr_t WindowHandle = 0;
  std::string Caption = "Asphyre";
  std::function<void()> OnRender;

  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetWidth(int w);
  void SetHeight(int h);

  // Opens the window; false (with LastError) when no window or renderer can be made.
  bool Initialize();
  void Finalize();
  bool Initialized() const { return host_ != nullptr; }
  const std::string& LastError() const { return lastError_; }

  // Clears to color (alpha ignored) when clear is set, then calls OnRender.
  bool Render(TColor color, bool clear);
  void Flip();

  // The frame step of the loop (used by the timer): applies a pending size, waits for the
  // frame's time and gathers input. False once the window or a script asked to quit.
  bool NextFrame();

  core::Host* Host() const { return host_.get(); }
  bool Focused() const { return focused_; }  // the window has the keyboard
  // How often the key (DirectInput code) has gone down since the window opened: a keyboard
  // that sees the count change between two looks takes the key as down, however short the
  // press was.
  uint32_t Presses(int dik) const { return dik > 0 && dik < 256 ? presses_[static_cast<size_t>(dik)] : 0; }
  RenderTarget Target() const;

 private:
  bool open();

  int width_ = 800, height_ = 600;
  bool resizePending_ = false;
  bool focused_ = true;
  std::array<uint32_t, 256> presses_{};
  std::unique_ptr<core::Host> host_;
  uint64_t generation_ = 0;
  bool software_ = false;    // SDL's software renderer draws
  Uint32 plainFormat_ = 0;   // the canvas's format when it has no alpha, else 0
  std::string lastError_;
};

}  // namespace asphyre
