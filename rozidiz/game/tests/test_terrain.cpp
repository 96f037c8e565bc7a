// Level file reader and the terrain's wall mesh.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/Terrain.h"

using namespace rozidiz;

namespace {
// Packs each integer as four bytes, low byte first, the layout the level reader expects.
std::vector<uint8_t> ints(std::initializer_list<int32_t> v) {
  std::vector<uint8_t> out;
  for (int32_t x : v) {
    const uint32_t u = static_cast<uint32_t>(x);
    out.insert(out.end(), {uint8_t(u), uint8_t(u >> 8), uint8_t(u >> 16), uint8_t(u >> 24)});
  }
  return out;
}
TerrainFile parse(const std::vector<uint8_t>& b) { return ParseTerrainFile(b.data(), b.size()); }
}  // namespace

TEST(TerrainFile, FieldsAndGroups) {
  // Layout: start x and y, pad x and y, a group count, then for each group a segment count and
  // four integers per segment. Two groups of one segment read the same as one group of two.
  const TerrainFile f = parse(ints({10, 20, 30, 40, 2, 1, 1, 2, 3, 4, 1, 5, 6, 7, 8}));
  EXPECT_EQ(f.startX, 10);
  EXPECT_EQ(f.startY, 20);
  EXPECT_EQ(f.padX, 30);
  EXPECT_EQ(f.padY, 40);
  EXPECT_FALSE(f.truncated);
  const TerrainFile one = parse(ints({10, 20, 30, 40, 1, 2, 1, 2, 3, 4, 5, 6, 7, 8}));
  ASSERT_EQ(f.segments.size(), 2u);
  ASSERT_EQ(one.segments.size(), 2u);
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(std::memcmp(&f.segments[i], &one.segments[i], sizeof(Segment)), 0);
  EXPECT_EQ(f.segments[1].x1, 5);
  EXPECT_EQ(f.segments[1].y2, 8);
  // Writing gives back the one-group bytes that were parsed.
  EXPECT_EQ(WriteTerrainFile(one), ints({10, 20, 30, 40, 1, 2, 1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(TerrainFile, ShortAndOddFiles) {
  struct Case {
    std::vector<uint8_t> bytes;
    size_t segments;
    int32_t padY;
    bool truncated;
  } cases[] = {
      {ints({1, 2, 3, 4, 0}), 0, 4, false},                       // no groups: empty terrain
      {ints({1, 2, 3, 4, -5, 1, 1, 1, 1, 1}), 0, 4, false},       // negative group count
      {ints({1, 2, 3, 4, 2, -1, 1, 9, 9, 9, 9}), 1, 4, false},    // negative segment count
      {ints({1, 2, 3, 4, 1, 2, 1, 1, 1, 1, 2, 2}), 1, 4, true},   // second segment cut short
      {ints({1, 2, 3}), 0, 0, true},                              // fields never read stay 0
      {ints({1, 2, 3, 4, 0x7fffffff}), 0, 4, true},               // huge count, no data
      {{}, 0, 0, true},
  };
  // Negative counts read as zero and are not treated as truncation. In the third case the first
  // group's -1 is skipped and the second group's one segment, 9,9,9,9, is read. A count larger
  // than the remaining data marks the file truncated.
  for (const Case& c : cases) {
    const TerrainFile f = parse(c.bytes);
    EXPECT_EQ(f.segments.size(), c.segments);
    EXPECT_EQ(f.padY, c.padY);
    EXPECT_EQ(f.truncated, c.truncated);
  }
}

// Each segment becomes an upright wall: four vertices, with its ends at z -32 and +32, and two
// triangles. The second segment's indices start at 4.
TEST(Terrain, MeshIsOneUprightWallPerSegment) {
  Terrain t;
  t.AddSegment(10, 20, 30, 40);
  t.AddSegment(5, 5, 5, 5);  // coincident ends still give their vertices and triangles
  t.BuildMesh();
  ASSERT_EQ(t.vertexCount(), 8);
  ASSERT_EQ(t.triangleCount(), 4);
  const Terrain::Vertex* v = t.vertices();
  const float expect[4][3] = {{10, 20, -32}, {10, 20, 32}, {30, 40, 32}, {30, 40, -32}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(v[i].x, expect[i][0]);
    EXPECT_EQ(v[i].y, expect[i][1]);
    EXPECT_EQ(v[i].z, expect[i][2]);
  }
  const Terrain::Triangle* tr = t.triangles();
  const int32_t idx[4][3] = {{0, 1, 2}, {2, 3, 0}, {4, 5, 6}, {6, 7, 4}};
  for (int i = 0; i < 4; ++i) {
    for (int k = 0; k < 3; ++k) EXPECT_EQ(tr[i].indices[k], idx[i][k]);
    EXPECT_EQ(tr[i].material, 0);
    EXPECT_EQ(tr[i].kind, 0);
  }
  // Clear empties both the mesh and the segment list.
  t.Clear();
  EXPECT_EQ(t.vertexCount(), 0);
  EXPECT_TRUE(t.segments().empty());
}
