// The bounded random number of the game rules.
//
// The generator is the classic linear congruential one (state x 214013 + 2531011,
// draw = bits 16 to 30), one state per thread; replays store the seed and depend on
// this exact sequence.
#pragma once
#include <cstdint>

// Seeds the calling thread's generator.
void SeedRandom(uint32_t seed);
// One draw (0 to 32767) from the calling thread's generator.
int RandDraw();
// A value from min(a, b) to max(a, b), both included; exactly one draw per call.
int Random(int a, int b);
// The calling thread's draws so far and its generator state (digests of test runs).
uint64_t RandomDrawCount();
uint32_t RandomState();
