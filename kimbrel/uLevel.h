// Level files "levels\level<N>.map": loading into the game's tables, the reset between levels,
// the respawn position and the level offset for the background.
#pragma once

#include <cstdint>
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

void LoadLevel(const std::string& number);  // decimal text of the level number
void ResetLevel();                           // parks every object of the current level
void NextLevel();
void ReadStartPosition();
