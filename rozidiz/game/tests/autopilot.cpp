// Autopilot that writes the replay scripts of the shipped levels: flies the craft through a
// list of waypoints per level with simple speed targets, holding the arrow keys a player would
// hold, and prints the keys as a script (key down / key up / wait) that replays the flight.
// Not a test: run it by hand after changing a level, check the flight, commit the script.
//   rozidiz_autopilot LEVEL [--trace] > replays/LEVEL.script
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "LevelRunner.h"
#include "game/Player.h"

using namespace rozidiz;
using rozidiz::gametest::LevelRunner;

namespace {

struct Waypoint {
  float x, y;        // balloon target
  float vx = 30;     // largest horizontal speed aimed at, px/s
  float vy = 22;     // largest vertical speed aimed at
  float tol = 12;    // reached within this distance (each axis)
};

// Per level: where the balloon should go, in order. The last one is above the pad; from there
// the craft sinks onto it and is let go.
std::vector<std::vector<Waypoint>> routes = {
    /* 0 */ {{420, 470, 20, 10}},
    /* 1 */ {{410, 380, 30, 22, 20}, {640, 490, 20, 10}},
    /* 2 */ {{300, 260, 30, 22, 20}, {640, 260, 30, 22, 20}, {640, 310, 20, 10}},
    /* 3 */ {{250, 160, 30, 22, 20}, {470, 150, 30, 22, 20}, {620, 330, 30, 22, 20}, {640, 470, 20, 10}},
    /* 4 */ {{120, 420, 20, 22, 15}, {400, 405, 25, 15, 15}, {690, 420, 25, 15, 15}, {690, 460, 20, 10}},
    /* 5 */ {{300, 460}, {620, 500}, {640, 550, 20, 10}},
    /* 6 */ {{400, 170}, {400, 420, 10, 12, 8}, {400, 550, 8, 10}},
    /* 7 */ {{440, 240}, {100, 240, 30, 22, 15}, {100, 320, 20, 10}},
    /* 8 */ {{250, 290, 30, 22, 6}, {400, 290, 15, 22, 8}, {440, 420}, {690, 530, 20, 10}},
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

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: rozidiz_autopilot LEVEL [--trace]\n");
    return 2;
  }
  const int level = std::atoi(argv[1]);
  const bool trace = argc > 2;
  if (level < 0 || level >= static_cast<int>(routes.size())) return 2;
  LevelRunner run(gametest::shippedProgramDir());
  if (!run.start(level)) {
    std::fprintf(stderr, "level %d does not load\n", level);
    return 1;
  }
  Game& g = run.game();
  const auto& route = routes[level];
  size_t wp = 0;
  std::set<int> held, last;
  int since = 0;
  std::string out = "# Replay of level " + std::to_string(level) + ", written by rozidiz_autopilot.\n";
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
  const int limit = 60 * 240;
  bool landed = false;
  float lastTilt = 0;
  for (int f = 0; f < limit; ++f) {
    Player* p = g.player();
    const Balloon* b = p->balloon();
    const Cart* c = p->cart();
    const float mx = (b->x + c->x) * 0.5f, mvx = p->MeanVX();
    const Waypoint& w = route[wp];
    const bool final = wp + 1 == route.size();
    const float padDist = std::hypot(c->x - g.padX(), c->y - g.padY());
    held.clear();
    if (!(final && padDist < 10)) {
      const float ex = w.x - mx, ey = w.y - b->y;
      const float dvx = std::clamp(ex * 0.15f, -w.vx, w.vx);
      const float dvy = std::clamp(ey * 0.5f, -w.vy, w.vy);
      // A tilted craft is let swing back upright first: sideways pushes then only add swing,
      // and the balloon's lift (along its own axis) would push it sideways too.
      const float tilt = std::fabs(b->displayAngle);
      const float spin = std::fabs(b->displayAngle - lastTilt) * 60;  // degrees per second
      lastTilt = b->displayAngle;
      if (tilt < 12 && spin < 20) {
        if (mvx < dvx - 2) held.insert(kRight);
        if (mvx > dvx + 2) held.insert(kLeft);
      }
      if (b->vy > dvy && tilt < 40) held.insert(kUp);
      if (b->vy < dvy - 10) held.insert(kDown);
      if (!final && std::fabs(ex) < w.tol && std::fabs(ey) < w.tol) ++wp;
    }
    if (held != last) {
      flush(since);
      since = 0;
      for (int k : last)
        if (!held.count(k)) out += std::string("key up ") + keyName(k) + "\n";
      for (int k : held)
        if (!last.count(k)) out += std::string("key down ") + keyName(k) + "\n";
      last = held;
    }
    if (trace && f % 30 == 0)
      std::fprintf(stderr, "t=%5.1f wp=%zu balloon %.1f,%.1f v %.1f,%.1f cart %.1f,%.1f h=%.2f\n", f / 60.0, wp,
                   b->x, b->y, b->vx, b->vy, c->x, c->y, c->health);
    run.frame(std::vector<int>(held.begin(), held.end()));
    ++since;
    if (g.level() != level) {
      landed = true;
      break;
    }
    if (g.over) break;
  }
  flush(since);
  // Nothing stays held into the next level when the scripts are played one after another.
  for (int k : last) out += std::string("key up ") + keyName(k) + "\n";
  std::fputs(out.c_str(), stdout);
  std::fprintf(stderr, "level %d: %s after %.2f s\n", level, landed ? "completed" : "NOT completed",
               run.frames() / 60.0);
  std::fputs(run.log().c_str(), stderr);
  return landed ? 0 : 1;
}
