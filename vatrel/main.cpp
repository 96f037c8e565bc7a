// Vatrel, the one-screen UFO lander: the program entry.
#include <core/files.h>
#include <core/layout.h>

#include <cstdio>

#include "Lands.h"
#include "Vatrel.h"

int main(int argc, char** argv) {
  if (!core::startProgram(argc, argv, "vatrel")) return 0;
  // --levels DIR: a player's lands.ini and land files.
  const core::LevelsArgument levels = core::findLevelsArgument(argc, argv, "Vatrel");
  if (!levels.error.empty()) {
    std::fprintf(stderr, "vatrel: %s (see vatrel --help)\n", levels.error.c_str());
    return 2;
  }
  if (levels.given) SetLandsFolder(levels.dir);
  return RunVatrel(argc, argv);
}
