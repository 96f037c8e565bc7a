// Distortion mesh: nodes on an even grid over the texture rectangle, drawn cell by cell.
#include "hge/hgedistort.h"

hgeDistortionMesh::hgeDistortionMesh(int cols, int rows) {
  hge = hgeCreate(HGE_VERSION);
  nCols = cols < 2 ? 2 : cols;
  nRows = rows < 2 ? 2 : rows;
  disp_array.assign(static_cast<size_t>(nCols) * nRows, hgeVertex{});
  quad.tex = 0;
  quad.blend = BLEND_COLORMUL | BLEND_ALPHABLEND | BLEND_ZWRITE;
  Clear();
}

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

void hgeDistortionMesh::Render(float x, float y) {
  for (int j = 0; j < nRows - 1; ++j)
    for (int i = 0; i < nCols - 1; ++i) {
      const hgeVertex* n[4] = {&disp_array[j * nCols + i], &disp_array[j * nCols + i + 1],
                               &disp_array[(j + 1) * nCols + i + 1], &disp_array[(j + 1) * nCols + i]};
      for (int k = 0; k < 4; ++k) {
        quad.v[k] = *n[k];
        quad.v[k].x += x;
        quad.v[k].y += y;
      }
      hge->Gfx_RenderQuad(&quad);
    }
}

static bool inside(int col, int row, int cols, int rows) {
  return col >= 0 && row >= 0 && col < cols && row < rows;
}

void hgeDistortionMesh::SetZ(int col, int row, float z) {
  if (inside(col, row, nCols, nRows)) disp_array[row * nCols + col].z = z;
}

void hgeDistortionMesh::SetColor(int col, int row, uint32_t color) {
  if (inside(col, row, nCols, nRows)) disp_array[row * nCols + col].col = color;
}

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
