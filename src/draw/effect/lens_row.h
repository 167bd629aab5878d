// The source offsets of one row of the lens.  They depend on the distance a = |dx| from
// the centre column only (up to the sign of the horizontal offset), so each distance is
// worked out once for the dots on both sides of the centre.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

class cLensRow {
 public:
  // An offset so far out that no surface holds the dot it points at (2^62 away).
  static constexpr int64_t kFar = -(int64_t{1} << 62);

  // The offsets of row dy for the distances amin .. amax, for lens distance t and
  // v2 = V x V.  At distance a the dot shows offset trunc(+-a x t / z + 0.5) across and
  // trunc(dy x t / z + 0.5) down, z = sqrt(v2 - (a x a + dy x dy)); where z is 0 it
  // shows its own offset.  Offsets of 2^62 or more either way are kFar.
  void Compute(int64_t dy, int64_t amin, int64_t amax, int64_t t, double v2);

  // Per distance from amin on: the offset across for dx = +a, for dx = -a, and down.
  const int64_t* Pos() const { return m_pos.data(); }
  const int64_t* Neg() const { return m_neg.data(); }
  const int64_t* Down() const { return m_down.data(); }

 private:
  std::vector<int64_t> m_pos, m_neg, m_down;
  std::vector<double> m_work[3];
};
