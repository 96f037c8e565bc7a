// Particles: thruster flames and debris, short-lived circles that drift, fall slowly and fade.
#pragma once

#include <vector>

struct TParticle {
  float X = 0, Y = 0, Radius = 0;
  int Life = 0;            // ticks left; also the alpha it is drawn with (modulo 256)
  int Color = 0, ColorStep = 0, ColorMax = 0, ColorMin = 0;
  int Segments = 32;
  float VX = 0, VY = 0;    // pixels per tick
  bool Alive = false;
  float PrevX = 0, PrevY = 0;  // where the last tick began (drawing only, see Motion.h)
};

struct ParticlesState {
  std::vector<TParticle> Items;  // dead entries are reused
};
extern ParticlesState particles;

void ParticlesReset();
void EmitParticle(int life, float vx, float vy, int color, float x, float y, float radius,
                  int colorStep, int colorMax, int colorMin, int segments);
void ParticleStep();
void DrawParticles();
int LiveParticles();
