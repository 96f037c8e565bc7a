// One game tick, death and respawn, game over, invulnerability's end, the game screen and HUD.
#pragma once

#include <cstdint>
#include <string>

extern int32_t Score;  // never reset during a run of the program
extern float SavedHP;

// Score := score + points, wrapping round at the 32-bit limits as the counter always has.
void AddScore(int32_t points);
void GameModuleReset();  // score 0, no saved HP (tests)
void GameTick();
void DrawGame();
void Death();
void InvulnerabilityEnd();  // the 15000 ms timer's procedure

// With KIMBREL_TRACE set, one line "kimbrel: <line>" on standard error (levels loaded and
// completed, deaths, game over, game won), so headless runs can be checked.
void TraceGame(const std::string& line);
