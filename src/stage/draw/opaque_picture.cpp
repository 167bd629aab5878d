#include "stage/draw/opaque_picture.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "draw/blit/blit.h"
#include "draw/surface/lock.h"

namespace {

template <class T>
bool DotsOf(const uint8_t* row, int from, int w, T mask, T want, bool all) {
  for (int x = from; x < w; ++x) {
    T p;
    std::memcpy(&p, row + static_cast<ptrdiff_t>(x) * sizeof(T), sizeof(T));
    if (((p & mask) == want) != all) return false;
  }
  return true;
}

#if defined(__SSE2__)
template <class T>
__m128i Equal(__m128i a, __m128i b) {
  if constexpr (sizeof(T) == 1) return _mm_cmpeq_epi8(a, b);
  else if constexpr (sizeof(T) == 2) return _mm_cmpeq_epi16(a, b);
  else return _mm_cmpeq_epi32(a, b);
}

// Sixteen bytes at a time; `all`: the bits that differ from want gathered, none: the
// lanes that equal want.
template <class T, bool kAll>
bool RowOf(const uint8_t* row, int w, T mask, T want) {
  constexpr int kLanes = 16 / sizeof(T);
  const __m128i m = _mm_set1_epi32(static_cast<int>(mask * (0xFFFFFFFFu / static_cast<T>(~T{0}))));
  const __m128i v = _mm_set1_epi32(static_cast<int>(want * (0xFFFFFFFFu / static_cast<T>(~T{0}))));
  __m128i off = _mm_setzero_si128();
  int x = 0;
  for (; x + kLanes <= w; x += kLanes) {
    const __m128i p = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x * sizeof(T))), m);
    off = _mm_or_si128(off, kAll ? _mm_xor_si128(p, v) : Equal<T>(p, v));
  }
  if (_mm_movemask_epi8(_mm_cmpeq_epi8(off, _mm_setzero_si128())) != 0xFFFF) return false;
  return DotsOf<T>(row, x, w, mask, want, kAll);
}
#endif

template <class T>
bool RowsOf(const uint8_t* rows, int pitch, int w, int h, uint32_t mask32, uint32_t want32, bool all, bool plain) {
  const T mask = static_cast<T>(mask32), want = static_cast<T>(want32);
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = rows + static_cast<ptrdiff_t>(y) * pitch;
    bool ok;
#if defined(__SSE2__)
    if (!plain)
      ok = all ? RowOf<T, true>(row, w, mask, want) : RowOf<T, false>(row, w, mask, want);
    else
#endif
      ok = DotsOf<T>(row, 0, w, mask, want, all);
    if (!ok) return false;
  }
  return true;
}

}  // namespace

bool EveryDot(const uint8_t* rows, int pitch, int w, int h, int bytes, uint32_t mask, uint32_t want, bool all,
              bool plain) {
  if (!rows || w <= 0 || h <= 0) return false;
  switch (bytes) {
    case 1: return RowsOf<uint8_t>(rows, pitch, w, h, mask, want, all, plain);
    case 2: return RowsOf<uint16_t>(rows, pitch, w, h, mask, want, all, plain);
    case 4: return RowsOf<uint32_t>(rows, pitch, w, h, mask, want, all, plain);
    default: return false;
  }
}

bool PictureShowsEveryDot(DDSURFACEDATA* sd) {
  if (!sd || sd->nWidth <= 0 || sd->nHeight <= 0) return false;
  // DirectDraw drops by itself the copies a later opaque copy covers; reading the picture
  // here would count as a write to it and cost its kept spans.
  if (!lpDTCon) return false;
  // A texel shows whole when its alpha is full and the quad draws it in its own colours;
  // a picture sharing another's texture is drawn from a part of it chosen at the blit.
  if (!DDDrawsPlain() || sd->lpShare) return false;
  const DTDATA* dt = sd->lpDT;
  if (!dt || !dt->lpTexture || !dt->lpSurface || dt->bRenderTarget) return false;
  uint32_t alpha = 0;
  int bytes = 0;
  if (dt->desc.Format == D3DFMT_A8R8G8B8) {
    bytes = 4;
    alpha = 0xFF000000u;
  } else if (dt->desc.Format == D3DFMT_A1R5G5B5) {
    bytes = 2;
    alpha = 0x8000u;
  } else {
    return false;
  }
  cSurfaceLock lock;
  if (!lock.Lock(sd) || lock.m_nBytes != bytes || lock.m_nPitch < sd->nWidth) return false;
  return EveryDot(static_cast<const uint8_t*>(lock.m_lpBits), lock.m_nPitch * bytes, sd->nWidth, sd->nHeight,
                  bytes, alpha, alpha, true);
}
