// Press tracking, picking and normal inversion of meshes.
#include "Mesh.h"

#include <algorithm>

void TClick::Press(TMouseButton button, int x, int y) {
  if (button != Button || Pressed) return;
  Pressed = true;
  X = x;
  Y = y;
}

void TClick::Release(TMouseButton button, int x, int y) {
  if (button != Button) return;
  Pressed = false;
  X = x;
  Y = y;
}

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
    TVec prev = pts.back();
    for (const TVec& q : pts) {
      if (EdgeHit(prev, q, p, distance)) return mesh.get();
      prev = q;
    }
  }
  return nullptr;
}

void InvertNormals(TMesh& mesh) {
  if (mesh.Points.size() > 2) std::reverse(mesh.Points.begin() + 1, mesh.Points.end());
}
