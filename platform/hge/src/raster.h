// Textured triangles rasterised on the CPU into 32-bit ARGB pixels, by the rule of SDL2's
// software renderer (corners cut to whole pixels, pixel centres sampled, top-left fill rule,
// nearest texel), so that the pixels are the ones it would draw, but without its divisions per
// pixel: a distortion mesh covers the whole screen with them every frame. Relies on SDL's
// vertex type only.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace hge::detail {

// 32-bit pixels, 0xAARRGGBB; pitch in pixels.
struct Pixels {
  uint32_t* px = nullptr;
  int w = 0, h = 0;
  int pitch = 0;
  bool opaque = false;  // every alpha is 255
};

// Corner coordinates the rasteriser takes: beyond this (in pixels, either way) the caller cuts
// the triangles first.
constexpr float kRasterLimit = 16384;

// Twice the signed area of the triangle as SDL sees it (corners cut to whole pixels); its sign
// is the triangle's winding, 0 when it covers nothing.
int64_t rasterArea(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c);

// Draws the triangle's texels from src (the texture, texture coordinates 0..1 across it) into
// dst, whose pixel (0, 0) is pixel (originX, originY) of the render target, inside the target
// box [clipX0, clipX1) x [clipY0, clipY1). Each pixel gets its texel modulated by the corners'
// colour as SDL modulates it (colour x colour / 255, alpha x alpha / 255), not blended: what
// lay there before is replaced. Corners must lie within kRasterLimit and texture coordinates
// within 0..1.
struct RasterClip {
  int originX = 0, originY = 0;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
void rasterTriangle(const Pixels& src, const Pixels& dst, const RasterClip& clip,
                    const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c);

}  // namespace hge::detail
