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

// Draws the shapes added since the last flush: the region they cover is read back, drawn into
// and copied back in one go. Called before anything else uses the renderer (omega::renderer()
// does) and before the frame is presented.
void flushMesh();

// Forgets the shapes, the renderer and the picture made with it (before the renderer goes away).
void dropMesh();

}  // namespace omega
