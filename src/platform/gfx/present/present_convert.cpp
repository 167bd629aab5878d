/*
 * Turns a view of 16-bit, 8-bit or 32-bit pixels into 0xAARRGGBB words. ConvertFrameToArgb picks a
 * row function by format once for the whole frame, and Rows then runs it over the view from top to
 * bottom, so no format test is left inside a pixel loop. With SSE2 the 16-bit and X8R8G8B8 rows go
 * in blocks first and a scalar loop finishes the pixels left over. Both paths must give the same
 * bits, or a column would change colour with the row's width.
 */
#include "platform/gfx/present/present_convert.h"

#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace plat::gfx {
namespace {

// One 16-bit pixel as ARGB, the channels widened by replication of their top bits.
template <PixelFormat F>
inline uint32_t Widen16(uint32_t v) {
  if constexpr (F == PixelFormat::R5G6B5) {
    // Red needs no mask because v must come in as a zero-extended 16-bit value.
    const uint32_t r = v >> 11, g = (v >> 5) & 63, b = v & 31;
    // Replication maps full scale to full scale: red 31 gives 248 | 7 = 255, and red 16 gives 128
    // | 4 = 132.
    return 0xFF000000u | ((r << 3) | (r >> 2)) << 16 | ((g << 2) | (g >> 4)) << 8 | ((b << 3) | (b >> 2));
  } else {
    const uint32_t r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
    // The top bit is 0 or 1, so the subtraction gives all zeros or all ones, and the mask keeps
    // the alpha byte of that.
    const uint32_t a = F == PixelFormat::A1R5G5B5 ? (0u - (v >> 15)) & 0xFF000000u : 0xFF000000u;
    return a | ((r << 3) | (r >> 2)) << 16 | ((g << 3) | (g >> 2)) << 8 | ((b << 3) | (b >> 2));
  }
}

#if defined(__SSE2__)
// Eight 16-bit pixels as ARGB, in 16-bit lanes: each widened channel fits a lane, and
// interleaving (green, blue) with (alpha, red) gives the 32-bit pixels.
template <PixelFormat F>
inline void Widen16x8(const uint8_t* in, uint32_t* out) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
  const __m128i five = _mm_set1_epi16(31);
  __m128i r, g, alpha;
  if constexpr (F == PixelFormat::R5G6B5) {
    r = _mm_srli_epi16(v, 11);
    g = _mm_and_si128(_mm_srli_epi16(v, 5), _mm_set1_epi16(63));
    g = _mm_or_si128(_mm_slli_epi16(g, 2), _mm_srli_epi16(g, 4));
  } else {
    r = _mm_and_si128(_mm_srli_epi16(v, 10), five);
    g = _mm_and_si128(_mm_srli_epi16(v, 5), five);
    g = _mm_or_si128(_mm_slli_epi16(g, 3), _mm_srli_epi16(g, 2));
  }
  // The arithmetic shift copies the top bit through the whole lane, so 0x8000 becomes 0xFFFF and
  // leaves alpha 0xFF00.
  if constexpr (F == PixelFormat::A1R5G5B5)
    alpha = _mm_and_si128(_mm_srai_epi16(v, 15), _mm_set1_epi16(static_cast<short>(0xFF00)));
  else
    alpha = _mm_set1_epi16(static_cast<short>(0xFF00));
  __m128i b = _mm_and_si128(v, five);
  r = _mm_or_si128(_mm_slli_epi16(r, 3), _mm_srli_epi16(r, 2));
  b = _mm_or_si128(_mm_slli_epi16(b, 3), _mm_srli_epi16(b, 2));
  const __m128i gb = _mm_or_si128(_mm_slli_epi16(g, 8), b), ar = _mm_or_si128(alpha, r);
  // Each gb lane becomes the low half of a word and its ar lane the high half: R5G6B5 red 0xF800
  // gives gb 0x0000 and ar 0xFFFF, hence 0xFFFF0000. The low unpack yields pixels 0 to 3, the high
  // one 4 to 7.
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi16(gb, ar));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4), _mm_unpackhi_epi16(gb, ar));
}
#endif

// The row loops take the count and the two rows as their own values, so that nothing the
// loop stores can change them and the compiler keeps them in registers.
template <PixelFormat F>
void Row16(const uint8_t* __restrict in, uint32_t* __restrict out, int n) {
  int x = 0;
#if defined(__SSE2__)
  // The bound keeps a block from reading or writing past the row: with n = 10 one block takes
  // pixels 0 to 7 and the loop below takes 8 and 9.
  for (; x + 8 <= n; x += 8) Widen16x8<F>(in + 2 * x, out + x);
#endif
  for (; x < n; ++x) {
    uint16_t v;
    // Copying the bytes avoids a misaligned 16-bit read.
    std::memcpy(&v, in + 2 * x, 2);
    out[x] = Widen16<F>(v);
  }
}

void RowA8R8G8B8(const uint8_t* __restrict in, uint32_t* __restrict out, int n) {
  std::memcpy(out, in, static_cast<size_t>(n) * 4);
}

void RowIndex8(const uint8_t* __restrict in, uint32_t* __restrict out, int n, const uint32_t* __restrict lut) {
  for (int x = 0; x < n; ++x) out[x] = lut[in[x]];
}

template <class RowFn>
void Rows(const PixelView& src, uint32_t* dst, int dstPitch, RowFn row) {
  const int width = src.width, height = src.height;
  // Widening y first keeps the offset from overflowing int; dst pixels between width and dstPitch
  // stay untouched.
  for (int y = 0; y < height; ++y) row(src.Row(y), dst + static_cast<ptrdiff_t>(y) * dstPitch, width);
}

}  // namespace

namespace convert_detail {

void RowX8R8G8B8Scalar(const uint8_t* __restrict in, uint32_t* __restrict out, int n) {
  for (int x = 0; x < n; ++x) {
    uint32_t v;
    std::memcpy(&v, in + 4 * x, 4);
    out[x] = v | 0xFF000000u;
  }
}

void RowX8R8G8B8(const uint8_t* __restrict in, uint32_t* __restrict out, int n) {
  int x = 0;
#if defined(__SSE2__)
  const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  for (; x + 4 <= n; x += 4) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 4 * x));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_or_si128(v, alpha));
  }
#endif
  // With SSE2 at most 3 pixels remain here, without it the whole row.
  RowX8R8G8B8Scalar(in + 4 * x, out + x, n - x);
}

}  // namespace convert_detail

void ConvertFrameToArgb(const PixelView& src, const PALETTEENTRY* palette, uint32_t* dst, int dstPitch) {
  switch (src.format) {
    case PixelFormat::X8R8G8B8: Rows(src, dst, dstPitch, convert_detail::RowX8R8G8B8); break;
    case PixelFormat::A8R8G8B8: Rows(src, dst, dstPitch, RowA8R8G8B8); break;
    case PixelFormat::R5G6B5: Rows(src, dst, dstPitch, Row16<PixelFormat::R5G6B5>); break;
    case PixelFormat::X1R5G5B5: Rows(src, dst, dstPitch, Row16<PixelFormat::X1R5G5B5>); break;
    case PixelFormat::A1R5G5B5: Rows(src, dst, dstPitch, Row16<PixelFormat::A1R5G5B5>); break;
    case PixelFormat::Index8: {
      uint32_t lut[256];
      // The palette is resolved once per frame, 256 calls instead of one per pixel.
      for (int i = 0; i < 256; ++i) lut[i] = ToArgb(PixelFormat::Index8, static_cast<uint32_t>(i), palette);
      Rows(src, dst, dstPitch, [&lut](const uint8_t* in, uint32_t* out, int n) { RowIndex8(in, out, n, lut); });
      break;
    }
  }
}

}  // namespace plat::gfx
