// platform/core: cutting what an engine draws to the render target before SDL rasterises it, so
// that no coordinate, however large (1e9, -1e9, inf, NaN), costs more than the pixels it covers
// or overflows SDL's integer arithmetic. Relies on SDL2's renderer only.
//
// The render* calls stand in for the SDL calls of the same name. A shape that lies within the
// guard band round the target is handed to SDL unchanged, so what is drawn on screen stays
// exactly as SDL draws it; a shape that lies off the target is skipped; only a shape reaching
// beyond the guard band is cut (triangles, segments and rectangles exactly, sprites at whole
// source pixels, or as textured triangles when turned). Non-finite coordinates draw nothing.
#pragma once

#include <SDL.h>

#include <vector>

namespace core {

// Pixels of slack round the target within which shapes are not cut (SDL clips those itself at
// no extra cost, and leaving them whole keeps their edges exactly as they were).
constexpr float kClipGuard = 256;

// An axis-aligned box in target pixels, x0 <= x1, y0 <= y1.
struct ClipBox {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool contains(double x, double y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
  ClipBox grown(double d) const { return {x0 - d, y0 - d, x1 + d, y1 + d}; }
};

// The part of the renderer's current target that can show pixels: its viewport, cut by the
// clip rectangle when one is set.
ClipBox visibleBox(SDL_Renderer* r);

// Cuts the segment to the box (Liang-Barsky). False when nothing of it lies in the box or an
// end is not finite.
bool clipSegment(const ClipBox& box, double& x1, double& y1, double& x2, double& y2);

// Cuts a rectangle to the box. False when nothing is left or it is not finite.
bool clipRect(const ClipBox& box, SDL_FRect& rect);

// Appends to out the triangles (vertex triples given by idx, or consecutive triples when idx is
// null) cut to the box: a triangle inside is appended as it is, one outside or with a non-finite
// vertex is left out, one across the edge is replaced by the fan of its part inside, colours and
// texture coordinates interpolated.
void clipTriangles(const ClipBox& box, const SDL_Vertex* v, int count, const int* idx,
                   int idxCount, std::vector<SDL_Vertex>& out);

// Stand-ins for SDL_RenderGeometry, SDL_RenderDrawLineF, SDL_RenderDrawLinesF,
// SDL_RenderDrawRectF, SDL_RenderFillRectF(s) and SDL_RenderCopy(Ex)F that cut first.
// Results as SDL's (0, or negative on error; drawing nothing is 0).
int renderGeometry(SDL_Renderer* r, SDL_Texture* tex, const SDL_Vertex* v, int count,
                   const int* idx, int idxCount);
int renderLine(SDL_Renderer* r, float x1, float y1, float x2, float y2);
int renderLines(SDL_Renderer* r, const SDL_FPoint* points, int count);
int renderRect(SDL_Renderer* r, const SDL_FRect& rect);
int renderFillRects(SDL_Renderer* r, const SDL_FRect* rects, int count);
inline int renderFillRect(SDL_Renderer* r, const SDL_FRect& rect) {
  return renderFillRects(r, &rect, 1);
}
// SDL_RenderClear with the same pixels. On a host's own canvas (SDL's software renderer drawing
// into it, no target texture) the commands before it are drawn and the canvas is filled here at
// once (core::lanes::fill): SDL's fill is a loop of single pixels where it has no SSE (the
// browser's build), and the clear is the whole canvas each frame.
int renderClear(SDL_Renderer* r);
// The cut of an upright picture that reaches beyond the guard box, as renderCopy makes it for
// source pixels no larger than the guard band: at whole source pixels (so the scale stays),
// s the source part (cut to the texture), dst its place; part and d what SDL is handed. False
// when nothing is left.
bool cutUpright(const ClipBox& guard, const SDL_Rect& s, const SDL_FRect& dst, SDL_RendererFlip flip,
                SDL_Rect& part, SDL_FRect& d);

// src null is the whole texture; angle in degrees clockwise about center (null: dst's centre).
// turned is false for SDL_RenderCopyF, true for SDL_RenderCopyExF (even at angle 0).
int renderCopy(SDL_Renderer* r, SDL_Texture* tex, const SDL_Rect* src, const SDL_FRect& dst,
               double angle = 0, const SDL_FPoint* center = nullptr,
               SDL_RendererFlip flip = SDL_FLIP_NONE, bool turned = false);

}  // namespace core
