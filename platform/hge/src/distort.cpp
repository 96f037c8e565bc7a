// Distortion mesh: nodes on an even grid over the texture rectangle, drawn cell by cell.
#include "hge/hgedistort.h"

#include "grid.h"

// At least 2 nodes each way, because the cell size divides by nCols - 1 and nRows - 1. Nodes are
// stored row by row, and node (i, j) is at index j * nCols + i.
hgeDistortionMesh::hgeDistortionMesh(int cols, int rows) {
  hge = hgeCreate(HGE_VERSION);
  nCols = cols < 2 ? 2 : cols;
  nRows = rows < 2 ? 2 : rows;
  disp_array.assign(static_cast<size_t>(nCols) * nRows, hgeVertex{});
  quad.tex = 0;
  quad.blend = BLEND_COLORMUL | BLEND_ALPHABLEND | BLEND_ZWRITE;
  Clear();
}

// Takes its own engine reference before copying. operator= never copies hge, so each mesh releases
// only the reference it took.
hgeDistortionMesh::hgeDistortionMesh(const hgeDistortionMesh& dm) {
  hge = hgeCreate(HGE_VERSION);
  *this = dm;
}

hgeDistortionMesh::~hgeDistortionMesh() {
  if (hge) hge->Release();
}

hgeDistortionMesh& hgeDistortionMesh::operator=(const hgeDistortionMesh& dm) {
  if (this == &dm) return *this;
  disp_array = dm.disp_array;
  nRows = dm.nRows; nCols = dm.nCols;
  cellw = dm.cellw; cellh = dm.cellh;
  tx = dm.tx; ty = dm.ty; width = dm.width; height = dm.height;
  quad = dm.quad;
  return *this;
}

void hgeDistortionMesh::SetTexture(HTEXTURE tex) {
  quad.tex = tex;
  SetTextureRect(tx, ty, width, height);
}

// Puts every node back at its grid place and sets its texture coordinates, dropping any
// displacement. Texture coordinates are divided by the texture's size, or by w and h when there is
// no texture. With w = 100 and nCols = 5, cellw is 25 and node 2 sits at x = 50 with tx = (x + 50)
// / tw. Positions are relative to the mesh, and Render adds its offset later.
void hgeDistortionMesh::SetTextureRect(float x, float y, float w, float h) {
  tx = x; ty = y; width = w; height = h;
  float tw = 1, th = 1;
  if (quad.tex && hge) {
    tw = static_cast<float>(hge->Texture_GetWidth(quad.tex));
    th = static_cast<float>(hge->Texture_GetHeight(quad.tex));
    if (tw <= 0) tw = 1;
    if (th <= 0) th = 1;
  } else {
    tw = w > 0 ? w : 1;
    th = h > 0 ? h : 1;
  }
  cellw = w / static_cast<float>(nCols - 1);
  cellh = h / static_cast<float>(nRows - 1);
  for (int j = 0; j < nRows; ++j)
    for (int i = 0; i < nCols; ++i) {
      hgeVertex& v = disp_array[j * nCols + i];
      v.tx = (x + static_cast<float>(i) * cellw) / tw;
      v.ty = (y + static_cast<float>(j) * cellh) / th;
      v.x = static_cast<float>(i) * cellw;
      v.y = static_cast<float>(j) * cellh;
    }
}

// Resets each node to its grid place, colour and z. The texture coordinates are left unchanged.
void hgeDistortionMesh::Clear(uint32_t col, float z) {
  for (int j = 0; j < nRows; ++j)
    for (int i = 0; i < nCols; ++i) {
      hgeVertex& v = disp_array[j * nCols + i];
      v.x = static_cast<float>(i) * cellw;
      v.y = static_cast<float>(j) * cellh;
      v.col = col;
      v.z = z;
    }
}

namespace {

// Corner colours this close (per channel) are drawn as one flat colour: neighbouring grid
// nodes of a fade differ by a level or two, and flat rectangles take the renderer's fast blit.
constexpr int kFlatTolerance = 4;

// True when each of the four byte channels, alpha included, differs by at most kFlatTolerance. For
// example, 0xFF808080 and 0xFF838080 differ by 3 in one channel, so they count as near.
bool near(uint32_t a, uint32_t b) {
  for (int sh = 0; sh < 32; sh += 8) {
    int d = static_cast<int>((a >> sh) & 0xFF) - static_cast<int>((b >> sh) & 0xFF);
    if (d > kFlatTolerance || d < -kFlatTolerance) return false;
  }
  return true;
}

// Each channel is rounded to the nearest value by adding n / 2 before dividing. Channel values 10,
// 11, 11 and 12 sum to 44, and (44 + 2) / 4 gives 11.
uint32_t average(const uint32_t* c, int n) {
  uint32_t out = 0;
  for (int sh = 0; sh < 32; sh += 8) {
    int sum = 0;
    for (int i = 0; i < n; ++i) sum += static_cast<int>((c[i] >> sh) & 0xFF);
    out |= static_cast<uint32_t>((sum + n / 2) / n) << sh;
  }
  return out;
}

}  // namespace

// Draws the block whose corners are nodes (c0, r0) and (c1, r1) as one quad, building the other
// two corners from those two nodes' positions and texture coordinates. This holds only on an
// undistorted grid, which renderFlat checks first.
void hgeDistortionMesh::drawBlock(float x, float y, int c0, int r0, int c1, int r1, uint32_t col) {
  // Alpha 0 adds nothing in either blend mode: a vanished part of a fade costs nothing.
  if ((col >> 24) == 0) return;
  const hgeVertex& a = disp_array[r0 * nCols + c0];
  const hgeVertex& b = disp_array[r1 * nCols + c1];
  hgeQuad q = quad;
  q.v[0] = a; q.v[1] = a; q.v[2] = b; q.v[3] = b;
  q.v[0].x = a.x + x; q.v[0].y = a.y + y;
  q.v[1].x = b.x + x; q.v[1].y = a.y + y; q.v[1].tx = b.tx; q.v[1].ty = a.ty;
  q.v[2].x = b.x + x; q.v[2].y = b.y + y;
  q.v[3].x = a.x + x; q.v[3].y = b.y + y; q.v[3].tx = a.tx; q.v[3].ty = b.ty;
  for (auto& v : q.v) v.col = col;
  hge->Gfx_RenderQuad(&q);
}

// Returns false to let Render fall back. All checks run before the first drawBlock, so a refusal
// has drawn nothing.
bool hgeDistortionMesh::renderFlat(float x, float y) {
  // Only an undistorted grid: every node at its grid place.
  for (int j = 0; j < nRows; ++j)
    for (int i = 0; i < nCols; ++i) {
      const hgeVertex& v = disp_array[j * nCols + i];
      if (v.x != static_cast<float>(i) * cellw || v.y != static_cast<float>(j) * cellh) return false;
    }
  // Flat colour of each cell, or give up when a cell's corners differ too much.
  std::vector<uint32_t> flat(static_cast<size_t>(nCols - 1) * (nRows - 1));
  for (int j = 0; j < nRows - 1; ++j)
    for (int i = 0; i < nCols - 1; ++i) {
      uint32_t c[4] = {disp_array[j * nCols + i].col, disp_array[j * nCols + i + 1].col,
                       disp_array[(j + 1) * nCols + i + 1].col, disp_array[(j + 1) * nCols + i].col};
      // Corner 0 is compared with every other corner, and corner 1 with corner 3. Corners 1 and 2
      // are not compared directly, so they can differ by up to twice the tolerance.
      if (!near(c[0], c[1]) || !near(c[0], c[2]) || !near(c[0], c[3]) || !near(c[1], c[3])) return false;
      flat[j * (nCols - 1) + i] = average(c, 4);
    }
  // Runs of equal cells: whole rows where every cell of the row is alike, else runs in a column.
  const int cw = nCols - 1, ch = nRows - 1;
  auto cell = [&](int i, int j) { return flat[j * cw + i]; };
  bool rowsUniform = true;
  for (int j = 0; j < ch && rowsUniform; ++j)
    for (int i = 1; i < cw; ++i)
      if (cell(i, j) != cell(0, j)) { rowsUniform = false; break; }
  // Consecutive rows of equal colour merge into one block spanning every column. For a grid of 4 x
  // 3 cells whose rows are A, A and B, this makes two drawBlock calls.
  if (rowsUniform) {
    for (int j = 0; j < ch;) {
      int k = j + 1;
      while (k < ch && cell(0, k) == cell(0, j)) ++k;
      drawBlock(x, y, 0, j, cw, k, cell(0, j));
      j = k;
    }
    return true;
  }
  // Otherwise each column is drawn as runs of equal cells down that column.
  for (int i = 0; i < cw; ++i)
    for (int j = 0; j < ch;) {
      int k = j + 1;
      while (k < ch && cell(i, k) == cell(i, j)) ++k;
      drawBlock(x, y, i, j, i + 1, k, cell(i, j));
      j = k;
    }
  return true;
}

void hgeDistortionMesh::Render(float x, float y) {
  // Tries three paths in order: flat blocks first, then the engine's whole-grid path, and only
  // when both decline, one quad per cell.
  if (renderFlat(x, y)) return;
  if (hge::detail::renderGrid(disp_array.data(), nCols, nRows, x, y, quad.tex, quad.blend)) return;
  for (int j = 0; j < nRows - 1; ++j)
    for (int i = 0; i < nCols - 1; ++i) {
      const hgeVertex* n[4] = {&disp_array[j * nCols + i], &disp_array[j * nCols + i + 1],
                               &disp_array[(j + 1) * nCols + i + 1], &disp_array[(j + 1) * nCols + i]};
      // A cell whose four corners all have alpha 0 is skipped.
      if ((n[0]->col >> 24) == 0 && (n[1]->col >> 24) == 0 && (n[2]->col >> 24) == 0 &&
          (n[3]->col >> 24) == 0)
        continue;
      for (int k = 0; k < 4; ++k) {
        // quad itself is overwritten for each cell, so after Render it holds the last cell drawn.
        quad.v[k] = *n[k];
        quad.v[k].x += x;
        quad.v[k].y += y;
      }
      hge->Gfx_RenderQuad(&quad);
    }
}

// Bounds check shared by the node accessors. Calls outside the grid change nothing, and the
// getters then return 0.
static bool inside(int col, int row, int cols, int rows) {
  return col >= 0 && row >= 0 && col < cols && row < rows;
}

void hgeDistortionMesh::SetZ(int col, int row, float z) {
  if (inside(col, row, nCols, nRows)) disp_array[row * nCols + col].z = z;
}

void hgeDistortionMesh::SetColor(int col, int row, uint32_t color) {
  if (inside(col, row, nCols, nRows)) disp_array[row * nCols + col].col = color;
}

// HGEDISP_NODE takes dx, dy relative to the node's grid place, and HGEDISP_CENTER relative to the
// mesh centre; any other value sets the mesh-relative position directly. With cellw 25 and nCols
// 5, HGEDISP_CENTER with dx = 0 puts the node at x = 50.
void hgeDistortionMesh::SetDisplacement(int col, int row, float dx, float dy, int ref) {
  if (!inside(col, row, nCols, nRows)) return;
  switch (ref) {
    case HGEDISP_NODE:
      dx += static_cast<float>(col) * cellw;
      dy += static_cast<float>(row) * cellh;
      break;
    case HGEDISP_CENTER:
      dx += cellw * static_cast<float>(nCols - 1) / 2;
      dy += cellh * static_cast<float>(nRows - 1) / 2;
      break;
    default:
      break;
  }
  disp_array[row * nCols + col].x = dx;
  disp_array[row * nCols + col].y = dy;
}

float hgeDistortionMesh::GetZ(int col, int row) const {
  return inside(col, row, nCols, nRows) ? disp_array[row * nCols + col].z : 0.0f;
}

uint32_t hgeDistortionMesh::GetColor(int col, int row) const {
  return inside(col, row, nCols, nRows) ? disp_array[row * nCols + col].col : 0;
}

// The inverse of SetDisplacement for the same ref. Both outputs are always written, as 0 when the
// node is outside the grid.
void hgeDistortionMesh::GetDisplacement(int col, int row, float* dx, float* dy, int ref) const {
  if (!inside(col, row, nCols, nRows)) { *dx = *dy = 0; return; }
  const hgeVertex& v = disp_array[row * nCols + col];
  switch (ref) {
    case HGEDISP_NODE:
      *dx = v.x - static_cast<float>(col) * cellw;
      *dy = v.y - static_cast<float>(row) * cellh;
      break;
    case HGEDISP_CENTER:
      *dx = v.x - cellw * static_cast<float>(nCols - 1) / 2;
      *dy = v.y - cellh * static_cast<float>(nRows - 1) / 2;
      break;
    default:
      *dx = v.x;
      *dy = v.y;
      break;
  }
}
