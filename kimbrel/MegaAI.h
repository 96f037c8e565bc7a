// Bots (walking and flying), spikes and pickups.
#pragma once

#include <cstdint>
#include <vector>

#include "MyBigTypotniaPatamyChtoYaLentay.h"

struct TSpike {
  float X, Y, Width, Height, State;
  int32_t Counter;
};

struct TPickup {
  float X, Y, Kind;  // 1 starship, 2 first-aid kit, 3 invulnerability
  uint8_t Active;
};

extern std::vector<Tunit> Bots;
extern std::vector<TSpike> Spikes;
extern std::vector<TPickup> Pickups;

void BotsModuleReset();  // no bots, spikes or pickups; the spread source restarted (tests)
void SpawnBot(int kind, float x, float y, float hp, float shotDamage, float baseInterval);
void SettleGroundBots();
void GroundBots();
void FlyingBots();
void PickupsStep();
void SpikeAnimationStep();  // the spike-animation timer's procedure
void DrawBots();
void DrawSpikes();
void DrawPickups();
