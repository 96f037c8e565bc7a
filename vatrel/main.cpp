// Vatrel, the one-screen UFO lander: the program entry.
#include <core/files.h>

#include "Vatrel.h"

int main(int argc, char** argv) {
  if (!core::startProgram(argc, argv, "vatrel")) return 0;
  return RunVatrel(argc, argv);
}
