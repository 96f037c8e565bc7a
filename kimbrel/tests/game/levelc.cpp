// kimbrel_levelc: turns a level written as readable text into the game's level file (one decimal
// integer a line, CR LF line ends, fields in the file's order).
//
//   kimbrel_levelc levelN.txt levelN.map      writes the level file
//   kimbrel_levelc --check levelN.txt levelN.map   exit 1 if the level file is not up to date
//
// Text form, one object a line, '#' starts a comment, in any order:
//   hero X Y | bot ground|flying X Y | wall X1 Y1 X2 Y2 | arrow X Y ANGLE
//   platform X Y PERIOD | spike X Y | pickup ship|aid|shield X Y | teleport X Y | lives N
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Level {
  long heroX = 0, heroY = 0, teleportX = 0, teleportY = 0, lives = 3;
  std::vector<std::vector<long>> bots, walls, arrows, platforms, spikes, pickups;
};

bool Parse(const std::string& path, Level& lv) {
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "levelc: cannot read %s\n", path.c_str());
    return false;
  }
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    ++n;
    line = line.substr(0, line.find('#'));
    std::istringstream ls(line);
    std::string kind;
    if (!(ls >> kind)) continue;
    auto nums = [&](size_t count, std::vector<long>& out) {
      long v;
      while (ls >> v) out.push_back(v);
      return out.size() == count;
    };
    std::vector<long> v;
    bool ok = true;
    if (kind == "hero") {
      ok = nums(2, v);
      if (ok) lv.heroX = v[0], lv.heroY = v[1];
    } else if (kind == "teleport") {
      ok = nums(2, v);
      if (ok) lv.teleportX = v[0], lv.teleportY = v[1];
    } else if (kind == "lives") {
      ok = nums(1, v);
      if (ok) lv.lives = v[0];
    } else if (kind == "bot" || kind == "pickup") {
      std::string sort;
      ls >> sort;
      ok = nums(2, v);
      long code = kind == "bot" ? (sort == "ground" ? 1 : sort == "flying" ? 2 : 0)
                                : (sort == "ship" ? 1 : sort == "aid" ? 2 : sort == "shield" ? 3 : 0);
      ok = ok && code != 0;
      if (ok && kind == "bot") lv.bots.push_back({v[0], v[1], 0, code});
      if (ok && kind == "pickup") lv.pickups.push_back({v[0], v[1], code});
    } else if (kind == "wall") {
      ok = nums(4, v);
      if (ok) lv.walls.push_back(v);
    } else if (kind == "arrow") {
      ok = nums(3, v);
      if (ok) lv.arrows.push_back(v);
    } else if (kind == "platform") {
      ok = nums(3, v);
      if (ok) lv.platforms.push_back(v);
    } else if (kind == "spike") {
      ok = nums(2, v);
      if (ok) lv.spikes.push_back(v);
    } else {
      ok = false;
    }
    if (!ok) {
      std::fprintf(stderr, "levelc: %s, line %d: cannot read \"%s\"\n", path.c_str(), n,
                   line.c_str());
      return false;
    }
  }
  return true;
}

std::string Render(const Level& lv) {
  std::string out;
  auto put = [&](long v) { out += std::to_string(v) + "\r\n"; };
  auto group = [&](const std::vector<std::vector<long>>& list, bool count = true) {
    if (count) put(static_cast<long>(list.size()));
    for (const auto& g : list)
      for (long v : g) put(v);
  };
  put(lv.heroX);
  put(lv.heroY);
  group(lv.bots);
  group(lv.walls);
  group(lv.arrows);
  group(lv.platforms);
  put(static_cast<long>(lv.spikes.size()) - 1);  // the last index, not the count
  group(lv.spikes, false);
  group(lv.pickups);
  put(lv.teleportX);
  put(lv.teleportY);
  put(lv.lives);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
    std::printf(
        "Usage: kimbrel-levelc [--check] LEVEL.txt levelN.map\n"
        "Turns a Kimbrel level written as text into the game's level file; with --check, exits\n"
        "with 1 when the level file is not what the text gives. One object a line, '#' starts\n"
        "a comment, in any order:\n"
        "  hero X Y | bot ground|flying X Y | wall X1 Y1 X2 Y2 | arrow X Y ANGLE\n"
        "  platform X Y PERIOD | spike X Y | pickup ship|aid|shield X Y | teleport X Y | lives N\n"
        "See docs/levels.md.\n");
    return 0;
  }
  const bool check = argc == 4 && std::string(argv[1]) == "--check";
  if (argc != 3 && !check) {
    std::fprintf(stderr, "usage: kimbrel_levelc [--check] LEVEL.txt LEVEL.map\n");
    return 2;
  }
  const std::string src = argv[check ? 2 : 1], dst = argv[check ? 3 : 2];
  Level lv;
  if (!Parse(src, lv)) return 2;
  const std::string text = Render(lv);
  if (check) {
    std::ifstream in(dst, std::ios::binary);
    std::string old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (old != text) {
      std::fprintf(stderr, "levelc: %s is not the level file of %s; write it again with\n"
                           "  kimbrel_levelc %s %s\n", dst.c_str(), src.c_str(), src.c_str(), dst.c_str());
      return 1;
    }
    return 0;
  }
  std::ofstream out(dst, std::ios::binary);
  out << text;
  return out ? 0 : 1;
}
