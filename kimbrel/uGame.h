// One game tick, death and respawn, game over, invulnerability's end, the game screen and HUD.
#pragma once

#include <cstdint>

extern int32_t Score;  // never reset during a run of the program
extern float SavedHP;

void GameTick();
void DrawGame();
void Death();
void InvulnerabilityEnd();  // the 15000 ms timer's procedure
