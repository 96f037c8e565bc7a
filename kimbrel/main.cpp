// Kimbrel, the platform shooter: the program entry.
#include <core/files.h>
#include <core/layout.h>

#include <cstdio>

#include "Kimbrel.h"
#include "uLevel.h"

int main(int argc, char** argv) {
  if (!core::startProgram(argc, argv, KIMBREL_MUSIC ? "kimbrel" : "kimbrel-nomusic")) return 0;
  // --levels DIR: a player's level1.map, level2.map, ...
  const core::LevelsArgument levels = core::findLevelsArgument(argc, argv, "Kimbrel");
  if (!levels.error.empty()) {
    std::fprintf(stderr, "kimbrel: %s (see kimbrel --help)\n", levels.error.c_str());
    return 2;
  }
  if (levels.given) SetLevelFolder(levels.dir);
  return RunKimbrel();
}
