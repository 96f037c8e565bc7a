// Distortion mesh: cols x rows nodes spread evenly over a texture rectangle; each node has a
// displacement, a colour and a z. Drawn as textured quads between neighbouring nodes; an
// undistorted grid with flat cells goes as a few large rectangles.
#pragma once

#include "hge/hge.h"

#include <vector>

enum : int {
  HGEDISP_NODE = 0,     // displacement relative to the node's own grid place
  HGEDISP_TOPLEFT = 1,  // relative to the mesh's top-left corner (absolute in the mesh)
  HGEDISP_CENTER = 2,   // relative to the mesh's centre
};

class hgeDistortionMesh {
 public:
  hgeDistortionMesh(int cols, int rows);
  hgeDistortionMesh(const hgeDistortionMesh& dm);
  ~hgeDistortionMesh();
  hgeDistortionMesh& operator=(const hgeDistortionMesh& dm);

  void Render(float x, float y);
  // Every node back to its grid place, with colour col and depth z.
  void Clear(uint32_t col = 0xFFFFFFFF, float z = 0.5f);

  void SetTexture(HTEXTURE tex);
  void SetTextureRect(float x, float y, float w, float h);
  void SetBlendMode(int blend) { quad.blend = blend; }
  void SetZ(int col, int row, float z);
  void SetColor(int col, int row, uint32_t color);
  void SetDisplacement(int col, int row, float dx, float dy, int ref);

  HTEXTURE GetTexture() const { return quad.tex; }
  void GetTextureRect(float* x, float* y, float* w, float* h) const { *x = tx; *y = ty; *w = width; *h = height; }
  int GetBlendMode() const { return quad.blend; }
  float GetZ(int col, int row) const;
  uint32_t GetColor(int col, int row) const;
  void GetDisplacement(int col, int row, float* dx, float* dy, int ref) const;
  int GetRows() const { return nRows; }
  int GetCols() const { return nCols; }
  // The node (screen offset from the render point, colour) as drawn; tests read it.
  const hgeVertex& GetNode(int col, int row) const { return disp_array[row * nCols + col]; }

 private:
  // An undistorted grid whose cells are (nearly) flat-coloured is drawn as few large quads.
  bool renderFlat(float x, float y);
  void drawBlock(float x, float y, int c0, int r0, int c1, int r1, uint32_t col);

  HGE* hge;
  std::vector<hgeVertex> disp_array;  // x, y: offset from the render point
  int nRows, nCols;
  float cellw = 0, cellh = 0;
  float tx = 0, ty = 0, width = 0, height = 0;
  hgeQuad quad;
};
