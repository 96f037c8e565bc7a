// Particles: emission, motion, colour drift and drawing (see Particles.h).
#include "Particles.h"

#include "Motion.h"
#include "OMEGA.h"

ParticlesState particles;

void ParticlesReset() { particles.Items.clear(); }

void EmitParticle(int life, float vx, float vy, int color, float x, float y, float radius,
                  int colorStep, int colorMax, int colorMin, int segments) {
  // A dead entry is reused before Items grows; Prev is set to the start point, so a new particle
  // appears without sweeping.
  TParticle* slot = nullptr;
  for (auto& p : particles.Items)
    if (!p.Alive) {
      slot = &p;
      break;
    }
  if (!slot) slot = &particles.Items.emplace_back();
  *slot = TParticle{x, y, radius, life, color, colorStep, colorMax, colorMin, segments, vx, vy, true, x, y};
}

void ParticleStep() {
  for (auto& p : particles.Items) {
    if (!p.Alive) continue;
    p.X += p.VX;
    p.Y += p.VY;
    // Gravity of 0.01 px per tick is added after the move, so it first shows on the next tick.
    p.VY += 0.01f;
    p.Life -= 1;
    p.Color += p.ColorStep;
    if (p.Color < p.ColorMin) p.Color = p.ColorMin;
    // The max clamp runs last, so it wins when ColorMin exceeds ColorMax.
    if (p.Color > p.ColorMax) p.Color = p.ColorMax;
    // A particle emitted with Life 10 is still alive after 8 steps and dies on the 9th, when Life
    // reaches 1.
    if (p.Life <= 1) p.Alive = false;
  }
}

void DrawParticles() {
  for (const auto& p : particles.Items)
    if (p.Alive)
      Pr2D_Circle(Between(p.PrevX, p.X), Between(p.PrevY, p.Y), p.Radius, p.Color, p.Life & 255,
                  p.Segments, 1);
}

int LiveParticles() {
  int n = 0;
  for (const auto& p : particles.Items) n += p.Alive;
  return n;
}
