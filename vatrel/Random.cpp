// The program's random generator (see Random.h).
#include "Random.h"

RandomState randomState;

void Randomize(uint32_t seed) { randomState.seed = seed; }

int Random(int n) {
  randomState.seed = randomState.seed * 134775813u + 1u;
  if (n <= 0) return 0;
  // Takes the high 32 bits of seed times n: a seed of 2^31 with n 10 gives 5.
  return static_cast<int>((static_cast<uint64_t>(randomState.seed) * static_cast<uint32_t>(n)) >> 32);
}
