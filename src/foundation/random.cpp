#include "foundation/random.h"

namespace {
// A thread whose generator was never seeded starts with state 1.
thread_local uint32_t t_randState = 1;
// Draws made by this thread so far (seeding does not reset it).
thread_local uint64_t t_randDraws = 0;
}  // namespace

void SeedRandom(uint32_t seed) { t_randState = seed; }

int RandDraw() {
  ++t_randDraws;
  t_randState = t_randState * 214013u + 2531011u;
  return static_cast<int>((t_randState >> 16) & 0x7FFF);
}

int Random(int a, int b) {
  if (b < a) {
    const int t = a;
    a = b;
    b = t;
  }
  const int64_t r = RandDraw();
  // The span is computed in 64 bits, so bounds far apart never overflow.
  const int64_t span = static_cast<int64_t>(b) - a + 1;
  return static_cast<int>(a + r % span);
}

uint64_t RandomDrawCount() { return t_randDraws; }
uint32_t RandomState() { return t_randState; }
