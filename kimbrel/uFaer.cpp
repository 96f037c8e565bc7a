// Weapons, shots and bombs: the weapon table, firing, the shared shot table (slots reused, never
// shrunk), movement along the eight-way diamond of directions, hits on hero, bots, walls and
// platforms, explosions, and drawing. Relies on the hero and bot tables, the level's walls,
// platforms and offset, the camera and the shot sounds loaded by the shell.
#include "uFaer.h"

#include <algorithm>
#include <cmath>

#include "Kimbrel.h"
#include "MegaAI.h"
#include "Motion.h"
#include "MyBigTypotniaPatamyChtoYaLentay.h"
#include "OMEGA.h"
#include "uCollision.h"
#include "uGame.h"
#include "uLevel.h"
#include "uLoad.h"
#include "Rounding.h"

// Current weapon as {Damage, Range, Number, Reload}; Number is the shot type Fire uses on foot.
TWeapon Weapon{};
// Shots and bombs share this table; inactive entries stay and are reused, so the vector never
// shrinks during play.
std::vector<Tshot> Shots;

namespace {

uint32_t ShotColour(int32_t type) {
  switch (type) {
    case 1: return 0xFF0000;
    case 2: return 0xFFD700;
    case 3: return 0x0000FF;
    case 4: return 0x00FF00;
    default: return 0xFFFFFF;
  }
}

// Returns the first inactive slot or appends a new one; an append can invalidate references handed
// out earlier.
Tshot& FreeSlot() {
  for (auto& s : Shots)
    if (s.Active == 0) return s;
  Shots.push_back(Tshot{});
  return Shots.back();
}

void SetVelocity(Tshot& s) {
  float a = s.Angle;
  if (a > 360) a -= 360;
  if (a < 0) a += 360;
  s.Angle = a;
  // Each quadrant splits 18 units between the axes: angle 0 gives (-18, 0), 45 gives (-9, -9), 90
  // gives (0, -18) and 180 gives (18, 0).
  if (a < 90) {
    s.DX = a / 5 - 18;
    s.DY = -a / 5;
  } else if (a < 180) {
    s.DX = (a - 90) / 5;
    s.DY = (a - 90) / 5 - 18;
  } else if (a < 270) {
    s.DX = 18 - (a - 180) / 5;
    s.DY = (a - 180) / 5;
  } else {
    s.DX = -(a - 270) / 5;
    s.DY = 18 - (a - 270) / 5;
  }
}

void HitHero(Tshot& s) {
  Hero.HP -= 1;
  s.Active = 0;
  if (Hero.HP < 0) {
    Hero.Width = 0;
    Hero.Height = 0;
  }
}

void HitBot(Tshot& s, Tunit& bot) {
  const float d = static_cast<float>(s.Damage);
  // Damage trims the bot's width and moves X right by as much, keeping its right edge: width 64
  // hit for 5 becomes 59, while a hit for 50 (66 >= 64) kills it.
  if (d + 16 >= bot.Width) {
    AddScore(1000);
    bot.Alive = 0;
  } else {
    bot.Width -= d;
    bot.X += d;
    AddScore(s.Damage);
  }
  s.Active = 0;
}

void Explode(Tshot& b) {
  b.Active = 0;
  // The blast centres on the 64 by 64 bomb box and hurts the hero and every live bot within 128,
  // whoever dropped it; the hero loses 5 / distance, so 0.5 HP at distance 10.
  const float cx = b.X + 32, cy = b.Y + 32;
  const float dh = M_Distance(Hero.X + Hero.Width / 2, Hero.Y + Hero.Height / 2, cx, cy);
  if (dh <= 128) Hero.HP -= 5 / dh;
  for (auto& bot : Bots) {
    if (bot.Alive != 1) continue;
    const float d = M_Distance(cx, cy, bot.X + bot.Width / 2, bot.Y + bot.Height / 2);
    if (d > 128) continue;
    // Otherwise the bot loses 128 - d of height and Y moves down as much, keeping its bottom edge:
    // height 128 at d = 20 becomes 20 and scores 108.
    if (144 - d >= bot.Height) {
      bot.Alive = 0;
      AddScore(1000);
    } else {
      AddScore(128 - RoundToInt(d));
      bot.Height -= 128 - d;
      bot.Y += 128 - d;
    }
  }
}

bool TrailCrossesBot(float x1, float y1, float x2, float y2, const Tunit& b) {
  const float l = b.X, t = b.Y, r = b.X + b.Width, bt = b.Y + b.Height;
  // A trail more than a pixel away from the bot's box crosses none of its edges: skip the four
  // segment tests (the margin keeps every case the tests could decide either way).
  if (std::max(x1, x2) < std::min(l, r) - 1 || std::min(x1, x2) > std::max(l, r) + 1 ||
      std::max(y1, y2) < std::min(t, bt) - 1 || std::min(y1, y2) > std::max(t, bt) + 1)
    return false;
  return SegmentsCross(x1, y1, x2, y2, l, t, r, t) || SegmentsCross(x1, y1, x2, y2, r, t, r, bt) ||
         SegmentsCross(x1, y1, x2, y2, r, bt, l, bt) || SegmentsCross(x1, y1, x2, y2, l, t, l, bt);
}

void ShotHits(Tshot& s) {
  // The trail runs back four steps from the shot, the same line DrawShots draws, and hits are
  // judged on that whole segment.
  const float tx = s.X - 4 * s.DX, ty = s.Y - 4 * s.DY;
  // Bot shots are tested against the hero box's diagonal from top-left to bottom-right.
  if (s.Owner == 1 && SegmentsCross(s.X, s.Y, tx, ty, Hero.X, Hero.Y, Hero.X + Hero.Width,
                                    Hero.Y + Hero.Height))
    HitHero(s);
  if (s.Owner == 0)
    for (auto& bot : Bots)
      if (bot.Alive == 1 && TrailCrossesBot(s.X, s.Y, tx, ty, bot)) HitBot(s, bot);
  for (int32_t i = 0; i < WallCount; ++i) {
    const TWall& w = Walls[i];
    // Walls and platforms take the trail as a box with signed extents -4 DX by -4 DY; a touch only
    // deactivates the shot.
    if (Overlap(w.X, w.Y, w.Width, w.Height, s.X, s.Y, -4 * s.DX, -4 * s.DY)) s.Active = 0;
  }
  for (int32_t i = 0; i < PlatformCount; ++i) {
    const TPlatform& p = Platforms[i];
    if (Overlap(p.X, p.Y, 128, 128, s.X, s.Y, -4 * s.DX, -4 * s.DY)) s.Active = 0;
  }
}

void BombHits(Tshot& b) {
  // Below the level offset plus 1536 the bomb is switched off, yet the touch tests below still run
  // this pass.
  if (LevelOffsetY + 1536 < b.Y) b.Active = 0;
  bool touches = false;
  for (int32_t i = 0; i < PlatformCount && !touches; ++i)
    touches = Overlap(b.X, b.Y, 64, 64, Platforms[i].X, Platforms[i].Y, 128, 128);
  for (int32_t i = 0; i < WallCount && !touches; ++i)
    touches = Overlap(b.X, b.Y, 64, 64, Walls[i].X, Walls[i].Y, Walls[i].Width, Walls[i].Height);
  // Hero bombs (Owner 0) burst on live bots and bot bombs on the hero; each search stops at the
  // first touch.
  if (!touches && b.Owner == 0)
    for (const auto& bot : Bots)
      if (bot.Alive == 1 && Overlap(b.X, b.Y, 64, 64, bot.X, bot.Y, bot.Width, bot.Height)) {
        touches = true;
        break;
      }
  if (!touches && b.Owner == 1)
    touches = Overlap(b.X, b.Y, 64, 64, Hero.X, Hero.Y, Hero.Width, Hero.Height);
  if (touches) Explode(b);
}

}  // namespace

void SelectWeapon(int n) {
  switch (n) {
    // Fields are {Damage, Range, Number, Reload}; any other n leaves the weapon unchanged.
    case 1: Weapon = {5, 1000, 1, 500}; break;
    case 2: Weapon = {2, 700, 2, 100}; break;
    case 3: Weapon = {50, 2500, 3, 1500}; break;
    // The starship's gun keeps the number of the walking weapon, to return to it later.
    case 4: Weapon = {1, 2000, Weapon.Number, 50}; break;
    default: break;
  }
}

void WeaponsReset() {
  Weapon = TWeapon{};
  Shots.clear();
}

void Fire() {
  float ox, oy;
  int32_t type;
  // On foot the shot leaves the hero's centre with the weapon's type; in the starship it leaves
  // the facing edge as type 4.
  if (Hero.ShipMode == 0) {
    ox = Hero.X + Hero.Width / 2;
    oy = Hero.Y + Hero.Height / 2;
    type = RoundToInt(Weapon.Number);
  } else {
    ox = FacingRight ? Hero.X + Hero.Width : Hero.X;
    oy = Hero.Y + Hero.Height / 2;
    type = 4;
  }
  const int32_t angle =
      M_FindAngle(RoundToInt(ox), RoundToInt(oy), RoundToInt(Mouse_X() + Camera->X),
                  RoundToInt(Mouse_Y() + Camera->Y));
  CreateShot(RoundToInt(Weapon.Damage), 300, RoundToInt(Weapon.Range), type, 0, ox, oy,
             static_cast<float>(angle));
  // Firing stays blocked until the tick countdown has used up Reload.
  Hero.CanShoot = 0;
  Hero.ShotCooldown = Weapon.Reload;
}

void CreateShot(int32_t damage, float /*speed*/, int32_t range, int32_t type, float owner,
                float x, float y, float angle) {
  // Only types 1 to 4 have a sound; speed is unused, since every shot moves 18 units a step and
  // starts half a step ahead of its origin.
  if (type >= 1 && type <= 4) Snd_Play(ShotSound[type], false, OMEGA_Volume(90), 0, 0);
  Tshot& s = FreeSlot();
  s.Active = 1;
  s.X = x;
  s.Y = y;
  s.Angle = angle;
  s.Damage = damage;
  s.RangeLeft = static_cast<float>(range);
  s.Owner = owner;
  s.Type = type;
  SetVelocity(s);
  s.X += s.DX / 2;
  s.Y += s.DY / 2;
}

void DropBomb(float x, float y, int32_t size, float owner) {
  Tshot& b = FreeSlot();
  b.Active = 1;
  b.X = x;
  b.Y = y;
  b.Damage = size;
  b.Owner = owner;
  b.Type = 100;
}

void MoveShots() {
  for (auto& s : Shots) {
    if (s.Active == 0) continue;
    if (s.Type != 100) {
      s.X += s.DX / 3;
      s.Y += s.DY / 3;
      // Each call spends |DX|/3 + |DY|/3 = 6 of range, so a range of 1000 runs out at about the
      // 167th call.
      s.RangeLeft = s.RangeLeft - std::fabs(s.DX / 3) - std::fabs(s.DY / 3);
      if (s.RangeLeft < 0) s.Active = 0;
    } else {
      s.Y += 1;
    }
  }
}

void Hits() {
  // Index loop: a hit never adds shots, but keep it safe against growth all the same.
  for (size_t i = 0; i < Shots.size(); ++i) {
    Tshot& s = Shots[i];
    if (s.Active == 0) continue;
    if (s.Type != 100)
      ShotHits(s);
    else
      BombHits(s);
  }
}

void DrawShots() {
  for (size_t i = 0; i < Shots.size(); ++i) {
    const Tshot& s = Shots[i];
    if (s.Active == 0) continue;
    // Drawn at ShotDrawn's position for this index: shots as a 2-pixel line back four steps, bombs
    // as 64 by 64 sprites.
    const Spot at = ShotDrawn(i);
    if (s.Type != 100)
      Pr2D_Line(at.X - 4 * s.DX, at.Y - 4 * s.DY, at.X, at.Y, ShotColour(s.Type), 255, 2);
    else
      SSprite_Draw(s.Owner == 0 ? Tex.HeroBomb : Tex.BotBomb, at.X, at.Y, 64, 64, 255, 0, 1);
  }
}
