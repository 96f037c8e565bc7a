// rozidiz levels and Pellix maps: every shipped level goes through the program's command line
// (--import-rozidiz, then --export-rozidiz) and comes back as the same segments; an open mesh
// loses its closing edge; coordinates round to whole pixels; damaged input and a map without
// start or finish are refused with a reason and no file written.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "AsdFile.h"
#include "RozidizLevel.h"
#include "test_files.h"

namespace fs = std::filesystem;

namespace {

int pellix(const std::string& args) {
  const std::string cmd = std::string("'") + PELLIX_EXE + "' " + args + " 2>/dev/null";
  const int status = std::system(cmd.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<uint8_t> bytesOf(const fs::path& p) {
  const std::string s = testfiles::readText(p);
  return {s.begin(), s.end()};
}

std::vector<TerSegment> sortedSegments(const TerLevel& level) {
  std::vector<TerSegment> all;
  for (const auto& g : level.Groups) all.insert(all.end(), g.begin(), g.end());
  std::sort(all.begin(), all.end());
  return all;
}

std::string q(const fs::path& p) { return "'" + p.string() + "'"; }

}  // namespace

TEST(RozidizLevels, EveryShippedLevelComesBackThroughAMap) {
  const fs::path dir = testfiles::freshDir("pellix-rozidiz", "roundtrip");
  int levels = 0;
  for (; fs::exists(fs::path(ROZIDIZ_TER_DIR) / (std::to_string(levels) + ".ter")); ++levels) {
    SCOPED_TRACE("level " + std::to_string(levels));
    const fs::path ter = fs::path(ROZIDIZ_TER_DIR) / (std::to_string(levels) + ".ter");
    const fs::path map = dir / (std::to_string(levels) + ".ASD"), back = dir / (std::to_string(levels) + ".ter");
    ASSERT_EQ(pellix("--import-rozidiz " + q(ter) + " " + q(map)), 0);
    ASSERT_EQ(pellix("--export-rozidiz " + q(map) + " " + q(back)), 0);
    TerLevel a, b;
    std::string why;
    ASSERT_TRUE(DecodeTer(bytesOf(ter), a, &why)) << why;
    ASSERT_TRUE(DecodeTer(bytesOf(back), b, &why)) << why;
    EXPECT_EQ(std::tie(a.StartX, a.StartY, a.PadX, a.PadY), std::tie(b.StartX, b.StartY, b.PadX, b.PadY));
    EXPECT_GT(a.SegmentCount(), 0u);
    EXPECT_EQ(sortedSegments(a), sortedSegments(b));
    // The ground is drawn as it is shipped: open chains stay open meshes.
    const AsdDocument doc = DecodeAsd(bytesOf(map));
    ASSERT_EQ(doc.Status, AsdStatus::Ok);
    EXPECT_TRUE(IsRozidizMap(doc.Meshes));
  }
  EXPECT_EQ(levels, 12);
  // An existing map is never replaced by an import.
  const fs::path map0 = dir / "0.ASD";
  const std::string before = testfiles::readText(map0);
  EXPECT_EQ(pellix("--import-rozidiz " + q(fs::path(ROZIDIZ_TER_DIR) / "1.ter") + " " + q(map0)), 1);
  EXPECT_EQ(testfiles::readText(map0), before);
}

TEST(RozidizLevels, ExportRoundsAndLeavesOpenMeshesOpen) {
  AsdHeader h;
  h.StartPoint = {100.4, 99.6};
  h.FinishPoint = {700.5, 500.49};
  MeshList meshes;
  meshes.push_back(MakeSkyMesh(1200, 900));  // the editor's border is no part of a level
  auto closed = std::make_unique<TMesh>();
  for (TVec p : {TVec{10, 10}, TVec{20.2, 10}, TVec{20, 19.7}}) closed->Add(p);
  auto ground = std::make_unique<TMesh>();
  ground->Texture = "Rock.png";
  for (TVec p : {TVec{0, 550}, TVec{400, 560}, TVec{800, 550}}) ground->Add(p);
  SetMeshOpen(*ground, true);
  EXPECT_EQ(ground->Texture, "open:Rock.png");
  EXPECT_EQ(MeshTexture(*ground), "Rock.png");
  meshes.push_back(std::move(closed));
  meshes.push_back(std::move(ground));
  int outside = -1;
  const TerLevel level = MapToLevel(h, meshes, &outside);
  EXPECT_EQ(outside, 0);
  EXPECT_EQ(std::tie(level.StartX, level.StartY, level.PadX, level.PadY), std::make_tuple(100, 100, 701, 500));
  ASSERT_EQ(level.Groups.size(), 2u);
  EXPECT_EQ(level.Groups[0], (std::vector<TerSegment>{{10, 10, 20, 10}, {20, 10, 20, 20}, {20, 20, 10, 10}}));
  EXPECT_EQ(level.Groups[1], (std::vector<TerSegment>{{0, 550, 400, 560}, {400, 560, 800, 550}}));
  // Written and read back as the game reads it.
  TerLevel back;
  std::string why;
  ASSERT_TRUE(DecodeTer(EncodeTer(level), back, &why)) << why;
  EXPECT_EQ(back.Groups, level.Groups);
  // Points off the field are counted (the command line warns of them).
  meshes[1]->Points[0] = {-5, 700};
  MapToLevel(h, meshes, &outside);
  EXPECT_EQ(outside, 2);  // both segments that end there
}

TEST(RozidizLevels, DamagedInputIsRefusedAndNothingIsWritten) {
  const fs::path dir = testfiles::freshDir("pellix-rozidiz", "damaged");
  const std::vector<uint8_t> whole = EncodeTer(TerLevel{1, 2, 3, 4, {{{0, 0, 10, 10}}}});
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"cut in a segment", {whole.begin(), whole.end() - 3}},
      {"trailing bytes", [&] { auto b = whole; b.push_back(0); return b; }()},
      {"negative count", [&] { auto b = whole; b[16] = 0xFF, b[17] = 0xFF, b[18] = 0xFF, b[19] = 0xFF; return b; }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TerLevel level;
    std::string why;
    EXPECT_FALSE(DecodeTer(c.bytes, level, &why));
    EXPECT_FALSE(why.empty());
    const fs::path ter = dir / "bad.ter", map = dir / "bad.ASD";
    std::ofstream(ter, std::ios::binary).write(reinterpret_cast<const char*>(c.bytes.data()), c.bytes.size());
    EXPECT_EQ(pellix("--import-rozidiz " + q(ter) + " " + q(map)), 1);
    EXPECT_FALSE(fs::exists(map));
  }
  // A map with no start or no finish gives no level; a missing map neither.
  AsdHeader h;
  MeshList none;
  const auto asd = EncodeAsd(h, none);
  std::ofstream(dir / "nostart.ASD", std::ios::binary).write(reinterpret_cast<const char*>(asd.data()), asd.size());
  EXPECT_EQ(pellix("--export-rozidiz " + q(dir / "nostart.ASD") + " " + q(dir / "out.ter")), 1);
  EXPECT_EQ(pellix("--export-rozidiz " + q(dir / "missing.ASD") + " " + q(dir / "out.ter")), 1);
  EXPECT_FALSE(fs::exists(dir / "out.ter"));
  EXPECT_EQ(pellix("--export-rozidiz " + q(dir / "nostart.ASD")), 2);
}
