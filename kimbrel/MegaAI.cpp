// Bots, spikes and pickups: spawning into reused slots, settling ground bots on the walls, the
// walking and flying behaviour with their firing and bombing, the spike animation, the pickups'
// effects, and their drawing. Relies on the hero and walls, the weapons (uFaer) and the timers
// and pictures of the shell.
#include "MegaAI.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

#include "Kimbrel.h"
#include "Motion.h"
#include "OMEGA.h"
#include "uCollision.h"
#include "uFaer.h"
#include "uGame.h"
#include "uLoad.h"
#include "Rounding.h"

std::vector<Tunit> Bots;
std::vector<TSpike> Spikes;
std::vector<TPickup> Pickups;

namespace {

// The shot-interval spread needs any uniform source; a fixed seed keeps replays exact.
std::minstd_rand spread(12345);

bool AnyWallOverlaps(float x, float y, float w, float h) {
  for (int32_t i = 0; i < WallCount; ++i)
    if (Overlap(Walls[i].X, Walls[i].Y, Walls[i].Width, Walls[i].Height, x, y, w, h)) return true;
  return false;
}

float CentreDistance(const Tunit& bot) {
  return M_Distance(static_cast<float>(RoundToInt(bot.X + bot.Width / 2)),
                    static_cast<float>(RoundToInt(bot.Y + bot.Height / 2)),
                    static_cast<float>(RoundToInt(Hero.X + Hero.Width / 2)),
                    static_cast<float>(RoundToInt(Hero.Y + Hero.Height / 2)));
}

void BotFires(Tunit& bot) {
  if (bot.CanShoot != 1) return;
  const float cx = bot.X + bot.Width / 2, cy = bot.Y + bot.Height / 2;
  const int32_t angle = M_FindAngle(RoundToInt(cx), RoundToInt(cy),
                                    RoundToInt(Hero.X + Hero.Width / 2),
                                    RoundToInt(Hero.Y + Hero.Height / 2));
  CreateShot(RoundToInt(bot.ShotDamage), 100, 1500, 1, 1, cx, cy, static_cast<float>(angle));
  bot.CanShoot = 0;
  bot.ShotCooldown = bot.ShotInterval;
}

bool Shown(const TSpike& s) { return s.State > -50 && s.X != 9999; }

}  // namespace

void BotsModuleReset() {
  Bots.clear();
  Spikes.clear();
  Pickups.clear();
  spread.seed(12345);
}

void SpawnBot(int kind, float x, float y, float hp, float shotDamage, float baseInterval) {
  Tunit* bot = nullptr;
  for (auto& b : Bots)
    if (b.Alive == 0) {
      bot = &b;
      break;
    }
  if (!bot) {
    Bots.push_back(Tunit{});
    bot = &Bots.back();
  }
  bot->Alive = 1;
  bot->X = x;
  bot->Y = y;
  bot->HP = hp;
  bot->ShotDamage = shotDamage;
  bot->Kind = static_cast<float>(kind);
  bot->CanShoot = 1;
  bot->ShotInterval = baseInterval + static_cast<float>(spread() % 61) - 30;
  bot->Width = kind == 2 ? 200 : 64;
  bot->Height = kind == 2 ? 128 : 64;
}

void SettleGroundBots() {
  // The walls' bounding box: a bot whose feet pass its bottom can never land, so it stops there.
  bool any = false;
  double bottom = 0;
  for (int32_t i = 0; i < WallCount; ++i) {
    const TWall& w = Walls[i];
    const double wb = std::max<double>(w.Y, double(w.Y) + w.Height);
    bottom = any ? std::max(bottom, wb) : wb;
    any = true;
  }
  std::vector<const TWall*> below;
  for (auto& bot : Bots) {
    if (bot.Kind != 1 || bot.X == 9999 || bot.Y == 9999) continue;
    if (!any) {
      std::fprintf(stderr, "kimbrel: a ground bot at %g, %g has no wall to stand on\n", bot.X,
                   bot.Y);
      continue;
    }
    const float startY = bot.Y;
    // Only walls across the bot's columns whose bottom is still below its feet can meet the feet
    // strip on the way down: the x test does not depend on y, and the strip only moves down. So
    // each step tests those alone (a damaged level with many bots and walls must load at once).
    below.clear();
    double top = 0;
    for (int32_t i = 0; i < WallCount; ++i) {
      const TWall& w = Walls[i];
      if (bot.X + bot.Width > w.X && w.X + w.Width > bot.X &&
          w.Y + w.Height > bot.Y + bot.Height - 3) {
        const double wt = std::min<double>(w.Y, double(w.Y) + w.Height);
        top = below.empty() ? wt : std::min(top, wt);
        below.push_back(&w);
      }
    }
    bool landed = false;
    if (!below.empty()) {
      // Far above those walls the feet cannot touch anything: skip ahead in whole pixels.
      const double gap = top - (double(bot.Y) + bot.Height) - 1;
      if (gap > 1) bot.Y = static_cast<float>(double(bot.Y) + std::floor(gap));
      // A float too large to step by one pixel must not make this a hang: at most 200000 steps.
      const double limit = std::min(bottom - top + bot.Height + 16, 200000.0);
      for (double step = 0; step <= limit; ++step) {
        for (const TWall* w : below)
          if (Overlap(w->X, w->Y, w->Width, w->Height, bot.X, bot.Y + bot.Height - 3, bot.Width,
                      3)) {
            landed = true;
            break;
          }
        const float before = bot.Y;
        bot.Y += 1;
        if (landed || bot.Y == before || double(bot.Y) + bot.Height - 3 >= bottom) break;
      }
    }
    if (!landed) {
      bot.Y = static_cast<float>(std::max<double>(startY, bottom - bot.Height));
      std::fprintf(stderr,
                   "kimbrel: a ground bot at %g, %g finds no wall to stand on below it; it "
                   "stands at %g\n",
                   bot.X, startY, bot.Y);
    }
  }
}

void GroundBots() {
  for (auto& bot : Bots) {
    if (bot.Alive != 1 || bot.Kind != 1) continue;
    uint8_t canMove = 0;
    const float dx = Hero.X - bot.X;
    const bool near = M_Distance(Hero.X, Hero.Y, bot.X, bot.Y) < 1500;
    if (dx > 0 && near) {
      bot.VX = 1;
      for (int32_t i = 0; i < WallCount; ++i) {
        const TWall& w = Walls[i];
        const float px = bot.X + bot.Width - 3 + bot.VX;
        if (Overlap(w.X, w.Y, w.Width, w.Height, px, bot.Y, 3, bot.Height)) canMove = 1;
        if (Overlap(w.X, w.Y, w.Width, w.Height, px, bot.Y, 3, bot.Height - 3)) canMove = 0;
      }
    }
    if (dx < 0 && near) {
      bot.VX = -1;
      for (int32_t i = 0; i < WallCount; ++i) {
        const TWall& w = Walls[i];
        const float px = bot.X + bot.VX;
        if (Overlap(w.X, w.Y, w.Width, w.Height, px, bot.Y, 3, bot.Height)) canMove = 1;
        if (Overlap(w.X, w.Y, w.Width, w.Height, px, bot.Y, 3, bot.Height - 3)) canMove = 0;
      }
    }
    if (canMove == 1) bot.X += bot.VX;
    if (bot.CanShoot == 1 && CentreDistance(bot) < 1400) BotFires(bot);
  }
}

void FlyingBots() {
  // Index loop: a bomb or shot never spawns a bot, but keep references valid all the same.
  for (size_t i = 0; i < Bots.size(); ++i) {
    Tunit& bot = Bots[i];
    if (bot.Alive != 1 || bot.Kind != 2) continue;
    const float above = bot.Y - Hero.Y;
    if (above > -300 && !AnyWallOverlaps(bot.X, bot.Y - 1, bot.Width, bot.Height))
      bot.Y -= 1;
    else if (above < -400 && !AnyWallOverlaps(bot.X, bot.Y + 1, bot.Width, bot.Height))
      bot.Y += 1;
    const float side = bot.X - Hero.X;
    if (side > 400 && !AnyWallOverlaps(bot.X - 1, bot.Y, bot.Width, bot.Height))
      bot.X -= 1;
    else if (side < -400 && !AnyWallOverlaps(bot.X + 1, bot.Y, bot.Width, bot.Height))
      bot.X += 1;
    if (bot.CanShoot == 1 && CentreDistance(bot) < 1400) BotFires(bot);
    if (bot.Y - Hero.Y < -150 && bot.BombReady == 1) {
      DropBomb(static_cast<float>(RoundToInt(bot.X + bot.Width / 2 - 32)),
               static_cast<float>(RoundToInt(bot.Y + bot.Height / 2 - 32)), 128, 1);
      bot.BombReady = 0;
      bot.BombCooldown = 2000;
    }
  }
}

void PickupsStep() {
  for (auto& p : Pickups) {
    if (p.Active != 1) continue;
    if (!Overlap(p.X, p.Y, 64, 64, Hero.X, Hero.Y, Hero.Width, Hero.Height)) continue;
    p.Active = 0;
    TraceGame("pickup " + std::to_string(static_cast<int>(p.Kind)) + " taken");
    if (p.Kind == 2) {
      Hero.HP += 25;
    } else if (p.Kind == 3) {
      // A second shield taken while one runs leaves the running timer (and its end) as it is.
      if (InvulnerabilityTimer->Active == 0) ShieldTicksLeft = kShieldTicks;
      InvulnerabilityTimer->Active = 1;
      if (Hero.HP <= 1000) SavedHP = Hero.HP;
      Hero.HP = 99999;
    } else if (p.Kind == 1) {
      Hero.HP = 500;
      Hero.ShipMode = 1;
      Hero.X += 200 - Hero.Width;
      Hero.Y += 128 - Hero.Height;
      Hero.Width = 200;
      Hero.Height = 128;
      SelectWeapon(4);
    }
  }
}

void SpikeAnimationStep() {
  for (auto& s : Spikes)
    if (Shown(s)) {
      ++s.Counter;
      if (s.Counter > 10000) s.Counter = 0;
    }
}

void DrawBots() {
  for (size_t i = 0; i < Bots.size(); ++i) {
    const Tunit& b = Bots[i];
    if (b.Alive != 1) continue;
    const int32_t tex = b.Kind == 2 ? Tex.Bot2 : (b.VX == 1 ? Tex.Bot11 : Tex.Bot12);
    const Spot at = BotDrawn(i);
    SSprite_Draw(tex, at.X, at.Y, b.Width, b.Height, 255, 0, 1);
  }
}

void DrawSpikes() {
  for (const auto& s : Spikes)
    if (Shown(s))
      ASprite_Draw(Tex.Spikes, s.X, s.Y, s.Width, s.Height, s.Counter % 10 + 1, 255, 0, 1);
}

void DrawPickups() {
  for (const auto& p : Pickups) {
    if (p.Active != 1) continue;
    if (p.Kind == 2)
      SSprite_Draw(Tex.FirstAid, p.X, p.Y, 64, 64, 255, 0, 1);
    else if (p.Kind == 3)
      SSprite_Draw(Tex.Invulnerability, p.X, p.Y, 64, 64, 255, 0, 1);
    else if (p.Kind == 1)
      SSprite_Draw(Tex.StarshipPickup, p.X, p.Y, 200, 128, 255, 0, 1);
  }
}
