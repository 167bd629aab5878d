/*
 * Copies a keyed row by marking where the source equals the key and merging source and destination
 * through that mask. The KeyedRow overloads just fix the dot type for Row, which does whole
 * 16-byte blocks when SSE2 is compiled in and passes what is left to KeyedRowScalar.
 */
#include "platform/gfx/ddraw/keyed_row.h"

#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace plat::gfx::ddraw_detail {
namespace {

#if defined(__SSE2__)
template <class T>
__m128i Equal(__m128i a, __m128i b) {
  if constexpr (sizeof(T) == 1)
    return _mm_cmpeq_epi8(a, b);
  else if constexpr (sizeof(T) == 2)
    return _mm_cmpeq_epi16(a, b);
  else
    return _mm_cmpeq_epi32(a, b);
}

template <class T>
__m128i Splat(uint32_t v) {
  if constexpr (sizeof(T) == 1)
    return _mm_set1_epi8(static_cast<char>(v));
  else if constexpr (sizeof(T) == 2)
    return _mm_set1_epi16(static_cast<short>(v));
  else
    return _mm_set1_epi32(static_cast<int>(v));
}
#endif

template <class T>
void Row(T* out, const T* in, int n, uint32_t key, uint32_t used) {
  int i = 0;
#if defined(__SSE2__)
  // A key with bits beyond the dot's never matches; the scalar loop then copies every dot.
  if (key <= std::numeric_limits<T>::max()) {
    // With 16-bit dots and n = 21, two blocks do 16 dots and the scalar loop the last 5.
    constexpr int kStep = 16 / sizeof(T);
    const __m128i k = Splat<T>(key), mask = Splat<T>(used);
    for (; i + kStep <= n; i += kStep) {
      // Runs of keyed dots leave the destination unread and unwritten; runs without one
      // write the source unread.
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
      // A keyed dot becomes all ones and any other all zeros, so keep selects whole dots in the
      // merge below.
      const __m128i keep = Equal<T>(_mm_and_si128(v, mask), k);
      // One bit for each byte, so 0xFFFF means a fully keyed block whatever the dot size.
      const int kept = _mm_movemask_epi8(keep);
      if (kept == 0xFFFF) continue;
      __m128i w = v;
      if (kept != 0) {
        const __m128i o = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + i));
        w = _mm_or_si128(_mm_and_si128(keep, o), _mm_andnot_si128(keep, v));
      }
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), w);
    }
  }
#endif
  KeyedRowScalar(out + i, in + i, n - i, key, used);
}

}  // namespace

void KeyedRow(uint8_t* out, const uint8_t* in, int n, uint32_t key, uint32_t used) { Row(out, in, n, key, used); }
void KeyedRow(uint16_t* out, const uint16_t* in, int n, uint32_t key, uint32_t used) { Row(out, in, n, key, used); }
void KeyedRow(uint32_t* out, const uint32_t* in, int n, uint32_t key, uint32_t used) { Row(out, in, n, key, used); }

}  // namespace plat::gfx::ddraw_detail
