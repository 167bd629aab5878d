#include "platform/win/clock.h"

#include <chrono>
#include <mutex>
#include <thread>

#include "platform/win/msgqueue.h"

namespace {
std::mutex g_clockMutex;
std::function<DWORD()> g_clockSource;

DWORD MonotonicMs() {
  using namespace std::chrono;
  static const steady_clock::time_point start = steady_clock::now();
  const auto ms = duration_cast<milliseconds>(steady_clock::now() - start).count();
  // Start away from zero so that code never sees the value 0 as "unset".
  return static_cast<DWORD>(static_cast<uint64_t>(ms) + 1000u);
}
}  // namespace

DWORD timeGetTime() {
  {
    std::lock_guard<std::mutex> lock(g_clockMutex);
    if (g_clockSource) return g_clockSource();
  }
  return MonotonicMs();
}

UINT timeBeginPeriod(UINT) { return 0; }
UINT timeEndPeriod(UINT) { return 0; }

void Sleep(DWORD ms) {
  // A suspended thread parks here until it is resumed; while it sleeps it counts as
  // parked, and it parks again afterwards when it was suspended meanwhile.
  plat::SuspensionPoint();
  plat::SleepParked(ms);
}

namespace plat {
void SetClockSource(std::function<DWORD()> source) {
  std::lock_guard<std::mutex> lock(g_clockMutex);
  g_clockSource = std::move(source);
}
}  // namespace plat
