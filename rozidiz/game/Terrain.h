// Level terrain: line segments that the craft collides with, extruded by BuildMesh into upright
// walls 64 units deep around z = 0 for the physics world, and drawn as black lines. Also the
// reader of the level file "data/ter/%d.ter" (little-endian 32-bit integers, see TerrainFile).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace rozidiz {

class PhysicsWorld;

struct Segment {
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// The contents of a level file: start point, landing pad, then G groups of S segments each
// (x1, y1, x2, y2). Groups carry no meaning; their segments are appended in file order.
struct TerrainFile {
  int32_t startX = 0, startY = 0;
  int32_t padX = 0, padY = 0;
  std::vector<Segment> segments;
  bool truncated = false;  // the data ended before the counts said it would
  size_t trailing = 0;     // bytes after the last group of a complete file (ignored)
};

// Reads a level file from memory. Never reads past size: a short file keeps the segments read
// completely and the fields never reached stay 0; negative counts read nothing.
TerrainFile ParseTerrainFile(const uint8_t* data, size_t size);
// The inverse, used by the level converter and the tests (one group holding every segment).
std::vector<uint8_t> WriteTerrainFile(const TerrainFile& file);

class Terrain {
 public:
  struct Vertex {
    float x, y, z, w;
  };
  struct Triangle {
    int32_t indices[3];
    int32_t material;  // always 0
    int32_t kind;      // 0: plain triangle
    void* userData;    // unused
  };

  Terrain() = default;
  ~Terrain() = default;
  Terrain(const Terrain&) = delete;
  Terrain& operator=(const Terrain&) = delete;

  virtual void Update(float /*delta*/) {}
  virtual void Render();

  void AddSegment(float x1, float y1, float x2, float y2);
  void Clear();
  void BuildMesh();

  const std::vector<Segment>& segments() const { return segments_; }
  const Vertex* vertices() const { return vertices_.data(); }
  int vertexCount() const { return vertexCount_; }
  const Triangle* triangles() const { return triangles_.data(); }
  int triangleCount() const { return triangleCount_; }

  PhysicsWorld* world = nullptr;  // set when a world takes the terrain

 private:
  std::vector<Segment> segments_;
  std::vector<Vertex> vertices_;
  std::vector<Triangle> triangles_;
  int vertexCount_ = 0;
  int triangleCount_ = 0;
};

}  // namespace rozidiz
