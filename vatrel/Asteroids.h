// Asteroids: the stream of rocks drifting across the screen behind the terrain (scenery only).
#pragma once

#include <vector>

struct TAsteroid {
  float X = 0, Y = 0, Radius = 0, Speed = 0;  // Speed in pixels per tick along X
  bool Alive = false;
  float PrevX = 0;  // where the last tick began (drawing only, see Motion.h)
};

struct AsteroidsState {
  std::vector<TAsteroid> Items;  // dead entries are reused
};
extern AsteroidsState asteroids;

void AsteroidsReset();
// Speed for a random draw r under the land's A and B; 0 means no asteroid can be made.
float AsteroidSpeed(int r);
// W = Trunc(|B - A|) x 1000, the spread of the random draw.
int AsteroidSpread();
void BuildAsteroids();
void AsteroidStep();
void DrawAsteroids();
