// Orvane: a free-flight sandbox among five planets.
#include <core/files.h>

#include "Unit1.h"

int main(int argc, char** argv) {
  if (!core::startProgram(argc, argv, "orvane")) return 0;
  return orvane::RunApplication();
}
