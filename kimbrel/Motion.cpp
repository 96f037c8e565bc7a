// Motion: the positions before the last main tick, which things stepped, and the frame's phase
// (see Motion.h).
#include "Motion.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "Kimbrel.h"
#include "MegaAI.h"
#include "MyBigTypotniaPatamyChtoYaLentay.h"
#include "OMEGA.h"
#include "uFaer.h"
#include "uLevel.h"
#include "uLoad.h"

namespace {

// Bots move a pixel a tick on each axis, bombs two down, platforms one up or down; anything
// further is no step of theirs.
constexpr float kBotStep = 2, kBombStep = 2, kPlatformStep = 2;

struct Was {
  float X = 0, Y = 0, Width = 0, Height = 0, DX = 0, DY = 0, Owner = 0;
  int32_t Type = 0;
  bool Here = false;  // alive (bots), active (shots), in the table
};

struct MotionState {
  // Before the tick.
  bool inGame = false;
  int32_t level = 0, lives = 0;
  Was hero, camera;
  uint8_t shipMode = 0;
  std::vector<Was> bots, shots, platforms;
  // Where each thing is drawn from: its place before the last tick if the tick stepped it,
  // else its place after it.
  Spot heroFrom{}, cameraFrom{};
  std::vector<Spot> botFrom, shotFrom, platformFrom;
  bool heroJumped = false;  // in the last tick: the camera follows it one tick later
  bool ready = false;       // a tick has been seen since the reset
  float phase = 1;
} motion;

Was Unit(const Tunit& u, bool here) {
  return Was{u.X, u.Y, u.Width, u.Height, 0, 0, 0, 0, here};
}

bool Near(float a, float b, float step) {
  return std::fabs(a - b) <= step;
}

Spot Lerp(Spot from, float x, float y) {
  if (!motion.ready) return Spot{x, y};
  return Spot{from.X + (x - from.X) * motion.phase, from.Y + (y - from.Y) * motion.phase};
}

template <class T, class F>
void Froms(std::vector<Spot>& from, const std::vector<Was>& was, const std::vector<T>& now,
           bool all, F stepped) {
  from.resize(now.size());
  for (size_t i = 0; i < now.size(); ++i) {
    const bool step = !all && i < was.size() && was[i].Here && stepped(was[i], now[i]);
    from[i] = step ? Spot{was[i].X, was[i].Y} : Spot{now[i].X, now[i].Y};
  }
}

}  // namespace

void MotionReset() {
  motion = MotionState{};
}

void MotionBeforeTick() {
  MotionState& m = motion;
  m.inGame = State == "game";
  m.level = LevelNumber;
  m.lives = Lives;
  m.hero = Unit(Hero, true);
  m.shipMode = Hero.ShipMode;
  m.camera = Camera ? Was{Camera->X, Camera->Y, 0, 0, 0, 0, 0, 0, Camera->On == 1} : Was{};
  m.bots.resize(Bots.size());
  for (size_t i = 0; i < Bots.size(); ++i) m.bots[i] = Unit(Bots[i], Bots[i].Alive == 1);
  m.shots.resize(Shots.size());
  for (size_t i = 0; i < Shots.size(); ++i) {
    const Tshot& s = Shots[i];
    m.shots[i] = Was{s.X, s.Y, 0, 0, s.DX, s.DY, s.Owner, s.Type, s.Active != 0};
  }
  m.platforms.resize(Platforms.size());
  for (size_t i = 0; i < Platforms.size(); ++i)
    m.platforms[i] = Was{Platforms[i].X, Platforms[i].Y, 0, 0, 0, 0, 0, 0, true};
}

void MotionAfterTick() {
  MotionState& m = motion;
  // A game started or ended, or a new level: everything is where it is.
  const bool all = !m.inGame || State != "game" || LevelNumber != m.level;
  const bool heroJumped = all || Lives != m.lives || Hero.ShipMode != m.shipMode ||
                          Hero.Width != m.hero.Width || Hero.Height != m.hero.Height;
  m.heroFrom = heroJumped ? Spot{Hero.X, Hero.Y} : Spot{m.hero.X, m.hero.Y};
  // The camera is put where the hero was at the start of the tick: it jumps a tick after him.
  const bool cameraJumped = all || m.heroJumped || !Camera || !m.camera.Here || Camera->On != 1;
  if (Camera)
    m.cameraFrom = cameraJumped ? Spot{Camera->X, Camera->Y} : Spot{m.camera.X, m.camera.Y};
  m.heroJumped = heroJumped;
  m.ready = true;

  Froms(m.botFrom, m.bots, Bots, all, [](const Was& w, const Tunit& b) {
    return b.Alive == 1 && b.Width == w.Width && b.Height == w.Height && Near(b.X, w.X, kBotStep) &&
           Near(b.Y, w.Y, kBotStep);
  });
  Froms(m.shotFrom, m.shots, Shots, false, [](const Was& w, const Tshot& s) {
    if (s.Active == 0 || s.Type != w.Type || s.Owner != w.Owner) return false;
    if (s.Type == 100) return s.X == w.X && s.Y >= w.Y && s.Y - w.Y <= kBombStep;
    // A shot steps by two thirds of its velocity twice a tick; a shot made in the slot since
    // is somewhere else, or flies another way.
    return s.DX == w.DX && s.DY == w.DY && Near(s.X, w.X, std::fabs(s.DX) + 0.01f) &&
           Near(s.Y, w.Y, std::fabs(s.DY) + 0.01f);
  });
  Froms(m.platformFrom, m.platforms, Platforms, all, [](const Was& w, const TPlatform& p) {
    return p.X == w.X && Near(p.Y, w.Y, kPlatformStep);
  });
}

void MotionFrameStart() {
  motion.phase = OE_TimerPhase && MainTimer ? OE_TimerPhase(MainTimer) : 1.0f;
  if (!(motion.phase >= 0 && motion.phase <= 1)) motion.phase = 1;
}

float MotionPhase() {
  return motion.phase;
}

Spot HeroDrawn() {
  return Lerp(motion.heroFrom, Hero.X, Hero.Y);
}

Spot CameraDrawn() {
  if (!Camera) return Spot{0, 0};
  return Lerp(motion.cameraFrom, Camera->X, Camera->Y);
}

namespace {

template <class T>
Spot Drawn(const std::vector<Spot>& from, const std::vector<T>& now, size_t i) {
  if (i >= now.size()) return Spot{0, 0};
  if (i >= from.size()) return Spot{now[i].X, now[i].Y};
  return Lerp(from[i], now[i].X, now[i].Y);
}

}  // namespace

Spot BotDrawn(size_t i) {
  return Drawn(motion.botFrom, Bots, i);
}
Spot ShotDrawn(size_t i) {
  return Drawn(motion.shotFrom, Shots, i);
}
Spot PlatformDrawn(size_t i) {
  return Drawn(motion.platformFrom, Platforms, i);
}
