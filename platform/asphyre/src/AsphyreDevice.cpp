// Device on core::Host.
#include "asphyre/AsphyreDevice.h"

#include "core/clip.h"
#include "core/host.h"
#include "core/keys.h"

namespace asphyre {

TAsphyreDevice::TAsphyreDevice() = default;
TAsphyreDevice::~TAsphyreDevice() { Finalize(); }

// Nonpositive or unchanged widths are ignored. While the window is open, the resize waits until
// NextFrame.
void TAsphyreDevice::SetWidth(int w) {
  if (w <= 0 || w == width_) return;
  width_ = w;
  if (host_) resizePending_ = true;
}

void TAsphyreDevice::SetHeight(int h) {
  if (h <= 0 || h == height_) return;
  height_ = h;
  if (host_) resizePending_ = true;
}

bool TAsphyreDevice::open() {
  core::HostConfig cfg;
  cfg.title = Caption;
  cfg.width = width_;
  cfg.height = height_;
  // Fullscreen also hides the cursor, because showCursor follows Windowed.
  cfg.fullscreen = !Windowed;
  cfg.fps = 60;
  cfg.showCursor = Windowed;
  auto host = std::make_unique<core::Host>();
  std::string err;
  if (!host->open(cfg, &err)) {
    lastError_ = err.empty() ? "cannot open the window" : err;
    return false;
  }
  host_ = std::move(host);
  // Canvases compare this generation with their own to drop textures made for an earlier renderer.
  generation_ = registerRenderer();
  software_ = host_->software();
  const Uint32 format = host_->canvasFormat();
  // Nonzero only on the software renderer with a 4-byte canvas format without alpha, and then it
  // holds that format.
  plainFormat_ = software_ && !SDL_ISPIXELFORMAT_ALPHA(format) && SDL_BYTESPERPIXEL(format) == 4 ? format : 0;
  focused_ = true;
  return true;
}

bool TAsphyreDevice::Initialize() {
  // Calling this again while open does nothing and succeeds.
  if (host_) return true;
  resizePending_ = false;
  return open();
}

void TAsphyreDevice::Finalize() {
  if (!host_) return;
  retireRenderer(generation_);
  host_->close();
  host_.reset();
  resizePending_ = false;
}

bool TAsphyreDevice::NextFrame() {
  if (!host_) return false;
  if (resizePending_) {
    resizePending_ = false;
    // The pending size is applied before the frame, so this frame already uses it.
    if (!host_->resize(width_, height_)) {
      // Keep the size the canvas really has, so drawing and the game agree.
      width_ = host_->width();
      height_ = host_->height();
    }
  }
  bool running = host_->frame();
  for (const core::Event& e : host_->events()) {
    if (e.type == core::EventType::FocusLost) focused_ = false;
    if (e.type == core::EventType::FocusGained) focused_ = true;
    // Only first presses are counted, not auto-repeats, and only codes 1 to 255 are counted.
    if (e.type == core::EventType::KeyDown && !e.repeat)
      if (int dik = core::dikFromScancode(e.scancode); dik > 0 && dik < 256) ++presses_[static_cast<size_t>(dik)];
  }
  return running;
}

bool TAsphyreDevice::Render(TColor color, bool clear) {
  if (!host_) return false;
  SDL_Renderer* r = host_->renderer();
  if (clear) {
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    // The colour is read as 0xRRGGBB, and its alpha is ignored.
    SDL_SetRenderDrawColor(r, (color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF, 255);
    core::renderClear(r);
  }
  // OnRender runs whether or not the canvas was cleared.
  if (OnRender) OnRender();
  return true;
}

void TAsphyreDevice::Flip() {
  if (host_) host_->present();
}

RenderTarget TAsphyreDevice::Target() const {
  if (!host_) return RenderTarget{};
  return RenderTarget{host_->renderer(), generation_, software_, plainFormat_};
}

}  // namespace asphyre
