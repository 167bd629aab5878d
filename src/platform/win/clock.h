// Millisecond clock standing in for the multimedia timer.
#pragma once
#include <cstdint>
#include <functional>

#include "platform/win/types.h"

// Milliseconds from a monotonic clock, wrapping at 2^32 like the original timer.
DWORD timeGetTime();
// Timer resolution requests are accepted; the monotonic clock is always 1 ms exact.
UINT timeBeginPeriod(UINT ms);
UINT timeEndPeriod(UINT ms);
// Sleeps the calling thread for the given milliseconds (a suspended thread parks
// first, until it is resumed).
void Sleep(DWORD ms);

namespace plat {
// Test hook: replaces the clock source (nullptr restores the monotonic clock).
void SetClockSource(std::function<DWORD()> source);
}  // namespace plat
