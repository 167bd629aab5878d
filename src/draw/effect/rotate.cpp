/*
 * Draws a turned picture in one of two ways. On Direct3D, when PlanQuad accepts the surfaces, the
 * four corners are turned in floating point and the device fills the quad. Otherwise both surfaces
 * are locked and each destination dot in reach is turned back into the picture with 10-bit
 * fixed-point factors, to fetch the one source dot it shows.
 */
#include "draw/effect/rotate.h"

#include <algorithm>
#include <cmath>

#include "draw/effect/colour_mix.h"

// Degrees to radians, as the rotation has always turned them (a little below pi / 180).
constexpr double kRotateRadian = 0.017453292519943278;

namespace {

// The cast drops the fraction: 30 degrees gives S 511 and C 886. The negated angle gives the same
// C and the opposite S.
DDROTATEFACTORS Factors(double degrees) {
  const double rad = degrees * kRotateRadian;
  return {static_cast<int>(std::sin(rad) * 1024), static_cast<int>(std::cos(rad) * 1024)};
}

template <class T>
void RotatePixels(const cPixelFrame& fr, int cx, int cy, int w, int h, int px, int py, int nAngle, int sx, int sy,
                  bool keyed) {
  // f turns the picture's corners forward to find the box; inv turns destination dots back.
  // Walking the destination instead of the source leaves no holes in the turned picture.
  const DDROTATEFACTORS f = Factors(nAngle), inv = Factors(-static_cast<double>(nAngle));
  const int64_t S = f.S, C = f.C, Si = inv.S, Ci = inv.C;
  // The box the turned picture covers, in the picture's own coordinates.
  int64_t minX = INT64_MAX, maxX = INT64_MIN, minY = INT64_MAX, maxY = INT64_MIN;
  // Corners are taken relative to the pivot. A 4 x 2 picture with pivot (0, 0) at 90 degrees
  // covers columns -1 to 0 and rows 0 to 3.
  for (const int64_t u : {-static_cast<int64_t>(px), static_cast<int64_t>(w) - 1 - px})
    for (const int64_t v : {-static_cast<int64_t>(py), static_cast<int64_t>(h) - 1 - py}) {
      const int64_t X = ((C * u - S * v) >> 10) + px, Y = ((S * u + C * v) >> 10) + py;
      minX = std::min(minX, X), maxX = std::max(maxX, X);
      minY = std::min(minY, Y), maxY = std::max(maxY, Y);
    }
  // Only the part of the box that lands inside the destination.
  const int64_t offX = static_cast<int64_t>(cx) - px, offY = static_cast<int64_t>(cy) - py;
  // The margin makes up for the truncated factors, and dots it adds in excess fail the u and v
  // test below. x1 and y1 are exclusive; -offX is the destination's column 0 in box coordinates.
  const int64_t x0 = std::max(minX - 2, -offX), x1 = std::min(maxX + 2, fr.m_nDstW - offX);
  const int64_t y0 = std::max(minY - 2, -offY), y1 = std::min(maxY + 2, fr.m_nDstH - offY);
  const int64_t srcW = fr.m_nSrcW, srcH = fr.m_nSrcH;
  // Pixels narrower than 32 bits are read with zero upper bits, so a key with upper bits set would
  // never match unless it was cut too.
  const uint32_t key = static_cast<T>(g_dwColorKey);  // compared at the depth's width
  for (int64_t Y = y0; Y < y1; ++Y) {
    uint8_t* row = fr.DstRow(static_cast<int>(Y + offY));
    // Source position in 1/1024 dots at the row's first column. Each column then adds Ci and Si,
    // which is exact in integers and saves the multiplications.
    int64_t au = Ci * (x0 - px) - Si * (Y - py), av = Si * (x0 - px) + Ci * (Y - py);
    for (int64_t X = x0; X < x1; ++X, au += Ci, av += Si) {
      // The shift rounds down for negative values too: -1 becomes -1, not 0, so the dots just
      // before the pivot do not double the pivot's own.
      const int64_t u = (au >> 10) + px, v = (av >> 10) + py;
      if (u < 0 || u >= w || v < 0 || v >= h) continue;
      const int64_t su = sx + u, sv = sy + v;
      // Separate from the test above, because the picture's rectangle may itself reach outside the
      // source surface.
      if (su < 0 || su >= srcW || sv < 0 || sv >= srcH) continue;
      const uint32_t p = DDReadPixel<sizeof(T)>(fr.SrcRow(static_cast<int>(sv)), static_cast<int>(su));
      if (keyed && p == key) continue;
      DDWritePixel<sizeof(T)>(row, static_cast<int>(X + offX), p);
    }
  }
}

bool RotateLocked(DDSURFACEDATA* lpDst, int cx, int cy, int w, int h, int px, int py, int nAngle, DDSURFACEDATA* lpSrc,
                  int sx, int sy, int nFlags) {
  cPixelFrame f;
  if (!f.Lock(lpDst, lpSrc)) return false;
  const bool keyed = nFlags == 1;
  switch (f.m_nBpp) {
    case 8: RotatePixels<uint8_t>(f, cx, cy, w, h, px, py, nAngle, sx, sy, keyed); break;
    case 16: RotatePixels<uint16_t>(f, cx, cy, w, h, px, py, nAngle, sx, sy, keyed); break;
    case 32: RotatePixels<uint32_t>(f, cx, cy, w, h, px, py, nAngle, sx, sy, keyed); break;
    default: break;
  }
  return true;
}

// Direct3D: one turned textured quad in the layer's current draw colour and operations.
bool RotateQuad(const colour_mix::QuadPlan& q, int cx, int cy, int w, int h, int px, int py, int nAngle) {
  const float rad = static_cast<float>(nAngle * kRotateRadian);
  const float s = std::sin(rad), c = std::cos(rad);
  const float shiftX = static_cast<float>(px - (w >> 1)), shiftY = static_cast<float>(py - (h >> 1));
  DDVERTEX v[4];
  q.Make(v, 0, 0, 1, 1, lpDTCon->dwDrawColor);  // texture coordinates and colour; corners below
  // Outer edges in strip order, hence w - px, where the pixel path uses the last dot, w - 1 - px.
  const float us[4] = {static_cast<float>(-px), static_cast<float>(-px), static_cast<float>(w - px),
                       static_cast<float>(w - px)};
  const float vs[4] = {static_cast<float>(-py), static_cast<float>(h - py), static_cast<float>(-py),
                       static_cast<float>(h - py)};
  for (int k = 0; k < 4; ++k) {
    // Direct3D 9 puts pixel centres at whole coordinates, so the half dot lines texels up with
    // pixels.
    v[k].x = static_cast<float>(cx) - 0.5f + (c * us[k] - s * vs[k]) + shiftX;
    v[k].y = static_cast<float>(cy) - 0.5f + (s * us[k] + c * vs[k]) + shiftY;
  }
  const auto colourOp = static_cast<DWORD>(lpDTCon->dwColorOp), alphaOp = static_cast<DWORD>(lpDTCon->dwAlphaOp);
  // The result is dropped: a quad that fails is not drawn again by the pixel path.
  DDDrawEffectQuad(q.dst, q.src, v, [colourOp, alphaOp] { DDSetEffectStage(colourOp, D3DTA_DIFFUSE, alphaOp, D3DTA_DIFFUSE); });
  return true;
}

}  // namespace

bool DDRotate(DDSURFACEDATA* lpDst, int cx, int cy, int w, int h, int px, int py, int nAngle, DDSURFACEDATA* lpSrc,
              int sx, int sy, int nFlags) {
  // A missing surface counts as success on Direct3D and as failure on DirectDraw.
  if (!lpDst || !lpSrc) return lpDTCon != nullptr;
  if (lpDTCon) {
    colour_mix::QuadPlan q;
    if (colour_mix::PlanQuad(lpDst, lpSrc, sx, sy, w, h, &q)) return RotateQuad(q, cx, cy, w, h, px, py, nAngle);
  }
  // Reached on DirectDraw, or when PlanQuad declines; nFlags has an effect only here.
  return RotateLocked(lpDst, cx, cy, w, h, px, py, nAngle, lpSrc, sx, sy, nFlags);
}

DDROTATEFACTORS DDRotateFactors(int nAngle) { return Factors(nAngle); }
