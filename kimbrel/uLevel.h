// Level files "levels\level<N>.map": loading into the game's tables, the reset between levels,
// the respawn position and the level offset for the background.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

extern int32_t LevelNumber;
extern int32_t Lives;
extern float TeleportX, TeleportY;
extern float LevelOffsetX, LevelOffsetY;

struct TArrow {
  float X, Y, Angle;
};
extern TArrow Arrows[101];
extern int32_t ArrowCount;

// Where level files come from: by default the disk (through core's name mapping); tests, the
// pilot and the fuzz target put their own files here. Read gives the whole file or nothing.
struct LevelFileSource {
  std::function<std::optional<std::string>(const std::string& name)> Read;
  std::function<bool(const std::string& name)> Exists;
};
extern LevelFileSource LevelFiles;

void LevelModuleReset();  // level 0, no lives, arrows parked (tests)
void LoadLevel(const std::string& number);  // decimal text of the level number
// A player's set (--levels): level N is dir/levelN.map instead of the shipped levels\levelN.map.
void SetLevelFolder(const std::filesystem::path& dir);
void ResetLevel();                           // parks every object of the current level
void NextLevel();
void ReadStartPosition();
