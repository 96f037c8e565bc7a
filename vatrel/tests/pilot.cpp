// vatrel_pilot: flies a shipped land with the game's own modules (on the recording fake of the
// engine) along a route of waypoints, and writes the input as a replay script. The engine runs
// timers at 25 ms steps of virtual time and applies script input at frame starts (every 1/60 s),
// so keys change only every 50 ms, where a frame and a tick start together; the script then
// replays exactly the ticks flown here.
//
//   vatrel_pilot [--every MS] DATA_DIR LAND_NUMBER ROUTE_FILE > landN.script
//
// --every MS (a multiple of 50) changes keys only that often, as a player's coarser hand does;
// the tests fly every land so, since a land only the finest timing can finish is not fair.
// The exit code is 0 when the land is completed with a fair margin: the ship never below half
// its life, the tank never below a fifth.
//
// Route file, one step a line ('#' comments):   pass X Y [RADIUS] [SPEED]  |  land  |  shot NAME
//   pass: fly towards the point until within RADIUS (12) at up to SPEED (1.8) pixels per tick;
//   land: hover over the current target platform, then descend onto it;
//   shot: the script saves the frame of that moment as NAME (a picture of the flight).
#include <core/files.h>
#include <core/ini.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "FakeOmega.h"
#include "Lands.h"
#include "Ship.h"
#include "Vatrel.h"

namespace {

struct Step {
  bool land = false;
  std::string shot;  // a screenshot step when not empty
  float x = 0, y = 0, radius = 12, speed = 1.8f;
};

std::string ReadText(const std::string& path) {
  auto bytes = core::readFile(path);
  if (!bytes) {
    std::fprintf(stderr, "pilot: cannot read %s\n", path.c_str());
    std::exit(1);
  }
  return std::string(bytes->begin(), bytes->end());
}

struct Keys {
  bool up = false, left = false, right = false;
  bool operator==(const Keys&) const = default;
};

// Chooses the thrusters for the next two ticks so the velocity follows (vxd, vyd).
// Blocks of 50 ms between key changes: 1 for the pilot's own timing, more for a player's hand.
int every = 1;

Keys Steer(float vxd, float vyd) {
  Keys k;
  k.up = ship.VY > vyd;
  // A block of side thrust changes VX by 0.12; a narrower band would chatter.
  const float band = 0.07f * float(every);
  if (ship.VX < vxd - band) k.right = true;
  if (ship.VX > vxd + band) k.left = true;
  return k;
}

const TPlatform* Target() {
  for (const auto& p : lands.Land.Platforms)
    if (p.Target) return &p;
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 6 && std::string(argv[1]) == "--every") {
    every = std::max(1, std::atoi(argv[2]) / 50);
    argv += 2;
    argc -= 2;
  }
  if (argc != 4) {
    std::fprintf(stderr, "usage: vatrel_pilot DATA_DIR LAND_NUMBER ROUTE_FILE\n");
    return 2;
  }
  const std::string dir = argv[1];
  const int number = std::atoi(argv[2]);
  std::vector<Step> route;
  {
    std::istringstream in(ReadText(argv[3]));
    std::string line;
    while (std::getline(in, line)) {
      line = line.substr(0, line.find('#'));
      std::istringstream ls(line);
      std::string kind;
      if (!(ls >> kind)) continue;
      Step s;
      if (kind == "land") {
        s.land = true;
      } else if (kind == "shot") {
        ls >> s.shot;
      } else {
        ls >> s.x >> s.y;
        if (!(ls >> s.radius)) s.radius = 12;
        if (!(ls >> s.speed)) s.speed = 1.8f;
      }
      route.push_back(s);
    }
  }

  fake::Install();
  const std::string ini = ReadText(dir + "/lands.ini");
  fake::engine.iniFiles["lands.ini"] = ini;
  core::IniFile list;
  list.loadFromMemory(ini);
  for (int i = 1; i <= list.getInt("data", "NLands"); ++i) {
    std::string name = list.getString("data", "land" + std::to_string(i));
    std::string path = name;
    std::replace(path.begin(), path.end(), '\\', '/');
    auto bytes = core::readFile(dir + "/" + path);
    if (bytes) fake::engine.files[name] = *bytes;
  }
  StartUp();
  if (game.StartFailed) return 1;

  std::printf("# Replay: completes land %d (%s). Written by vatrel_pilot from %s.\n", number,
              lands.LandNumber == number ? "the first land" : "reached with Page Up", argv[3]);
  std::printf("mouse move 320 240\n");
  int tick = 0;
  auto runTick = [&] {
    ++tick;
    fake::Tick();
  };
  // Page Up once per 50 ms; each press is read by the tick of its frame.
  for (int i = 1; i < number; ++i) {
    std::printf("wait 50\nkey tap PageUp\n");
    runTick();
    fake::engine.pressed = {VK_PRIOR};
    runTick();
  }
  if (lands.LandNumber != number) {
    std::fprintf(stderr, "pilot: land %d not reached\n", number);
    return 1;
  }

  // Input changed at 50 ms x m reaches ticks 2m and 2m + 1: the odd tick before the first
  // such block runs with no thruster.
  runTick();
  Keys held;
  size_t stepIndex = 0;
  bool descending = false;
  int pendingWait = 50;
  int liftOff = 0;  // blocks of straight climb after a landing
  const int maxTicks = 40 * 300;
  float lowestLife = ship.Life, lowestFuel = ship.Fuel;
  while (!lands.Completed && ship.Alive && tick < maxTicks && stepIndex < route.size()) {
    const Step& s = route[stepIndex];
    if (!s.shot.empty()) {
      if (pendingWait) std::printf("wait %d\n", pendingWait);
      pendingWait = 0;
      std::printf("shot %s\n", s.shot.c_str());
      ++stepIndex;
      continue;
    }
    float vxd = 0, vyd = 0;
    if (!s.land) {
      const float dx = s.x - ship.X, dy = s.y - ship.Y, dist = std::hypot(dx, dy);
      if (dist < s.radius) {
        std::fprintf(stderr, "pilot: tick %d passed %.0f %.0f, fuel %.1f\n", tick, s.x, s.y, ship.Fuel);
        ++stepIndex;
        continue;
      }
      const float v = std::min(s.speed, 0.02f * dist + 0.15f);
      vxd = dx / dist * v;
      vyd = dy / dist * v;
    } else {
      const TPlatform* p = Target();
      if (!p) break;
      const float dx = p->X - ship.X;
      const float hoverY = p->Y - 40;
      if (!descending) {
        const float dy = hoverY - ship.Y, dist = std::hypot(dx, dy);
        const float v = std::min(1.0f, 0.02f * dist + 0.1f);
        vxd = dist > 0 ? dx / dist * v : 0;
        vyd = dist > 0 ? dy / dist * v : 0;
        if (std::fabs(dx) < 3 && std::fabs(dy) < 10 && std::fabs(ship.VX) < 0.1f * float(every)) descending = true;
      } else {
        vxd = std::clamp(dx * 0.05f, -0.2f, 0.2f);
        vyd = p->Y - 7.2f - ship.Y > 14 ? 0.8f : 0.45f;
      }
    }
    // A ship touching a platform is held there, so it lifts off before it steers away.
    Keys want = Steer(vxd, vyd);
    if (liftOff > 0) want = Keys{true, false, false};
    if (!(want == held)) {
      if (pendingWait) std::printf("wait %d\n", pendingWait);
      pendingWait = 0;
      auto change = [](bool was, bool now, const char* name) {
        if (was != now) std::printf("key %s %s\n", now ? "down" : "up", name);
      };
      change(held.up, want.up, "Up");
      change(held.left, want.left, "Left");
      change(held.right, want.right, "Right");
      held = want;
    }
    fake::engine.held.clear();
    if (held.up) fake::engine.held.insert(VK_UP);
    if (held.left) fake::engine.held.insert(VK_LEFT);
    if (held.right) fake::engine.held.insert(VK_RIGHT);
    const TPlatform* target = Target();
    for (int b = 0; b < every; ++b) {
      runTick();
      runTick();
      pendingWait += 50;
      lowestLife = std::min(lowestLife, ship.Life);
      lowestFuel = std::min(lowestFuel, ship.Fuel);
      if (liftOff > 0) --liftOff;
    }
    if (s.land && (Target() != target || lands.Completed)) {
      std::fprintf(stderr, "pilot: tick %d landed, fuel %.1f\n", tick, ship.Fuel);
      ++stepIndex;
      descending = false;
      liftOff = 8;
    }
  }
  if (pendingWait) std::printf("wait %d\n", pendingWait);
  std::printf("key up Up\nkey up Left\nkey up Right\nwait 500\nshot land%02d.png\n", number);
  std::fprintf(stderr,
               "pilot: land %d %s after %d ticks; score %d, fuel %.1f (lowest %.1f) of %.0f, life %.2f "
               "(lowest %.2f) of %.0f, ship at %.2f %.2f\n",
               number, lands.Completed ? "completed" : ship.Alive ? "NOT completed" : "DESTROYED", tick,
               lands.Score, ship.Fuel, lowestFuel, lands.Land.FuelCapacity, ship.Life, lowestLife,
               lands.Land.LifeCapacity, ship.X, ship.Y);
  if (!lands.Completed) return 1;
  if (lowestLife < lands.Land.LifeCapacity / 2 || lowestFuel < lands.Land.FuelCapacity / 5) {
    std::fprintf(stderr, "pilot: land %d completed without a fair margin\n", number);
    return 1;
  }
  return 0;
}
