// The state digest: one 64-bit hash of everything the rules keep (hero, level tables, bots,
// spikes, pickups, shots and bombs, weapon, score, lives, the screen state, the camera, the
// timers' records, the champions table), so replay tests can pin the end state of a run and any
// change to the rules shows. What only drawing reads is left out.
#pragma once

#include <cstdint>

uint64_t StateDigest();
