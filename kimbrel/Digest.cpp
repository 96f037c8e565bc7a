// The state digest (see Digest.h): FNV-1a over every rule field, floats by their bits.
#include "Digest.h"

#include "Kimbrel.h"
#include "MegaAI.h"
#include "MyBigTypotniaPatamyChtoYaLentay.h"
#include "PodMenu.h"
#include "StateHash.h"
#include "uFaer.h"
#include "uGame.h"
#include "uLevel.h"
#include "uLoad.h"

namespace {

// The field order below is part of the digest: reordering any call changes every digest pinned by
// tests.
struct Hash : StateHash {
  void unit(const Tunit& u) {
    floats({u.HP, u.X, u.Y, u.ShotDamage, u.Kind, u.ShotCooldown, u.ShotInterval, u.BombCooldown,
            u.Width, u.Height, u.VX, u.VY, u.Angle});
    // Each flag byte is widened to a full u32 value.
    for (uint8_t b : {u.Alive, u.CanShoot, u.BombReady, u.InAir, u.ShipMode}) u32(b);
  }
  void timer(const OE_Timer* t) {
    // A missing timer hashes as 0xFFFFFFFF with interval 0, so it differs from a timer that exists
    // but is stopped (Active 0).
    u32(t ? t->Active : 0xFFFFFFFFu);
    i32(t ? t->Interval : 0);
  }
};

}  // namespace

uint64_t StateDigest() {
  Hash d;
  d.text(State);
  d.unit(Hero);
  d.u32(FacingRight);
  d.i32(WallCount);
  // Hashing each list's size before its items keeps list boundaries apart. Moving the last wall
  // into the bot list would otherwise leave the byte stream unchanged. WallCount and the table
  // size are hashed separately because they can differ.
  d.count(Walls.size());
  for (const TWall& w : Walls) d.floats({w.X, w.Y, w.Width, w.Height});
  d.i32(PlatformCount);
  d.count(Platforms.size());
  for (const TPlatform& p : Platforms) {
    d.floats({p.X, p.Y, p.Width, p.Height, p.Countdown, p.Period});
    d.u32(p.MovingDown);
  }
  d.count(Bots.size());
  for (const Tunit& b : Bots) d.unit(b);
  d.count(Spikes.size());
  for (const TSpike& s : Spikes) {
    d.floats({s.X, s.Y, s.Width, s.Height, s.State});
    d.i32(s.Counter);
  }
  d.count(Pickups.size());
  for (const TPickup& p : Pickups) {
    d.floats({p.X, p.Y, p.Kind});
    d.u32(p.Active);
  }
  d.count(Shots.size());
  for (const Tshot& s : Shots) {
    d.floats({s.X, s.Y, s.DX, s.DY, s.Angle, s.RangeLeft, s.Owner});
    d.i32(s.Damage);
    d.i32(s.Type);
    d.u32(s.Active);
  }
  d.floats({Weapon.Damage, Weapon.Range, Weapon.Number, Weapon.Reload});
  d.i32(Score);
  d.f32(SavedHP);
  d.i32(LevelNumber);
  d.i32(Lives);
  d.floats({TeleportX, TeleportY, LevelOffsetX, LevelOffsetY});
  d.i32(ArrowCount);
  for (const TArrow& a : Arrows) d.floats({a.X, a.Y, a.Angle});
  // When there is no camera, nothing at all is hashed for it.
  if (Camera) {
    d.floats({Camera->X, Camera->Y});
    d.u32(Camera->On);
  }
  // The four timers are always hashed in this fixed order, whether or not each one exists.
  for (const OE_Timer* t : {MainTimer, LogoTimer, SpikeTimer, InvulnerabilityTimer}) d.timer(t);
  for (const Tchempion& c : Champions()) {
    d.text(c.Name);
    d.i32(c.Score);
  }
  return d.h;
}
