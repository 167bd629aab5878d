#include "draw/surface/copy_bitmap.h"

#include <cstring>
#include <memory>

#include "draw/blit/blit.h"
#include "draw/blit/fill.h"
#include "draw/surface/lock.h"
#include "draw/palette/palette.h"
#include "draw/blit/scene.h"
#include "foundation/log.h"
#include "platform/gfx/ddraw/ddraw.h"
#include "platform/gfx/gdi/gdi.h"
#include "platform/gfx/pixel.h"

namespace {

void TraceSizeMismatch(const char* lpFile, int sw, int sh, int bw, int bh) {
  TraceF("CopyBitmap Err %s Surface(%d,%d) Bmp(%d,%d)", lpFile, sw, sh, bw, bh);
}

// Byte copy of an 8-bit picture into an 8-bit surface.
void CopyIndexed(cSurfaceLock& lock, const DDSURFACEDESC2& desc, const BITMAP& bm, const char* lpFile, int mw, int mh) {
  const int w = bm.bmWidth, h = bm.bmHeight;
  if (static_cast<int>(desc.dwWidth) != w || static_cast<int>(desc.dwHeight) != h || bm.bmBitsPixel != 8) {
    TraceSizeMismatch(lpFile, static_cast<int>(desc.dwWidth), static_cast<int>(desc.dwHeight), w, h);
    return;
  }
  const auto* bits = static_cast<const uint8_t*>(bm.bmBits);
  for (int y = 0; y < h; ++y) {
    const int my = DDMirrorCoord(y, mh);
    if (my >= h) break;
    const uint8_t* row = bits + static_cast<size_t>(h - 1 - y) * static_cast<size_t>(bm.bmWidthBytes);
    uint8_t* out = lock.Row(my);
    for (int x = 0; x < w; ++x) {
      const int mx = DDMirrorCoord(x, mw);
      if (mx >= w) break;
      out[mx] = row[x];
    }
  }
}

// A picture of 1, 4, 24 or 32 bits on an 8-bit display: each dot becomes the palette entry
// nearest its colour.  The transparent colour maps to the key entry only when it matches
// exactly, so that no visible colour turns transparent.
void CopyNearest(cSurfaceLock& lock, const DDSURFACEDESC2& desc, HBITMAP bmp, const BITMAP& bm, const char* lpFile,
                 int mw, int mh) {
  const int w = bm.bmWidth, h = bm.bmHeight, bits = bm.bmBitsPixel;
  if (static_cast<int>(desc.dwWidth) != w || static_cast<int>(desc.dwHeight) != h) {
    TraceSizeMismatch(lpFile, static_cast<int>(desc.dwWidth), static_cast<int>(desc.dwHeight), w, h);
    return;
  }
  const int keyIndex = static_cast<int>(g_dwColorKey & 0xFF);
  const PALETTEENTRY& key = g_Palette[keyIndex];
  auto nearest = [&](BYTE r, BYTE g, BYTE b) {
    if (r == key.peRed && g == key.peGreen && b == key.peBlue) return static_cast<uint8_t>(keyIndex);
    return static_cast<uint8_t>(
        plat::gfx::NearestPaletteIndexWhere(g_Palette, 256, r, g, b, [&](int i) { return i != keyIndex; }));
  };
  // Pictures with a colour table map each entry once; true colour keeps the last colour.
  uint8_t tableMap[256] = {};
  if (bits <= 8) {
    RGBQUAD colors[256] = {};
    HDC mem = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(mem, bmp);
    GetDIBColorTable(mem, 0, 256, colors);
    SelectObject(mem, old);
    DeleteDC(mem);
    for (int i = 0; i < (1 << bits); ++i) tableMap[i] = nearest(colors[i].rgbRed, colors[i].rgbGreen, colors[i].rgbBlue);
  }
  const auto* block = static_cast<const uint8_t*>(bm.bmBits);
  const int step = bits / 8;
  uint32_t lastColour = 0xFFFFFFFFu;
  uint8_t lastIndex = 0;
  for (int y = 0; y < h; ++y) {
    const int my = DDMirrorCoord(y, mh);
    if (my >= h) break;
    const uint8_t* row = block + static_cast<size_t>(h - 1 - y) * static_cast<size_t>(bm.bmWidthBytes);
    uint8_t* out = lock.Row(my);
    for (int x = 0; x < w; ++x) {
      const int mx = DDMirrorCoord(x, mw);
      if (mx >= w) break;
      uint8_t index;
      if (bits == 1) {
        index = tableMap[(row[x >> 3] >> (7 - (x & 7))) & 1];
      } else if (bits == 4) {
        index = tableMap[(row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15];
      } else {
        const uint8_t* p = row + static_cast<size_t>(x) * static_cast<size_t>(step);
        const uint32_t colour = static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[0];
        if (colour != lastColour) {
          lastColour = colour;
          lastIndex = nearest(p[2], p[1], p[0]);
        }
        index = lastIndex;
      }
      out[mx] = index;
    }
  }
}

// The own conversion of 24- and 32-bit pictures to a 16-bit display.
void Copy16(cSurfaceLock& lock, const DDSURFACEDESC2& desc, const BITMAP& bm, const char* lpFile, int mw, int mh) {
  const int w = bm.bmWidth, h = bm.bmHeight;
  if (static_cast<int>(desc.dwWidth) != w || static_cast<int>(desc.dwHeight) != h) {
    TraceSizeMismatch(lpFile, static_cast<int>(desc.dwWidth), static_cast<int>(desc.dwHeight), w, h);
    return;
  }
  const RGBTRIPLE key = lpDDCon ? lpDDCon->rgbTransmitBmp : RGBTRIPLE{};
  const DDPIXELINFO& pi = g_PixelInfo;
  const int step = bm.bmBitsPixel / 8;
  const auto* bits = static_cast<const uint8_t*>(bm.bmBits);
  for (int y = 0; y < h; ++y) {
    const int my = DDMirrorCoord(y, mh);
    if (my >= h) break;
    const uint8_t* row = bits + static_cast<size_t>(h - 1 - y) * static_cast<size_t>(bm.bmWidthBytes);
    for (int x = 0; x < w; ++x) {
      const int mx = DDMirrorCoord(x, mw);
      if (mx >= w) break;
      const uint8_t b = row[x * step], g = row[x * step + 1], r = row[x * step + 2];
      uint32_t v;
      if (b == key.rgbtBlue && g == key.rgbtGreen && r == key.rgbtRed) {
        v = g_dwColorKey;
      } else {
        const uint32_t cb = b * static_cast<uint32_t>(pi.nMaxB) / 255;
        v = cb << pi.nShiftB | (g * static_cast<uint32_t>(pi.nMaxG) / 255) << pi.nShiftG |
            (r * static_cast<uint32_t>(pi.nMaxR) / 255) << pi.nShiftR;
        if (v == g_dwColorKey) v = cb == static_cast<uint32_t>(pi.nMaxB) ? v - 1 : v + 1;
      }
      lock.Set(mx, my, v & 0xFFFF);
    }
  }
}

// The GDI copy into a DC, cell by cell when cells are mirrored.
void GdiCopy(HDC dc, HBITMAP bmp, int w, int h, int mw, int mh) {
  HDC mem = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(mem, bmp);
  if (!mw && !mh) {
    BitBlt(dc, 0, 0, w, h, mem, 0, 0, SRCCOPY);
  } else if (mw && !mh) {
    for (int k = 0; k < w / mw; ++k) StretchBlt(dc, k * mw + mw - 1, 0, -mw, h, mem, k * mw, 0, mw, h, SRCCOPY);
  } else if (!mw) {
    for (int k = 0; k < h / mh; ++k) StretchBlt(dc, 0, k * mh + mh - 1, w, -mh, mem, 0, k * mh, w, mh, SRCCOPY);
  } else {
    for (int r = 0; r < h / mh; ++r)
      for (int k = 0; k < w / mw; ++k)
        StretchBlt(dc, k * mw + mw - 1, r * mh + mh - 1, -mw, -mh, mem, k * mw, r * mh, mw, mh, SRCCOPY);
  }
  SelectObject(mem, old);
  DeleteDC(mem);
}

// GDI copy; false when the surface gives no DC.  On a 16- or 32-bit surface the dots are
// written when the surface is first used, not now: the mirrors and system-memory twins
// of a sheet are mostly never drawn.  The picture then stays with the surface until
// that copy, and bmp becomes null.
bool CopyWithGdi(DDSURFACEDATA* lpSD, HBITMAP& bmp, const BITMAP& bm, int mw, int mh) {
  IDirectDrawSurface7* surface = lpSD->lpDDPart->lpDDS;
  HDC dc = nullptr;
  if (FAILED(surface->GetDC(&dc))) return false;
  const int w = bm.bmWidth, h = bm.bmHeight;
  struct Kept {
    HBITMAP bmp = nullptr;
    ~Kept() {
      if (bmp) DeleteObject(bmp);
    }
  };
  auto picture = std::make_shared<Kept>();
  picture->bmp = bmp;
  auto write = [picture, w, h, mw, mh](const plat::gfx::PixelView& view) {
    HDC out = plat::gfx::CreateViewDC(view, nullptr);
    GdiCopy(out, picture->bmp, w, h, mw, mh);
    plat::gfx::DestroyViewDC(out);
  };
  if (plat::gfx::DeferSurfaceWrite(surface, write)) {
    bmp = nullptr;
  } else {
    picture->bmp = nullptr;  // still the caller's
    GdiCopy(dc, bmp, w, h, mw, mh);
  }
  surface->ReleaseDC(dc);
  return true;
}

}  // namespace

bool CopyBitmap(DDSURFACEDATA* lpSD, const char* lpFile, int nBpp, int bIndexMap, int nMirrorW, int nMirrorH) {
  if (lpDTCon || !lpFile || !lpFile[0]) return true;
  if (!lpSD || !lpSD->lpDDPart || !lpSD->lpDDPart->lpDDS) return false;
  auto* bmp = static_cast<HBITMAP>(LoadImageA(nullptr, lpFile, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
  if (!bmp) return false;
  BITMAP bm{};
  GetObject(bmp, sizeof(bm), &bm);
  // Dots the copy does not reach (a remainder narrower than a cell, a picture of another
  // size) hold colour 0, as a new surface does; a copy that cannot reach the surface at
  // all leaves it in colour 0 too.
  const bool whole = lpSD->nWidth == bm.bmWidth && lpSD->nHeight == bm.bmHeight &&
                     (!nMirrorW || bm.bmWidth % nMirrorW == 0) && (!nMirrorH || bm.bmHeight % nMirrorH == 0);
  if (!whole) DDClearNewSurfaceDD(lpSD);
  bool copied = false;
  const bool nearest = nBpp == 8 && bm.bmBitsPixel != 8 && bm.bmBitsPixel != 16;
  if (nBpp == 8 && bm.bmBitsPixel == 16) {
    copied = CopyWithGdi(lpSD, bmp, bm, nMirrorW, nMirrorH);  // GDI maps the 5-5-5 / 5-6-5 dots
  } else if (nBpp == 8 || (nBpp == 16 && (bm.bmBitsPixel == 24 || bm.bmBitsPixel == 32))) {
    DDSURFACEDESC2 desc{};
    void* bits = nullptr;
    if (DDLock(lpSD, &desc, &bits, nBpp) && bits) {
      cSurfaceLock view;  // pixel helpers over the DirectDraw lock
      view.m_lpBits = bits;
      view.m_nBytes = nBpp / 8;
      view.m_nPitch = desc.lPitch / view.m_nBytes;
      if (nearest) CopyNearest(view, desc, bmp, bm, lpFile, nMirrorW, nMirrorH);
      else if (nBpp == 8) CopyIndexed(view, desc, bm, lpFile, nMirrorW, nMirrorH);
      else Copy16(view, desc, bm, lpFile, nMirrorW, nMirrorH);
      lpSD->lpDDPart->lpDDS->Unlock(nullptr);
      copied = true;
    }
  } else {
    copied = CopyWithGdi(lpSD, bmp, bm, nMirrorW, nMirrorH);
  }
  if (!copied && whole) DDClearNewSurfaceDD(lpSD);
  if (bmp) DeleteObject(bmp);
  lpSD->nWidth = bm.bmWidth;
  lpSD->nHeight = bm.bmHeight;
  lpSD->nMirrorW = nMirrorW;
  lpSD->nMirrorH = nMirrorH;
  std::strncpy(lpSD->szFile, lpFile, 259);
  lpSD->szFile[259] = '\0';
  delete[] lpSD->lpDDPart->lpIndexMap;
  lpSD->lpDDPart->lpIndexMap = nullptr;
  if (bIndexMap && nBpp != 8) return DDMakePalIndexMap(&lpSD->lpDDPart->lpIndexMap, lpSD);
  return true;
}

bool DDReloadBitmap(DDSURFACEDATA* lpSD, int nBpp) {
  if (lpDTCon) return true;
  if (!lpSD || !lpSD->lpDDPart) return false;
  char file[260];
  std::memcpy(file, lpSD->szFile, sizeof(file));
  if (CopyBitmap(lpSD, file, nBpp, lpSD->lpDDPart->lpIndexMap != nullptr, lpSD->nMirrorW, lpSD->nMirrorH))
    return true;
  // The picture cannot be read again: the record keeps no surface, so that it draws
  // nothing (a restored surface holds only zeros), as on Direct3D.
  if (lpSD->lpDDPart->lpDDS) lpSD->lpDDPart->lpDDS->Release();
  lpSD->lpDDPart->lpDDS = nullptr;
  return false;
}

bool CreateMirror(DDSURFACEDATA* lpDst, DDSURFACEDATA* lpSrc, int nMirrorW, int nMirrorH) {
  if (!lpDTCon || nMirrorW == 0 || nMirrorH != 0) return true;
  if (DDSetRenderTarget(lpDst)) {
    lpDevice->Clear(0, nullptr, D3DCLEAR_TARGET, lpDTCon->dwTransmitTex, 1.0f, 0);
    DDRestoreRenderTarget();
  }
  const int w = nMirrorW, h = lpSrc->nHeight;
  for (int k = 0; k < lpSrc->nWidth / w; ++k)
    DDStretchBlt(lpDst, k * w, 0, w, h, lpSrc, (k + 1) * w, 0, -w, h, DDBLT_OPAQUE);
  return true;
}
