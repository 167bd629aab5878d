/*
 * Mixes palette entries or surface pixels with one colour: the source counts nFactor parts in 256,
 * the colour the rest, so the arithmetic expects a factor from 0 to 256. The palette blend works
 * on a clamped range of entries. The surface blend locks both surfaces and goes by the
 * destination's depth: at 16 bits it prepares one lookup table per channel and then only combines
 * lookups, at 32 bits it computes each channel directly.
 */
#include "draw/fade/fade_blend.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "draw/fade/fade.h"
#include "draw/surface/lock.h"
#include "foundation/log.h"

// Both limits are written back even when the answer is false: -5..300 becomes 0..255, while
// 256..300 becomes 256..255 and fails.
bool DDClampPaletteRange(int* lpFirst, int* lpLast) {
  *lpFirst = std::max(*lpFirst, 0);
  *lpLast = std::min(*lpLast, 255);
  return *lpFirst <= *lpLast;
}

void DDBlendPalette(PALETTEENTRY* pal, int nFirst, int nLast, int nFactor, BYTE bRed, BYTE bGreen, BYTE bBlue,
                    const PALETTEENTRY* srcPal) {
  if (!pal || !srcPal || !DDClampPaletteRange(&nFirst, &nLast)) return;
  // Copying first lets the loop blend pal in place; memmove also allows pal and srcPal to be the
  // same array.
  std::memmove(pal + nFirst, srcPal + nFirst, sizeof(PALETTEENTRY) * static_cast<size_t>(nLast - nFirst + 1));
  const int g = 256 - nFactor;
  for (int i = nFirst; i <= nLast; ++i) {
    PALETTEENTRY& e = pal[i];
    // With nFactor 64, a red of 200 and bRed 0 this gives 200 * 64 >> 8 = 50.
    e.peRed = static_cast<BYTE>((e.peRed * nFactor + bRed * g) >> 8);
    e.peGreen = static_cast<BYTE>((e.peGreen * nFactor + bGreen * g) >> 8);
    e.peBlue = static_cast<BYTE>((e.peBlue * nFactor + bBlue * g) >> 8);
    e.peFlags = 1;
  }
}

namespace {

// One channel of a 16-bit pixel blended toward a colour byte, through the 8-bit range:
// the channel's value for each of its 0..max values, shifted into place.
std::vector<uint16_t> Blend16Table(int shift, int max, int colour, int u, int factor) {
  std::vector<uint16_t> t(static_cast<size_t>(std::clamp(max, 0, 0xFFFF)) + 1, 0);
  for (size_t c = 0; max > 0 && c < t.size(); ++c) {
    // With max 31, c 16, colour 0 and factor 128, v is 131, b is 65 and the entry is 7 before the
    // shift.
    const uint16_t v = static_cast<uint16_t>(static_cast<int>(c) * 255 / max);
    const uint16_t b = static_cast<uint16_t>((colour * u + factor * v) >> 8);
    t[c] = static_cast<uint16_t>(static_cast<uint32_t>(b * max / 255) << shift);
  }
  return t;
}

inline uint32_t Blend8(uint32_t p, int shift, int colour, int u, int factor) {
  return static_cast<uint32_t>(static_cast<uint8_t>((colour * u + factor * static_cast<int>((p >> shift) & 0xFF)) >> 8))
         << shift;
}

}  // namespace

int DDFade_UnPal(DDSURFACEDATA* lpDst, int nFactor, BYTE bRed, BYTE bGreen, BYTE bBlue, DDSURFACEDATA* lpSrc) {
  if (lpDTCon) {
    Trace("D3DではDDFade_UnPalは未対応");
    return 1;
  }
  cSurfaceLock dst, src;
  if (!dst.Lock(lpDst)) return 0;
  if (!src.Lock(lpSrc)) return 0;
  // The source is read at the destination's coordinates: only where both surfaces are.
  const int w = std::min(lpDst->nWidth, lpSrc->nWidth), h = std::min(lpDst->nHeight, lpSrc->nHeight);
  const int u = 256 - nFactor;
  const DDPIXELINFO& pi = g_PixelInfo;
  if (dst.m_nBpp == 16) {
    const std::vector<uint16_t> r = Blend16Table(pi.nShiftR, pi.nMaxR, bRed, u, nFactor);
    const std::vector<uint16_t> g = Blend16Table(pi.nShiftG, pi.nMaxG, bGreen, u, nFactor);
    const std::vector<uint16_t> b = Blend16Table(pi.nShiftB, pi.nMaxB, bBlue, u, nFactor);
    // The table size less one serves as the channel mask (32 entries give 31), so each maximum has
    // to be a power of two less one.
    const uint32_t mr = static_cast<uint32_t>(r.size() - 1), mg = static_cast<uint32_t>(g.size() - 1),
                   mb = static_cast<uint32_t>(b.size() - 1);
    for (int y = 0; y < h; ++y) {
      const uint16_t* s = reinterpret_cast<const uint16_t*>(src.Row(y));
      uint16_t* d = reinterpret_cast<uint16_t*>(dst.Row(y));
      for (int x = 0; x < w; ++x) {
        const uint32_t p = s[x];
        d[x] = static_cast<uint16_t>(r[(p >> pi.nShiftR) & mr] | g[(p >> pi.nShiftG) & mg] | b[(p >> pi.nShiftB) & mb]);
      }
    }
  } else if (dst.m_nBpp == 32) {
    for (int y = 0; y < h; ++y) {
      const uint32_t* s = reinterpret_cast<const uint32_t*>(src.Row(y));
      uint32_t* d = reinterpret_cast<uint32_t*>(dst.Row(y));
      for (int x = 0; x < w; ++x) {
        const uint32_t p = s[x];
        // The top byte stays the destination's; the source's is dropped.
        d[x] = (d[x] & 0xFF000000u) | Blend8(p, 16, bRed, u, nFactor) | Blend8(p, 8, bGreen, u, nFactor) |
               Blend8(p, 0, bBlue, u, nFactor);
      }
    }
  }
  src.Unlock();
  dst.Unlock();
  return 1;
}
