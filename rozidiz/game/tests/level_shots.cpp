// Screenshots of every shipped level in play: each level's replay is flown to the given share
// of its length and the frame saved as OUT/levelN.png. Not a test: for looking at the levels.
//   rozidiz_level_shots OUTDIR [SHARE=0.5]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "LevelRunner.h"
#include "Screen.h"

using namespace rozidiz::gametest;
namespace fs = std::filesystem;

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const fs::path out = argv[1];
  const double share = argc > 2 ? std::atof(argv[2]) : 0.5;
  fs::create_directories(out);
  Screen screen(shippedProgramDir());
  if (!screen.ok()) {
    std::fprintf(stderr, "no screen\n");
    return 1;
  }
  for (int level = 0; fs::exists(shippedProgramDir() / "data/ter" / (std::to_string(level) + ".ter")); ++level) {
    std::ifstream in(fs::path(ROZIDIZ_REPLAYS) / (std::to_string(level) + ".script"));
    std::string script{std::istreambuf_iterator<char>(in), {}};
    LevelRunner run(shippedProgramDir(), 1, screen.font, screen.balloon, screen.cart);
    if (!run.start(level)) continue;
    // Cut the script at the share of its lines: enough to show the craft on its way.
    size_t cut = script.size();
    if (share < 1) {
      size_t lines = 0, total = std::count(script.begin(), script.end(), '\n');
      for (size_t i = 0; i < script.size(); ++i)
        if (script[i] == '\n' && ++lines >= total * share) {
          cut = i + 1;
          break;
        }
    }
    std::string error;
    run.play(script.substr(0, cut), &error, true);
    screen.draw(run.game());
    const fs::path png = out / ("level" + std::to_string(level) + ".png");
    std::printf("%s: %s\n", png.c_str(), screen.shot(png) ? "saved" : "FAILED");
  }
  return 0;
}
