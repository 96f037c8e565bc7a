// Lands: the land list ("lands.ini"), the binary land file, loading and resetting a land, and
// drawing the terrain. Relies on the engine's INI and primitive calls (OMEGA) and on the
// program's file reading; a land that fails its checks leaves the current land untouched.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

constexpr int kGridColumns = 40;
constexpr int kGridRows = 30;
constexpr int kTileSize = 16;                                  // pixels
constexpr size_t kLandFixedSize = 1284;                        // bytes besides the platforms
constexpr size_t kPlatformRecordSize = 16;                     // bytes per platform
constexpr int kMaxPlatforms = 10000;                           // refused above this

struct TPlatform {
  float X = 0, Y = 0;              // centre, pixels
  float FuelBonus = 0, LifeBonus = 0;
  bool Target = false;             // the platform to land on next
  bool Visited = false;            // already landed on as target
};

// Everything one land file holds, in file order.
struct TLand {
  uint8_t TileGrid[kGridColumns][kGridRows] = {};  // [column][row], tile values 0..5
  int TerrainColor = 0, BackgroundColor = 0, InterfaceColor = 0, TextColor = 0xFFFFFF;
  float MoonX = 0, MoonY = 0, MoonRadius = 0;
  int MoonColor = 0;
  float StartX = 320, StartY = 100;
  float FuelCapacity = 1;
  int ShipColor = 0xFFFFFF;
  float LifeCapacity = 1;
  float AsteroidSpeedA = 0, AsteroidSpeedB = 0;
  int AsteroidColor = 0;
  int AsteroidRarity = 1;
  std::vector<TPlatform> Platforms;
  int TargetPlatformColor = 0, VisitedPlatformColor = 0, OtherPlatformColor = 0;
};

// Reads a whole land file from memory and checks it. On failure returns false, leaves `out`
// unchanged and says why in *error (without the file name).
bool ParseLand(const uint8_t* data, size_t size, TLand& out, std::string* error);
// The land file layout of a land (the converter and tests write files with it).
std::vector<uint8_t> SerializeLand(const TLand& land);

struct LandsState {
  TLand Land;                  // the land being played
  bool Loaded = false;         // a land has been loaded since the start
  int LandNumber = 1;          // 1..LandCount
  int LandCount = 0;           // "NLands" of "lands.ini", read once at start-up
  int Score = 0;               // never below 0; kept across lands
  bool Completed = false;      // the last platform has been reached
  std::string Error;           // shown on screen until the next land change; empty if none
  std::set<std::string> NotedTrailing;  // land files whose bytes past the last field were reported
  // Reads a land file by its name as "lands.ini" gives it; tests replace it.
  std::function<std::optional<std::vector<uint8_t>>(const std::string&)> ReadFile;
};
extern LandsState lands;

void LandsReset();  // known state; keeps ReadFile
// A player's set of lands (--levels): its lands.ini and the land files it names are read from
// dir instead of the program's folder; everything else stays the installed data.
void SetLandsFolder(const std::filesystem::path& dir);

// Loads land LandNumber and resets the play state. On failure nothing changes except Error
// (set, and written to standard error) and false is returned.
bool LoadLand();
// Loads land `number`; on success it becomes LandNumber, on failure LandNumber stays.
bool LoadLandNumber(int number);
void ReadLandCount();  // LandCount from "lands.ini"
void DrawTerrain();

// Default file reading: the name mapped from its Windows form, relative to the program folder.
std::optional<std::vector<uint8_t>> ReadDataFile(const std::string& name);
