// Shapes' triangles and rectangles drawn on the CPU into the canvas's own pixels, with exactly
// the pixels SDL's software renderer gives them, for far less work: SDL tests every pixel of each
// triangle's bounding box and divides for every pixel of a blended one, which made round shapes
// and soft edges most of a frame. Relies on SDL2's renderer and platform/core's triangle scan.
#pragma once

#include <SDL.h>

#include <vector>

namespace omega {

struct MeshRect {
  SDL_FRect r;
  SDL_Color c;
};

// Adds a shape to the shapes drawn on the CPU: in this order, as the mesh hands them to SDL,
// its opaque triangles of one colour each (blend mode none), opaque rectangles, blended
// rectangles, then blended triangles (a white texture's, colours per corner). False, having
// added nothing, where that would not give SDL's pixels (another renderer, a shape beyond the
// guard band): the caller then calls flushMesh() and hands the shape to SDL.
bool addMeshOnCpu(SDL_Renderer* r, const std::vector<SDL_Vertex>& solid,
                  const std::vector<MeshRect>& rects, const std::vector<SDL_Vertex>& blended);

// Shapes drawn again as they were: a shape whose mesh is fixed by a key (the bytes it is made
// from) and that addMeshOnCpu took can be kept under that key, and a later shape of the same key
// adds what it added then, without its mesh being built again. addKeptShape is false, having
// added nothing, when no such shape is kept or the CPU does not draw for r; keepShape keeps what
// the last addMeshOnCpu added. Kept shapes not used in a frame are forgotten at the next
// (newMeshFrame), so what is kept stays about one frame's shapes (and at most kKeptBytes).
bool addKeptShape(SDL_Renderer* r, const void* key, size_t size);
void keepShape(const void* key, size_t size);
void newMeshFrame();

// Draws the shapes added since the last flush: the region they cover is read back, drawn into
// and copied back in one go. Called before anything else uses the renderer (omega::renderer()
// does) and before the frame is presented.
void flushMesh();

// Forgets the shapes, the renderer and the picture made with it (before the renderer goes away).
void dropMesh();

}  // namespace omega
