// One game tick, death and respawn, game over, invulnerability's end, the game screen and HUD.
#pragma once

#include <cstdint>
#include <string>

extern int32_t Score;  // never reset during a run of the program
extern float SavedHP;
// What the HUD tells the player beyond the Part's bars: ticks (10 ms) the shield has left while
// the invulnerability timer runs, and ticks the hero has spent below the level's lowest wall.
extern int32_t ShieldTicksLeft;
extern int32_t FallTicks;
inline constexpr int32_t kShieldTicks = 1500;  // the invulnerability timer's 15000 ms
inline constexpr int32_t kFallHintTicks = 200;  // 2 s below the lowest wall shows the T hint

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
