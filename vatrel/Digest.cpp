// The state digest (see Digest.h): FNV-1a over every rule field, floats by their bits.
#include "Digest.h"

#include "Asteroids.h"
#include "IFace.h"
#include "Labels.h"
#include "Lands.h"
#include "Particles.h"
#include "Random.h"
#include "Ship.h"
#include "StateHash.h"
#include "Vatrel.h"

// Fields are fed in a fixed order. Each list is preceded by its size, so lists of different
// lengths cannot hash like the same fields split differently.
uint64_t StateDigest() {
  StateHash d;
  d.flag(game.Running);
  d.flag(lands.Loaded);
  d.i32(lands.LandNumber);
  d.i32(lands.LandCount);
  d.i32(lands.Score);
  d.flag(lands.Completed);
  d.u32(static_cast<uint32_t>(lands.Land.Platforms.size()));
  for (const TPlatform& p : lands.Land.Platforms) {
    d.flag(p.Target);
    d.flag(p.Visited);
  }
  for (float v : {ship.X, ship.Y, ship.VX, ship.VY, ship.Fuel, ship.Life, ship.TickX, ship.TickY})
    d.f32(v);
  d.flag(ship.Alive);
  d.flag(ship.Contact);
  d.u32(static_cast<uint32_t>(particles.Items.size()));
  for (const TParticle& p : particles.Items) {
    for (float v : {p.X, p.Y, p.Radius, p.VX, p.VY}) d.f32(v);
    for (int v : {p.Life, p.Color, p.ColorStep, p.ColorMax, p.ColorMin, p.Segments}) d.i32(v);
    d.flag(p.Alive);
  }
  d.u32(static_cast<uint32_t>(asteroids.Items.size()));
  for (const TAsteroid& a : asteroids.Items) {
    for (float v : {a.X, a.Y, a.Radius, a.Speed}) d.f32(v);
    d.flag(a.Alive);
  }
  d.u32(static_cast<uint32_t>(labels.Items.size()));
  for (const TLabel& l : labels.Items) {
    d.f32(l.X);
    d.f32(l.Y);
    // A null label text hashes as an empty string, so null and "" give the same digest.
    d.text(l.Text ? l.Text : "");
    d.i32(l.Alpha);
  }
  d.u32(iface.TopBarAlpha);
  d.u32(iface.BottomBarAlpha);
  // The generator seed is included, so two runs that drew different numbers differ even when every
  // position matches.
  d.u32(randomState.seed);
  return d.h;
}
