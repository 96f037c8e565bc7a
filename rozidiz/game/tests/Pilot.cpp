// Pilot: waypoints per shipped level, the speed targets that steer the craft along them, and
// the script the flight's keys make.
#include "Pilot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <map>
#include <random>
#include <set>
#include <vector>

#include "game/Player.h"

namespace rozidiz::gametest {

namespace {

struct Waypoint {
  float x, y;        // balloon target
  float vx = 30;     // largest horizontal speed aimed at, px/s
  float vy = 22;     // largest vertical speed aimed at
  float tol = 12;    // reached within this distance (each axis)
};

// Per level: where the balloon should go, in order. The last one is above the pad; from there
// the craft sinks onto it and is let go.
const std::vector<std::vector<Waypoint>> routes = {
    /* 0 */ {{420, 470, 20, 10}},
    /* 1 */ {{410, 380, 30, 22, 20}, {640, 490, 20, 10}},
    /* 2 */ {{300, 260, 30, 22, 20}, {640, 260, 30, 22, 20}, {640, 310, 20, 10}},
    /* 3 */ {{250, 160, 30, 22, 20}, {470, 150, 30, 22, 20}, {620, 330, 30, 22, 20}, {640, 470, 20, 10}},
    /* 4 */ {{120, 420, 20, 22, 15}, {400, 405, 25, 15, 15}, {690, 420, 25, 15, 15}, {690, 460, 20, 10}},
    /* 5 */ {{300, 460}, {620, 500}, {640, 550, 20, 10}},
    /* 6 */ {{400, 170}, {400, 420, 10, 12, 8}, {400, 550, 8, 10}},
    /* 7 */ {{440, 240}, {100, 240, 30, 22, 15}, {100, 320, 20, 10}},
    /* 8 */ {{250, 290, 30, 22, 10}, {400, 290, 15, 22, 10}, {440, 420}, {690, 530, 20, 10}},
    /* 9 */ {{700, 110}, {700, 280}, {100, 280}, {100, 470}, {660, 550, 20, 10}},
    /* 10 */ {{300, 480}, {545, 480, 30, 22, 10}, {545, 90, 10, 22, 10}, {690, 90}, {690, 130, 20, 10}},
    /* 11 */ {{120, 480, 30, 22, 15}, {370, 480, 30, 22, 15}, {370, 190, 30, 22, 15}, {600, 190, 25, 22, 12},
              {720, 300, 25, 22, 15}, {720, 360, 20, 10}},
};

constexpr int kLeft = 37, kUp = 38, kRight = 39, kDown = 40;

const char* keyName(int vk) {
  switch (vk) {
    case kLeft: return "Left";
    case kUp: return "Up";
    case kRight: return "Right";
    default: return "Down";
  }
}

// What the pilot looks at.
struct Seen {
  float mx, mvx;     // mean x of balloon and cart, mean horizontal speed
  float by, bvy;     // balloon height and vertical speed
  float angle;       // balloon's display angle, degrees
  float padDist;     // cart to pad
};

}  // namespace

Handicap playerTiming(unsigned seed) {
  Handicap h;
  h.lagFrames = 8;
  h.lagJitter = 3;
  h.minHoldFrames = 6;
  h.seed = seed;
  return h;
}

int pilotRoutes() { return static_cast<int>(routes.size()); }

Flight fly(LevelRunner& run, int level, const Handicap& handicap, double maxSeconds, bool trace) {
  Flight flight;
  if (level < 0 || level >= pilotRoutes()) return flight;
  Game& g = run.game();
  const auto& route = routes[level];
  size_t wp = 0;
  std::set<int> held, last;
  std::map<int, int> pressedAt;  // key -> frame it went down
  std::deque<Seen> history;      // newest last
  std::mt19937 random(handicap.seed);
  int since = 0;
  std::string& out = flight.script;
  out = "# Replay of level " + std::to_string(level) + ", written by rozidiz_autopilot.\n";
  // Waits are written so that the script time of frame f is floor(f * 1000 / 60) ms: the
  // platform's player then applies each change in exactly that frame, and scripts of several
  // levels can be played one after another.
  long doneFrames = 0, writtenMs = 0;
  auto flush = [&](int frames) {
    if (frames <= 0) return;
    doneFrames += frames;
    const long ms = static_cast<long>(std::floor(doneFrames * 1000.0 / 60.0));
    out += "wait " + std::to_string(ms - writtenMs) + "\n";
    writtenMs = ms;
  };
  const int limit = static_cast<int>(60 * maxSeconds);
  float lastTilt = 0;
  for (int f = 0; f < limit; ++f) {
    Player* p = g.player();
    const Balloon* b = p->balloon();
    const Cart* c = p->cart();
    history.push_back({(b->x + c->x) * 0.5f, p->MeanVX(), b->y, b->vy, b->displayAngle,
                       std::hypot(c->x - g.padX(), c->y - g.padY())});
    int lag = handicap.lagFrames;
    if (handicap.lagJitter > 0)
      lag += static_cast<int>(random() % (2 * handicap.lagJitter + 1)) - handicap.lagJitter;
    lag = std::clamp(lag, 0, static_cast<int>(history.size()) - 1);
    const Seen& s = history[history.size() - 1 - lag];
    if (history.size() > 64) history.pop_front();
    const Waypoint& w = route[wp];
    const bool final = wp + 1 == route.size();
    held.clear();
    if (!(final && s.padDist < 10)) {
      const float ex = w.x - s.mx, ey = w.y - s.by;
      const float dvx = std::clamp(ex * 0.15f, -w.vx, w.vx);
      const float dvy = std::clamp(ey * 0.5f, -w.vy, w.vy);
      // A tilted craft is let swing back upright first: sideways pushes then only add swing,
      // and the balloon's lift (along its own axis) would push it sideways too.
      const float tilt = std::fabs(s.angle);
      const float spin = std::fabs(s.angle - lastTilt) * 60;  // degrees per second
      lastTilt = s.angle;
      if (tilt < 12 && spin < 20) {
        if (s.mvx < dvx - 2) held.insert(kRight);
        if (s.mvx > dvx + 2) held.insert(kLeft);
      }
      if (s.bvy > dvy && tilt < 40) held.insert(kUp);
      if (s.bvy < dvy - 10) held.insert(kDown);
      if (!final && std::fabs(ex) < w.tol && std::fabs(ey) < w.tol) ++wp;
    }
    // A player's finger: no press is let go sooner than a quick tap.
    for (int k : last)
      if (!held.count(k) && f - pressedAt[k] < handicap.minHoldFrames) held.insert(k);
    if (held != last) {
      flush(since);
      since = 0;
      for (int k : last)
        if (!held.count(k)) out += std::string("key up ") + keyName(k) + "\n";
      for (int k : held)
        if (!last.count(k)) {
          out += std::string("key down ") + keyName(k) + "\n";
          pressedAt[k] = f;
        }
      last = held;
    }
    if (trace && f % 30 == 0)
      std::fprintf(stderr, "t=%5.1f wp=%zu balloon %.1f,%.1f v %.1f,%.1f cart %.1f,%.1f h=%.2f\n", f / 60.0, wp,
                   b->x, b->y, b->vx, b->vy, c->x, c->y, c->health);
    run.frame(std::vector<int>(held.begin(), held.end()));
    ++since;
    if (g.level() != level) {
      flight.landed = true;
      break;
    }
    if (g.over) break;
  }
  flush(since);
  // Nothing stays held into the next level when the scripts are played one after another.
  for (int k : last) out += std::string("key up ") + keyName(k) + "\n";
  flight.frames = run.frames();
  return flight;
}

bool replayLands(const std::string& script, int level, int delayFrames, float* health, unsigned seed) {
  LevelRunner run(shippedProgramDir(), seed);
  if (!run.start(level)) return false;
  // The frame of a script command is the first whose time has reached it: delayFrames frames
  // make floor(delayFrames * 1000 / 60) ms, written as the pilot writes its waits.
  const std::string late = delayFrames > 0 ? "wait " + std::to_string(delayFrames * 1000 / 60) + "\n" : "";
  std::string error;
  if (!run.play(late + script, &error, true, 10.0)) return false;
  const std::string log = run.log();
  if (health) *health = healthFromLog(log);
  return log.find("Level " + std::to_string(level) + " completed.\n") != std::string::npos;
}

}  // namespace rozidiz::gametest
