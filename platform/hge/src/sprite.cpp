// Sprite and rectangle helpers, drawn through the engine's quad operation.
#include "hge/hgesprite.h"

#include <algorithm>
#include <cmath>

// One engine reference is shared by all sprites: the first sprite takes it and the last one
// releases it.
HGE* hgeSprite::hge = nullptr;
int hgeSprite::spriteCount = 0;

// Clean marks an empty rect. The first point sets both corners, and later points only widen the
// rect.
void hgeRect::Encapsulate(float x, float y) {
  if (clean) {
    x1 = x2 = x;
    y1 = y2 = y;
    clean = false;
    return;
  }
  x1 = std::min(x1, x); x2 = std::max(x2, x);
  y1 = std::min(y1, y); y2 = std::max(y2, y);
}

bool hgeRect::TestPoint(float x, float y) const {
  // The left and top edges are inside and the right and bottom edges outside, so a point exactly
  // on x2 misses.
  return x >= x1 && x < x2 && y >= y1 && y < y2;
}

bool hgeRect::Intersect(const hgeRect* r) const {
  // Compares the doubled distance between centres with the summed sizes on each axis, so edges
  // that only touch do not count. Example: x ranges [0,10] and [10,20] give |10-30| = 20, which is
  // not below 20.
  return std::fabs(x1 + x2 - r->x1 - r->x2) < (x2 - x1 + r->x2 - r->x1) &&
         std::fabs(y1 + y2 - r->y1 - r->y2) < (y2 - y1 + r->y2 - r->y1);
}

void hgeSprite::acquire() {
  // The post-increment means only the first live sprite creates the engine.
  if (spriteCount++ == 0) hge = hgeCreate(HGE_VERSION);
}

hgeSprite::hgeSprite(HTEXTURE tex, float x, float y, float w, float h) {
  acquire();
  tx = x; ty = y; width = w; height = h;
  quad.tex = tex;
  quad.blend = BLEND_DEFAULT;
  // SetTexture derives the texture size and the quad's texture coordinates from tx, ty, width and
  // height, so those must be set before this call.
  SetTexture(tex);
}

// Acquire counts the copy before the fields are copied. Assignment leaves the count alone, so
// assigning between existing sprites keeps it balanced.
hgeSprite::hgeSprite(const hgeSprite& o) {
  acquire();
  *this = o;
}

hgeSprite& hgeSprite::operator=(const hgeSprite& o) {
  quad = o.quad;
  tx = o.tx; ty = o.ty; width = o.width; height = o.height;
  tex_width = o.tex_width; tex_height = o.tex_height;
  hotX = o.hotX; hotY = o.hotY;
  bXFlip = o.bXFlip; bYFlip = o.bYFlip; bHSFlip = o.bHSFlip;
  return *this;
}

hgeSprite::~hgeSprite() {
  // The last sprite destroyed releases the shared engine. The next sprite constructed creates it
  // again.
  if (--spriteCount == 0 && hge) {
    hge->Release();
    hge = nullptr;
  }
}

void hgeSprite::Render(float x, float y) {
  // The hot spot lands on (x, y). The corners go top-left, top-right, bottom-right, bottom-left.
  float x1 = x - hotX, y1 = y - hotY;
  float x2 = x1 + width, y2 = y1 + height;
  quad.v[0].x = x1; quad.v[0].y = y1;
  quad.v[1].x = x2; quad.v[1].y = y1;
  quad.v[2].x = x2; quad.v[2].y = y2;
  quad.v[3].x = x1; quad.v[3].y = y2;
  hge->Gfx_RenderQuad(&quad);
}

void hgeSprite::RenderEx(float x, float y, float rot, float hscale, float vscale) {
  // A vscale of 0 means "same as hscale".
  if (vscale == 0) vscale = hscale;
  // The corners are placed relative to the hot spot and scaled. They are then turned by rot
  // radians about the hot spot and moved to (x, y).
  float tx1 = -hotX * hscale, ty1 = -hotY * vscale;
  float tx2 = (width - hotX) * hscale, ty2 = (height - hotY) * vscale;
  // With no rotation, cos and sin are skipped; the corners are the same apart from rounding.
  if (rot != 0.0f) {
    float c = std::cos(rot), s = std::sin(rot);
    quad.v[0].x = tx1 * c - ty1 * s + x; quad.v[0].y = tx1 * s + ty1 * c + y;
    quad.v[1].x = tx2 * c - ty1 * s + x; quad.v[1].y = tx2 * s + ty1 * c + y;
    quad.v[2].x = tx2 * c - ty2 * s + x; quad.v[2].y = tx2 * s + ty2 * c + y;
    quad.v[3].x = tx1 * c - ty2 * s + x; quad.v[3].y = tx1 * s + ty2 * c + y;
  } else {
    quad.v[0].x = tx1 + x; quad.v[0].y = ty1 + y;
    quad.v[1].x = tx2 + x; quad.v[1].y = ty1 + y;
    quad.v[2].x = tx2 + x; quad.v[2].y = ty2 + y;
    quad.v[3].x = tx1 + x; quad.v[3].y = ty2 + y;
  }
  hge->Gfx_RenderQuad(&quad);
}

void hgeSprite::RenderStretch(float x1, float y1, float x2, float y2) {
  // The corners are taken as given: hot spot and scale play no part.
  quad.v[0].x = x1; quad.v[0].y = y1;
  quad.v[1].x = x2; quad.v[1].y = y1;
  quad.v[2].x = x2; quad.v[2].y = y2;
  quad.v[3].x = x1; quad.v[3].y = y2;
  hge->Gfx_RenderQuad(&quad);
}

void hgeSprite::Render4V(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3) {
  quad.v[0].x = x0; quad.v[0].y = y0;
  quad.v[1].x = x1; quad.v[1].y = y1;
  quad.v[2].x = x2; quad.v[2].y = y2;
  quad.v[3].x = x3; quad.v[3].y = y3;
  hge->Gfx_RenderQuad(&quad);
}

// Rotation and scale are ignored here. Rect must point to storage the caller owns, and it is also
// returned.
hgeRect* hgeSprite::GetBoundingBox(float x, float y, hgeRect* rect) const {
  rect->Set(x - hotX, y - hotY, x - hotX + width, y - hotY + height);
  return rect;
}

hgeRect* hgeSprite::GetBoundingBoxEx(float x, float y, float rot, float hscale, float vscale,
                                     hgeRect* rect) const {
  if (vscale == 0) vscale = hscale;
  rect->Clear();
  float tx1 = -hotX * hscale, ty1 = -hotY * vscale;
  float tx2 = (width - hotX) * hscale, ty2 = (height - hotY) * vscale;
  float c = std::cos(rot), s = std::sin(rot);
  // The four Encapsulate calls widen the box to cover each rotated corner, the same corners
  // RenderEx computes. Cos and sin are computed even when rot is 0.
  rect->Encapsulate(tx1 * c - ty1 * s + x, tx1 * s + ty1 * c + y);
  rect->Encapsulate(tx2 * c - ty1 * s + x, tx2 * s + ty1 * c + y);
  rect->Encapsulate(tx2 * c - ty2 * s + x, tx2 * s + ty2 * c + y);
  rect->Encapsulate(tx1 * c - ty2 * s + x, tx1 * s + ty2 * c + y);
  return rect;
}

// Texture coordinates follow the rectangle and the flip flags.
static void setCoords(hgeQuad& q, float tx, float ty, float w, float h, float tw, float th,
                      bool fx, bool fy) {
  // Pixel rects become 0..1 coordinates by dividing by the texture size. For example, x 32 and
  // width 16 on a 64-wide texture give u from 0.5 to 0.75. A flip swaps the ends so the picture
  // mirrors.
  float u1 = tx / tw, v1 = ty / th, u2 = (tx + w) / tw, v2 = (ty + h) / th;
  if (fx) std::swap(u1, u2);
  if (fy) std::swap(v1, v2);
  q.v[0].tx = u1; q.v[0].ty = v1;
  q.v[1].tx = u2; q.v[1].ty = v1;
  q.v[2].tx = u2; q.v[2].ty = v2;
  q.v[3].tx = u1; q.v[3].ty = v2;
}

void hgeSprite::SetTexture(HTEXTURE tex) {
  quad.tex = tex;
  if (tex && hge) {
    tex_width = static_cast<float>(hge->Texture_GetWidth(tex));
    tex_height = static_cast<float>(hge->Texture_GetHeight(tex));
    // Sizes are kept at 1 or more so setCoords never divides by zero. Without a texture or engine,
    // the coordinates equal the pixel values.
    if (tex_width <= 0) tex_width = 1;
    if (tex_height <= 0) tex_height = 1;
  } else {
    tex_width = tex_height = 1;
  }
  setCoords(quad, tx, ty, width, height, tex_width, tex_height, bXFlip, bYFlip);
}

void hgeSprite::SetTextureRect(float x, float y, float w, float h, bool adjSize) {
  tx = x; ty = y;
  if (adjSize) { width = w; height = h; }
  // The coordinates use w and h even when adjSize is false, in which case the drawn width and
  // height stay as they were.
  setCoords(quad, tx, ty, w, h, tex_width, tex_height, bXFlip, bYFlip);
}

void hgeSprite::SetColor(uint32_t col, int i) {
  // An index outside 0..3, such as -1, sets all four corners.
  if (i >= 0 && i < 4) quad.v[i].col = col;
  else for (auto& v : quad.v) v.col = col;
}

void hgeSprite::SetZ(float z, int i) {
  if (i >= 0 && i < 4) quad.v[i].z = z;
  else for (auto& v : quad.v) v.z = z;
}

void hgeSprite::SetFlip(bool bX, bool bY, bool bHotSpot) {
  // Undo the hot spot mirroring of the old flags, then apply the new ones.
  if (bHSFlip && bXFlip) hotX = width - hotX;
  // The hot spot is mirrored about the sprite's middle; for example, width 32 turns hotX 4 into
  // 28. Undoing the old flags first keeps repeated calls from compounding.
  if (bHSFlip && bYFlip) hotY = height - hotY;
  bXFlip = bX; bYFlip = bY; bHSFlip = bHotSpot;
  if (bHSFlip && bXFlip) hotX = width - hotX;
  if (bHSFlip && bYFlip) hotY = height - hotY;
  setCoords(quad, tx, ty, width, height, tex_width, tex_height, bXFlip, bYFlip);
}
