// The program's random generator: Random(n) gives a uniform integer 0..n-1 (0 for n <= 0).
// A 32-bit linear congruential generator, so a replay with the same seed repeats exactly.
#pragma once

#include <cstdint>

struct RandomState {
  uint32_t seed = 0;
};
extern RandomState randomState;

void Randomize(uint32_t seed);
int Random(int n);
