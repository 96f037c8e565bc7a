// Animation: a sprite that steps through frames laid out left to right (wrapping to the next
// row) in its texture, at a rate in frames per second, with a play mode.
#pragma once

#include "hge/hgesprite.h"

enum : int {
  HGEANIM_FWD = 0,
  HGEANIM_REV = 1,
  HGEANIM_PINGPONG = 2,
  HGEANIM_NOPINGPONG = 0,
  HGEANIM_LOOP = 4,
  HGEANIM_NOLOOP = 0,
};

class hgeAnimation : public hgeSprite {
 public:
  hgeAnimation(HTEXTURE tex, int nframes, float FPS, float x, float y, float w, float h);

  void Play();
  void Stop() { bPlaying = false; }
  void Resume() { bPlaying = true; }
  void Update(float fDeltaTime);
  bool IsPlaying() const { return bPlaying; }

  void SetTexture(HTEXTURE tex) { hgeSprite::SetTexture(tex); orig_width = tex_width; }
  // The first frame's rectangle; later frames follow it.
  void SetTextureRect(float x, float y, float w, float h) { fx0 = x; fy0 = y; hgeSprite::SetTextureRect(x, y, w, h); SetFrame(nCurFrame); }
  void SetMode(int mode);
  void SetSpeed(float FPS) { fSpeed = 1.0f / FPS; }
  void SetFrame(int n);
  void SetFrames(int n) { nFrames = n; }

  int GetMode() const { return Mode; }
  float GetSpeed() const { return 1.0f / fSpeed; }
  int GetFrame() const { return nCurFrame; }
  int GetFrames() const { return nFrames; }

 private:
  float orig_width;
  float fx0, fy0;  // first frame's top-left in the texture, pixels
  bool bPlaying = false;
  float fSpeed;
  float fSinceLastFrame = -1.0f;
  int Mode = HGEANIM_FWD | HGEANIM_LOOP;
  int nDelta = 1;
  int nFrames;
  int nCurFrame = 0;
};
