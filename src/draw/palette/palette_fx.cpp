/*
 * Fills 256-entry palettes, by rotating a range of a source palette or by reading colours from a
 * surface's pixels, and loads the blend table from a file. The three functions do not call one
 * another. The display globals g_nBpp, g_PixelInfo and lpDTCon decide which path is taken and
 * whether a call does anything.
 */
#include "draw/palette/palette_fx.h"

#include <cstdio>
#include <cstring>

#include "draw/surface/lock.h"
#include "foundation/log.h"
#include "platform/fs/path.h"

uint8_t g_BlendTable[65536];

// With range 10 to 13 and n = 1, direction 0 moves entry 13 to 10 and shifts 10-12 up by one;
// direction 1 moves entry 10 to 13 and shifts 11-13 down. A bad range or n leaves a plain copy of
// the source.
void DDRotatePalette(PALETTEENTRY* lpPal, int nFirst, int nLast, int n, int nDirection, const PALETTEENTRY* lpSrcPal) {
  if (g_nBpp != 8 && g_nBpp != 16 && g_nBpp != 32) return;
  std::memmove(lpPal, lpSrcPal, 256 * sizeof(PALETTEENTRY));
  const int range = nLast - nFirst + 1;
  if (nFirst < 0 || nLast > 255 || range <= 0 || n <= 0 || n > range) return;
  PALETTEENTRY wrap[256];
  const size_t e = sizeof(PALETTEENTRY);
  if (nDirection == 0) {
    std::memcpy(wrap, lpPal + nLast - n + 1, n * e);
    std::memmove(lpPal + nFirst + n, lpPal + nFirst, (range - n) * e);
    std::memcpy(lpPal + nFirst, wrap, n * e);
  } else if (nDirection == 1) {
    std::memcpy(wrap, lpPal + nFirst, n * e);
    std::memmove(lpPal + nFirst, lpPal + nFirst + n, (range - n) * e);
    std::memcpy(lpPal + nLast - n + 1, wrap, n * e);
  }
}

int DDSetPalette_UnPal(PALETTEENTRY* lpPal, DDSURFACEDATA* lpSD) {
  cSurfaceLock lock;
  if (!lock.Lock(lpSD)) {
    if (lpDTCon) Trace("DDSetPalette_UnPal Lock Err");
    return 1;
  }
  const DDSURFACEDATA* sd = lock.m_lpSD;
  const DDPIXELINFO& pi = g_PixelInfo;
  for (int r = 0; r < 16; ++r) {
    // Entry 16 * r + x comes from the dot at column x of pixel row 8 + r.
    const int y = 8 + r;
    if (y >= sd->nHeight) break;  // a palette picture smaller than the block
    for (int x = 0; x < 16 && x < sd->nWidth; ++x) {
      PALETTEENTRY& e = lpPal[16 * r + x];
      const uint32_t p = lock.Get(x, y);
      if (g_nBpp == 16) {
        const uint32_t cr = (p >> pi.nShiftR) & pi.nMaxR, cg = (p >> pi.nShiftG) & pi.nMaxG, cb = (p >> pi.nShiftB) & pi.nMaxB;
        if (lpDTCon) {
          // A dot whose alpha bit is clear leaves its entry as the caller had it.
          if (((p >> pi.nShiftA) & 1) == 0) continue;
          e.peRed = static_cast<BYTE>(cr * 255 / pi.nMaxR);
          e.peGreen = static_cast<BYTE>(cg * 255 / pi.nMaxG);
          e.peBlue = static_cast<BYTE>(cb * 255 / pi.nMaxB);
        } else {
          e.peRed = static_cast<BYTE>(cr);
          e.peGreen = static_cast<BYTE>(cg);
          e.peBlue = static_cast<BYTE>(cb);
        }
      } else if (g_nBpp == 32) {
        if (lpDTCon && (p >> 24) == 0) continue;
        e = {static_cast<BYTE>(p >> 16), static_cast<BYTE>(p >> 8), static_cast<BYTE>(p), static_cast<BYTE>(p >> 24)};
      }
    }
  }
  return 1;
}

bool DDLoadBlendTable(uint8_t* lpTable, const char* lpPath) {
  if (lpDTCon) return true;
  FILE* f = plat::fs::OpenFile(lpPath, "rb");
  if (!f) return false;
  // A table is exactly 65536 bytes; one of any other size is refused whole, and the
  // table in use stays as it was.
  static uint8_t read[kBlendTableSize + 1];
  // The buffer has one spare byte, so a longer file gives 65537 here and fails the size test.
  const size_t n = std::fread(read, 1, sizeof read, f);
  std::fclose(f);
  if (n != kBlendTableSize) return false;
  std::memcpy(lpTable, read, kBlendTableSize);
  return true;
}
