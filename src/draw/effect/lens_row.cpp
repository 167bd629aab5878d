#include "draw/effect/lens_row.h"

#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// u truncated toward zero; kFar beyond 2^62 either way.
int64_t Whole(double u) {
  constexpr double kLimit = 4611686018427387904.0;  // 2^62
  return u > -kLimit && u < kLimit ? static_cast<int64_t>(u) : cLensRow::kFar;
}

// Where z is 0 a dot shows its own offset.
void OwnOffset(int64_t a, double dy, double* pos, double* neg, double* down) {
  *pos = static_cast<double>(a);
  *neg = -static_cast<double>(a);
  *down = dy;
}

}  // namespace

void cLensRow::Compute(int64_t dy, int64_t amin, int64_t amax, int64_t t, double v2) {
  const size_t n = static_cast<size_t>(amax - amin + 1);
  if (m_pos.size() < n) {
    m_pos.resize(n);
    m_neg.resize(n);
    m_down.resize(n);
    for (std::vector<double>& w : m_work) w.resize(n);
  }
  double *pos = m_work[0].data(), *neg = m_work[1].data(), *down = m_work[2].data();
  const double td = static_cast<double>(t), dyd = static_cast<double>(dy);
  size_t k = 0;
#if defined(__SSE2__)
  // Two distances at a time; the packed square roots, products and quotients are the
  // same correctly rounded operations as the single ones below.
  const __m128d vt = _mm_set1_pd(td), vv2 = _mm_set1_pd(v2), half = _mm_set1_pd(0.5);
  const __m128d dyt = _mm_set1_pd(dyd * td), sign = _mm_set1_pd(-0.0);
  for (; k + 1 < n; k += 2) {
    const int64_t a0 = amin + static_cast<int64_t>(k), a1 = a0 + 1;
    const __m128d p = _mm_set_pd(static_cast<double>(a1 * a1 + dy * dy), static_cast<double>(a0 * a0 + dy * dy));
    const __m128d z = _mm_sqrt_pd(_mm_sub_pd(vv2, p));
    const __m128d q = _mm_div_pd(_mm_mul_pd(_mm_set_pd(static_cast<double>(a1), static_cast<double>(a0)), vt), z);
    _mm_storeu_pd(pos + k, _mm_add_pd(q, half));
    _mm_storeu_pd(neg + k, _mm_add_pd(_mm_xor_pd(q, sign), half));
    _mm_storeu_pd(down + k, _mm_add_pd(_mm_div_pd(dyt, z), half));
    const int zero = _mm_movemask_pd(_mm_cmpeq_pd(z, _mm_setzero_pd()));
    if (zero & 1) OwnOffset(a0, dyd, pos + k, neg + k, down + k);
    if (zero & 2) OwnOffset(a1, dyd, pos + k + 1, neg + k + 1, down + k + 1);
  }
#endif
  for (; k < n; ++k) {
    const int64_t a = amin + static_cast<int64_t>(k);
    const double z = std::sqrt(v2 - static_cast<double>(a * a + dy * dy));
    if (z != 0) {
      // (-a) x t / z is exactly -(a x t / z): the two sides share the quotient.
      const double q = static_cast<double>(a) * td / z;
      pos[k] = q + 0.5;
      neg[k] = -q + 0.5;
      down[k] = dyd * td / z + 0.5;
    } else {
      OwnOffset(a, dyd, pos + k, neg + k, down + k);
    }
  }
  for (k = 0; k < n; ++k) {
    m_pos[k] = Whole(pos[k]);
    m_neg[k] = Whole(neg[k]);
    m_down[k] = Whole(down[k]);
  }
}
