// Ship: flight, thrusters, terrain contact, destruction and drawing (see Ship.h).
#include "Ship.h"

#include <cmath>
#include <cstdio>

#include "Labels.h"
#include "Lands.h"
#include "Motion.h"
#include "OMEGA.h"
#include "Particles.h"
#include "Random.h"
#include "Sounds.h"
#include "Vatrel.h"

ShipState ship;

void ShipReset() { ship = ShipState{}; }

// Starts from a fresh ShipState, so velocity and Contact are zero, with TickX and PrevX at the
// start too, so nothing stale is drawn or returned to.
void PlaceShip(float x, float y, float fuel, float life) {
  ship = ShipState{};
  ship.X = x;
  ship.Y = y;
  ship.Fuel = fuel;
  ship.Life = life;
  ship.Alive = true;
  ship.TickX = x;
  ship.TickY = y;
  ship.PrevX = x;
  ship.PrevY = y;
}

namespace {

// The hull diamond, 20 wide and 10 high, in contact-test order.
void HullSegments(OE_Line out[4]) {
  const float x = ship.X, y = ship.Y;
  out[0] = OE_Line{x - 10, y, x, y - 5};
  out[1] = OE_Line{x, y - 5, x + 10, y};
  out[2] = OE_Line{x + 10, y, x, y + 5};
  out[3] = OE_Line{x, y + 5, x - 10, y};
}

// The edges of a tile of value v with top left (x, y); returns how many (0 for no shape).
int TileEdges(int v, float x, float y, OE_Line out[4]) {
  const float s = float(kTileSize);
  switch (v) {
    case 1:
      out[0] = {x + s, y, x + s, y + s};
      out[1] = {x + s, y + s, x, y + s};
      out[2] = {x, y + s, x + s, y};
      return 3;
    case 2:
      out[0] = {x, y, x + s, y + s};
      out[1] = {x + s, y + s, x, y + s};
      out[2] = {x, y + s, x, y};
      return 3;
    case 3:
      out[0] = {x, y, x + s, y};
      out[1] = {x + s, y, x + s, y + s};
      out[2] = {x + s, y + s, x, y};
      return 3;
    case 4:
      out[0] = {x, y, x + s, y};
      out[1] = {x + s, y, x, y + s};
      out[2] = {x, y + s, x, y};
      return 3;
    case 5:
      out[0] = {x, y, x + s, y};
      out[1] = {x + s, y, x + s, y + s};
      out[2] = {x + s, y + s, x, y + s};
      out[3] = {x, y + s, x, y};
      return 4;
    default:
      return 0;
  }
}

void EmitFlame(float x, float y, float radius, float vx, float vy, int life) {
  EmitParticle(life, vx, vy, kFlameColorStart, x, y, radius, kFlameColorStep, kFlameColorMax, 0, 32);
}

// One thruster: false (and the no-fuel sound) when the tank is empty, which ends the step.
bool Thruster(int key) {
  // Fuel is only checked before a burn, so the last burn can leave it below zero, e.g. 0.5 minus
  // 0.9 for a side thruster gives -0.4.
  if (ship.Fuel <= 0) {
    PlaySound(Sound::NoFuel);
    return false;
  }
  if (key == VK_UP) {
    // The lift of 0.05 is twice the 0.025 gravity ShipStep adds, so holding Up gains 0.025 upward
    // speed per tick.
    ship.VY -= 0.05f;
    ship.Fuel -= 1;
    const int life = Random(128) + 32;
    // Random(101) - 50 spans -50..50, so the flame drifts sideways at up to 0.4 pixels a tick.
    const float vx = float(Random(101) - 50) / 125.0f;
    const float vy = float(Random(5)) / 10.0f;
    const float x = ship.X + float(Random(9) - 4);
    const float radius = float(Random(25) + 1) / 15.0f;
    EmitFlame(x, ship.Y + 4, radius, vx, vy, life);
  } else {
    const bool left = key == VK_LEFT;
    ship.VX += left ? -0.06f : 0.06f;
    ship.Fuel -= 0.9f;
    const int life = Random(128) + 32;
    const float vx = float(Random(101)) / 125.0f * (left ? -1.0f : 1.0f);
    const float radius = float(Random(25) + 1) / 20.0f;
    EmitFlame(ship.X + (left ? 10.0f : -10.0f), ship.Y, radius, vx, 0, life);
  }
  PlaySound(Sound::Engine);
  return true;
}

}  // namespace

bool HullTouchesTerrain() {
  // Half the hull is 10 wide and 5 high below its centre, so these limits keep it on the 640 by
  // 480 screen; nothing stops it above the top.
  if (ship.X < 10 || ship.X > 630 || ship.Y > 475) return true;
  OE_Line hull[4];
  HullSegments(hull);
  // Segments can only meet inside both bounding boxes; the margin keeps the search exact
  // whatever rounding the engine's test allows itself.
  const float left = ship.X - 11, right = ship.X + 11, top = ship.Y - 6, bottom = ship.Y + 6;
  const TLand& l = lands.Land;
  for (int c = 0; c < kGridColumns; ++c) {
    const float x = float(c * kTileSize);
    if (x > right || x + kTileSize < left) continue;
    for (int r = 0; r < kGridRows; ++r) {
      const float y = float(r * kTileSize);
      if (y > bottom || y + kTileSize < top) continue;
      OE_Line edges[4];
      const int n = TileEdges(l.TileGrid[c][r], x, y, edges);
      // An empty tile gives n of 0 and skips the pairs; otherwise each of the four hull segments
      // is tried against each edge and the first meeting ends the search.
      for (int h = 0; h < 4 && n > 0; ++h)
        for (int e = 0; e < n; ++e)
          if (Col_Line(&hull[h], &edges[e])) return true;
    }
  }
  return false;
}

void KeepOutOfTerrain() {
  if (!HullTouchesTerrain()) return;
  // Only the position goes back; the bounced velocity stays for the next tick.
  ship.X = ship.TickX;
  ship.Y = ship.TickY;
}

void EmitDebris(int count, float radiusBase) {
  for (int i = 0; i < count; ++i) {
    const int life = Random(64) + 128;
    const float vx = float(Random(100)) / 100.0f - 0.5f;
    const float vy = float(Random(100)) / 100.0f - 0.5f;
    const float radius = float(Random(200)) / 200.0f + radiusBase;
    EmitParticle(life, vx, vy, lands.Land.ShipColor, ship.X, ship.Y, radius, 0, 0xFFFFFF, 0, 32);
  }
}

void DestroyShip() {
  ship.Alive = false;
  EmitDebris(32, 1.0f);
  AddLabel("-10", ship.X, ship.Y);
  // The score stops at 0: 25 becomes 15, but 7 becomes 0.
  lands.Score = lands.Score > 10 ? lands.Score - 10 : 0;
  PlaySound(Sound::Destruction);
  std::fprintf(stderr, "vatrel: ship destroyed on land %d, score %d\n", lands.LandNumber,
               lands.Score);
}

void ShipStep() {
  ship.Contact = false;
  if (!ship.Alive) return;
  ship.TickX = ship.X;
  ship.TickY = ship.Y;
  ship.VY += 0.025f;
  ship.VX *= 0.99f;
  // A lone side burn of 0.06 is 0.0594 after a tick's drag and falls to exactly zero once the 1%
  // decay takes it under 0.05.
  if (std::fabs(ship.VX) < 0.05f) ship.VX = 0;
  ship.X += ship.VX;
  ship.Y += ship.VY;

  float damage = 0;
  if (HullTouchesTerrain()) {
    ship.VX = -ship.VX * 0.9f;
    ship.VY = -ship.VY * 0.9f;
    // The damped, reversed velocity moves the hull back at once: a fall at VY 2 becomes -1.8,
    // moves up 1.8 and deals 1.8 damage.
    ship.X += ship.VX;
    ship.Y += ship.VY;
    damage = std::sqrt(ship.VX * ship.VX + ship.VY * ship.VY);
    EmitDebris(16, 0.5f);
    PlaySound(Sound::Bounce);
    ship.Contact = true;
    KeepOutOfTerrain();
  }
  ship.Life -= damage;
  if (ship.Life <= 0) {
    ship.Life = 0;
    if (ship.Alive) DestroyShip();
  }

  // Thrusters act after the move, so their push shows in the next tick's step; the loop stops at
  // the first empty tank, giving one no-fuel sound a tick.
  for (int key : {VK_UP, VK_LEFT, VK_RIGHT})
    if (Key_Down(key) && !Thruster(key)) return;
}

void DrawShip() {
  if (!ship.Alive) return;
  const float x = Between(ship.PrevX, ship.X), y = Between(ship.PrevY, ship.Y);
  const int c = lands.Land.ShipColor;
  Pr2D_Line(x - 10, y, x, y - 3, c, 255, 2);
  Pr2D_Line(x, y - 3, x + 10, y, c, 255, 2);
  Pr2D_Line(x + 10, y, x, y + 5, c, 255, 2);
  Pr2D_Line(x, y + 5, x - 10, y, c, 255, 2);
  Pr2D_Line(x - 4, y + 2, x - 8, y + 6, c, 255, 2);
  Pr2D_Line(x + 4, y + 2, x + 8, y + 6, c, 255, 2);
  Pr2D_Circle(x, y - 2, 4, c, 255, 32, 3);
  Pr2D_Circle(x, y - 2, 4, c, 255, 32, 2);
  // A ship above the screen is marked by a dot on the top edge at its x.
  if (y < 0) Pr2D_Circle(x, 0, 2, lands.Land.TextColor, 255, 32, 1);
}
