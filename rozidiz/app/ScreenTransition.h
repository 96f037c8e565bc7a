// ScreenTransition: covers a scene switch with the old picture as it fades or swirls away.
// Start captures the current scene into a screen-sized render target; Update animates the
// colours (and, in mode 3, the positions) of a grid mesh over that picture; Render draws it.
// Modes: 0 fade sweeping from the right, 1 wipe from the bottom, 2 wipe from the top, 3 swirl.
#pragma once

#include <memory>

#include "hge/hge.h"
#include "hge/hgedistort.h"

namespace rozidiz {

class TransitionListener {
 public:
  virtual ~TransitionListener() = default;
  // (1, 0, 0) at Start, (1, 1, 0) when the time has run out.
  virtual void OnTransition(int a, int b, int c) = 0;
};

class ScreenTransition {
 public:
  ScreenTransition(float cellSize, TransitionListener* listener);
  ~ScreenTransition();
  ScreenTransition(const ScreenTransition&) = delete;
  ScreenTransition& operator=(const ScreenTransition&) = delete;

  void Start(int mode, float duration, float speed);
  bool Update(float delta);  // true when idle
  void Render();

  bool Running() const { return remaining_ > 0; }
  int Columns() const { return columns_; }
  int Rows() const { return rows_; }
  float Remaining() const { return remaining_; }
  const hgeDistortionMesh& Mesh() const { return *mesh_; }

 private:
  HGE* hge_;
  HTARGET target_ = 0;
  float cell_;
  int columns_, rows_;
  std::unique_ptr<hgeDistortionMesh> mesh_;
  int mode_ = 0;
  float duration_ = 0, remaining_ = 0, speed_ = 1.0f;
  float width_, height_;
  TransitionListener* listener_;
};

}  // namespace rozidiz
