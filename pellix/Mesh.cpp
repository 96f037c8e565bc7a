// Press tracking, picking, the sky mesh and normal inversion of meshes.
#include "Mesh.h"

#include <algorithm>

// Presses of other buttons, and repeat presses before a release, are ignored, so the first press's
// point is kept.
void TClick::Press(TMouseButton button, int x, int y) {
  if (button != Button || Pressed) return;
  Pressed = true;
  X = x;
  Y = y;
}

// A release is taken even with no recorded press, and it always overwrites the point.
void TClick::Release(TMouseButton button, int x, int y) {
  if (button != Button) return;
  Pressed = false;
  X = x;
  Y = y;
}

// The band has square ends: Along must lie within 0 .. |e| and Across within ±distance, bounds
// included. For edge (10,10)-(110,10), point (60,16) has Across 6, a miss at 5; (115,10) has Along
// 105, also a miss.
static bool EdgeHit(TVec from, TVec to, TVec p, double distance) {
  const TVec e = VecSub(to, from);
  const auto c = EdgeCoords(VecSub(p, from), e);
  if (!c) return false;
  return c->Along >= 0 && c->Along <= VecLength(e) && c->Across >= -distance &&
         c->Across <= distance;
}

TMesh* PickMesh(const MeshList& meshes, TVec p, double distance) {
  for (const auto& mesh : meshes) {
    const auto& pts = mesh->Points;
    if (pts.empty()) continue;
    // Starting at the last point tries the closing edge first.
    TVec prev = pts.back();
    for (const TVec& q : pts) {
      if (EdgeHit(prev, q, p, distance)) return mesh.get();
      prev = q;
    }
  }
  return nullptr;
}

void InvertNormals(TMesh& mesh) {
  // [A, B, C, D] becomes [A, D, C, B].
  if (mesh.Points.size() > 2) std::reverse(mesh.Points.begin() + 1, mesh.Points.end());
}

std::unique_ptr<TMesh> MakeSkyMesh(double w, double h) {
  auto sky = std::make_unique<TMesh>();
  sky->Color = {255, 192, 192, 255};
  sky->Texture = "Sky.jpg";
  sky->Add({0, 0});
  sky->Add({0, h - 1});
  sky->Add({w - 1, h - 1});
  sky->Add({w - 1, 0});
  return sky;
}

bool IsSkyMesh(const TMesh& m) {
  if (m.Count() != 4 || m.Texture != "Sky.jpg" || !(m.Color == TColor4{255, 192, 192, 255})) return false;
  const auto& p = m.Points;
  return p[0] == TVec{0, 0} && p[1].X == 0 && p[2] == TVec{p[3].X, p[1].Y} && p[3].Y == 0;
}

int DrawnMeshes(const MeshList& meshes) {
  return static_cast<int>(std::count_if(meshes.begin(), meshes.end(), [](const auto& m) { return !IsSkyMesh(*m); }));
}
