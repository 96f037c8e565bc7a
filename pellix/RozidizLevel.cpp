// rozidiz level codec and the map <-> level conversion.
#include "RozidizLevel.h"

#include <algorithm>
#include <cmath>
#include <limits>

bool IsOpenMesh(const TMesh& mesh) {
  return std::string_view(mesh.Texture).starts_with(kOpenMark);
}

std::string MeshTexture(const TMesh& mesh) {
  return IsOpenMesh(mesh) ? mesh.Texture.substr(kOpenMark.size()) : mesh.Texture;
}

void SetMeshOpen(TMesh& mesh, bool open) {
  if (open == IsOpenMesh(mesh)) return;
  if (open) {
    std::string name = std::string(kOpenMark) + mesh.Texture;
    // Adding the mark can cut the name's tail to kAsdMaxName bytes, and removing the mark later
    // does not bring that tail back.
    if (name.size() > kAsdMaxName) name.resize(kAsdMaxName);
    mesh.Texture = name;
  } else {
    mesh.Texture = mesh.Texture.substr(kOpenMark.size());
  }
}

bool IsRozidizMap(const MeshList& meshes) {
  return std::any_of(meshes.begin(), meshes.end(), [](const auto& m) { return IsOpenMesh(*m); });
}

bool PointIsSet(TVec p) {
  return !(p.X == -100 && p.Y == -100);
}

size_t TerLevel::SegmentCount() const {
  size_t n = 0;
  for (const auto& g : Groups) n += g.size();
  return n;
}

namespace {

// Little-endian two's complement: -1 gives FF FF FF FF, and 0x01020304 gives 04 03 02 01.
void put(std::vector<uint8_t>& out, int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(u >> (8 * i)));
}

// Whole pixels; values beyond the 32-bit range are clamped rather than wrapped.
int32_t toPixel(double v) {
  // NaN and infinities become 0. std::round takes halves away from zero, so 2.5 gives 3 and -2.5
  // gives -3.
  if (!std::isfinite(v)) return 0;
  const double r = std::round(v);
  if (r >= std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (r <= std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(r);
}

bool onField(int32_t x, int32_t y) {
  // Both limits count as on the field: (800, 600) is on it.
  return x >= 0 && x <= kFieldWidth && y >= 0 && y <= kFieldHeight;
}

}  // namespace

std::vector<uint8_t> EncodeTer(const TerLevel& level) {
  std::vector<uint8_t> out;
  // 20 head bytes, 4 per group for its count and 16 per segment: one group of 3 segments is 72
  // bytes.
  out.reserve(20 + level.Groups.size() * 4 + level.SegmentCount() * 16);
  put(out, level.StartX);
  put(out, level.StartY);
  put(out, level.PadX);
  put(out, level.PadY);
  put(out, static_cast<int32_t>(level.Groups.size()));
  for (const auto& g : level.Groups) {
    put(out, static_cast<int32_t>(g.size()));
    for (const TerSegment& s : g) {
      put(out, s.X1);
      put(out, s.Y1);
      put(out, s.X2);
      put(out, s.Y2);
    }
  }
  return out;
}

bool DecodeTer(std::span<const uint8_t> bytes, TerLevel& level, std::string* why) {
  // Reset first; on failure, level keeps the groups read so far.
  level = TerLevel{};
  size_t at = 0;
  auto get = [&](int32_t& v) {
    // at never passes bytes.size(), so this subtraction cannot wrap.
    if (bytes.size() - at < 4) return false;
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(bytes[at + i]) << (8 * i);
    v = static_cast<int32_t>(u);
    at += 4;
    return true;
  };
  auto fail = [&](const std::string& text) {
    if (why) *why = text;
    return false;
  };
  int32_t groups = 0;
  if (!get(level.StartX) || !get(level.StartY) || !get(level.PadX) || !get(level.PadY) || !get(groups))
    return fail("shorter than a level's 20-byte head");
  if (groups < 0) return fail("a negative group count");
  for (int32_t g = 0; g < groups; ++g) {
    int32_t count = 0;
    if (!get(count)) return fail("ends in group " + std::to_string(g + 1) + " of " + std::to_string(groups));
    if (count < 0) return fail("a negative segment count in group " + std::to_string(g + 1));
    // The whole group must fit before it is sized, so a huge count cannot allocate memory the
    // bytes do not back. The 64-bit product cannot overflow for any int32 count. This check is why
    // the reads below need no checks of their own.
    if (static_cast<uint64_t>(count) * 16 > bytes.size() - at)
      return fail("ends in group " + std::to_string(g + 1) + " of " + std::to_string(groups));
    auto& group = level.Groups.emplace_back();
    group.resize(static_cast<size_t>(count));
    for (TerSegment& s : group) get(s.X1), get(s.Y1), get(s.X2), get(s.Y2);
  }
  if (at != bytes.size()) return fail(std::to_string(bytes.size() - at) + " byte(s) after the last segment");
  return true;
}

TerLevel MapToLevel(const AsdHeader& header, const MeshList& meshes, int* outside) {
  TerLevel level;
  level.StartX = toPixel(header.StartPoint.X);
  level.StartY = toPixel(header.StartPoint.Y);
  level.PadX = toPixel(header.FinishPoint.X);
  level.PadY = toPixel(header.FinishPoint.Y);
  int off = 0;
  for (const auto& m : meshes) {
    // Skipping empty meshes also keeps pts.size() - 1 below from wrapping for an open one.
    if (IsSkyMesh(*m) || m->Points.empty()) continue;
    const auto& pts = m->Points;
    std::vector<TerSegment> group;
    // A closed triangle A B C gives A-B, B-C, C-A; opened, it gives A-B, B-C. An open one-point
    // mesh gives no edge and so no group.
    const size_t edges = IsOpenMesh(*m) ? pts.size() - 1 : pts.size();
    for (size_t i = 0; i < edges; ++i) {
      const TVec a = pts[i], b = pts[(i + 1) % pts.size()];
      TerSegment s{toPixel(a.X), toPixel(a.Y), toPixel(b.X), toPixel(b.Y)};
      // Each end counts on its own, so a point shared by two segments is counted twice. Rounding
      // comes first: 800.4 rounds to 800, which is on the field.
      off += !onField(s.X1, s.Y1);
      off += !onField(s.X2, s.Y2);
      group.push_back(s);
    }
    if (!group.empty()) level.Groups.push_back(std::move(group));
  }
  if (outside) *outside = off;
  return level;
}

void LevelToMap(const TerLevel& level, AsdHeader& header, MeshList& meshes) {
  header.StartPoint = {static_cast<double>(level.StartX), static_cast<double>(level.StartY)};
  header.FinishPoint = {static_cast<double>(level.PadX), static_cast<double>(level.PadY)};
  // Existing meshes are replaced, and a run never crosses a group boundary.
  meshes.clear();
  for (const auto& group : level.Groups) {
    size_t i = 0;
    while (i < group.size()) {
      // One run: segments that each begin where the one before ended.
      size_t end = i + 1;
      while (end < group.size() && group[end].X1 == group[end - 1].X2 && group[end].Y1 == group[end - 1].Y2) ++end;
      // New meshes are green and their texture starts empty, so an open one ends up named just the
      // mark.
      auto mesh = std::make_unique<TMesh>();
      mesh->Color = {0, 255, 0, 255};
      mesh->Add({static_cast<double>(group[i].X1), static_cast<double>(group[i].Y1)});
      for (size_t k = i; k < end; ++k)
        mesh->Add({static_cast<double>(group[k].X2), static_cast<double>(group[k].Y2)});
      // Segments (0,0)-(10,0), (10,0)-(10,10), (10,10)-(0,0) give points (0,0) (10,0) (10,10)
      // (0,0); the repeated first point is dropped, which leaves a closed triangle. A lone segment
      // stays open even if its ends meet, so it turns back into the same single edge.
      const bool closes = end - i > 1 && mesh->Points.back() == mesh->Points.front();
      if (closes) mesh->Points.pop_back();
      else SetMeshOpen(*mesh, true);
      meshes.push_back(std::move(mesh));
      i = end;
    }
  }
}
