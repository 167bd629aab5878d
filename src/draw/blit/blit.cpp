/*
 * Draws one surface onto another through Direct3D or DirectDraw. With Direct3D every blit passes
 * through DDStretchBlt, which settles mirroring, sharing and back-buffer redirection and then
 * picks a textured quad or a pixel copy on the processor. With DirectDraw the rectangles go to Blt
 * or BltFast. DDClipBlt trims the rectangles on all of these paths. The draw colour and stage
 * operations live in lpDTCon and are read at the moment of the blit, so they must be set before
 * it.
 */
#include "draw/blit/blit.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "draw/surface/lock.h"
#include "foundation/sat_math.h"
#include "draw/blit/queue.h"
#include "draw/blit/scene.h"

void DDSetDrawColor(uint32_t dwColor) {
  if (lpDTCon) lpDTCon->dwDrawColor = dwColor;
}
// White times the texture leaves the texture's colours unchanged under MODULATE, and SELECTARG1
// takes alpha from the texture alone, so the three reset values together draw a picture as it is.
void DDResetDrawColor() { DDSetDrawColor(0xFFFFFFFF); }
void DDSetColorOp(int32_t op) {
  if (lpDTCon) lpDTCon->dwColorOp = op;
}
void DDResetColorOp() { DDSetColorOp(D3DTOP_MODULATE); }
void DDSetAlphaOp(int32_t op) {
  if (lpDTCon) lpDTCon->dwAlphaOp = op;
}
void DDResetAlphaOp() { DDSetAlphaOp(D3DTOP_SELECTARG1); }
// With DirectDraw the answer is true, because there is no draw state that could change a picture.
bool DDDrawsPlain() {
  return !lpDTCon || (lpDTCon->dwDrawColor == 0xFFFFFFFF && lpDTCon->dwColorOp == D3DTOP_MODULATE &&
                      lpDTCon->dwAlphaOp == D3DTOP_SELECTARG1);
}

// Follows a single link: if the shared surface itself shares another, that one is not looked up.
void DDFollowShare(DDSURFACEDATA** lplpSD) {
  if (lpDTCon && *lplpSD && (*lplpSD)->lpShare) *lplpSD = (*lplpSD)->lpShare;
}

// Turns a rectangle in the mirrored picture into one read backwards from the shared picture, cell
// by cell. With nMirrorW 32, a whole cell at sx 64 becomes sx 96, sw -32. A part at sx 70, sw 10
// becomes sx 90, sw -10, since 70 + 32 - 2 * 6 is 90. Ranges wider than a cell stay as they are.
void DDAdjustMirror(DDSURFACEDATA* lpSD, int* sx, int* sy, int* sw, int* sh) {
  if (!lpDTCon || !lpSD || !lpSD->lpShare) return;
  const int w = lpSD->nMirrorW, h = lpSD->nMirrorH;
  if (w) {
    if (*sw == w) {
      *sx += *sw;
      *sw = -*sw;
    } else if (*sw < w) {
      *sx = *sx + w - 2 * (*sx % w);
      *sw = -*sw;
    }
  }
  if (h) {
    if (*sh == h) {
      *sy += *sh;
      *sh = -*sh;
    } else if (*sh < h) {
      *sy = *sy + h - 2 * (*sy % h);
      *sh = -*sh;
    }
  }
}

// Trims both rectangles in place and returns 1 when something is left to draw. On 0 the values may
// already be partly changed, so the caller must not use them. A negative sw or sh means the source
// is read backwards from sx or sy.
int DDClipBlt(DDSURFACEDATA* lpDst, int* x, int* y, int* nWidth, int* nHeight, DDSURFACEDATA* lpSrc, int* sx, int* sy,
              int* sw, int* sh) {
  if (*nWidth <= 0 || *nHeight <= 0 || *sw == 0 || *sh == 0) return 0;
  const bool negW = *sw < 0, negH = *sh < 0;
  if (*sw == *nWidth && *sh == *nHeight) {
    // In 64 bits: a picture may be placed anywhere in int, the ends included.
    int64_t left = std::max(*sx, 0), top = std::max(*sy, 0);
    int64_t right = std::min<int64_t>(int64_t{*sx} + *sw, lpSrc->nWidth);
    int64_t bottom = std::min<int64_t>(int64_t{*sy} + *sh, lpSrc->nHeight);
    int64_t dx = *x, dy = *y;
    // What hangs over the left edge is skipped in the source too: x -10, sx 0 and width 50 become
    // x 0, sx 10 and width 40.
    if (dx < 0) {
      left -= dx;
      dx = 0;
    }
    // This uses left after the shift above, so the order matters. With a target 640 wide, x 620,
    // sx 0 and width 50, right becomes 20 and 20 columns are drawn.
    right = std::min(right, left + lpDst->nWidth - dx);
    if (dy < 0) {
      top -= dy;
      dy = 0;
    }
    bottom = std::min(bottom, top + lpDst->nHeight - dy);
    if (right <= left || bottom <= top) return 0;
    *x = static_cast<int>(dx);
    *y = static_cast<int>(dy);
    *sx = static_cast<int>(left);
    *sy = static_cast<int>(top);
    *sw = *nWidth = static_cast<int>(right - left);
    *sh = *nHeight = static_cast<int>(bottom - top);
  } else {
    // The sizes as asked for are kept, because the destination shrinks by the share of the source
    // that survives. With a picture 100 wide, sx 80, sw 40 and nWidth 80, 20 of 40 columns remain
    // and nWidth becomes 40.
    const double inW = *sw, inH = *sh;
    int64_t left = *sx, top = *sy, right = int64_t{*sx} + *sw, bottom = int64_t{*sy} + *sh;
    // With Direct3D a backwards range is put in rising order so that one set of limits serves both
    // directions; the sign and the starting edge are put back after clipping.
    if (lpDTCon && negW) std::swap(left, right);
    if (lpDTCon && negH) std::swap(top, bottom);
    left = std::max<int64_t>(left, 0);
    top = std::max<int64_t>(top, 0);
    right = std::min<int64_t>(right, lpSrc->nWidth);
    bottom = std::min<int64_t>(bottom, lpSrc->nHeight);
    // Nothing of the source is left (a reversed range under DirectDraw is kept as given).
    if ((right <= left && !(negW && !lpDTCon)) || (bottom <= top && !(negH && !lpDTCon))) return 0;
    if (lpDTCon && negW) {
      *sx = SatInt(right);
      *sw = SatInt(-(right - left));
    } else {
      *sx = SatInt(left);
      *sw = SatInt(right - left);
    }
    if (lpDTCon && negH) {
      *sy = SatInt(bottom);
      *sh = SatInt(-(bottom - top));
    } else {
      *sy = SatInt(top);
      *sh = SatInt(bottom - top);
    }
    *nWidth = static_cast<int>(*nWidth * std::fabs((right - left) / inW));
    *nHeight = static_cast<int>(*nHeight * std::fabs((bottom - top) / inH));
    if (lpDTCon) {
      // The device clips what it draws; a rectangle wholly off the target, or whose far
      // edge is past int, draws nothing.
      const int64_t x0 = *x, y0 = *y, x1 = x0 + *nWidth, y1 = y0 + *nHeight;
      if (x0 >= lpDst->nWidth || y0 >= lpDst->nHeight || x1 <= 0 || y1 <= 0 || x1 > INT_MAX || y1 > INT_MAX) return 0;
    } else {
      const int64_t dw = lpDst->nWidth, dh = lpDst->nHeight;
      int64_t dx = *x, dy = *y;
      // The source start moves by the same share as the destination: x -10, nWidth 40, sx 0 and sw
      // 20 give sx 5, sw 15 and nWidth 30.
      if (dx < 0) {
        if (dx + *nWidth < 0 || *nWidth == 0) return 0;
        const int nsx = static_cast<int>(static_cast<double>(-dx) / *nWidth * *sw + *sx);
        *sw -= nsx - *sx;
        *sx = nsx;
        *nWidth = static_cast<int>(*nWidth + dx);
        dx = 0;
      }
      // The same proportion at the far edge: on a target 640 wide, x 620, nWidth 40 and sw 20
      // leave nWidth 20 and sw 10.
      if (dx + *nWidth > dw) {
        if (dx >= dw || *nWidth == 0) return 0;
        *sw = static_cast<int>(static_cast<double>(dw - dx) / *nWidth * *sw);
        *nWidth = static_cast<int>(dw - dx);
      }
      if (dy < 0) {
        if (dy + *nHeight < 0 || *nHeight == 0) return 0;
        const int nsy = static_cast<int>(static_cast<double>(-dy) / *nHeight * *sh + *sy);
        *sh -= nsy - *sy;
        *sy = nsy;
        *nHeight = static_cast<int>(*nHeight + dy);
        dy = 0;
      }
      if (dy + *nHeight > dh) {
        if (dy >= dh || *nHeight == 0) return 0;
        *sh = static_cast<int>(static_cast<double>(dh - dy) / *nHeight * *sh);
        *nHeight = static_cast<int>(dh - dy);
      }
      *x = static_cast<int>(dx);
      *y = static_cast<int>(dy);
    }
  }
  // Scaling and rounding can shrink a side to nothing or turn its direction, so each source size
  // must still have the sign it came with.
  const bool swOk = negW ? *sw < 0 : *sw > 0;
  const bool shOk = negH ? *sh < 0 : *sh > 0;
  return swOk && shOk && *nWidth > 0 && *nHeight > 0 ? 1 : 0;
}

// The half pixel is taken off because Direct3D 9 puts pixel centres on whole coordinates: x 10 and
// w 4 span 9.5 to 13.5 and cover pixels 10 to 13. The corners run top left, bottom left, top
// right, bottom right, as a triangle strip needs. A negative sw makes u1 smaller than u0, which
// mirrors the picture.
void DDMakeQuad(DDVERTEX* v, int x, int y, int w, int h, float sx, float sy, float sw, float sh, int texW, int texH,
                uint32_t color) {
  const float x0 = x - 0.5f, x1 = x + w - 0.5f, y0 = y - 0.5f, y1 = y + h - 0.5f;
  const float u0 = texW ? sx / texW : 0.0f, u1 = texW ? (sx + sw) / texW : 0.0f;
  const float v0 = texH ? sy / texH : 0.0f, v1 = texH ? (sy + sh) / texH : 0.0f;
  v[0] = {x0, y0, 0.0f, 1.0f, color, u0, v0};
  v[1] = {x0, y1, 0.0f, 1.0f, color, u0, v1};
  v[2] = {x1, y0, 0.0f, 1.0f, color, u1, v0};
  v[3] = {x1, y1, 0.0f, 1.0f, color, u1, v1};
}

// Overwrites the surface's own vertex buffer with four vertices, so it holds the quad of the
// latest blit only and must be written again before each draw. False when there is no buffer or it
// cannot be locked.
bool DDWriteQuad(DDSURFACEDATA* lpSD, const DDVERTEX* v) {
  if (!lpSD->lpDT || !lpSD->lpDT->lpVB) return false;
  void* data = nullptr;
  if (FAILED(lpSD->lpDT->lpVB->Lock(0, 0, &data, 0)) || !data) return false;
  std::memcpy(data, v, 4 * sizeof(DDVERTEX));
  lpSD->lpDT->lpVB->Unlock();
  return true;
}

// Needs lpDTCon. In 16 bits the back buffer gets the transmit colour widened to 32 bits with full
// alpha, and any other target gets 0.
uint32_t DDOpaqueClearColor(const DDSURFACEDATA* lpDst) {
  if (g_nBpp == 16) {
    if (lpDst != &BackBuffer) return 0;
    return plat::gfx::ToArgb(plat::gfx::PixelFormat::A1R5G5B5, lpDTCon->wTransmit_16) | 0xFF000000;
  }
  return lpDst == &BackBuffer ? lpDTCon->dwTransmitBack : lpDTCon->dwTransmitTex;
}

namespace {

// Returns 0 when nothing is left after clipping or a step fails, and 1 as soon as the blit is
// queued, before it has been drawn.
int QuadBlt(DDSURFACEDATA* lpDst, int x, int y, int w, int h, DDSURFACEDATA* lpSrc, int sx, int sy, int sw, int sh,
            int nFlags) {
  // A record whose picture is gone (a reload that failed) has no texture to sample: it
  // draws nothing, as a DirectDraw record without its surface does.
  if (!lpSrc->lpDT->lpTexture) return 0;
  if (!DDClipBlt(lpDst, &x, &y, &w, &h, lpSrc, &sx, &sy, &sw, &sh)) return 0;
  // The record takes the clipped rectangles and the present draw state, so a caller may reset the
  // colour right after the call without changing a queued blit.
  const DDBATCHREC rec{0, lpDst, lpSrc, x, y, w, h, sx, sy, sw, sh, nFlags,
                       lpDTCon->dwDrawColor, lpDTCon->dwColorOp, lpDTCon->dwAlphaOp};
  if (DDQueueBlit(rec)) return 1;
  DDVERTEX v[4];
  DDMakeQuad(v, x, y, w, h, static_cast<float>(sx), static_cast<float>(sy), static_cast<float>(sw),
             static_cast<float>(sh), lpSrc->nTexWidth, lpSrc->nTexHeight, lpDTCon->dwDrawColor);
  if (!DDWriteQuad(lpSrc, v)) return 0;
  if (!DDBeginScene() || !DDSetRenderTarget(lpDst)) return 0;
  // An opaque blit of a colour-keyed picture first fills its rectangle, so that what was there
  // before does not show through. Clear works on the current target and must follow
  // DDSetRenderTarget.
  if (nFlags == DDBLT_OPAQUE && lpSrc->lpDT->bColorKey) {
    const RECT r{x, y, x + w, y + h};
    lpDevice->Clear(1, &r, D3DCLEAR_TARGET, DDOpaqueClearColor(lpDst), 1.0f, 0);
  }
  lpDevice->SetTextureStageState(0, D3DTSS_COLOROP, static_cast<DWORD>(lpDTCon->dwColorOp));
  lpDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  lpDevice->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  lpDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, static_cast<DWORD>(lpDTCon->dwAlphaOp));
  lpDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
  lpDevice->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
  lpDevice->SetTexture(0, lpSrc->lpDT->lpTexture);
  lpDevice->SetStreamSource(0, lpSrc->lpDT->lpVB, 0, sizeof(DDVERTEX));
  lpDevice->SetFVF(DDFVF_VERTEX);
  lpDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
  return DDRestoreRenderTarget();
}

// Converts an A1R5G5B5 texel to the R5G6B5 full-screen back buffer (green doubled).
inline uint32_t ToBack565(uint32_t p) {
  // Doubling takes green from 0..31 to 0..62, so white 0x7FFF becomes 0xFFDF.
  return ((p >> 10) & 31) << 11 | (((p >> 5) & 31) * 2) << 5 | (p & 31);
}

// Copies texel by texel between locked surfaces, choosing the nearest source texel when the sizes
// differ. The draw colour and stage operations play no part here, and the result is 0 even after
// pixels have been written.
int PixelBlt(DDSURFACEDATA* lpDst, int x, int y, int w, int h, DDSURFACEDATA* lpSrc, int sx, int sy, int sw, int sh,
             int nFlags) {
  if (w <= 0 || h <= 0 || sw == 0 || sh == 0) return 0;
  cSurfaceLock dst, src;
  if (!dst.Lock(lpDst)) return 0;
  if (!src.Lock(lpSrc)) return 0;
  const bool bits16 = g_nBpp == 16;
  const bool toBack565 = bits16 && lpDst == &BackBuffer && !g_nWindowMode;
  const bool same = sw == w && sh == h;
  const bool keyed = nFlags == DDBLT_TRANSPARENT;
  const double fw = static_cast<double>(sw) / w, fh = static_cast<double>(sh) / h;
  for (int j = 0; j < h; ++j) {
    const int dy = y + j;
    if (dy < 0 || dy >= lpDst->nHeight) continue;
    int syy;
    if (same) {
      syy = sy + j;
    } else {
      // Truncation picks the source row: 5 rows stretched to 10 give 0, 0, 1, 1 and so on. For a
      // negative sh the rows count down from just below sy: sy 4, sh -4 and h 4 read rows 3, 2, 1,
      // 0.
      const int b = static_cast<int>(j * fh);
      if (sh > 0 ? (b < 0 || b >= sh) : (b <= sh || b > 0)) continue;
      syy = sh > 0 ? sy + b : sy + b - 1;
    }
    if (syy < 0 || syy >= lpSrc->nHeight) continue;
    for (int k = 0; k < w; ++k) {
      const int dx = x + k;
      if (dx < 0 || dx >= lpDst->nWidth) continue;
      int sxx;
      if (same) {
        sxx = sx + k;
      } else {
        const int b = static_cast<int>(k * fw);
        if (sw > 0 ? (b < 0 || b >= sw) : (b <= sw || b > 0)) continue;
        sxx = sw > 0 ? sx + b : sx + b - 1;
      }
      if (sxx < 0 || sxx >= lpSrc->nWidth) continue;
      uint32_t p = src.Get(sxx, syy);
      if (keyed) {
        // Outside 16 bits both forms test the same thing, a top byte of zero: 0x00FFFFFF is
        // skipped and 0x01000000 is copied.
        if (bits16 ? (p & 0xA000) == 0 : (same ? (p >> 24) == 0 : p < 0x1000000)) continue;
      }
      // Converted only after the key test, which reads the top bit that the 565 form uses for red.
      if (toBack565) p = ToBack565(p);
      dst.Set(dx, dy, p);
    }
  }
  src.Unlock();
  dst.Unlock();
  return 0;
}

}  // namespace

// The return value depends on the path: the quad path gives its own result, the pixel path 0, and
// DirectDraw the HRESULT of Blt, where success is also 0.
int DDStretchBlt(DDSURFACEDATA* lpDst, int x, int y, int nWidth, int nHeight, DDSURFACEDATA* lpSrc, int sx, int sy,
                 int sw, int sh, int nFlags) {
  if (!lpDst || !lpSrc) return 0;
  if (lpDTCon) {
    // Mirroring comes before the share is followed, because the mirror sizes belong to the sharing
    // record and would be out of reach once lpSrc points to the shared one.
    DDAdjustMirror(lpSrc, &sx, &sy, &sw, &sh);
    DDFollowShare(&lpDst);
    DDFollowShare(&lpSrc);
    // While bCopyVirBack is set, the surfaces passed in are replaced by the two back buffers; the
    // rectangles remain the caller's.
    if (lpDTCon->bCopyVirBack) {
      lpDst = &BackBuffer;
      lpSrc = &VirBackBuffer;
    } else {
      DDRedirectBackBuffer(&lpDst);
      DDRedirectBackBuffer(&lpSrc);
    }
    if (!lpDst->lpDT || !lpSrc->lpDT) return 0;
    // The device can draw only into a render target and sample only a texture outside system
    // memory; any other pair is copied by the processor.
    if (lpDst->lpDT->bRenderTarget && lpSrc->lpDT->nMemType != DTMEMORYTYPE_SYSTEM)
      return QuadBlt(lpDst, x, y, nWidth, nHeight, lpSrc, sx, sy, sw, sh, nFlags);
    // The same clipping as every other blit, so that a source rectangle reaching past
    // the picture's left or top edge does not move the picture.
    if (!DDClipBlt(lpDst, &x, &y, &nWidth, &nHeight, lpSrc, &sx, &sy, &sw, &sh)) return 0;
    return PixelBlt(lpDst, x, y, nWidth, nHeight, lpSrc, sx, sy, sw, sh, nFlags);
  }
  if (!lpDst->lpDDPart || !lpSrc->lpDDPart || !lpDst->lpDDPart->lpDDS || !lpSrc->lpDDPart->lpDDS) return 0;
  if (!DDClipBlt(lpDst, &x, &y, &nWidth, &nHeight, lpSrc, &sx, &sy, &sw, &sh)) return 0;
  RECT dr{x, y, x + nWidth, y + nHeight}, sr{sx, sy, sx + sw, sy + sh};
  return lpDst->lpDDPart->lpDDS->Blt(&dr, lpSrc->lpDDPart->lpDDS, &sr,
                                     DDBLT_WAIT | (nFlags == DDBLT_TRANSPARENT ? DDBLT_KEYSRC : 0), nullptr);
}

// BltFast cannot stretch, so source and destination have equal sizes here and DDClipBlt keeps them
// equal. It also leaves x and y at 0 or more, so the casts to DWORD keep their values.
int DDBlt(DDSURFACEDATA* lpDst, int x, int y, int nWidth, int nHeight, DDSURFACEDATA* lpSrc, int sx, int sy,
          int nFlags) {
  if (lpDTCon) return DDStretchBlt(lpDst, x, y, nWidth, nHeight, lpSrc, sx, sy, nWidth, nHeight, nFlags);
  if (!lpDst || !lpSrc || !lpDst->lpDDPart || !lpSrc->lpDDPart || !lpDst->lpDDPart->lpDDS ||
      !lpSrc->lpDDPart->lpDDS)
    return 0;
  int sw = nWidth, sh = nHeight;
  if (!DDClipBlt(lpDst, &x, &y, &nWidth, &nHeight, lpSrc, &sx, &sy, &sw, &sh)) return 0;
  RECT sr{sx, sy, sx + sw, sy + sh};
  return lpDst->lpDDPart->lpDDS->BltFast(
      static_cast<DWORD>(x), static_cast<DWORD>(y), lpSrc->lpDDPart->lpDDS, &sr,
      DDBLTFAST_WAIT | (nFlags == DDBLT_TRANSPARENT ? DDBLTFAST_SRCCOLORKEY : DDBLTFAST_NOCOLORKEY));
}

// Afterwards colour and colour operation go back to the defaults, not to what was set before, so a
// caller's earlier DDSetDrawColor is lost. The alpha operation is left alone. With DirectDraw the
// state is ignored and the picture is drawn plain.
int DDStretchBltColor(DDSURFACEDATA* lpDst, int x, int y, int nWidth, int nHeight, DDSURFACEDATA* lpSrc, int sx,
                      int sy, int sw, int sh, int nFlags, const DDCOLORSTATE& state) {
  if (!lpDTCon) return DDStretchBlt(lpDst, x, y, nWidth, nHeight, lpSrc, sx, sy, sw, sh, nFlags);
  DDSetDrawColor(static_cast<uint32_t>(state.dwColor));
  DDSetColorOp(state.dwColorOp);
  const int r = DDStretchBlt(lpDst, x, y, nWidth, nHeight, lpSrc, sx, sy, sw, sh, nFlags);
  DDResetDrawColor();
  DDResetColorOp();
  return r;
}

int DDBltColor(DDSURFACEDATA* lpDst, int x, int y, int nWidth, int nHeight, DDSURFACEDATA* lpSrc, int sx, int sy,
               int nFlags, const DDCOLORSTATE& state) {
  if (!lpDTCon) return DDBlt(lpDst, x, y, nWidth, nHeight, lpSrc, sx, sy, nFlags);
  return DDStretchBltColor(lpDst, x, y, nWidth, nHeight, lpSrc, sx, sy, nWidth, nHeight, nFlags, state);
}
