// The unit record shared by the hero and the bots, the level's walls and moving platforms, and
// the hero's movement against them.
#pragma once

#include <cstdint>
#include <vector>

struct Tunit {
  float HP, X, Y, ShotDamage, Kind, ShotCooldown, ShotInterval, BombCooldown, Width, Height;
  uint8_t Alive, CanShoot, BombReady, InAir, ShipMode;
  float VX, VY, Angle;
};

struct TWall {
  float X, Y, Width, Height;
};

struct TPlatform {
  float X, Y, Width, Height, Countdown, Period;
  uint8_t MovingDown;
};

extern Tunit Hero;
extern uint8_t FacingRight;
extern std::vector<TWall> Walls;  // entries 0..WallCount-1 are the level's
extern int32_t WallCount;
extern std::vector<TPlatform> Platforms;
extern int32_t PlatformCount;

void HeroDefaults();   // zeroed hero, 64 x 128
void HeroModuleReset();  // hero defaults, facing left, no walls and no platforms (tests)
void HeroUpdate();     // one 10 ms step of the hero (after the restart and teleport rules)
void PlatformsMove();  // one step of every platform
