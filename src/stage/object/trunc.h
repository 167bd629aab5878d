// Truncation of a stage double to an int.  Every conversion of a position, speed or
// count of the stage simulation goes through it: in-range values truncate toward zero,
// while NaN, the infinities and values outside int32 give INT32_MIN, the value the
// 32-bit conversion of the original hardware gave (a stage with gravity 0 divides by 0
// in its jump timing, and stored replays depend on that result).
#pragma once
#include <cstdint>

inline int TruncToInt(double v) {
  if (!(v > -2147483649.0 && v < 2147483648.0)) return INT32_MIN;
  return static_cast<int>(v);
}

// The grid cell of a coordinate: truncated toward zero, then shifted right by 5.
inline int CellOf(double v) { return TruncToInt(v) >> 5; }
