// What the colour change and the translucent blits share: the part of a rectangle that
// lies inside both surfaces, row spans over two locked surfaces, and 16-bit channels.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "draw/surface/lock.h"
#include "draw/surface/surface.h"

namespace colour_mix {

// Columns j0 .. j1 - 1 and rows i0 .. i1 - 1 of a w x h rectangle drawn from (sx, sy) of
// the source to (x, y) of the destination whose pixels lie inside both surfaces.
struct Span {
  int j0 = 0, j1 = 0, i0 = 0, i1 = 0;
  bool Empty() const { return j0 >= j1 || i0 >= i1; }
};

inline int ClipLow(long long a, long long b) { return static_cast<int>(std::max({0LL, -a, -b})); }
inline int ClipHigh(long long n, long long a, long long limA, long long b, long long limB) {
  return static_cast<int>(std::max(0LL, std::min({n, limA - a, limB - b})));
}

inline Span Clip(const DDSURFACEDATA* lpDst, int x, int y, int w, int h, const DDSURFACEDATA* lpSrc, int sx, int sy) {
  Span s;
  s.j0 = ClipLow(x, sx);
  s.j1 = ClipHigh(w, x, lpDst->nWidth, sx, lpSrc->nWidth);
  s.i0 = ClipLow(y, sy);
  s.i1 = ClipHigh(h, y, lpDst->nHeight, sy, lpSrc->nHeight);
  return s;
}

template <class T>
inline T Load(const uint8_t* p) {
  T v;
  std::memcpy(&v, p, sizeof(T));
  return v;
}
template <class T>
inline void Store(uint8_t* p, T v) {
  std::memcpy(p, &v, sizeof(T));
}

// Calls f(dstPixel&, srcPixel) for every pixel of the span, T the pixel type of the
// depth; f writes the destination pixel through its reference.
template <class T, class F>
void ForEach(const cSurfaceLock& dst, int x, int y, const cSurfaceLock& src, int sx, int sy, const Span& s, F f) {
  for (int i = s.i0; i < s.i1; ++i) {
    uint8_t* d = dst.Row(y + i) + static_cast<ptrdiff_t>(x + s.j0) * sizeof(T);
    const uint8_t* p = src.Row(sy + i) + static_cast<ptrdiff_t>(sx + s.j0) * sizeof(T);
    for (int j = s.j0; j < s.j1; ++j, d += sizeof(T), p += sizeof(T)) {
      T v = Load<T>(d);
      f(v, Load<T>(p));
      Store<T>(d, v);
    }
  }
}

// One 16-bit format: channel shifts and maxima, and the alpha bit composed pixels get.
struct Format16 {
  int shR, shG, shB;
  uint32_t maxR, maxG, maxB;
  uint32_t alpha;
  uint32_t R(uint32_t p) const { return (p >> shR) & maxR; }
  uint32_t G(uint32_t p) const { return (p >> shG) & maxG; }
  uint32_t B(uint32_t p) const { return (p >> shB) & maxB; }
  uint32_t Pack(uint32_t r, uint32_t g, uint32_t b) const {
    return (r & maxR) << shR | (g & maxG) << shG | (b & maxB) << shB | alpha;
  }
};

// withAlpha: composed pixels carry the format's alpha bit.
inline Format16 MakeFormat16(const DDPIXELINFO& pi, bool withAlpha) {
  Format16 f{pi.nShiftR, pi.nShiftG, pi.nShiftB,
             static_cast<uint32_t>(pi.nMaxR), static_cast<uint32_t>(pi.nMaxG), static_cast<uint32_t>(pi.nMaxB), 0};
  if (withAlpha) f.alpha = (static_cast<uint32_t>(pi.nMaxA) & 1u) << pi.nShiftA;
  return f;
}

}  // namespace colour_mix
