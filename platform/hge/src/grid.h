// What the distortion mesh asks of the engine beyond its table of operations: the whole grid
// of nodes in one call, so that the engine can draw it as one batch (and, in SDL's software
// renderer, rasterise it itself). Internal to platform/hge.
#pragma once

#include "hge/hge.h"

namespace hge::detail {

// Draws the cols x rows nodes (row-major, positions offset by x, y) as textured quads between
// neighbouring nodes, leaving out cells whose four corners are transparent. False when the
// caller should draw the cells quad by quad instead (no engine, or quads are being recorded).
bool renderGrid(const hgeVertex* nodes, int cols, int rows, float x, float y, HTEXTURE tex,
                int blend);

}  // namespace hge::detail
