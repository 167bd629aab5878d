/*
 * Gives each new attempt its seed from timeGetTime, or from a fixed value while the override is
 * on.
 */
#include "stage/mode/seed_source.h"

#include <atomic>

#include "platform/win/clock.h"

namespace {
std::atomic<bool> g_bOverride{false};
std::atomic<uint32_t> g_nOverrideSeed{0};
}  // namespace

void SetSeedOverride(bool on, uint32_t seed) {
  // Stored before the flag, so a thread that sees the override switch on also sees its seed.
  g_nOverrideSeed = seed;
  g_bOverride = on;
}

uint32_t NewAttemptSeed() { return g_bOverride ? g_nOverrideSeed.load() : static_cast<uint32_t>(timeGetTime()); }
