#include "draw/effect/rotate.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "draw/effect/colour_frame_tmp.h"
#include "draw/surface/lock.h"

// Degrees to radians, as the rotation has always turned them (a little below pi / 180).
constexpr double kRotateRadian = 0.017453292519943278;

namespace {

DDROTATEFACTORS Factors(double degrees) {
  const double rad = degrees * kRotateRadian;
  return {static_cast<int>(std::sin(rad) * 1024), static_cast<int>(std::cos(rad) * 1024)};
}

template <class T>
void RotatePixels(const cSurfaceLock& d, int cx, int cy, int w, int h, int px, int py, int nAngle,
                  const cSurfaceLock& s, int sx, int sy, bool keyed) {
  const DDROTATEFACTORS f = Factors(nAngle), inv = Factors(-static_cast<double>(nAngle));
  const int64_t S = f.S, C = f.C, Si = inv.S, Ci = inv.C;
  // The box the turned picture covers, in the picture's own coordinates.
  int64_t minX = INT64_MAX, maxX = INT64_MIN, minY = INT64_MAX, maxY = INT64_MIN;
  for (const int64_t u : {-static_cast<int64_t>(px), static_cast<int64_t>(w) - 1 - px})
    for (const int64_t v : {-static_cast<int64_t>(py), static_cast<int64_t>(h) - 1 - py}) {
      const int64_t X = ((C * u - S * v) >> 10) + px, Y = ((S * u + C * v) >> 10) + py;
      minX = std::min(minX, X), maxX = std::max(maxX, X);
      minY = std::min(minY, Y), maxY = std::max(maxY, Y);
    }
  // Only the part of the box that lands inside the destination.
  const int64_t offX = static_cast<int64_t>(cx) - px, offY = static_cast<int64_t>(cy) - py;
  const int64_t x0 = std::max(minX - 2, -offX), x1 = std::min(maxX + 2, d.m_lpSD->nWidth - offX);
  const int64_t y0 = std::max(minY - 2, -offY), y1 = std::min(maxY + 2, d.m_lpSD->nHeight - offY);
  const int64_t srcW = s.m_lpSD->nWidth, srcH = s.m_lpSD->nHeight;
  const T key = static_cast<T>(g_dwColorKey);
  for (int64_t Y = y0; Y < y1; ++Y) {
    uint8_t* row = d.Row(static_cast<int>(Y + offY));
    int64_t au = Ci * (x0 - px) - Si * (Y - py), av = Si * (x0 - px) + Ci * (Y - py);
    for (int64_t X = x0; X < x1; ++X, au += Ci, av += Si) {
      const int64_t u = (au >> 10) + px, v = (av >> 10) + py;
      if (u < 0 || u >= w || v < 0 || v >= h) continue;
      const int64_t su = sx + u, sv = sy + v;
      if (su < 0 || su >= srcW || sv < 0 || sv >= srcH) continue;
      T p;
      std::memcpy(&p, s.Row(static_cast<int>(sv)) + su * sizeof(T), sizeof(T));
      if (keyed && p == key) continue;
      std::memcpy(row + (X + offX) * sizeof(T), &p, sizeof(T));
    }
  }
}

}  // namespace

DDROTATEFACTORS DDRotateFactors(int nAngle) { return Factors(nAngle); }

namespace {
bool RotateLocked(const cSurfaceLock& d, int cx, int cy, int w, int h, int px, int py, int nAngle,
                    const cSurfaceLock& s, int sx, int sy, int nFlags) {
  const bool keyed = nFlags == 1;
  switch (g_nBpp) {
    case 8: RotatePixels<uint8_t>(d, cx, cy, w, h, px, py, nAngle, s, sx, sy, keyed); break;
    case 16: RotatePixels<uint16_t>(d, cx, cy, w, h, px, py, nAngle, s, sx, sy, keyed); break;
    case 32: RotatePixels<uint32_t>(d, cx, cy, w, h, px, py, nAngle, s, sx, sy, keyed); break;
    default: break;
  }
  return true;
}

// Direct3D: one turned textured quad in the layer's current draw colour and operations.
bool RotateQuad(DDSURFACEDATA* lpDst, int cx, int cy, int w, int h, int px, int py, int nAngle, DDSURFACEDATA* lpSrc,
                int sx, int sy, int sw, int sh) {
  const float rad = static_cast<float>(nAngle * kRotateRadian);
  const float s = std::sin(rad), c = std::cos(rad);
  const float shiftX = static_cast<float>(px - (w >> 1)), shiftY = static_cast<float>(py - (h >> 1));
  DDVERTEX v[4];
  DDMakeQuad(v, 0, 0, 1, 1, static_cast<float>(sx), static_cast<float>(sy), static_cast<float>(sw),
             static_cast<float>(sh), lpSrc->nTexWidth, lpSrc->nTexHeight, lpDTCon->dwDrawColor);
  const float us[4] = {static_cast<float>(-px), static_cast<float>(-px), static_cast<float>(w - px),
                       static_cast<float>(w - px)};
  const float vs[4] = {static_cast<float>(-py), static_cast<float>(h - py), static_cast<float>(-py),
                       static_cast<float>(h - py)};
  for (int k = 0; k < 4; ++k) {
    v[k].x = static_cast<float>(cx) - 0.5f + (c * us[k] - s * vs[k]) + shiftX;
    v[k].y = static_cast<float>(cy) - 0.5f + (s * us[k] + c * vs[k]) + shiftY;
  }
  const int32_t colourOp = lpDTCon->dwColorOp, alphaOp = lpDTCon->dwAlphaOp;
  return effect_tmp::DrawQuad(lpDst, lpSrc, v, [colourOp, alphaOp] {
    lpDevice->SetTextureStageState(0, D3DTSS_COLOROP, static_cast<DWORD>(colourOp));
    lpDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    lpDevice->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    lpDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, static_cast<DWORD>(alphaOp));
    lpDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    lpDevice->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
  });
}

}  // namespace

bool DDRotate(DDSURFACEDATA* lpDst, int cx, int cy, int w, int h, int px, int py, int nAngle, DDSURFACEDATA* lpSrc,
              int sx, int sy, int nFlags) {
  if (!lpDst || !lpSrc) return lpDTCon != nullptr;
  if (lpDTCon) {
    int qx = sx, qy = sy, sw = w, sh = h;
    DDAdjustMirror(lpSrc, &qx, &qy, &sw, &sh);
    DDSURFACEDATA *dst = lpDst, *src = lpSrc;
    effect_tmp::Follow(&dst, &src);
    if (effect_tmp::UsesQuad(dst, src)) return RotateQuad(dst, cx, cy, w, h, px, py, nAngle, src, qx, qy, sw, sh);
  }
  return effect_tmp::Locked(lpDst, lpSrc, [&](const cSurfaceLock& d, const cSurfaceLock& s) {
    return RotateLocked(d, cx, cy, w, h, px, py, nAngle, s, sx, sy, nFlags);
  });
}
