// Kimbrel, the platform shooter: the program entry.
#include <core/files.h>

#include "Kimbrel.h"

int main(int argc, char** argv) {
  if (!core::startProgram(argc, argv, KIMBREL_MUSIC ? "kimbrel" : "kimbrel-nomusic")) return 0;
  return RunKimbrel();
}
