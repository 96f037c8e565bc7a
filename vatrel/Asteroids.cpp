// Asteroids: the initial field, the stream that enters from one side, and drawing.
// A speed of exactly 0 (possible with A = 0, or with B = 0, whose sign is 0) would give a rock
// of infinite radius that never leaves: such a rock is simply not made.
#include "Asteroids.h"

#include <cmath>

#include "Lands.h"
#include "Motion.h"
#include "OMEGA.h"
#include "Random.h"

AsteroidsState asteroids;

void AsteroidsReset() { asteroids.Items.clear(); }

int AsteroidSpread() {
  const float a = lands.Land.AsteroidSpeedA, b = lands.Land.AsteroidSpeedB;
  const float gap = std::fabs(b - a);
  // Lands are hand-made; a spread beyond a million pixels per tick is no stream at all.
  if (!(gap < 1e6f)) return 0;
  return static_cast<int>(std::trunc(gap)) * 1000;
}

float AsteroidSpeed(int r) {
  const float a = lands.Land.AsteroidSpeedA, b = lands.Land.AsteroidSpeedB;
  const float sign = b > 0 ? 1.0f : b < 0 ? -1.0f : 0.0f;
  return a + sign * float(r) / 1000.0f;
}

namespace {

void MakeRock(TAsteroid& a, float speed, float x, float y) {
  a.Speed = speed;
  a.Radius = 20 / speed;
  a.Alive = true;
  a.Y = y;
  a.X = x;
  a.PrevX = x;
}

}  // namespace

void BuildAsteroids() {
  const int n = 500 / lands.Land.AsteroidRarity;
  asteroids.Items.assign(static_cast<size_t>(n), TAsteroid{});
  const int w = AsteroidSpread();
  for (auto& a : asteroids.Items) {
    const float speed = AsteroidSpeed(Random(w) + 10);
    const float y = float(Random(480));
    const float x = float(Random(640));
    if (speed != 0) MakeRock(a, speed, x, y);
  }
}

void AsteroidStep() {
  if (Random(lands.Land.AsteroidRarity) == 0) {
    const float speed = AsteroidSpeed(Random(AsteroidSpread()));
    const float y = float(Random(480));
    if (speed != 0) {
      TAsteroid* slot = nullptr;
      for (auto& a : asteroids.Items)
        if (!a.Alive) {
          slot = &a;
          break;
        }
      if (!slot) slot = &asteroids.Items.emplace_back();
      MakeRock(*slot, speed, speed > 0 ? -64.0f : 704.0f, y);
    }
  }
  for (auto& a : asteroids.Items) {
    if (!a.Alive) continue;
    a.X += a.Speed;
    if (a.X + 64 < 0 || a.X > 704) a.Alive = false;
  }
}

void DrawAsteroids() {
  const int color = lands.Land.AsteroidColor;
  for (const auto& a : asteroids.Items) {
    if (!a.Alive) continue;
    // Rocks moving left carry a negative radius; they are drawn with its size.
    const float r = std::fabs(a.Radius), x = Between(a.PrevX, a.X);
    Pr2D_Circle(x, a.Y, r, color, 255, 32, 3);
    Pr2D_Circle(x, a.Y, r, color, 255, 32, 2);
  }
}
