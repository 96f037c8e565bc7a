// Ship: the saucer's flight under gravity, its three thrusters, fuel, life, terrain contact,
// destruction and drawing. Relies on Lands (grid, colours, capacities), Particles, Labels,
// Sounds and the engine's Col_Line and key state.
#pragma once

struct ShipState {
  float X = 0, Y = 0;     // centre, pixels
  float VX = 0, VY = 0;   // pixels per tick
  float Fuel = 0, Life = 0;
  bool Alive = false;
  // Where this tick's step began (clear of the terrain), and whether a contact response, a
  // terrain bounce or a platform bounce or landing, has been made in this tick: one a tick.
  float TickX = 0, TickY = 0;
  bool Contact = false;
  float PrevX = 0, PrevY = 0;  // where the last tick began (drawing only, see Motion.h)
};
extern ShipState ship;

// Thruster flame particles start orange and turn yellow as they fade (their colour rises by
// kFlameColorStep a tick up to kFlameColorMax, never below 0): warm colours that keep at least
// 3:1 against the lands' dark skies and terrain (a blue flame cannot on any dark sky).
constexpr int kFlameColorStart = 0xFF9040;
constexpr int kFlameColorStep = 0x000400;
constexpr int kFlameColorMax = 0xFFF040;

void ShipReset();
// Puts the ship at the land's start, full tanks, alive, at rest.
void PlaceShip(float x, float y, float fuel, float life);
void ShipStep();
void DrawShip();
void DestroyShip();
// Terrain and screen-edge contact of the hull at the ship's position: true if touching.
bool HullTouchesTerrain();
// After a contact response: a hull the bounce left in the terrain goes back to where the tick
// began, so no tick ends inside the ground.
void KeepOutOfTerrain();
// The debris burst of a bounce or of destruction.
void EmitDebris(int count, float radiusBase);
