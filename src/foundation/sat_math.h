// Integer arithmetic that cannot overflow: the work is done in 64 bits and the result
// saturates at the ends of the target type.  Used where values from the game files
// (tenths of a second, dots, counts) are combined and may reach the ends of int.
#pragma once
#include <climits>
#include <cstdint>

// The int nearest to v.
constexpr int SatInt(int64_t v) {
  return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
}
// The int16_t nearest to v.
constexpr int16_t SatInt16(int64_t v) {
  return static_cast<int16_t>(v > INT16_MAX ? INT16_MAX : v < INT16_MIN ? INT16_MIN : v);
}
// a + b and a x b, saturated to int.
constexpr int SatAdd(int a, int b) { return SatInt(static_cast<int64_t>(a) + b); }
constexpr int SatMul(int a, int b) { return SatInt(static_cast<int64_t>(a) * b); }
// Tenths of a second as frames (x 6), saturated.
constexpr int TenthsToFrames(int tenths) { return SatMul(tenths, 6); }
