// Sprite: a textured rectangle cut from a texture, drawn as one quad through the engine.
// Rotation and scaling are about the hot spot. Holds its own engine reference.
#pragma once

#include "hge/hge.h"

struct hgeRect {
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  bool clean = true;  // no point set yet
  hgeRect() = default;
  hgeRect(float _x1, float _y1, float _x2, float _y2) : x1(_x1), y1(_y1), x2(_x2), y2(_y2), clean(false) {}
  void Clear() { clean = true; }
  bool IsClean() const { return clean; }
  void Set(float _x1, float _y1, float _x2, float _y2) { x1 = _x1; y1 = _y1; x2 = _x2; y2 = _y2; clean = false; }
  void SetRadius(float x, float y, float r) { Set(x - r, y - r, x + r, y + r); }
  void Encapsulate(float x, float y);
  // Half-open: x1 <= x < x2 and y1 <= y < y2.
  bool TestPoint(float x, float y) const;
  bool Intersect(const hgeRect* rect) const;
};

class hgeSprite {
 public:
  // tex may be 0 (drawn untextured in the sprite's colour).
  hgeSprite(HTEXTURE tex, float x, float y, float w, float h);
  hgeSprite(const hgeSprite& spr);
  hgeSprite& operator=(const hgeSprite& spr);
  virtual ~hgeSprite();

  void Render(float x, float y);
  // vscale 0 means vscale = hscale.
  void RenderEx(float x, float y, float rot, float hscale = 1.0f, float vscale = 0.0f);
  void RenderStretch(float x1, float y1, float x2, float y2);
  void Render4V(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3);

  void SetTexture(HTEXTURE tex);
  void SetTextureRect(float x, float y, float w, float h, bool adjSize = true);
  void SetColor(uint32_t col, int i = -1);  // i: corner 0..3, -1 all
  void SetZ(float z, int i = -1);
  void SetBlendMode(int blend) { quad.blend = blend; }
  void SetHotSpot(float x, float y) { hotX = x; hotY = y; }
  // Flips the picture; with bHotSpot the hot spot is mirrored too.
  void SetFlip(bool bX, bool bY, bool bHotSpot = false);

  HTEXTURE GetTexture() const { return quad.tex; }
  void GetTextureRect(float* x, float* y, float* w, float* h) const { *x = tx; *y = ty; *w = width; *h = height; }
  uint32_t GetColor(int i = 0) const { return quad.v[i].col; }
  float GetZ(int i = 0) const { return quad.v[i].z; }
  int GetBlendMode() const { return quad.blend; }
  void GetHotSpot(float* x, float* y) const { *x = hotX; *y = hotY; }
  void GetFlip(bool* bX, bool* bY) const { *bX = bXFlip; *bY = bYFlip; }
  float GetWidth() const { return width; }
  float GetHeight() const { return height; }
  hgeRect* GetBoundingBox(float x, float y, hgeRect* rect) const;
  hgeRect* GetBoundingBoxEx(float x, float y, float rot, float hscale, float vscale, hgeRect* rect) const;

 protected:
  static HGE* hge;  // shared by all sprites, one reference while any sprite exists
  static int spriteCount;
  hgeQuad quad;
  float tx = 0, ty = 0, width = 0, height = 0;  // texture rectangle, pixels
  float tex_width = 1, tex_height = 1;          // texture size, pixels (1 without texture)
  float hotX = 0, hotY = 0;
  bool bXFlip = false, bYFlip = false, bHSFlip = false;

 private:
  void acquire();
};
