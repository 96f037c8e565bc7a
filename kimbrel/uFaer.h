// The hero's weapons, and every shot and bomb of hero and bots: creation, movement, hits,
// damage, score and drawing.
#pragma once

#include <cstdint>
#include <vector>

struct TWeapon {
  float Damage, Range, Number, Reload;
};
extern TWeapon Weapon;

struct Tshot {
  float X, Y, DX, DY, Angle, RangeLeft;
  int32_t Damage, Type;  // Type 1..4 a shot of that type, 100 a bomb (Damage is its size)
  uint8_t Active;
  float Owner;  // 0 the hero's, 1 a bot's
};
extern std::vector<Tshot> Shots;

void SelectWeapon(int n);
void WeaponsReset();  // no weapon, no shots in flight (tests)
void Fire();
void CreateShot(int32_t damage, float speed, int32_t range, int32_t type, float owner, float x,
                float y, float angle);
void DropBomb(float x, float y, int32_t size, float owner);
void MoveShots();
void Hits();
void DrawShots();
