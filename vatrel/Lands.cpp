// Lands: land list, land file, loading and terrain drawing (see Lands.h).
#include "Lands.h"

#include <core/files.h>

#include <cstdio>
#include <cstring>

#include "Asteroids.h"
#include "Labels.h"
#include "OMEGA.h"
#include "Particles.h"
#include "Ship.h"
#include "Vatrel.h"

LandsState lands;

// Moves the reader aside, resets everything else, then puts it back, or ReadDataFile when none was
// set, so a test's replacement survives a reset.
void LandsReset() {
  auto reader = std::move(lands.ReadFile);
  lands = LandsState{};
  lands.ReadFile = reader ? std::move(reader) : ReadDataFile;
}

namespace {
// A function-local static, so the folder exists on first use whatever order the globals are built
// in.
std::filesystem::path& LandsFolder() {
  static std::filesystem::path folder;  // a player's set (--levels); empty: the shipped lands
  return folder;
}
// The land list's name as the engine's INI reader takes it (Windows-1251, like every name).
std::string LandList() {
  // With no set, the bare name is used; with one, the joined path is converted to the INI reader's
  // encoding.
  if (LandsFolder().empty()) return "lands.ini";
  return core::utf8ToCp1251((LandsFolder() / "lands.ini").string());
}
}  // namespace

void SetLandsFolder(const std::filesystem::path& dir) { LandsFolder() = dir; }

std::optional<std::vector<uint8_t>> ReadDataFile(const std::string& name) {
  // An empty name is refused before any read is tried.
  if (name.empty()) return std::nullopt;
  // A set's files are named in its lands.ini relative to the set's folder.
  if (!LandsFolder().empty()) return core::readFile(core::mapWindowsPath(LandsFolder().string() + "/" + name));
  return core::readFile(core::mapWindowsPath(name));
}

namespace {

// Little-endian field reader over a buffer whose size has been checked by the caller.
struct Reader {
  // Advances 4 bytes on every read and checks no bounds, so ParseLand must check the size before
  // each run of reads.
  const uint8_t* p;
  uint32_t u32() {
    // Lowest byte first: the bytes 01 02 00 00 give 0x0201, which is 513.
    uint32_t v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    p += 4;
    return v;
  }
  int i32() { return static_cast<int>(u32()); }
  float f32() {
    uint32_t v = u32();
    float f;
    // Copies the bits unchanged; memcpy avoids reading a uint32_t through a float pointer.
    std::memcpy(&f, &v, 4);
    return f;
  }
};

struct Writer {
  std::vector<uint8_t>& out;
  void u32(uint32_t v) {
    // Lowest byte first, the mirror of Reader::u32, so SerializeLand's output parses back.
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
  }
  void i32(int v) { u32(static_cast<uint32_t>(v)); }
  void f32(float f) {
    uint32_t v;
    std::memcpy(&v, &f, 4);
    u32(v);
  }
};

}  // namespace

bool ParseLand(const uint8_t* data, size_t size, TLand& out, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  // Offset of the platform count: 1200 grid bytes plus 17 four-byte fields, 1200 + 68.
  constexpr size_t kCountOffset = 1268;
  // Enough bytes for everything up to and including the count; the platforms and the three closing
  // colours are checked once the count is known.
  if (size < kCountOffset + 4)
    return fail("the file is shorter than its fields (" + std::to_string(size) + " bytes)");
  TLand land;
  for (int c = 0; c < kGridColumns; ++c)
    for (int r = 0; r < kGridRows; ++r) land.TileGrid[c][r] = data[c * kGridRows + r];
  Reader rd{data + kGridColumns * kGridRows};
  land.TerrainColor = rd.i32();
  land.BackgroundColor = rd.i32();
  land.InterfaceColor = rd.i32();
  land.TextColor = rd.i32();
  land.MoonX = rd.f32();
  land.MoonY = rd.f32();
  land.MoonRadius = rd.f32();
  land.MoonColor = rd.i32();
  land.StartX = rd.f32();
  land.StartY = rd.f32();
  land.FuelCapacity = rd.f32();
  land.ShipColor = rd.i32();
  land.LifeCapacity = rd.f32();
  land.AsteroidSpeedA = rd.f32();
  land.AsteroidSpeedB = rd.f32();
  land.AsteroidColor = rd.i32();
  land.AsteroidRarity = rd.i32();
  const int count = rd.i32();
  // Checked before the count, so a file with both faults reports its rarity.
  if (land.AsteroidRarity < 1)
    return fail("its asteroid rarity is " + std::to_string(land.AsteroidRarity) +
                " (it must be at least 1)");
  if (count < 1) return fail("it has no platform");
  // The cap bounds the platform vector a bad count can ask for; at 10000 platforms need is 1284 +
  // 160000 bytes.
  if (count > kMaxPlatforms)
    return fail("it names " + std::to_string(count) + " platforms (at most " +
                std::to_string(kMaxPlatforms) + ")");
  // The 1284 fixed bytes include the three colours after the platforms; 3 platforms need 1284 + 48
  // = 1332 bytes.
  const size_t need = kLandFixedSize + kPlatformRecordSize * static_cast<size_t>(count);
  if (size < need)
    return fail("the file is shorter than its fields (" + std::to_string(size) + " of " +
                std::to_string(need) + " bytes)");
  // Target and Visited stay false here; the file holds only the four floats for each platform.
  land.Platforms.resize(static_cast<size_t>(count));
  for (auto& p : land.Platforms) {
    p.X = rd.f32();
    p.Y = rd.f32();
    p.FuelBonus = rd.f32();
    p.LifeBonus = rd.f32();
  }
  land.TargetPlatformColor = rd.i32();
  land.VisitedPlatformColor = rd.i32();
  land.OtherPlatformColor = rd.i32();
  // out is written only here, so every failure above leaves it as it was.
  out = std::move(land);
  return true;
}

std::vector<uint8_t> SerializeLand(const TLand& land) {
  std::vector<uint8_t> out;
  // Same field order as ParseLand; Target and Visited are not stored, and the result is exactly
  // kLandFixedSize plus 16 bytes per platform.
  out.reserve(kLandFixedSize + kPlatformRecordSize * land.Platforms.size());
  for (int c = 0; c < kGridColumns; ++c)
    for (int r = 0; r < kGridRows; ++r) out.push_back(land.TileGrid[c][r]);
  Writer w{out};
  w.i32(land.TerrainColor);
  w.i32(land.BackgroundColor);
  w.i32(land.InterfaceColor);
  w.i32(land.TextColor);
  w.f32(land.MoonX);
  w.f32(land.MoonY);
  w.f32(land.MoonRadius);
  w.i32(land.MoonColor);
  w.f32(land.StartX);
  w.f32(land.StartY);
  w.f32(land.FuelCapacity);
  w.i32(land.ShipColor);
  w.f32(land.LifeCapacity);
  w.f32(land.AsteroidSpeedA);
  w.f32(land.AsteroidSpeedB);
  w.i32(land.AsteroidColor);
  w.i32(land.AsteroidRarity);
  w.i32(static_cast<int>(land.Platforms.size()));
  for (const auto& p : land.Platforms) {
    w.f32(p.X);
    w.f32(p.Y);
    w.f32(p.FuelBonus);
    w.f32(p.LifeBonus);
  }
  w.i32(land.TargetPlatformColor);
  w.i32(land.VisitedPlatformColor);
  w.i32(land.OtherPlatformColor);
  return out;
}

namespace {

// Reads, checks and, only when all is well, puts a new land in place with a fresh play state.
bool LoadLandFile(int number) {
  // Loaded again on every call, so the landN key below is read from the current list.
  const bool listRead = INI_LoadFromFile(LandList().c_str());
  const std::string key = "land" + std::to_string(number);
  const char* value = INI_ReadKeyStr("data", key.c_str());
  const std::string name = value ? value : "";
  std::string why;
  TLand land;
  std::optional<std::vector<uint8_t>> bytes;
  // The first failing check decides the message; the later ones are not tried.
  if (!listRead) {
    why = "the land list \"lands.ini\" is missing or cannot be read";
  } else if (name.empty()) {
    why = "\"lands.ini\" names no file for it (key " + key + " of section data)";
  } else if (bytes = lands.ReadFile ? lands.ReadFile(name) : std::nullopt; !bytes) {
    why = "the file \"" + name + "\" is missing or cannot be read";
  } else if (!ParseLand(bytes->data(), bytes->size(), land, &why)) {
    why = "the file \"" + name + "\" is damaged: " + why;
  }
  // On any failure lands.Land, LandNumber and the play state stay as they were; only Error
  // changes.
  if (!why.empty()) {
    lands.Error = "Cannot load land " + std::to_string(number) + ": " + why + ".";
    std::fprintf(stderr, "vatrel: %s\n", lands.Error.c_str());
    return false;
  }
  // Bytes after the last field are not read; a file that has them may be damaged or another
  // kind of file, so it is noted once per file.
  const size_t used = kLandFixedSize + kPlatformRecordSize * land.Platforms.size();
  // insert returns true in second only the first time a name is added, so each file is reported
  // once until LandsReset clears the set.
  if (bytes->size() > used && lands.NotedTrailing.insert(name).second)
    std::fprintf(
        stderr,
        "vatrel: land %d: the file \"%s\" has %zu bytes after its last field; they are ignored\n",
        number, name.c_str(), bytes->size() - used);

  // Nothing below can fail, so from here the new land is committed.
  lands.Land = std::move(land);
  lands.Loaded = true;
  lands.Error.clear();
  // land has been moved from, so the start values come through l, which refers to lands.Land.
  const TLand& l = lands.Land;
  PlaceShip(l.StartX, l.StartY, l.FuelCapacity, l.LifeCapacity);
  BuildAsteroids();
  lands.Completed = false;
  // Every flag is cleared and only the first platform is made the target; front() is valid because
  // ParseLand refuses a land with no platform.
  for (auto& p : lands.Land.Platforms) p.Target = p.Visited = false;
  lands.Land.Platforms.front().Target = true;
  game.Running = true;
  // The previous land's labels and particles are cleared before the two start labels go in, 16 px
  // above the first platform and the ship's start.
  LabelsReset();
  ParticlesReset();
  const TPlatform& first = lands.Land.Platforms.front();
  AddLabel("First", first.X, first.Y - 16);
  AddLabel("Start", l.StartX, l.StartY - 16);
  return true;
}

}  // namespace

bool LoadLand() { return LoadLandFile(lands.LandNumber); }

bool LoadLandNumber(int number) {
  if (!LoadLandFile(number)) return false;
  lands.LandNumber = number;
  return true;
}

namespace {

// Bounds the key scan in LandCountProblem whatever NLands says.
constexpr int kMaxCountedLands = 100000;  // land keys looked for when NLands is checked

// Expects a non-empty string, which the caller checks: an optional sign, then at least one digit,
// so "12" and "-3" pass but "+" and "1.5" do not.
bool WholeNumber(const std::string& text) {
  size_t i = text[0] == '-' || text[0] == '+' ? 1 : 0;
  if (i == text.size()) return false;
  for (; i < text.size(); ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  return true;
}

// What is wrong with the list's NLands, or an empty string.
std::string LandCountProblem(int count) {
  // NLands is read again as text from the list ReadLandCount just loaded, to tell a missing key
  // from one that is not a number.
  const char* value = INI_ReadKeyStr("data", "NLands");
  const std::string raw = value ? value : "";
  if (raw.empty()) return "it gives no NLands in section data, so only land 1 can be played";
  if (!WholeNumber(raw))
    return "its NLands is \"" + raw + "\", not a whole number" +
           (count >= 1 ? "; it is read as " + std::to_string(count)
                       : ", so only land 1 can be played");
  if (count < 1)
    return "its NLands is " + raw + " (at least 1 is needed), so only land 1 can be played";
  // Counts consecutive keys land1, land2, ... until one is missing or empty: NLands 5 with only
  // land1 to land3 named gives named 3 and a problem.
  int named = 0;
  while (named < count && named < kMaxCountedLands) {
    const std::string key = "land" + std::to_string(named + 1);
    const char* file = INI_ReadKeyStr("data", key.c_str());
    if (!file || !*file) break;
    ++named;
  }
  if (named < count)
    return "its NLands is " + raw + " but it names land files only up to land " +
           std::to_string(named) + "; the lands after it cannot be loaded";
  return "";
}

// Lines that are neither blank, a comment, a section nor a key are skipped by the INI reader; a
// list that holds them may be damaged, so they are noted.
void NoteStrayLines(const std::vector<uint8_t>& bytes) {
  // The text is split at '\n', and leading spaces, tabs and carriage returns are dropped before
  // each line is tested.
  const std::string text(bytes.begin(), bytes.end());
  int line = 0, first = 0, stray = 0;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string l = text.substr(start, end - start);
    start = end + 1;
    ++line;
    const size_t a = l.find_first_not_of(" \t\r");
    if (a == std::string::npos) continue;
    l = l.substr(a);
    // A line passes if it starts with ';', '#' or '[' or holds '=' anywhere; a line such as "land3
    // a.bin" has no '=' and is counted.
    if (l[0] == ';' || l[0] == '#' || l[0] == '[' || l.find('=') != std::string::npos) continue;
    // line counts from 1, and first keeps the number of the first stray line.
    if (stray++ == 0) first = line;
  }
  if (stray > 0)
    std::fprintf(
        stderr,
        "vatrel: the land list \"lands.ini\" has %d line%s that %s neither a section nor a key "
        "(the first is line %d); %s ignored\n",
        stray, stray == 1 ? "" : "s", stray == 1 ? "is" : "are", first,
        stray == 1 ? "it is" : "they are");
}

}  // namespace

void ReadLandCount() {
  INI_LoadFromFile(LandList().c_str());
  // LandCount keeps whatever the engine's integer read gives, even when a problem is found below.
  lands.LandCount = INI_ReadKeyInt("data", "NLands");
  if (const std::string problem = LandCountProblem(lands.LandCount); !problem.empty()) {
    const std::string message = "The land list \"lands.ini\" is damaged: " + problem + ".";
    std::fprintf(stderr, "vatrel: %s\n", message.c_str());
    // An earlier Error, such as a failed land load, is not overwritten.
    if (lands.Error.empty()) lands.Error = message;
  }
  // The list is read again as raw bytes through ReadFile, from the set's folder when one is set,
  // to find the lines the INI reader skips.
  if (auto bytes = lands.ReadFile ? lands.ReadFile("lands.ini") : std::nullopt)
    NoteStrayLines(*bytes);
}

void DrawTerrain() {
  const TLand& l = lands.Land;
  const int color = l.TerrainColor;
  for (int c = 0; c < kGridColumns; ++c) {
    for (int r = 0; r < kGridRows; ++r) {
      // Each cell is a 16 px square at (c*16, r*16); column 2, row 3 starts at (32, 48).
      const float x = float(c * kTileSize), y = float(r * kTileSize), s = float(kTileSize);
      // Values 1 to 4 are right triangles with the right angle at the bottom-right, bottom-left,
      // top-right and top-left corner; 5 fills the square; 0 and any other value draw nothing.
      switch (l.TileGrid[c][r]) {
        case 1:
          // Each shape is drawn twice, with the last argument 3 and then 2, the same pair DrawMoon
          // uses.
          for (int f : {3, 2}) Pr2D_Triangle(x + s, y, x + s, y + s, x, y + s, color, 255, f);
          break;
        case 2:
          for (int f : {3, 2}) Pr2D_Triangle(x, y, x + s, y + s, x, y + s, color, 255, f);
          break;
        case 3:
          for (int f : {3, 2}) Pr2D_Triangle(x, y, x + s, y, x + s, y + s, color, 255, f);
          break;
        case 4:
          for (int f : {3, 2}) Pr2D_Triangle(x, y, x + s, y, x, y + s, color, 255, f);
          break;
        case 5:
          for (int f : {3, 2}) Pr2D_Rect(x, y, s, s, color, 255, f);
          break;
        default:
          break;
      }
    }
  }
}
