// Animation frames: frame n is the nth rectangle of the frame size, left to right across the
// texture and then down, starting at the first frame's rectangle.
#include "hge/hgeanim.h"

// Reads tex_width after the hgeSprite base has been constructed, and keeps it as orig_width so
// that SetFrame can lay frames out over the texture's full width. fx0 and fy0 keep the first
// frame's corner.
hgeAnimation::hgeAnimation(HTEXTURE tex, int nframes, float FPS, float x, float y, float w, float h)
    : hgeSprite(tex, x, y, w, h) {
  orig_width = tex_width;
  fx0 = x;
  fy0 = y;
  // fSpeed is seconds per frame. For example, 20 FPS gives 0.05. An FPS of 0 gives 0, which Update
  // treats as never advancing.
  fSpeed = FPS != 0 ? 1.0f / FPS : 0.0f;
  // At least one frame, so the modulo in SetFrame never divides by zero.
  nFrames = nframes > 0 ? nframes : 1;
}

void hgeAnimation::SetMode(int mode) {
  Mode = mode;
  if (mode & HGEANIM_REV) {
    nDelta = -1;
    SetFrame(nFrames - 1);
  } else {
    nDelta = 1;
    SetFrame(0);
  }
}

void hgeAnimation::Play() {
  bPlaying = true;
  // -1 marks a fresh start: the first Update after Play counts from zero instead of adding that
  // call's dt.
  fSinceLastFrame = -1.0f;
  if (Mode & HGEANIM_REV) {
    nDelta = -1;
    SetFrame(nFrames - 1);
  } else {
    nDelta = 1;
    SetFrame(0);
  }
}

void hgeAnimation::Update(float dt) {
  if (!bPlaying || fSpeed <= 0) return;
  if (fSinceLastFrame == -1.0f) fSinceLastFrame = 0.0f;
  else fSinceLastFrame += dt;
  int guard = 0;
  // The guard caps each call at 1000 frame steps, so a huge dt cannot spin here for long.
  while (fSinceLastFrame >= fSpeed && guard++ < 1000) {
    fSinceLastFrame -= fSpeed;
    // Modes with no case here, such as a plain loop, fall to default. SetFrame then wraps the
    // index: with 4 frames, stepping from frame 3 with delta 1 gives SetFrame(4), which wraps to
    // 0.
    if (nCurFrame + nDelta == nFrames) {
      switch (Mode) {
        case HGEANIM_FWD:
        case HGEANIM_REV | HGEANIM_PINGPONG:
          bPlaying = false;
          break;
        case HGEANIM_FWD | HGEANIM_PINGPONG:
        case HGEANIM_FWD | HGEANIM_PINGPONG | HGEANIM_LOOP:
        case HGEANIM_REV | HGEANIM_PINGPONG | HGEANIM_LOOP:
          nDelta = -nDelta;
          break;
        default:
          break;
      }
    } else if (nCurFrame + nDelta < 0) {
      switch (Mode) {
        case HGEANIM_REV:
        case HGEANIM_FWD | HGEANIM_PINGPONG:
          bPlaying = false;
          break;
        case HGEANIM_REV | HGEANIM_PINGPONG:
        case HGEANIM_REV | HGEANIM_PINGPONG | HGEANIM_LOOP:
        case HGEANIM_FWD | HGEANIM_PINGPONG | HGEANIM_LOOP:
          nDelta = -nDelta;
          break;
        default:
          break;
      }
    }
    if (bPlaying) SetFrame(nCurFrame + nDelta);
  }
}

void hgeAnimation::SetFrame(int n) {
  if (nFrames <= 0) return;
  n %= nFrames;
  if (n < 0) n += nFrames;
  nCurFrame = n;
  float x = fx0, y = fy0;
  if (width > 0) {
    // With orig_width 256, fx0 64 and width 64, first is 3 and cols is 4. Frame 5 then has m = 2,
    // so x = 128 and y = fy0 + height.
    int first = static_cast<int>((orig_width - fx0) / width);  // frames in the first row
    int cols = static_cast<int>(orig_width / width);
    if (first < 1) first = 1;
    if (cols < 1) cols = 1;
    if (n < first) {
      x = fx0 + static_cast<float>(n) * width;
    } else {
      int m = n - first;
      x = static_cast<float>(m % cols) * width;
      y = fy0 + height * static_cast<float>(1 + m / cols);
    }
  }
  hgeSprite::SetTextureRect(x, y, width, height, false);
}
