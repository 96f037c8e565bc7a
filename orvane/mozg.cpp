// Planet table, heading function and the per-tick rules.
#include "mozg.h"

#include <algorithm>
#include <cmath>

namespace orvane {
namespace {

// One row of the start table; reset copies row i-1 into plan[i], so the first row becomes planet
// 1.
struct PlanetStart {
  const char* name;
  int32_t parent;
  double x, y, mass, radius, orbitSpeed;
};

constexpr PlanetStart kPlanets[] = {
    {"p1", 0, 1000, 1000, 3000, 660, 0},
    {"sun", 0, 6000, 4000, 2000, 466, 0},
    {"moon", 1, 0, 0, 200, 66, 3.3},
    {"moon", 1, 200, 100, 200, 86, -1.3},
    {"p3", 2, 20, 10, 20, 60, -40.3},
};

// The misalignment of two directions, in (-pi, pi].
double wrapAngle(double a) {
  // A non-finite angle is returned unchanged.
  if (!std::isfinite(a)) return a;
  // remainder gives [-pi, pi]; e.g. 2*pi - 0.05 becomes -0.05, and the next line turns -pi into
  // pi.
  a = std::remainder(a, 2 * kPi);
  return a <= -kPi ? a + 2 * kPi : a;
}

void wrapStar(TGame& g, double& v, double limit) {
  // A star that drifts off an axis reappears at 0 or at limit, picked by the game's generator, so
  // star wrapping uses up random draws.
  if (v > limit || v < 0) v = Random(g, 2) == 0 ? 0 : limit;
}

}  // namespace

void TGame::reset(uint32_t seed) {
  *this = TGame{};
  randSeed = seed;
  for (int i = 1; i <= count; ++i) {
    const PlanetStart& s = kPlanets[i - 1];
    TPlan& p = plan[i];
    p.name = s.name;
    p.parent = s.parent;
    p.x = s.x;
    p.y = s.y;
    p.mass = s.mass;
    p.radius = s.radius;
    p.orbitSpeed = s.orbitSpeed;
  }
  for (TStar& s : stars) {
    s.x = Random(*this, kScreenW);
    s.y = Random(*this, kScreenH);
  }
}

float Heading(float dx, float dy) {
  // Near-zero dx skips atan2; dx = 0, dy = 0 gives -pi/2 because dy is not above 0.
  if (std::fabs(static_cast<double>(dx)) <= 1.0e-7)
    return dy > 0 ? static_cast<float>(kPi / 2) : static_cast<float>(-kPi / 2);
  return static_cast<float>(std::atan2(static_cast<double>(dy), static_cast<double>(dx)));
}

int32_t Random(TGame& g, int32_t range) {
  // The state advances even when range is 0 or less.
  g.randSeed = g.randSeed * 134775813u + 1u;
  if (range <= 0) return 0;
  // The high word of state times range falls in [0, range); e.g. state 0x80000000 with range 1024
  // gives 512.
  return static_cast<int32_t>((static_cast<uint64_t>(g.randSeed) * static_cast<uint32_t>(range)) >> 32);
}

void Tick(TGame& g) {
  if (g.speed > 0) {
    g.speed -= 0.02;
    if (g.speed < 0) g.speed = 0;
  }
  double c = std::cos(g.heading), s = std::sin(g.heading);
  g.x += c * g.speed;
  g.y += s * g.speed;
  for (TStar& st : g.stars) {
    st.x -= c * g.speed / 10;
    st.y -= s * g.speed / 10;
    wrapStar(g, st.x, kScreenW);
    wrapStar(g, st.y, kScreenH);
  }
  // Keeps the heading in [0, 2*pi]; the loops are skipped for non-finite values, which they would
  // never bring into range.
  if (std::isfinite(g.heading)) {
    while (g.heading > 2 * kPi) g.heading -= 2 * kPi;
    while (g.heading < 0) g.heading += 2 * kPi;
  }

  for (int i = 1; i <= g.count && i <= kMaxPlan; ++i) {
    TPlan& p = g.plan[i];
    double dx = p.x - g.x, dy = p.y - g.y;
    p.heading = Heading(static_cast<float>(dx), static_cast<float>(dy));
    double h = p.heading;
    p.distance = std::sqrt(dx * dx + dy * dy);
    // Distance 0 or NaN becomes 0.001, so the pull is capped at 4 on the next lines.
    if (!(p.distance > 0)) p.distance = 0.001;
    p.pull = p.mass / p.distance;
    if (p.pull > 4) p.pull = 4.0;
    g.align = g.heading - kPi - g.plan[1].heading;

    if (p.distance <= p.radius) {
      if (g.landed == 0 && g.contact != i) {
        // Touchdown: the nose should point straight away from the centre. The error is taken
        // as the smaller angle between the two directions.
        double e = wrapAngle(g.heading - kPi - h);
        // The cost is e*e*10 rounded to nearest-even: e = 0.5 gives 2.5, which becomes 2, and e =
        // pi gives 99; a misalignment up to 0.1 costs nothing.
        if (std::fabs(e) > 0.1)
          g.life = std::max(0, g.life - static_cast<int32_t>(std::nearbyint(e * e * 10)));
      }
      // contact clears only once the ship is kLeaveHeight above this surface, so relaunching with
      // Up held is paid once.
      g.contact = i;
      g.hintTicks = std::max(g.hintTicks, kHintTicks - kHintAfterTouchdown);
      g.x = p.x - std::cos(h) * p.radius;
      g.y = p.y - std::sin(h) * p.radius;
      g.landed = i;
      g.speed = 0;
    }
    else if (g.contact == i && p.distance > p.radius + kLeaveHeight) {
      g.contact = 0;
    }
    // Each planet's pull moves the ship before the next planet's distance is measured.
    if (g.landed == 0) {
      double px = std::cos(h) * p.pull, py = std::sin(h) * p.pull;
      g.x += px;
      g.y += py;
      for (TStar& st : g.stars) {
        st.x -= px / 10;
        st.y -= py / 10;
      }
    }

    p.markerX = g.x + std::cos(h) * p.distance;
    p.markerY = g.y + std::sin(h) * p.distance;
    // Clamped against the previous tick's view, which is set only at the end of Tick.
    if (p.markerX - g.viewX < 0) p.markerX = g.viewX + 8;
    if (p.markerX - g.viewX > kScreenW) p.markerX = g.viewX + kScreenW - 32;
    if (p.markerY - g.viewY < 0) p.markerY = g.viewY + 8;
    if (p.markerY - g.viewY > kScreenH) p.markerY = g.viewY + kScreenH - 8;

    int k = p.parent;
    // The planet steps orbitSpeed along the perpendicular to the line from its parent, and a ship
    // landed on it moves the same step.
    if (k >= 1 && k <= g.count && k <= kMaxPlan && k != i) {
      const TPlan& q = g.plan[k];
      double o = Heading(static_cast<float>(p.x - q.x), static_cast<float>(p.y - q.y)) + kPi / 2;
      p.heading = o;
      double mx = std::cos(o) * p.orbitSpeed, my = std::sin(o) * p.orbitSpeed;
      p.x += mx;
      p.y += my;
      if (g.landed == i) {
        g.x += mx;
        g.y += my;
      }
    }
  }

  // The flame advances on even ticks and wraps after 32; fuel drops only on ticks that are
  // multiples of 6.
  if (g.tick % 2 == 0) {
    if (g.flameFrame != -1) {
      ++g.flameFrame;
      if (g.tick % 3 == 0) --g.fuel;
    }
    if (g.flameFrame >= 33) g.flameFrame = 0;
  }
  if (g.tick % 3 == 0) {
    if (g.boostFrame != -1) ++g.boostFrame;
    // The boost advances every third tick and ends after frame 32, so it lasts 97 ticks.
    if (g.boostFrame >= 33) g.boostFrame = -1;
  }
  ++g.tick;
  if (g.tick > 32000) g.tick = 0;
  if (g.hintTicks < kHintTicks) ++g.hintTicks;
  if (g.wrecked() && g.wreckTicks < kWreckWait) ++g.wreckTicks;

  g.viewX = g.x - 512;
  g.viewY = g.y - 400;
}

bool ProcessKeys(TGame& g, const TKeys& keys) {
  bool close = keys[DIK_ESCAPE];
  if (g.wrecked()) {
    // Reset takes the current generator state, which has advanced during the flight.
    if (g.wreckTicks >= kWreckWait && (keys[DIK_RETURN] || keys[DIK_SPACE])) g.reset(g.randSeed);
    return close;
  }
  if (keys[DIK_RIGHT]) g.heading += 0.03;
  if (keys[DIK_LEFT]) g.heading -= 0.03;
  // At speed 5 or more, Up is ignored and the flame frame is left as it is.
  if (g.speed < 5) {
    if (keys[DIK_UP]) {
      if (g.flameFrame == -1) g.flameFrame = Random(g, 32);
      g.speed += 0.2;
      if (g.landed != 0) g.speed = 3.0;  // take-off
      g.landed = 0;
    } else {
      g.flameFrame = -1;
    }
  }
  // A boost starts only when none is running, and fuel may go below zero.
  if (keys[DIK_F] && g.boostFrame == -1) {
    g.boostFrame = 0;
    g.landed = 0;
    g.speed = 7.0;
    g.fuel -= 100;
  }
  return close;
}

}  // namespace orvane
