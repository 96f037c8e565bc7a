// The state digest: one 64-bit hash of everything the rules keep (ship, land progress, score,
// asteroids, particles, labels, bars, pause, the random generator), so replay tests can pin the
// end state of a run and any change to the rules shows. What only drawing reads is left out.
#pragma once

#include <cstdint>

uint64_t StateDigest();
