// Where a live stage attempt takes its random seed: the millisecond time, unless a
// test or a tool has fixed the seed.
#pragma once
#include <cstdint>

// on: every later live attempt takes seed; off: the millisecond time again.
void SetSeedOverride(bool on, uint32_t seed);
// The seed of a new live attempt.
uint32_t NewAttemptSeed();
