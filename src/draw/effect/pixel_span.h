// Clipping of the rows or columns of an effect's rectangle to a surface.
#pragma once
#include <algorithm>
#include <cstdint>

// Offsets lo .. hi - 1 of 0 .. n - 1 (empty when lo >= hi).
struct DDSPAN {
  int lo, hi;
  bool Empty() const { return lo >= hi; }
};

// The offsets of 0 .. n - 1 whose position base + offset lies in 0 .. limit - 1.
inline DDSPAN DDClipSpan(int64_t base, int n, int limit) {
  if (n <= 0) return {0, 0};
  const int64_t lo = std::min<int64_t>(std::max<int64_t>(0, -base), n);
  const int64_t hi = std::max<int64_t>(lo, std::min<int64_t>(n, limit - base));
  return {static_cast<int>(lo), static_cast<int>(hi)};
}
