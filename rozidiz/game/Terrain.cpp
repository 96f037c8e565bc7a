// Terrain segments, their wall mesh, and the level file reader and writer.
#include "game/Terrain.h"

#include <cstring>

#include "game/PhysicsWorld.h"
#include "hge/hge.h"

namespace rozidiz {

namespace {

// Once a read fails, ok stays false and every later read fails too, so a chain of reads stops at
// the first short one.
struct Reader {
  const uint8_t* p;
  size_t left;
  bool ok = true;

  bool read(int32_t& out) {
    if (!ok || left < 4) {
      ok = false;
      return false;
    }
    // Builds the value low byte first, whatever the host's byte order. The bytes 01 00 00 00 give
    // 1.
    out = static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                               static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
    p += 4;
    left -= 4;
    return true;
  }
};

// The inverse of Reader::read: the low byte is written first.
void put(std::vector<uint8_t>& out, int32_t v) {
  const uint32_t u = static_cast<uint32_t>(v);
  out.insert(out.end(), {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8),
                         static_cast<uint8_t>(u >> 16), static_cast<uint8_t>(u >> 24)});
}

}  // namespace

// Null data is read as empty, so the result is marked truncated with every field 0. A 20-byte
// header with groups = 0 gives no segments, is not truncated and has no trailing bytes.
TerrainFile ParseTerrainFile(const uint8_t* data, size_t size) {
  TerrainFile f;
  Reader r{data, data ? size : 0};
  int32_t groups = 0;
  if (r.read(f.startX) && r.read(f.startY) && r.read(f.padX) && r.read(f.padY) && r.read(groups)) {
    // Every group needs at least its count, so a huge count ends with the data.
    for (int32_t g = 0; g < groups && r.ok; ++g) {
      int32_t count = 0;
      // A missing count clears ok, which also ends the group loop.
      if (!r.read(count)) break;
      // A negative count skips the loop.
      for (int32_t s = 0; s < count; ++s) {
        int32_t v[4];
        // A segment with fewer than four values is dropped.
        if (!(r.read(v[0]) && r.read(v[1]) && r.read(v[2]) && r.read(v[3]))) break;
        f.segments.push_back({static_cast<float>(v[0]), static_cast<float>(v[1]),
                              static_cast<float>(v[2]), static_cast<float>(v[3])});
      }
    }
  }
  f.truncated = !r.ok;
  // Trailing bytes are reported only for a complete file.
  if (r.ok) f.trailing = r.left;
  return f;
}

// Writes all segments as one group, or a group count of 0 and nothing else when there are none.
// The casts truncate toward zero, so a coordinate of 1.7 is written as 1.
std::vector<uint8_t> WriteTerrainFile(const TerrainFile& file) {
  std::vector<uint8_t> out;
  put(out, file.startX);
  put(out, file.startY);
  put(out, file.padX);
  put(out, file.padY);
  put(out, file.segments.empty() ? 0 : 1);
  if (!file.segments.empty()) {
    put(out, static_cast<int32_t>(file.segments.size()));
    for (const Segment& s : file.segments) {
      put(out, static_cast<int32_t>(s.x1));
      put(out, static_cast<int32_t>(s.y1));
      put(out, static_cast<int32_t>(s.x2));
      put(out, static_cast<int32_t>(s.y2));
    }
  }
  return out;
}

// The mesh is not rebuilt here; BuildMesh must run before the physics world sees new segments.
void Terrain::AddSegment(float x1, float y1, float x2, float y2) {
  segments_.push_back({x1, y1, x2, y2});
}

void Terrain::Clear() {
  vertices_.clear();
  triangles_.clear();
  vertexCount_ = 0;
  triangleCount_ = 0;
  segments_.clear();
}

// Turns each segment into a quad extruded from z -32 to z 32, made of two triangles that share the
// diagonal b to b+2. For segment k = 1, the vertices are 4 to 7 and the triangles are (4,5,6) and
// (6,7,4).
void Terrain::BuildMesh() {
  vertices_.clear();
  triangles_.clear();
  const int n = static_cast<int>(segments_.size());
  vertexCount_ = 4 * n;
  triangleCount_ = 2 * n;
  vertices_.resize(vertexCount_);
  triangles_.assign(triangleCount_, Triangle{{-1, -1, -1}, 0, 0, nullptr});

  int written = 0;
  for (const Segment& s : segments_) {
    vertices_[written++] = {s.x1, s.y1, -32.0f, 0.0f};
    vertices_[written++] = {s.x1, s.y1, 32.0f, 0.0f};
    vertices_[written++] = {s.x2, s.y2, 32.0f, 0.0f};
    vertices_[written++] = {s.x2, s.y2, -32.0f, 0.0f};
  }
  // Errors are logged only when a world has taken the terrain.
  if (written != vertexCount_ && world) world->log("Physic World Error: Vertex generation.");

  written = 0;
  for (int k = 0; k < n; ++k) {
    const int32_t b = 4 * k;
    triangles_[written++] = {{b, b + 1, b + 2}, 0, 0, nullptr};
    triangles_[written++] = {{b + 2, b + 3, b}, 0, 0, nullptr};
  }
  if (written != triangleCount_ && world) world->log("Physic World Error: Triangle generation.");
}

void Terrain::Render() {
  HGE* hge = hgeCreate(HGE_VERSION);
  if (!hge) return;
  for (const Segment& s : segments_) hge->Gfx_RenderLine(s.x1, s.y1, s.x2, s.y2, 0xFF000000, 0.5f);
  hge->Release();
}

}  // namespace rozidiz
