// The monotonic clock the hand-timed benchmarks read, in nanoseconds.
#pragma once
#include <ctime>

inline double NowNs() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}
