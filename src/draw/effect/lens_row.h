// The source offsets of one row of the lens.  They depend on the distance a = |dx| from
// the centre column only (up to the sign of the horizontal offset), so each distance is
// worked out once for the dots on both sides of the centre.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

class cLensRow {
 public:
  // The offsets of row dy for the distances amin .. amax, for lens distance t and
  // v2 = V x V.  At distance a the dot shows offset trunc(+-a x t / z + 0.5) across and
  // trunc(dy x t / z + 0.5) down, z = sqrt(v2 - (a x a + dy x dy)); where z is 0 it
  // shows its own offset.
  void Compute(int64_t dy, int64_t amin, int64_t amax, int64_t t, double v2);

  // The offset shown at dx = -a (negative) or +a; false when it is so far out that no
  // surface holds it.
  bool Offset(int64_t a, bool negative, int64_t* ox, int64_t* oy) const {
    const size_t k = static_cast<size_t>(a - m_nMin);
    return Whole(negative ? m_neg[k] : m_pos[k], ox) && Whole(m_down[k], oy);
  }

 private:
  // u truncated toward zero (exact below 2^62; anything beyond is far outside).
  static bool Whole(double u, int64_t* out) {
    constexpr double kFar = 4611686018427387904.0;  // 2^62
    if (!(u > -kFar && u < kFar)) return false;
    *out = static_cast<int64_t>(u);
    return true;
  }

  int64_t m_nMin = 0;
  // Per distance: the value truncated for dx = +a, for dx = -a, and for the row.
  std::vector<double> m_pos, m_neg, m_down;
};
