// ScreenTransition: the old picture on a grid mesh, animated per mode.
#include "app/ScreenTransition.h"

#include <algorithm>
#include <cmath>

namespace rozidiz {
namespace {

// Opaque white with alpha = clamp(a, 0, 1) x 255, cut to an integer.
uint32_t Fade(float a) {
  a = std::clamp(a, 0.0f, 1.0f);
  // Truncated, e.g. 0.5 gives alpha 127 (0x7FFFFFFF).
  uint32_t alpha = static_cast<uint32_t>(a * 255.0f);
  return (alpha << 24) | 0x00FFFFFFu;
}

}  // namespace

ScreenTransition::ScreenTransition(float cellSize, TransitionListener* listener)
    : hge_(hgeCreate(HGE_VERSION)), cell_(cellSize), listener_(listener) {
  width_ = static_cast<float>(hge_->System_GetState(HGE_SCREENWIDTH));
  height_ = static_cast<float>(hge_->System_GetState(HGE_SCREENHEIGHT));
  // One node more than cells per side so the mesh covers the screen, e.g. 800 / 32 + 1 gives 26
  // columns.
  columns_ = static_cast<int>(width_ / cell_ + 1);
  rows_ = static_cast<int>(height_ / cell_ + 1);
  mesh_ = std::make_unique<hgeDistortionMesh>(columns_, rows_);
  target_ = hge_->Target_Create(static_cast<int>(width_), static_cast<int>(height_), false);
  // Filled white so the target holds a defined picture before the first capture.
  if (target_ && hge_->Gfx_BeginScene(target_)) {
    hge_->Gfx_Clear(0xFFFFFFFF);
    hge_->Gfx_EndScene();
  }
}

ScreenTransition::~ScreenTransition() {
  mesh_.reset();
  if (target_) hge_->Target_Free(target_);
  hge_->Release();
}

void ScreenTransition::Start(int mode, float duration, float speed) {
  mode_ = mode;
  duration_ = duration;
  speed_ = speed;
  // remaining_ counts down from duration; Update scales each delta by speed.
  remaining_ = duration;
  if (target_ && hge_->Gfx_BeginScene(target_)) {
    // Captures the scene still current, so callers must call Start before switching scenes.
    hge_->Scene_RenderCurrent();
    hge_->Gfx_EndScene();
  }
  mesh_->Clear(0xFFFFFFFF, 0.5f);
  mesh_->SetBlendMode(BLEND_COLORMUL | BLEND_ALPHABLEND | BLEND_NOZWRITE);
  mesh_->SetTexture(hge_->Target_GetTexture(target_));
  mesh_->SetTextureRect(0, 0, width_, height_);
  // Every node is put back on its grid point, undoing any mode 3 swirl left from an earlier run.
  for (int r = 0; r < rows_; ++r)
    for (int c = 0; c < columns_; ++c)
      mesh_->SetDisplacement(c, r, static_cast<float>(c) * cell_, static_cast<float>(r) * cell_, HGEDISP_TOPLEFT);
  if (listener_) listener_->OnTransition(1, 0, 0);
}

bool ScreenTransition::Update(float delta) {
  // Once idle, the mesh is left untouched and the listener is not called again.
  if (remaining_ <= 0) return true;
  remaining_ -= delta * speed_;
  // The end notice fires once, on the frame remaining_ crosses zero, since later calls stop at the
  // check above.
  if (remaining_ <= 0 && listener_) listener_->OnTransition(1, 1, 0);
  // t falls from 1 to 0 or below as time runs out.
  float t = duration_ > 0 ? remaining_ / duration_ : 0.0f;
  switch (mode_) {
    case 0:
      for (int c = 0; c < columns_; ++c) {
        // Column c is t minus up to 0.3, so the right edge fades first; with 26 columns at t =
        // 0.5, column 0 has alpha 127 and column 25 has 51.
        uint32_t col = Fade(t - static_cast<float>(c) / static_cast<float>(columns_ - 1) * 0.3f);
        for (int r = 0; r < rows_; ++r) mesh_->SetColor(c, r, col);
      }
      break;
    case 1: {
      // Rows above cut stay opaque; with 20 rows at half time cut is int(9.5) = 9, so rows 0-8
      // show and the bottom clears first.
      int cut = duration_ > 0 ? static_cast<int>(static_cast<float>(rows_ - 1) / duration_ * remaining_) : 0;
      for (int r = 0; r < rows_; ++r)
        for (int c = 0; c < columns_; ++c) mesh_->SetColor(c, r, r < cut ? 0xFFFFFFFFu : 0x00FFFFFFu);
      break;
    }
    case 2: {
      // The mirror of mode 1: cut grows from 0 as time runs, so the top rows clear first; a zero
      // duration clears every row.
      int cut = duration_ > 0 ? static_cast<int>(static_cast<float>(rows_ - 1) -
                                                 static_cast<float>(rows_ - 1) / duration_ * remaining_)
                              : rows_ - 1;
      for (int r = 0; r < rows_; ++r)
        for (int c = 0; c < columns_; ++c) mesh_->SetColor(c, r, r > cut ? 0xFFFFFFFFu : 0x00FFFFFFu);
      break;
    }
    case 3: {
      float elapsed = duration_ - remaining_;
      // Border nodes stay put, so the picture's edges do not move while the inner nodes circle.
      for (int r = 1; r < rows_ - 1; ++r)
        for (int c = 1; c < columns_ - 1; ++c) {
          float a = static_cast<float>(c + r) * 5.5f + elapsed * 10.0f;
          // Each inner node circles 5 pixels around its grid point, with a phase set by c + r and
          // time.
          mesh_->SetDisplacement(c, r, 5.0f * std::cos(a), 5.0f * std::sin(a), HGEDISP_NODE);
        }
      // Stays fully opaque until t drops below 2/3, then fades to clear.
      uint32_t col = Fade(t * 1.5f);
      for (int r = 0; r < rows_; ++r)
        for (int c = 0; c < columns_; ++c) mesh_->SetColor(c, r, col);
      break;
    }
    default:
      break;
  }
  return false;
}

void ScreenTransition::Render() {
  if (remaining_ > 0) mesh_->Render(0, 0);
}

}  // namespace rozidiz
