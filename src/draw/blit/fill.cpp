/*
 * Carries out rectangle fills by one of two routes, chosen by whether the Direct3D context lpDTCon
 * exists. Without it a fill becomes a DirectDraw colour-fill blit; with it, a render target is
 * cleared or gets a coloured quad, which the fill queue may keep for later, and another surface is
 * locked and written dot by dot. Palette colours are first turned into the form the route needs,
 * and single dots and circles are built from 1 x 1 palette fills. Text is drawn as transparent
 * blits of cells from a glyph sheet, inside one batch under Direct3D.
 */
#include "draw/blit/fill.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <utility>

#include "draw/blit/batch.h"
#include "draw/blit/blit.h"
#include "draw/surface/lock.h"
#include "draw/palette/palette.h"
#include "draw/blit/queue.h"
#include "draw/blit/scene.h"
#include "foundation/text.h"

namespace {

// Limits a DirectDraw fill rectangle to the surface on both edges of both axes.
bool ClipFillRect(const DDSURFACEDATA* lpSD, RECT* r, int x, int y, int w, int h) {
  // Right and bottom are exclusive: x = -5 with w = 20 leaves columns 0 to 14. False means that
  // nothing is left, and the caller then skips the blit.
  r->left = std::max(x, 0);
  r->top = std::max(y, 0);
  r->right = std::min(x + w, lpSD->nWidth);
  r->bottom = std::min(y + h, lpSD->nHeight);
  return r->left < r->right && r->top < r->bottom;
}

// The value must already be a pixel of the display format, as nothing is converted here.
void ColorFillDD(DDSURFACEDATA* lpSD, int x, int y, int w, int h, uint32_t value) {
  if (!lpSD || !lpSD->lpDDPart || !lpSD->lpDDPart->lpDDS) return;
  RECT r;
  if (!ClipFillRect(lpSD, &r, x, y, w, h)) return;
  DDBLTFX fx{};
  // DirectDraw requires the structure's size to be set before the call.
  fx.dwSize = sizeof(fx);
  fx.dwFillColor = value;
  lpSD->lpDDPart->lpDDS->Blt(&r, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
}

// The DirectDraw fill value of a palette entry at the display depth.
uint32_t PalFillValue(DWORD n) {
  const PALETTEENTRY& e = g_Palette[n];
  switch (g_nBpp) {
    // At 8 bits the pixel is the palette index itself.
    case 8: return n;
    case 16:
      return (static_cast<uint32_t>(e.peBlue & g_PixelInfo.nMaxB) << g_PixelInfo.nShiftB) |
             (static_cast<uint32_t>(e.peGreen & g_PixelInfo.nMaxG) << g_PixelInfo.nShiftG) |
             (static_cast<uint32_t>(e.peRed & g_PixelInfo.nMaxR) << g_PixelInfo.nShiftR);
    case 24:
    case 32: return static_cast<uint32_t>(e.peRed) << 16 | static_cast<uint32_t>(e.peGreen) << 8 | e.peBlue;
    default: return 0;
  }
}

// Sharing is resolved before the back buffer is redirected, because the redirection compares the
// pointer with &BackBuffer. Everything below then works on the surface that really holds the dots.
// lpSD must not be null.
void FillD3D(DDSURFACEDATA* lpSD, int x, int y, int w, int h, uint32_t dwColor) {
  DDFollowShare(&lpSD);
  DDRedirectBackBuffer(&lpSD);
  DTDATA* dt = lpSD->lpDT;
  if (!dt || !dt->lpSurface) return;
  if (dt->bRenderTarget) {
    // An overhang on the left is taken off the width: x = -5, w = 20 becomes x = 0, w = 15. A
    // start past the right edge is pulled back to it, which leaves a width of 0 and ends the fill
    // below.
    if (x < 0) {
      w += x;
      x = 0;
    }
    if (x > lpSD->nWidth) x = lpSD->nWidth;
    w = std::min(w, lpSD->nWidth - x);
    if (y < 0) {
      h += y;
      y = 0;
    }
    if (y > lpSD->nHeight) y = lpSD->nHeight;
    h = std::min(h, lpSD->nHeight - y);
    if (w <= 0 || h <= 0) return;
    const uint32_t transparent = lpSD == &BackBuffer ? lpDTCon->dwTransmitBack : lpDTCon->dwTransmitTex;
    const RECT r{x, y, x + w, y + h};
    // A fill with the transparent value itself goes through Clear, which ignores blending and
    // texture stages, so the exact key value reaches the surface.
    if (dt->bColorKey && (g_nBpp == 16 || g_nBpp == 32) && dwColor == transparent) {
      if (DDBeginScene() && DDSetRenderTarget(lpSD)) {
        lpDevice->Clear(1, &r, D3DCLEAR_TARGET, dwColor, 1.0f, 0);
        DDRestoreRenderTarget();
      }
      return;
    }
    // Once the queue has taken the rectangle, drawing it here as well would fill it twice.
    if (DDQueueFill(DDFILLREC{lpSD, x, y, w, h, dwColor})) return;
    DDVERTEX v[4];
    DDMakeQuad(v, x, y, w, h, 0, 0, 0, 0, 0, 0, dwColor);
    // The vertices are written first, so a failed lock leaves the render target and the stage
    // states untouched.
    if (!DDWriteQuad(lpSD, v)) return;
    if (!DDBeginScene() || !DDSetRenderTarget(lpSD)) return;
    // Colour and alpha both come from the texture factor, so a bound texture has no influence on
    // the quad.
    lpDevice->SetRenderState(D3DRS_TEXTUREFACTOR, dwColor);
    lpDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    lpDevice->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_TFACTOR);
    lpDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
    lpDevice->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_TFACTOR);
    lpDevice->SetStreamSource(0, dt->lpVB, 0, sizeof(DDVERTEX));
    lpDevice->SetFVF(DDFVF_VERTEX);
    lpDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
    DDRestoreRenderTarget();
    return;
  }
  // A surface that is no render target cannot be drawn to by the device, so its dots are written
  // through a lock.
  cSurfaceLock lock;
  if (!lock.Lock(lpSD)) return;
  uint32_t value = dwColor;
  // Each 8-bit part is scaled to its channel's range: with a maximum of 31, 255 gives 31 and 128
  // gives 3968 / 255 = 15. At other depths the ARGB value is written as it is.
  if (g_nBpp == 16) {
    const DDPIXELINFO& p = g_PixelInfo;
    const uint32_t a = dwColor >> 24, r = (dwColor >> 16) & 0xFF, g = (dwColor >> 8) & 0xFF, b = dwColor & 0xFF;
    value = (a * p.nMaxA / 255) << p.nShiftA | (r * p.nMaxR / 255) << p.nShiftR | (g * p.nMaxG / 255) << p.nShiftG |
            (b * p.nMaxB / 255) << p.nShiftB;
  }
  const int x0 = std::max(x, 0), y0 = std::max(y, 0);
  const int x1 = std::min(x + w, lpSD->nWidth), y1 = std::min(y + h, lpSD->nHeight);
  for (int yy = y0; yy < y1; ++yy)
    for (int xx = x0; xx < x1; ++xx) lock.Set(xx, yy, value);
}

}  // namespace

void DDFillRectPal(DDSURFACEDATA* lpSD, int x, int y, int nWidth, int nHeight, DWORD dwPalNum) {
  // An index past the table is logged and drawn as colour 0, which also keeps PalFillValue within
  // g_Palette.
  if (dwPalNum > 255) {
    TraceF("PalNumToRGB(DWORD dwPalNum) Err dwPalNum = %d", static_cast<int>(dwPalNum));
    dwPalNum = 0;
  }
  if (lpDTCon) {
    DDFillRectRGB(lpSD, x, y, nWidth, nHeight, PalNumToRGB(dwPalNum));
    return;
  }
  ColorFillDD(lpSD, x, y, nWidth, nHeight, PalFillValue(dwPalNum));
}

void DDFillPal(DDSURFACEDATA* lpSD, DWORD dwPalNum) {
  if (lpSD) DDFillRectPal(lpSD, 0, 0, lpSD->nWidth, lpSD->nHeight, dwPalNum);
}

// Goes straight to the DirectDraw route without looking at lpDTCon. lpSD is read before any check,
// so it must not be null.
void DDClearNewSurfaceDD(DDSURFACEDATA* lpSD) { ColorFillDD(lpSD, 0, 0, lpSD->nWidth, lpSD->nHeight, PalFillValue(0)); }

void DDFillRectRGB(DDSURFACEDATA* lpSD, int x, int y, int nWidth, int nHeight, uint32_t dwColor) {
  if (!lpSD) return;
  if (lpDTCon) {
    FillD3D(lpSD, x, y, nWidth, nHeight, dwColor);
    return;
  }
  ColorFillDD(lpSD, x, y, nWidth, nHeight, dwColor);
}

void DDFillRGB(DDSURFACEDATA* lpSD, uint32_t dwColor) {
  if (lpSD) DDFillRectRGB(lpSD, 0, 0, lpSD->nWidth, lpSD->nHeight, dwColor);
}

void DDPutPixel(DDSURFACEDATA* lpSD, int x, int y, DWORD dwPalNum) {
  // Dots outside are dropped here, before any colour conversion or fill is started.
  if (!lpSD || x < 0 || y < 0 || x >= lpSD->nWidth || y >= lpSD->nHeight) return;
  DDFillRectPal(lpSD, x, y, 1, 1, dwPalNum);
}

namespace {
// The row of the midpoint circle of radius r at column x of its first octant: the y
// whose x^2 + y^2 is nearest r^2 (the lower one at a tie), which is the y the midpoint
// recurrence reaches there; -1 past the radius.
int64_t CircleRow(int64_t r, int64_t x) {
  // t is the square of the exact row. For r = 5, x = 1 it is 24, between 16 and 25; 25 is nearer,
  // so the row is 5.
  const int64_t t = r * r - x * x;
  if (t < 0) return -1;
  // The floating-point root may be off by one for large values; the two loops settle s on the
  // exact whole root.
  auto s = static_cast<int64_t>(std::sqrt(static_cast<long double>(t)));
  while (s > 0 && s * s > t) --s;
  while ((s + 1) * (s + 1) <= t) ++s;
  return (s + 1) * (s + 1) - t < t - s * s ? s + 1 : s;
}
}  // namespace

int DDCircle(DDSURFACEDATA* lpSD, int cx, int cy, int nRadius, DWORD dwPalNum) {
  if (nRadius < 1 || !lpSD) return 0;
  // The midpoint circle, visiting only the columns of its octant whose mirrored points
  // can fall on the surface: the work is bounded by the surface's size, not the radius.
  const int64_t r = nRadius, w = lpSD->nWidth, h = lpSD->nHeight, x0 = cx, y0 = cy;
  // The last column of the octant (its row not below it).
  int64_t last = static_cast<int64_t>(static_cast<long double>(r) / std::sqrt(2.0L));
  while (CircleRow(r, last + 1) >= last + 1) ++last;
  while (last > 0 && CircleRow(r, last) < last) --last;
  // Columns x where cx +- x lies in [0, w) or cy +- x in [0, h).
  std::pair<int64_t, int64_t> spans[4] = {{-x0, w - 1 - x0}, {x0 - w + 1, x0}, {-y0, h - 1 - y0}, {y0 - h + 1, y0}};
  // Only columns 0 to last belong to the octant. A span that misses them ends up with its end
  // before its start, and the loop below skips it. With w = 640 and cx = -100, the first span
  // starts at column 100.
  for (auto& sp : spans) {
    sp.first = std::max<int64_t>(sp.first, 0);
    sp.second = std::min(sp.second, last);
  }
  // Sorted by first column, overlapping spans can be walked with one moving limit, so no column is
  // visited twice.
  std::sort(std::begin(spans), std::end(spans));
  int work = 0;
  int64_t next = 0;  // columns below it are done
  for (const auto& sp : spans) {
    for (int64_t x = std::max(sp.first, next); x <= sp.second; ++x) {
      const int64_t y = CircleRow(r, x);
      ++work;
      // The eight mirror images of one octant point. They are 64-bit, so a large centre plus a
      // large radius cannot overflow before the bounds test.
      const int64_t pts[8][2] = {{x0 + x, y0 + y}, {x0 - x, y0 + y}, {x0 + x, y0 - y}, {x0 - x, y0 - y},
                                 {x0 + y, y0 + x}, {x0 - y, y0 + x}, {x0 + y, y0 - x}, {x0 - y, y0 - x}};
      for (const auto& p : pts)
        if (p[0] >= 0 && p[0] < w && p[1] >= 0 && p[1] < h)
          DDPutPixel(lpSD, static_cast<int>(p[0]), static_cast<int>(p[1]), dwPalNum);
    }
    // The maximum keeps the limit from moving back when a later span is empty or ends earlier:
    // after 0 to 10, a span 2 to 5 leaves it at 11.
    next = std::max(next, sp.second + 1);
  }
  return work;
}

int DDTextOutBmp(DDSURFACEDATA* lpDst, int x, int y, int nGlyphW, int nGlyphH, DDSURFACEDATA* lpSheet,
                 const char* lpText) {
  // The batch opened here is closed by the return at the end under the same condition, so the loop
  // must not return early.
  if (lpDTCon) DDBeginBatch(0);
  int offset = 0;
  for (const char* p = lpText; p && *p; ++p) {
    // Read as unsigned, so bytes from 0x80 up do not give negative sheet rows.
    const auto c = static_cast<unsigned char>(*p);
    if (c == '\n') {
      offset = 0;
      y += nGlyphH;
      continue;
    }
    // The sheet has 16 cells to a row, but two byte ranges are moved: 0xA6 goes from row 10 to row
    // 0, column 6, and 0xC0 from row 12 to row 8, column 0.
    int row = c >> 4;
    if (c >= 0xA6 && c <= 0xBF) row -= 10;
    else if (c >= 0xC0 && c <= 0xDD) row -= 4;
    const int col = c & 0x0F;
    DDBlt(lpDst, x + offset, y, nGlyphW, nGlyphH, lpSheet, col * nGlyphW, row * nGlyphH, DDBLT_TRANSPARENT);
    offset += nGlyphW;
    // The line wraps once its glyphs span the screen width: 8-dot glyphs on a 640-dot screen wrap
    // after 80.
    if (offset >= g_nScreenW) {
      offset = 0;
      y += nGlyphH;
    }
  }
  return lpDTCon ? DDEndBatch() : 0;
}

int DDPrintfBmp(DDSURFACEDATA* lpDst, int x, int y, int nGlyphW, int nGlyphH, DDSURFACEDATA* lpSheet,
                const char* lpFormat, ...) {
  // Longer output is cut to 255 bytes and still terminated; CutLoneLeadByte then goes over the
  // buffer before it is drawn.
  char buf[256];
  va_list ap;
  va_start(ap, lpFormat);
  std::vsnprintf(buf, sizeof(buf), lpFormat, ap);
  va_end(ap);
  CutLoneLeadByte(buf);
  return DDTextOutBmp(lpDst, x, y, nGlyphW, nGlyphH, lpSheet, buf);
}
