// rozidiz levels in Pellix: the game's level file (".ter": start, pad and groups of segments in
// whole pixels of the 800 x 600 field) encoded and decoded, and the turning of a map into a
// level and back. A mesh is open (its closing edge, last point to first, is no segment of the
// level) when its texture name begins with "open:"; the rest of the name is its texture.
// Qt-free, like the ASD codec it sits beside.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "AsdFile.h"
#include "Mesh.h"

constexpr int kFieldWidth = 800;  // the rozidiz play field, pixels
constexpr int kFieldHeight = 600;
constexpr std::string_view kOpenMark = "open:";

bool IsOpenMesh(const TMesh& mesh);
// Adds or removes the mark, keeping the texture name after it (cut so the whole stays 32 bytes).
void SetMeshOpen(TMesh& mesh, bool open);
// The texture the mesh is drawn with: its name without the open mark.
std::string MeshTexture(const TMesh& mesh);
// A map meant for rozidiz: some mesh carries the open mark.
bool IsRozidizMap(const MeshList& meshes);

struct TerSegment {
  int32_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  friend bool operator==(const TerSegment&, const TerSegment&) = default;
  friend auto operator<=>(const TerSegment&, const TerSegment&) = default;
};

struct TerLevel {
  int32_t StartX = 0, StartY = 0, PadX = 0, PadY = 0;
  std::vector<std::vector<TerSegment>> Groups;
  size_t SegmentCount() const;
};

std::vector<uint8_t> EncodeTer(const TerLevel& level);
// Strict: a file shorter than its counts, with bytes after its last segment or with a negative
// count is refused with the reason in *why (the game itself plays what it can of such a file).
bool DecodeTer(std::span<const uint8_t> bytes, TerLevel& level, std::string* why);

// Each mesh but the sky mesh becomes one group: its edges in polygon order, the closing edge
// last unless the mesh is open; start and finish become start and pad. Every coordinate is
// rounded to the nearest whole pixel. *outside counts segment ends off the field.
TerLevel MapToLevel(const AsdHeader& header, const MeshList& meshes, int* outside = nullptr);
// Each group becomes meshes: every run of segments that join end to start is one mesh, closed
// when the run ends where it began (and has more than one segment), else marked open.
void LevelToMap(const TerLevel& level, AsdHeader& header, MeshList& meshes);
// The mesh's rounded point equals the start or finish when unset: (-100, -100).
bool PointIsSet(TVec p);
