// mozg: the planets, the ship and the rules of the sandbox. All game state lives in TGame
// (reset gives the start of a run); Tick and ProcessKeys are its fixed steps, functions of the
// state and the keys only, so they run and test without a window.
// World units are pixels, y down; angles are radians from +x towards +y; speeds per tick.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace orvane {

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr int kMaxPlan = 8;     // room in the planet table
inline constexpr int kStarCount = 32;
inline constexpr int kScreenW = 1024;  // the view, pixels
inline constexpr int kScreenH = 768;

// A touchdown is paid for once: the ship has to rise this far above the surface it touched
// (pixels) before touching that planet again costs life again. Held Up on the ground relaunches
// the ship every tick and gravity puts it straight back, which is one touchdown, not many.
inline constexpr double kLeaveHeight = 16;
// The how-to-land hint shows from the start until 3 s after the first touchdown, 30 s at most.
inline constexpr int kHintTicks = 1800;
inline constexpr int kHintAfterTouchdown = 180;
inline constexpr int kWreckWait = 60;   // ticks the wreck shows before Enter may start again

// DirectInput key codes the game reads.
inline constexpr int DIK_ESCAPE = 1;
inline constexpr int DIK_RETURN = 28;
inline constexpr int DIK_F = 33;
inline constexpr int DIK_SPACE = 57;
inline constexpr int DIK_UP = 200;
inline constexpr int DIK_LEFT = 203;
inline constexpr int DIK_RIGHT = 205;

struct TPlan {
  int32_t parent = 0;      // 0 fixed in space, k > 0 orbits planet k
  double x = 0, y = 0;
  double markerX = 0, markerY = 0;  // position clamped into the view (edge marker)
  double mass = 0;         // strength of the pull
  double pull = 0;         // mass / distance, at most 4 (pixels a tick)
  double radius = 0;       // surface radius
  double distance = 0;     // from the ship
  double orbitSpeed = 0;   // along the orbit per tick; negative runs the other way
  double heading = 0;      // ship to planet; for an orbiting planet its orbit direction
  std::string name;        // image in the archive
};

struct TStar {
  double x = 0, y = 0;  // screen pixels
};

struct TKeys {
  std::array<bool, 256> down{};  // by DirectInput code
  bool operator[](int dik) const { return dik >= 0 && dik < 256 && down[dik]; }
};

struct TGame {
  int32_t count = 5;        // planets in use, numbered 1..count
  int32_t landed = 0;       // planet the ship stands on, 0 while flying
  int32_t flameFrame = -1;  // engine flame pattern 0..32, -1 while the engine is off
  int32_t boostFrame = -1;  // boost flame pattern 0..32, -1 while no boost runs
  int32_t fuel = 2000;
  int32_t life = 160;
  double viewX = -110, viewY = -110;  // world point drawn at the screen's top-left
  int32_t tick = 0;         // wraps to 0 after 32000
  bool showGuides = true;
  int32_t contact = 0;      // planet whose touchdown is paid for and not yet left, 0 none
  int32_t hintTicks = 0;    // ticks the hint has shown, counted up to kHintTicks
  int32_t wreckTicks = 0;   // ticks since life reached 0, counted up to kWreckWait
  TPlan plan[kMaxPlan + 1]; // by planet number; slot 0 is unused

  // The ship.
  double x = -500, y = -500;
  double heading = 0;
  double speed = 0;
  double align = 0;         // alignment readout: heading - pi - planet 1's heading
  TStar stars[kStarCount];

  uint32_t randSeed = 0;    // state of Random()

  // Start values, the planet table and a fresh star field drawn from seed.
  void reset(uint32_t seed);
  // Life is spent: the ship lies wrecked where it came down and answers no controls.
  bool wrecked() const { return life <= 0; }
};

// Direction of (dx, dy) in single precision; straight down or up when dx is about 0.
float Heading(float dx, float dy);

// Uniform integer in [0, range) from the game's generator (32-bit linear congruential).
int32_t Random(TGame& g, int32_t range);

// One tick of the simulation: friction, motion, star drift, gravity, landing, orbits, markers,
// counters, the view.
void Tick(TGame& g);

// The keyboard step. Returns true when Escape asks to close. A wrecked ship takes no controls;
// once the wreck has shown for kWreckWait ticks, Enter (or Space) starts a new flight.
bool ProcessKeys(TGame& g, const TKeys& keys);

}  // namespace orvane
