// kimbrel_pilot: plays a shipped level with the game's own modules (on the recording engine)
// along a route, and writes the input as a replay script for the real program. The engine runs
// the 10 ms tick by virtual time and applies script input at frame starts (every 1/60 s), so
// input changes only every 50 ms, where a frame and a tick start together: every 50 ms block
// is exactly five game ticks. The game starts from the menu (level 1: button 1, whose first
// game tick runs in the click's own tick) or from the level prompt (button 2, the number, Enter;
// the first game tick follows the one that saw Enter, so the first block has four ticks).
//
//   kimbrel_pilot LEVELS_DIR LEVEL_NUMBER ROUTE_FILE > levelN.script
//   kimbrel_pilot LEVELS_DIR 1 level1.route level2.route ... > game.script   (a whole game)
//
// Route file, one step a line ('#' comments), run in order:
//   speed V          target horizontal speed (pixels a tick, negative to the left)
//   until X          keep going until the hero's x passes X (in the direction of travel)
//   jump             press Up once the hero stands (or rides) on something
//   land             wait until the hero stands on something again
//   wait N           N blocks of 50 ms
//   aim X Y          point the mouse at world point X, Y (follows the camera)
//   fire on|off      hold the left mouse button
//   key NAME on|off  hold any other key (script name: Space, Up, Down, 2, ...)
//   rock I above|below Y   wait until platform I's top is above (less than) or below Y
//   alt Y|off        ship: keep the hero's y near Y (Up when below it)
//   climb Y          ship: hold Up until the hero's y is above Y;  sink Y: hold Down until below
//   teleport         keep the current steering until the level changes
#include <core/files.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "FakeOmega.h"
#include "Kimbrel.h"
#include "MyBigTypotniaPatamyChtoYaLentay.h"
#include "uGame.h"
#include "uLevel.h"
#include "uLoad.h"

namespace {

struct Step {
  std::string op, arg;
  float a = 0, b = 0;
};

const std::map<std::string, int> kKeys = {{"Up", 38},  {"Down", 40}, {"Left", 37}, {"Right", 39},
                                          {"Space", 32}, {"1", '1'},  {"2", '2'},   {"3", '3'},
                                          {"T", 84}};

std::string ReadText(const std::string& path) {
  auto bytes = core::readFile(path);
  if (!bytes) {
    std::fprintf(stderr, "pilot: cannot read %s\n", path.c_str());
    std::exit(1);
  }
  return std::string(bytes->begin(), bytes->end());
}

struct Input {
  std::map<std::string, bool> keys;  // script key name -> held
  bool fire = false;
  int mouseX = 512, mouseY = 384;
};

}  // namespace

std::vector<Step> ReadRoute(const std::string& path) {
  std::vector<Step> route;
  {
    std::istringstream in(ReadText(path));
    std::string line;
    while (std::getline(in, line)) {
      line = line.substr(0, line.find('#'));
      std::istringstream ls(line);
      Step s;
      if (!(ls >> s.op)) continue;
      std::vector<std::string> t;
      for (std::string w; ls >> w;) t.push_back(w);
      auto num = [&](size_t i) { return i < t.size() ? std::stof(t[i]) : 0.0f; };
      if (s.op == "fire" || s.op == "alt") {
        s.arg = t.empty() ? "" : t[0];
        s.a = s.op == "alt" && s.arg != "off" ? num(0) : 0;
      } else if (s.op == "fire") {
        s.arg = t.empty() ? "" : t[0];
      } else if (s.op == "key") {
        s.arg = t.empty() ? "" : t[0];
        s.a = t.size() > 1 && t[1] == "on";
      } else if (s.op == "rock") {
        s.a = num(0);
        s.arg = t.size() > 1 ? t[1] : "";
        s.b = num(2);
      } else {
        s.a = num(0);
        s.b = num(1);
      }
      route.push_back(s);
    }
  }

  return route;
}

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: kimbrel_pilot LEVELS_DIR LEVEL_NUMBER ROUTE_FILE [ROUTE_FILE ...]\n");
    return 2;
  }
  const std::string dir = argv[1];
  const int number = std::atoi(argv[2]);
  std::vector<Step> route = ReadRoute(argv[3]);
  int routeIndex = 3;
  fake::Install();
  for (int n = 1; n <= 99; ++n) {
    auto bytes = core::readFile(dir + "/level" + std::to_string(n) + ".map");
    if (bytes)
      fake::engine.files["levels\\level" + std::to_string(n) + ".map"] =
          std::string(bytes->begin(), bytes->end());
  }
  fake::StartLevel(number);

  if (argc == 4)
    std::printf("# Replay: completes level %d. Written by kimbrel_pilot from %s.\n", number, argv[3]);
  else
    std::printf("# Replay: levels %d to %d in one game. Written by kimbrel_pilot from their routes.\n",
                number, number + argc - 4);
  int firstBlock = 5;
  Input in;
  if (number == 1) {
    std::printf("mouse move 260 95\nwait 8000\nmouse down left\n");
    in.fire = true;
    in.mouseX = 260;
    in.mouseY = 95;
  } else {
    std::printf("mouse move 260 275\nwait 8000\nmouse down left\nwait 50\nmouse up left\n"
                "text %d\nwait 100\nkey down Return\n", number);
    firstBlock = 4;
  }
  Input written = in;
  std::vector<std::string> pending;  // script lines for the next block's input
  float aimX = 0, aimY = 0;
  bool aiming = false;

  int tick = 0, block = 0;
  auto apply = [&](const Input& i) {
    fake::engine.held.clear();
    for (auto& [name, on] : i.keys)
      if (on) fake::engine.held.insert(kKeys.at(name));
    fake::engine.mouseDown = i.fire;
    fake::engine.mouseX = i.mouseX;
    fake::engine.mouseY = i.mouseY;
  };
  const int lastLevel = LevelNumber + argc - 4;
  int currentLevel = LevelNumber;
  auto done = [&] { return LevelNumber > lastLevel || State != "game"; };
  auto completed = [&] { return LevelNumber > lastLevel; };
  auto runBlock = [&](int ticks) {
    apply(in);
    for (int i = 0; i < ticks && !done(); ++i) {
      fake::Tick();
      ++tick;
    }
    ++block;
  };
  // The first block: the input of the click (level 1) or of Enter (the prompt).
  runBlock(firstBlock);
  if (number == 1) {
    std::printf("wait 50\nmouse up left\n");
    in.fire = false;
  } else {
    std::printf("wait 50\nkey up Return\n");
  }
  written = in;

  float target = 0;
  bool holdAlt = false;
  float altY = 0;
  int wait = 0;
  size_t stepIndex = 0;
  const int maxBlocks = 20 * 60 * 5;
  int idle = 0;
  while (!done() && block < maxBlocks) {
    bool jumpNow = false;
    if (LevelNumber != currentLevel) {
      // The next level of a whole game: its own route from its start.
      currentLevel = LevelNumber;
      route = ReadRoute(argv[++routeIndex]);
      stepIndex = 0;
      target = 0;
      wait = 0;
      holdAlt = aiming = false;
      in.fire = false;
      for (auto& key : in.keys) key.second = false;
      std::fprintf(stderr, "pilot: block %d level %d\n", block, currentLevel);
    }
    // Advance through the route's instant steps and find the current goal.
    while (stepIndex < route.size()) {
      const Step& s = route[stepIndex];
      bool next = false;
      if (s.op == "speed") {
        target = s.a;
        next = true;
      } else if (s.op == "until") {
        next = target >= 0 ? Hero.X >= s.a : Hero.X <= s.a;
      } else if (s.op == "jump") {
        if (Hero.InAir == 0) jumpNow = next = true;
        else break;
      } else if (s.op == "land") {
        next = Hero.InAir == 0;
      } else if (s.op == "wait") {
        if (wait == 0) wait = int(s.a);
        if (--wait <= 0) next = true, wait = 0;
        else break;
      } else if (s.op == "aim") {
        aimX = s.a;
        aimY = s.b;
        aiming = true;
        next = true;
      } else if (s.op == "fire") {
        in.fire = s.arg == "on";
        next = true;
      } else if (s.op == "key") {
        in.keys[s.arg] = s.a != 0;
        next = true;
      } else if (s.op == "rock") {
        const float y = Platforms[int(s.a)].Y;
        next = s.arg == "above" ? y < s.b : y > s.b;
      } else if (s.op == "climb") {
        in.keys["Up"] = Hero.Y > s.a;
        next = !in.keys["Up"];
      } else if (s.op == "sink") {
        in.keys["Down"] = Hero.Y < s.a;
        next = !in.keys["Down"];
      } else if (s.op == "alt") {
        holdAlt = s.arg != "off";
        altY = s.a;
        if (!holdAlt) in.keys["Up"] = false;
        next = true;
      } else if (s.op == "teleport") {
        break;
      } else {
        std::fprintf(stderr, "pilot: unknown step %s\n", s.op.c_str());
        return 2;
      }
      if (!next) break;
      std::fprintf(stderr, "pilot: block %d step %zu %s done at %.0f %.0f\n", block, stepIndex,
                   s.op.c_str(), Hero.X, Hero.Y);
      ++stepIndex;
      if (jumpNow) break;
    }
    // Horizontal speed: one key a block, towards the target.
    const float tolerance = Hero.ShipMode ? 0.3f : 0.12f;
    in.keys["Right"] = Hero.VX < target - tolerance;
    in.keys["Left"] = Hero.VX > target + tolerance;
    if (Hero.ShipMode == 0) in.keys["Up"] = jumpNow;
    if (Hero.ShipMode == 1 && holdAlt) {
      in.keys["Up"] = Hero.Y > altY;
      in.keys["Down"] = false;
    }
    if (aiming) {
      in.mouseX = int(std::lround(aimX - Camera->X));
      in.mouseY = int(std::lround(aimY - Camera->Y));
      in.mouseX = std::max(0, std::min(1023, in.mouseX));
      in.mouseY = std::max(0, std::min(767, in.mouseY));
    }
    // Write the changes, then play the block.
    for (auto& [name, on] : in.keys)
      if (written.keys[name] != on) pending.push_back(std::string("key ") + (on ? "down " : "up ") + name);
    if (in.mouseX != written.mouseX || in.mouseY != written.mouseY)
      pending.push_back("mouse move " + std::to_string(in.mouseX) + " " + std::to_string(in.mouseY));
    if (in.fire != written.fire) pending.push_back(in.fire ? "mouse down left" : "mouse up left");
    if (!pending.empty()) {
      if (idle) std::printf("wait %d\n", idle * 50);
      idle = 0;
      for (auto& l : pending) std::printf("%s\n", l.c_str());
      pending.clear();
      written = in;
    }
    ++idle;
    const int livesBefore = Lives, levelBefore = LevelNumber;
    static const bool verbose = std::getenv("KIMBREL_PILOT_VERBOSE") != nullptr;
    if (verbose)
      std::fprintf(stderr, "pilot: block %d at %.1f %.1f v %.2f %.2f air %d hp %.0f\n", block,
                   Hero.X, Hero.Y, Hero.VX, Hero.VY, Hero.InAir, Hero.HP);
    runBlock(5);
    if (Lives != livesBefore && LevelNumber == levelBefore) {
      std::fprintf(stderr, "pilot: block %d a life lost, back at %.0f %.0f\n", block, Hero.X, Hero.Y);
      break;
    }
  }
  std::printf("wait %d\n", (idle + 20) * 50);
  std::fprintf(stderr, "pilot: %s after %d ticks (%d blocks), lives %d, hp %.0f, score %d\n",
               completed() ? "level completed" : "NOT completed", tick, block, Lives, Hero.HP, Score);
  return completed() ? 0 : 1;
}
