// The hero's movement: the keys of both modes, gravity, the passes against grass walls and
// asteroid platforms, stomping on bots, and the platforms' own up-and-down travel. Relies on
// the engine's key and mouse state, the weapons (uFaer) and the bot and spike tables (MegaAI).
#include "MyBigTypotniaPatamyChtoYaLentay.h"

#include <cmath>

#include "MegaAI.h"
#include "OMEGA.h"
#include "uCollision.h"
#include "uFaer.h"
#include "Rounding.h"

Tunit Hero{};
// Set by the last horizontal key that was checked, so if left and right are both held, left wins
// because it is tested second.
uint8_t FacingRight = 0;
std::vector<TWall> Walls;
// The loops are bounded by WallCount, not by Walls.size(), so WallCount must never exceed the
// vector's size.
int32_t WallCount = 0;
std::vector<TPlatform> Platforms;
int32_t PlatformCount = 0;

namespace {

constexpr int kLeft = 37, kUp = 38, kRight = 39, kDown = 40, kSpace = 32;
// Platforms collide as 128 by 128 squares, whatever their own Width and Height fields hold.
constexpr float kPlatformSize = 128;

bool Held(int key) { return Key_Down(key); }

bool WallOverlaps(const TWall& w, float x, float y, float width, float height) {
  return Overlap(w.X, w.Y, w.Width, w.Height, x, y, width, height);
}

bool PlatformOverlaps(const TPlatform& p, float x, float y, float width, float height) {
  return Overlap(p.X, p.Y, kPlatformSize, kPlatformSize, x, y, width, height);
}

void Friction(float amount) {
  if (Hero.VX > 0) {
    Hero.VX -= amount;
    if (Hero.VX < 0) Hero.VX = 0;
  } else if (Hero.VX < 0) {
    Hero.VX += amount;
    if (Hero.VX > 0) Hero.VX = 0;
  }
}

void WalkingKeys() {
  Friction(0.005f);
  if (Held(kRight) || Held('D')) {
    Hero.VX += 0.05f;
    FacingRight = 1;
  }
  if (Held(kLeft) || Held('A')) {
    Hero.VX -= 0.05f;
    FacingRight = 0;
  }
  // A jump needs InAir 0 and sets InAir at once, so holding the key does not jump again until a
  // landing clears it.
  if ((Held(kUp) || Held('W')) && Hero.InAir == 0) {
    Hero.InAir = 1;
    Hero.VY = -20;
    if (Hero.VX < -20) Hero.VX = -20;
  }
  if (Mouse_Down(1) && Hero.CanShoot == 1) Fire();
  if (Held('1')) SelectWeapon(1);
  if (Held('2')) SelectWeapon(2);
  if (Held('3')) SelectWeapon(3);
}

void ShipKeys() {
  Friction(0.03f);
  if (Held(kRight) || Held('D')) {
    FacingRight = 1;
    Hero.VX += 0.25f;
  }
  if (Held(kLeft) || Held('A')) {
    FacingRight = 0;
    Hero.VX -= 0.25f;
  }
  if (Held(kUp) || Held('W')) {
    // Up-thrust is capped at -3 per step: VY 2 becomes -1, and VY -1 would become -4, so it is
    // clamped to -3.
    Hero.VY -= 3;
    if (Hero.VY < -3) Hero.VY = -3;
  }
  if (Held(kDown) || Held('S')) Hero.VY += 3;
  if (Mouse_Down(1) && Hero.CanShoot == 1) Fire();
  // BombReady is cleared here and BombCooldown set to 5000, so one press drops one bomb until
  // something else makes it ready again.
  if (Held(kSpace) && Hero.BombReady == 1) {
    Hero.BombReady = 0;
    Hero.BombCooldown = 5000;
    // The drop point is the hero's centre moved 32 up and left, rounded to whole pixels.
    DropBomb(static_cast<float>(RoundToInt(Hero.X + Hero.Width / 2 - 32)),
             static_cast<float>(RoundToInt(Hero.Y + Hero.Height / 2 - 32)), 128, 0);
  }
}

// Only called while falling, and it stops as soon as a bounce makes VY zero or negative. Bots at
// 9999 are skipped.
void Stomp() {
  for (auto& bot : Bots) {
    if (Hero.VY <= 0) break;
    if (bot.Alive != 1 || bot.X == 9999 || bot.Y == 9999) continue;
    // The bot's top 10 pixels are tested against the hero's bottom 3 pixels.
    if (Overlap(bot.X, bot.Y, bot.Width, 10, Hero.X, Hero.Y + Hero.Height - 3, Hero.Width, 3)) {
      Hero.VY -= 15;
      if (Hero.VY > 25) Hero.VY = 25;
      // Halves the bot and keeps its bottom edge in place. A 64-tall bot becomes 32 after one
      // stomp, then 16 and dead after the second.
      bot.Y += bot.Height / 2;
      bot.Height /= 2;
      if (bot.Height <= 16) bot.Alive = 0;
    }
  }
}

// Gravity adds 1 per step up to 4. The foot probe is stretched by VY, so a landing is found before
// the move.
void FallAndLand() {
  Hero.VY += 1;
  if (Hero.VY > 4) Hero.VY = 4;
  for (int32_t i = 0; i < WallCount; ++i)
    if (WallOverlaps(Walls[i], Hero.X, Hero.Y + Hero.Height - 3, Hero.Width, 3 + Hero.VY)) {
      Hero.InAir = 0;
      Hero.VY = 0;
    }
  for (int32_t i = 0; i < PlatformCount; ++i) {
    const TPlatform& p = Platforms[i];
    // Platforms only catch a falling hero. On a rising platform the hero is stopped and lifted
    // out.
    if (!PlatformOverlaps(p, Hero.X, Hero.Y + Hero.Height - 3, Hero.Width, 3 + Hero.VY) ||
        !(Hero.VY > 0))
      continue;
    Hero.InAir = 0;
    if (p.MovingDown == 0) {
      Hero.VY = 0;
      // Out of the rock one pixel at a time; the guard only matters where floats stop moving.
      while (PlatformOverlaps(p, Hero.X, Hero.Y + Hero.Height - 3, Hero.Width, 3)) {
        const float before = Hero.Y;
        Hero.Y -= 1;
        if (Hero.Y == before) break;
      }
    } else {
      // On a descending platform VY is set to 1, matching the platform's own 1-pixel step, so the
      // hero rides it down.
      Hero.VY = 1;
    }
  }
  Hero.Y += Hero.VY;
}

// Only acts while rising. Each overlapping wall pushes the head strip down in 5-pixel steps and
// bounces both speeds by -0.5.
void Ceiling() {
  if (!(Hero.VY < 0)) return;
  for (int32_t i = 0; i < WallCount; ++i) {
    if (!WallOverlaps(Walls[i], Hero.X, Hero.Y, Hero.Width, 10)) continue;
    while (WallOverlaps(Walls[i], Hero.X, Hero.Y, Hero.Width, 10)) {
      const float before = Hero.Y;
      Hero.Y += 5;
      if (Hero.Y == before) break;
    }
    Hero.VX *= -0.5f;
    Hero.VY *= -0.5f;
  }
  // This VY/3 move comes on top of the Y += VY already made in FallAndLand.
  Hero.Y += Hero.VY / 3;
}

// A bounce here makes VX negative, so LeftSide runs in the same update and moves the hero a second
// time. Two overlapping walls flip VX twice.
void RightSide() {
  if (!(Hero.VX > 0)) return;
  for (int32_t i = 0; i < WallCount; ++i)
    if (WallOverlaps(Walls[i], Hero.X + Hero.Width - 3, Hero.Y, 3, Hero.Height)) {
      Hero.VX *= -0.5f;
      Hero.VY *= -0.5f;
    }
  Hero.X += Hero.VX;
}

void LeftSide() {
  if (!(Hero.VX < 0)) return;
  for (int32_t i = 0; i < WallCount; ++i)
    if (WallOverlaps(Walls[i], Hero.X, Hero.Y, 3, Hero.Height)) {
      Hero.VX = -Hero.VX / 2;
      Hero.VY *= -0.5f;
    }
  Hero.X += Hero.VX;
}

}  // namespace

void HeroDefaults() {
  Hero = Tunit{};
  Hero.Width = 64;
  Hero.Height = 128;
}

void HeroModuleReset() {
  HeroDefaults();
  FacingRight = 0;
  Walls.clear();
  WallCount = 0;
  Platforms.clear();
  PlatformCount = 0;
}

// Vertical passes run before horizontal ones.
void HeroUpdate() {
  if (Hero.ShipMode == 0)
    WalkingKeys();
  else
    ShipKeys();
  for (const auto& s : Spikes)
    if (Overlap(Hero.X, Hero.Y, Hero.Width, Hero.Height, s.X, s.Y, s.Width, s.Height))
      Hero.HP = -1111;
  if (Hero.InAir == 1 && Hero.VY > 0) Stomp();
  FallAndLand();
  Ceiling();
  RightSide();
  LeftSide();
}

// Walks every entry in Platforms, not only the first PlatformCount. A wall touching the line just
// above a platform reverses it before its 1-pixel step, and Countdown reverses it every Period
// steps: with Period 100 it travels 100 steps each way.
void PlatformsMove() {
  for (auto& p : Platforms) {
    for (int32_t i = 0; i < WallCount; ++i)
      if (WallOverlaps(Walls[i], p.X, p.Y - 1, kPlatformSize, 1)) {
        p.MovingDown = p.MovingDown ? 0 : 1;
        break;
      }
    if (p.MovingDown == 1)
      p.Y += 1;
    else
      p.Y -= 1;
    p.Countdown -= 1;
    if (p.Countdown <= 0) {
      p.Countdown = p.Period;
      p.MovingDown = p.MovingDown ? 0 : 1;
    }
  }
}
