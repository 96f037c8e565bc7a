// Platforms: landing, scoring and bouncing on the platform chain, and drawing it.
#include "Platforms.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Labels.h"
#include "Lands.h"
#include "OMEGA.h"
#include "Ship.h"
#include "Sounds.h"

namespace {

bool HullTouchesPlatform(const TPlatform& p) {
  const float x = ship.X, y = ship.Y;
  OE_Line hull[4] = {{x - 10, y, x, y - 5}, {x, y - 5, x + 10, y}, {x + 10, y, x, y + 5},
                   {x, y + 5, x - 10, y}};
  OE_Line outline[4] = {{p.X - 16, p.Y - 2, p.X + 16, p.Y - 2}, {p.X + 16, p.Y - 2, p.X + 16, p.Y + 2},
                      {p.X + 16, p.Y + 2, p.X - 16, p.Y + 2}, {p.X - 16, p.Y + 2, p.X - 16, p.Y - 2}};
  for (auto& h : hull)
    for (auto& e : outline)
      if (Col_Line(&h, &e)) return true;
  return false;
}

void Land(size_t index) {
  auto& chain = lands.Land.Platforms;
  TPlatform& p = chain[index];
  ship.VX = ship.VY = 0;
  ship.X = p.X;
  ship.Y = p.Y - 7.2f;
  if (!p.Target) return;

  p.Visited = true;
  ship.Fuel = std::min(ship.Fuel + p.FuelBonus, lands.Land.FuelCapacity);
  ship.Life = std::min(ship.Life + p.LifeBonus, lands.Land.LifeCapacity);
  p.Target = false;
  const bool last = index + 1 == chain.size();
  if (!last) chain[index + 1].Target = true;
  if (last) {
    lands.Completed = true;
    PlaySound(Sound::Completion);
    lands.Score += 5;
    // Above the "COMPLETED" caption (its top at Y - 16), where it can be read.
    AddLabel("+5", ship.X, ship.Y - 36);
    std::fprintf(stderr, "vatrel: land %d completed, score %d\n", lands.LandNumber, lands.Score);
    if (lands.LandNumber >= lands.LandCount)
      std::fprintf(stderr, "vatrel: all %d lands completed, total score %d\n", lands.LandCount,
                   lands.Score);
  } else {
    lands.Score += 1;
    AddLabel("+1", ship.X, ship.Y - 8);
    const TPlatform& next = chain[index + 1];
    AddLabel(index + 2 == chain.size() ? "Last" : "Next", next.X, next.Y - 16);
  }
  PlaySound(Sound::Checkpoint);
}

}  // namespace

void PlatformStep() {
  // A wreck touches nothing; after a terrain bounce this tick has had its contact response (a
  // second one would turn the ship back into the ground).
  if (!ship.Alive || ship.Contact) return;
  auto& chain = lands.Land.Platforms;
  for (size_t i = 0; i < chain.size(); ++i) {
    if (!HullTouchesPlatform(chain[i])) continue;
    const TPlatform& p = chain[i];
    const float speed = std::sqrt(ship.VX * ship.VX + ship.VY * ship.VY);
    ship.Contact = true;
    if (speed < 1 && ship.Y + 4 < p.Y && std::fabs(ship.X - p.X) < 6) {
      Land(i);
    } else {
      // Life never goes below 0; reaching it ends the ship in the next ShipStep.
      ship.Life = std::max(0.0f, ship.Life - speed);
      ship.VX = -ship.VX * 0.9f;
      ship.VY = -ship.VY * 0.9f;
      ship.X += ship.VX;
      ship.Y += ship.VY;
      PlaySound(Sound::Bounce);
      EmitDebris(16, 0.5f);
      KeepOutOfTerrain();
    }
    return;
  }
}

void DrawPlatforms() {
  const TLand& l = lands.Land;
  for (const auto& p : l.Platforms) {
    const int color = p.Visited ? l.VisitedPlatformColor
                      : p.Target ? l.TargetPlatformColor
                                 : l.OtherPlatformColor;
    Pr2D_Rect(p.X - 16, p.Y - 2, 32, 4, color, 255, 1);
  }
}
