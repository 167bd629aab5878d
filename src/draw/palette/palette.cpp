/*
 * Loads palettes from pictures, sets the transparent colour and turns palette entries into dots of
 * the display's format. The functions share g_nBpp, g_Palette, g_PixelInfo and g_dwColorKey, and a
 * non-null lpDTCon selects the Direct3D rules over the DirectDraw ones. The 16-bit conversions
 * read channel shifts and maxima from g_PixelInfo, which must be filled before they run;
 * DDGetPixelFormat derives such values from the primary surface's masks.
 */
#include "draw/palette/palette.h"

#include <cstring>

#include "draw/surface/create.h"
#include "draw/surface/lock.h"
#include "draw/palette/palette_fx.h"
#include "foundation/log.h"
#include "platform/gfx/gdi/gdi.h"

namespace {

// A picture loaded as a DIB section, freed when it goes out of scope.
struct LoadedDib {
  HBITMAP bmp;
  explicit LoadedDib(const char* file)
      : bmp(static_cast<HBITMAP>(LoadImageA(nullptr, file, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION))) {}
  ~LoadedDib() {
    if (bmp) DeleteObject(bmp);
  }
  // The colour table (256 entries; those the picture does not store are black).
  int ColorTable(RGBQUAD* colors) const {
    std::memset(colors, 0, 256 * sizeof(RGBQUAD));
    HDC dc = CreateCompatibleDC(nullptr);
    // GDI reads the table from the bitmap selected into a DC. The old object goes back before the
    // DC is deleted, because DeleteObject in the destructor fails on a bitmap that is still
    // selected.
    HGDIOBJ old = SelectObject(dc, bmp);
    const int n = static_cast<int>(GetDIBColorTable(dc, 0, 256, colors));
    SelectObject(dc, old);
    DeleteDC(dc);
    return n;
  }
  int Bits() const {
    BITMAP info{};
    GetObject(bmp, sizeof(info), &info);
    return info.bmBitsPixel;
  }
  // The colour that stands for "transparent" in true-colour pictures: entry 0 of an 8-bit
  // picture's colour table, else the colour of the picture's top-left dot.
  RGBTRIPLE KeyTriple() const {
    BITMAP info{};
    GetObject(bmp, sizeof(info), &info);
    RGBQUAD colors[256];
    const auto* bits = static_cast<const uint8_t*>(info.bmBits);
    if (info.bmBitsPixel == 8 || !bits || info.bmHeight <= 0) {
      ColorTable(colors);
      return {colors[0].rgbBlue, colors[0].rgbGreen, colors[0].rgbRed};
    }
    // The rows are stored bottom-up, so the top one comes last: a height of 4 with 12 bytes a row
    // puts it at byte 36.
    const uint8_t* top = bits + static_cast<size_t>(info.bmHeight - 1) * static_cast<size_t>(info.bmWidthBytes);
    if (info.bmBitsPixel == 24 || info.bmBitsPixel == 32) return {top[0], top[1], top[2]};
    ColorTable(colors);
    // The leftmost dot sits in the high bits: a first byte of 0xA3 gives index 10 at 4 bits and
    // index 1 at 1 bit.
    const int index = info.bmBitsPixel == 4 ? top[0] >> 4 : info.bmBitsPixel == 1 ? top[0] >> 7 : 0;
    return {colors[index].rgbBlue, colors[index].rgbGreen, colors[index].rgbRed};
  }
};

// Windows keeps the first ten and last ten entries of an 8-bit screen for its own colours, so
// entries 0 to 9 and 246 to 255 are flagged apart from the rest.
inline BYTE DDEntryFlag(int i) { return (i <= 9 || i >= 246) ? PC_EXPLICIT : PC_RESERVED; }

// A copy of a picture in a system-memory surface, without key, at the display depth.
int LoadTemporary(DDSURFACEDATA* lpTmp, const char* lpFile) {
  return DDCreateSurfaceFromFile(lpTmp, lpFile, 0, g_nBpp, 1, DTMEMORYTYPE_SYSTEM, 0, 0, 0, 0, 0);
}

}  // namespace

// Returns false only when the picture cannot be loaded as a DIB. The inner block ends the DIB's
// life before the same file is loaded again as a surface.
bool DDLoadPaletteFromFile(PALETTEENTRY* lpPal, const char* lpFile) {
  bool fromTable = false;
  {
    LoadedDib dib(lpFile);
    if (!dib.bmp) return false;
    if (dib.Bits() == 8) {
      RGBQUAD colors[256];
      if (lpDTCon) {
        dib.ColorTable(colors);
        for (int i = 0; i < 256; ++i) lpPal[i] = {colors[i].rgbRed, colors[i].rgbGreen, colors[i].rgbBlue, 255};
      } else if (g_nBpp == 8) {
        dib.ColorTable(colors);
        for (int i = 0; i < 256; ++i)
          lpPal[i] = {colors[i].rgbRed, colors[i].rgbGreen, colors[i].rgbBlue, DDEntryFlag(i)};
        fromTable = true;
      }
    }
  }
  if (g_nBpp == 8) {
    // A picture that is not 8-bit has written nothing to lpPal, so the caller's entries are sent
    // as they came.
    if (g_lpDDPalette) g_lpDDPalette->SetEntries(0, 0, 256, lpPal);
  } else if (!fromTable && (g_nBpp == 16 || g_nBpp == 24 || g_nBpp == 32)) {
    DDSURFACEDATA tmp;
    if (LoadTemporary(&tmp, lpFile) == 0) DDSetPalette_UnPal(lpPal, &tmp);
    DDReleaseSurfaceData(&tmp);
  }
  return true;
}

// Takes the key from the top-left dot of the picture. Every way out after the load releases tmp,
// and the lock is given up before the surface it holds.
bool DDSetTransmit(const char* lpFile) {
  DDSURFACEDATA tmp;
  if (!DDReportCreateError(LoadTemporary(&tmp, lpFile))) {
    TraceF("%s 作成失敗！", lpFile);
    DDReleaseSurfaceData(&tmp);
    return false;
  }
  cSurfaceLock lock;
  if (!lock.Lock(&tmp)) {
    Trace("Lock 失敗！");
    DDReleaseSurfaceData(&tmp);
    return false;
  }
  const uint32_t p = lock.Get(0, 0);
  if (lpDTCon) {
    if (g_nBpp == 16) {
      g_dwColorKey = p & 0xFFFF;
      LoadedDib dib(lpFile);
      if (!dib.bmp) {
        lock.Unlock();
        DDReleaseSurfaceData(&tmp);
        return false;
      }
      lpDTCon->rgbTransmitBmp = dib.KeyTriple();
      const DDPIXELINFO& pi = g_PixelInfo;
      // The channels are passed on at the format's own width, and the overload packs them back
      // unchanged: with 5-bit red at shift 11 and blue at shift 0, 0xF81F splits into 31, 0, 31
      // and becomes 0xF81F again.
      DDSetTransmit(static_cast<BYTE>((p >> pi.nShiftR) & pi.nMaxR), static_cast<BYTE>((p >> pi.nShiftG) & pi.nMaxG),
                    static_cast<BYTE>((p >> pi.nShiftB) & pi.nMaxB));
      TraceF("SetTrans(filename) lpDTCon->wTransmit_16 = (%x)", lpDTCon->wTransmit_16);
    } else if (g_nBpp == 32) {
      DDSetTransmit(static_cast<BYTE>(p >> 16), static_cast<BYTE>(p >> 8), static_cast<BYTE>(p));
    }
  } else {
    // True-colour pictures at 16 bits compare their dots with this triple (CopyBitmap).
    if (lpDDCon) {
      LoadedDib dib(lpFile);
      if (dib.bmp) lpDDCon->rgbTransmitBmp = dib.KeyTriple();
    }
    switch (g_nBpp) {
      case 8: g_dwColorKey = p & 0xFF; break;
      case 16: g_dwColorKey = p & 0xFFFF; break;
      case 32:
        g_dwColorKey = p;
        // Blue is the low byte of the dot and the first member of the triple: 0x00FF8000 gives
        // {0x00, 0x80, 0xFF}.
        if (lpDDCon) lpDDCon->rgbTransmit = {static_cast<BYTE>(p), static_cast<BYTE>(p >> 8), static_cast<BYTE>(p >> 16)};
        break;
      default: break;
    }
  }
  lock.Unlock();
  DDReleaseSurfaceData(&tmp);
  return true;
}

bool DDSetTransmit(BYTE cbRed, BYTE cbGreen, BYTE cbBlue) {
  const DDPIXELINFO& pi = g_PixelInfo;
  if (lpDTCon) {
    lpDTCon->rgbTransmit = {cbBlue, cbGreen, cbRed};
    TraceF("SetTrans lpDTCon->rgbTransmit.rgbtRed = %d,lpDTCon->rgbTransmit.rgbtGreen = %d,lpDTCon->rgbTransmit.rgbtBlue = %d",
           cbRed, cbGreen, cbBlue);
    lpDTCon->dwTransmitTex = 0;
    // The key colour as an opaque dot, while dwTransmitTex, the value for textures, is fully
    // transparent black.
    lpDTCon->dwTransmitBack = 0xFF000000u | static_cast<uint32_t>(cbRed) << 16 | static_cast<uint32_t>(cbGreen) << 8 | cbBlue;
    lpDTCon->wTransmitTex_16 = 0;
    if (g_nBpp == 16) {
      // Masked, not scaled, so the channels have to come at the format's own width. An alpha
      // channel gets its lowest bit set.
      lpDTCon->wTransmit_16 = static_cast<uint16_t>((cbBlue & pi.nMaxB) << pi.nShiftB | (cbGreen & pi.nMaxG) << pi.nShiftG |
                                                    (cbRed & pi.nMaxR) << pi.nShiftR | (pi.nMaxA & 1) << pi.nShiftA);
    } else {
      lpDTCon->wTransmit_16 = 0;
      g_dwColorKey = lpDTCon->dwTransmitTex;
    }
    return true;
  }
  if (g_nBpp == 16) {
    // Here 0 to 255 is scaled to the channel's range, rounding down: 128 with a maximum of 31
    // gives 15.
    const uint32_t r = cbRed * pi.nMaxR / 255, g = cbGreen * pi.nMaxG / 255, b = cbBlue * pi.nMaxB / 255;
    g_dwColorKey = (g << pi.nShiftG | b << pi.nShiftB | r << pi.nShiftR) & 0xFFFF;
    Trace("※16bit色で　DDSetTransmit(BYTE cbRed,BYTE cbGreen,BYTE cbBlue)　は未対応！");
    DebugBoxF("Tr %d RGB32(%d,%d,%d) -> RGB16(%d,%d,%d)", static_cast<int>(g_dwColorKey), cbRed, cbGreen, cbBlue,
              pi.nMaxR ? static_cast<int>(r * 255 / pi.nMaxR) : 0, pi.nMaxG ? static_cast<int>(g * 255 / pi.nMaxG) : 0,
              pi.nMaxB ? static_cast<int>(b * 255 / pi.nMaxB) : 0);
  } else if (g_nBpp == 32) {
    g_dwColorKey = static_cast<uint32_t>(cbRed) << 16 | static_cast<uint32_t>(cbGreen) << 8 | cbBlue;
    if (lpDDCon) lpDDCon->rgbTransmit = {cbBlue, cbGreen, cbRed};
  }
  return true;
}

// The result is a dot in the display's own form: the index itself at 8 bits, packed channels
// otherwise. An index above 255 is logged and gives 0.
uint32_t PalNumToRGB(DWORD dwPalNum) {
  if (dwPalNum > 255) {
    TraceF("PalNumToRGB(DWORD dwPalNum) Err dwPalNum = %d", static_cast<int>(dwPalNum));
    return 0;
  }
  const PALETTEENTRY& e = g_Palette[dwPalNum];
  if (lpDTCon) {
    // Entry 0 stands for transparent with Direct3D, whatever colour the palette holds there.
    if (dwPalNum == 0) return lpDTCon->dwTransmitTex;
    return 0xFF000000u | static_cast<uint32_t>(e.peRed) << 16 | static_cast<uint32_t>(e.peGreen) << 8 | e.peBlue;
  }
  switch (g_nBpp) {
    case 8: return dwPalNum;
    case 16: return DDPalToRGB16(e);
    case 24:
    case 32: return static_cast<uint32_t>(e.peRed) << 16 | static_cast<uint32_t>(e.peGreen) << 8 | e.peBlue;
    default: return 0;
  }
}

uint16_t DDPalToRGB16(const PALETTEENTRY& e) {
  if (lpDTCon) {
    Trace("DDPalToRGB16はDirect3Dでは未対応");
    return 0;
  }
  const DDPIXELINFO& pi = g_PixelInfo;
  // The low bits of each channel are kept, not the high ones: red 31 with a maximum of 31 and
  // shift 11 gives 0xF800.
  return static_cast<uint16_t>((e.peBlue & pi.nMaxB) << pi.nShiftB | (e.peGreen & pi.nMaxG) << pi.nShiftG |
                               (e.peRed & pi.nMaxR) << pi.nShiftR);
}

// Leaves lpInfo untouched when there is no DirectDraw primary surface or the query fails, and
// never writes the alpha fields.
void DDGetPixelFormat(DDPIXELINFO* lpInfo) {
  if (lpDTCon || !PrimarySD.lpDDPart || !PrimarySD.lpDDPart->lpDDS) return;
  DDPIXELFORMAT pf{};
  pf.dwSize = sizeof(pf);
  if (FAILED(PrimarySD.lpDDPart->lpDDS->GetPixelFormat(&pf))) return;
  const int bits = static_cast<int>(pf.dwRGBBitCount);
  // The shift is the mask's lowest set bit and the maximum is the mask moved down by it: 0x07E0
  // gives 5 and 63. An empty 32-bit mask runs s up to 32, where a shift would be undefined, hence
  // the test.
  auto place = [bits](DWORD mask, int32_t* shift, int32_t* max) {
    int s = 0;
    while (s < bits && !(mask & (1u << s))) ++s;
    *shift = s;
    *max = s < 32 ? static_cast<int32_t>(mask >> s) : 0;
  };
  place(pf.dwRBitMask, &lpInfo->nShiftR, &lpInfo->nMaxR);
  place(pf.dwGBitMask, &lpInfo->nShiftG, &lpInfo->nMaxG);
  place(pf.dwBBitMask, &lpInfo->nShiftB, &lpInfo->nMaxB);
}

// Fills a map with the palette index of each dot. The caller owns the array, and *lplpMap must be
// null or come from new[], since the old map is deleted here.
bool DDMakePalIndexMap(uint8_t** lplpMap, DDSURFACEDATA* lpSD) {
  cSurfaceLock lock;
  if (!lock.Lock(lpSD)) {
    if (lpDTCon) {
      OutOfMemory();
      return true;
    }
    return false;
  }
  // Deleted only once the lock has succeeded, so a failed lock leaves the old map in place.
  delete[] *lplpMap;
  // The map has one byte a dot but keeps the surface's pitch as its row length, so readers must
  // step by pitch, not by width; the bytes past w stay zero.
  const int h = lock.m_lpSD->nHeight, w = lock.m_lpSD->nWidth, pitch = lock.m_nPitch;
  *lplpMap = new uint8_t[static_cast<size_t>(h) * static_cast<size_t>(pitch)]();
  const DDPIXELINFO& pi = g_PixelInfo;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const uint32_t p = lock.Get(x, y);
      // Index 0 means either a match with entry 0 or no match at all.
      int found = 0;
      if (g_nBpp == 16) {
        if (lpDTCon) {
          // A zero dot on a colour-keyed texture is transparent and keeps index 0, even if black
          // appears elsewhere in the palette.
          if (!(p == 0 && lock.m_lpSD->lpDT->bColorKey)) {
            // Widened to 0 to 255, rounding down, before an exact comparison: 16 of 31 becomes
            // 131, so an entry holding 132 does not match.
            const int r = static_cast<int>(((p >> pi.nShiftR) & pi.nMaxR) * 255 / pi.nMaxR);
            const int g = static_cast<int>(((p >> pi.nShiftG) & pi.nMaxG) * 255 / pi.nMaxG);
            const int b = static_cast<int>(((p >> pi.nShiftB) & pi.nMaxB) * 255 / pi.nMaxB);
            for (int i = 0; i < 256; ++i)
              if (g_Palette[i].peRed == r && g_Palette[i].peGreen == g && g_Palette[i].peBlue == b) {
                found = i;
                break;
              }
          }
        } else {
          // The first match wins, so entries that pack to the same 16-bit value all map to the
          // lowest index.
          for (int i = 0; i < 256; ++i)
            if (DDPalToRGB16(g_Palette[i]) == p) {
              found = i;
              break;
            }
        }
      } else if (g_nBpp == 24 || g_nBpp == 32) {
        for (int i = 0; i < 256; ++i)
          if (g_Palette[i].peRed == ((p >> 16) & 0xFF) && g_Palette[i].peGreen == ((p >> 8) & 0xFF) &&
              g_Palette[i].peBlue == (p & 0xFF)) {
            found = i;
            break;
          }
      }
      (*lplpMap)[static_cast<size_t>(y) * static_cast<size_t>(pitch) + static_cast<size_t>(x)] = static_cast<uint8_t>(found);
    }
  }
  return true;
}
