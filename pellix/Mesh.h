// The map's pieces: meshes (closed polygons with a colour and a texture name), bot markers,
// the press tracker of the drawing area, and picking. No Qt: the codec, tests, fuzz target and
// benchmark use the same definitions as the editor.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Vectors.h"

// Four bytes R, G, B, A as stored in a map file; A is kept but never drawn.
struct TColor4 {
  uint8_t R = 0, G = 0, B = 0, A = 255;
  friend bool operator==(const TColor4&, const TColor4&) = default;
};

// A closed polygon: the last point joins the first.
class TMesh {
 public:
  std::vector<TVec> Points;  // drawing-area pixels, in polygon order
  TColor4 Color;
  std::string Texture;  // 8-bit (Windows-1251) file name, at most 32 bytes in a file

  int Count() const { return static_cast<int>(Points.size()); }
  void Add(TVec p) { Points.push_back(p); }
  TVec& operator[](int i) { return Points[static_cast<size_t>(i)]; }
  const TVec& operator[](int i) const { return Points[static_cast<size_t>(i)]; }
};

using MeshList = std::vector<std::unique_ptr<TMesh>>;

// A bot marker: lives only while the program runs, never written to a file.
struct TBot {
  std::string Name = "Bot";
  int32_t Number = 0;
  TColor4 Color{255, 255, 255, 255};
  TVec Pos;
  double Radius = 10;
};

enum class TMouseButton { mbLeft, mbRight, mbMiddle };

// Tracks one press of one mouse button. In the editor Pressed means a mesh is being drawn and
// the stored point is that mesh's last point.
class TClick {
 public:
  explicit TClick(TMouseButton button = TMouseButton::mbLeft) : Button(button) {}

  bool Pressed = false;
  TMouseButton Button;  // the tracked button
  int X = 0, Y = 0;     // last point
  bool Enabled = true;
  bool FixedButton = true;

  void Press(TMouseButton button, int x, int y);
  void Release(TMouseButton button, int x, int y);
};

// Half the width of the band around an edge that picking accepts, in pixels.
constexpr double kPickDistance = 5;

// The first mesh in list order with an edge within `distance` of p (edges from the last
// point to the first, then from each point to the next), or nullptr. Edges of length 0 are
// never hit.
TMesh* PickMesh(const MeshList& meshes, TVec p, double distance = kPickDistance);

// The sky mesh the editor starts with and Clear leaves: the drawing area's border (w x h
// pixels), colour 255, 192, 192, texture "Sky.jpg".
std::unique_ptr<TMesh> MakeSkyMesh(double w, double h);
// A mesh of that form, of any size: what a map holds before anything is drawn on it.
bool IsSkyMesh(const TMesh& mesh);
// The meshes that are not sky meshes: the work a map holds.
int DrawnMeshes(const MeshList& meshes);

// Reverses points 1 .. N-1 (point 0 stays first), which turns every edge normal round.
void InvertNormals(TMesh& mesh);
