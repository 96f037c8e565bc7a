// Level files: the reader, then the terrain handed to a physics world (mesh, bounding volume
// tree, internal edges) with a small body dropped onto it for a few steps, as Game::Load does.
#include <cstddef>
#include <cstdint>

#include "game/PhysicsWorld.h"
#include "game/Terrain.h"

using namespace rozidiz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const TerrainFile file = ParseTerrainFile(data, size);
  if (file.segments.size() > 4096) return 0;  // keep each run short; size is not the point here
  static PhysicsWorld world(100, 50, 20.0f, 0.1f);
  world.Clear();
  Terrain terrain;
  for (const Segment& s : file.segments) terrain.AddSegment(s.x1, s.y1, s.x2, s.y2);
  world.SetTerrain(&terrain);
  auto* box = new DynamicBody(Body::Box, 8, 8, 2);
  world.AddDynamic(box);
  box->SetPosition(static_cast<float>(file.startX), static_cast<float>(file.startY));
  for (int i = 0; i < 8; ++i) world.Step(1.0f / 60.0f);
  world.Clear();
  return 0;
}
