/*
 * Cuts a picture into strips, quarters or circle bands and hands each piece to DDBlt with its own
 * offset. These effects hold a cEffectBatch for their whole scope, so the batch ends when they
 * return. The card turn is a single stretched blit and needs no batch.
 */
#include "draw/effect/blit_effects.h"

#include <algorithm>
#include <cmath>

#include "draw/blit/batch.h"
#include "draw/blit/blit.h"

namespace {

// Pi / 180, degrees to radians.
constexpr double kDegree = 0.017453292519943295;

// Keeps a draw queue open for the life of the scope.
struct cEffectBatch {
  cEffectBatch() { DDBeginBatch(0); }
  ~cEffectBatch() { DDEndBatch(); }
  // A copy would end the same batch a second time.
  cEffectBatch(const cEffectBatch&) = delete;
  cEffectBatch& operator=(const cEffectBatch&) = delete;
};

}  // namespace

void DDBltWave(DDSURFACEDATA* lpDst, int x, int y, int nWidth, int nHeight, int nWaves, double dAmplitude, int nPhase,
               int nStrip, DDSURFACEDATA* lpSrc, int sx, int sy, int nFlags, int bVertical) {
  if (nStrip <= 0) return;
  cEffectBatch batch;
  // The extent the strips run across: the width for columns, the height for rows.
  const int extent = bVertical ? nWidth : nHeight;
  // Degrees of one period that each strip covers: an extent of 180 with strips of 2 gives 4.
  const double step = 360.0 / extent * nStrip;
  double acc = 0.0;
  for (int c = 0; c < extent; c += nStrip) {
    // Advanced before use, so the first strip already stands one step into the curve.
    acc += step;
    // nWaves multiplies the phase too: with 2 waves, a phase of 90 adds 180 degrees. The cast cuts
    // toward zero.
    const int offset = static_cast<int>(dAmplitude * std::sin((nPhase + acc) * nWaves * kDegree));
    // The last strip takes what is left: an extent of 10 in strips of 4 gives 4, 4 and 2.
    const int size = std::min(nStrip, extent - c);
    if (bVertical)
      DDBlt(lpDst, x + c, y + offset, size, nHeight, lpSrc, sx + c, sy, nFlags);
    else
      DDBlt(lpDst, x + offset, y + c, nWidth, size, lpSrc, sx, sy + c, nFlags);
    // Leaving here keeps c += nStrip from overflowing when nStrip is very large.
    if (extent - c <= nStrip) break;
  }
}

int DDBltInterlace(DDSURFACEDATA* lpDst, int x, int y, int nWidth, int nHeight, int nStrip, int nShift,
                   DDSURFACEDATA* lpSrc, int sx, int sy, int nFlags, int bColumns) {
  if (nStrip == 0) return DDBlt(lpDst, x, y, nWidth, nHeight, lpSrc, sx, sy, nFlags);
  cEffectBatch batch;
  // Whole strips only: 100 dots in strips of 8 give 12. A negative nStrip gives no strips, and the
  // result is still 1.
  const int n = (bColumns ? nWidth : nHeight) / nStrip;
  auto draw = [&](int k, int shift) {
    const int at = k * nStrip;
    if (bColumns)
      DDBlt(lpDst, x + at, y + shift, nStrip, nHeight, lpSrc, sx + at, sy, nFlags);
    else
      DDBlt(lpDst, x + shift, y + at, nWidth, nStrip, lpSrc, sx, sy + at, nFlags);
  };
  // Odd strips first, so that the even ones lie over them where they meet.
  if (n > 1)
    for (int k = 1; k < n; k += 2) draw(k, -nShift);
  if (n > 0)
    for (int k = 0; k < n; k += 2) draw(k, nShift);
  return 1;
}

void DDBltBurst(DDSURFACEDATA* lpDst, int x, int y, int nWidth, int nHeight, DDSURFACEDATA* lpSrc, int sx, int sy,
                int nDistance, int nFlags) {
  cEffectBatch batch;
  // Halves round down, so an odd size loses its last column or row: 5 dots give two pieces of 2.
  const int hw = nWidth >> 1, hh = nHeight >> 1;
  DDBlt(lpDst, x - nDistance, y - nDistance, hw, hh, lpSrc, sx, sy, nFlags);
  DDBlt(lpDst, x + hw + nDistance, y - nDistance, hw, hh, lpSrc, sx + hw, sy, nFlags);
  DDBlt(lpDst, x - nDistance, y + hh + nDistance, hw, hh, lpSrc, sx, sy + hh, nFlags);
  DDBlt(lpDst, x + hw + nDistance, y + hh + nDistance, hw, hh, lpSrc, sx + hw, sy + hh, nFlags);
}

int DDBltFlip(DDSURFACEDATA* lpDst, int x, int y, int nWidth, int nHeight, DDSURFACEDATA* lpSrcA, int sxA, int syA,
              DDSURFACEDATA* lpSrcB, int sxB, int syB, int sw, int sh, int nFlags, int nPhase, int nAxis) {
  if (nAxis != 0 && nAxis != 1) return nAxis - 1;
  const int size = nAxis == 0 ? nWidth : nHeight;
  const int u = size >> 1;
  // Also guards the divisions and remainders by u below.
  if (u <= 0) return 0;
  // The squeeze grows from 0 to u - 1 and shrinks back, alternately.
  const int v = (nPhase / u) % 2 == 0 ? nPhase % u : u - nPhase % u - 1;
  // For an even size the picture changes where the card is narrowest. With size 10, phases 0 to 4
  // show the front and 5 to 14 the back; the squeeze is 4 at both 4 and 5. The wider type keeps
  // the sum from overflowing.
  const bool back = ((static_cast<long long>(nPhase) + u) / size) % 2 != 0;
  DDSURFACEDATA* lpSrc = back ? lpSrcB : lpSrcA;
  const int sx = back ? sxB : sxA, sy = back ? syB : syA;
  if (nAxis == 0) return DDStretchBlt(lpDst, x + v, y, nWidth - 2 * v, nHeight, lpSrc, sx, sy, sw, sh, nFlags);
  return DDStretchBlt(lpDst, x, y + v, nWidth, nHeight - 2 * v, lpSrc, sx, sy, sw, sh, nFlags);
}

namespace {

// One strip of the circle: the row offset m it is measured at, the rows dy.. of nRows
// from the centre; the source's horizontal limits left..right.
void CircleStrip(DDSURFACEDATA* lpDst, int cx, int cy, DDSURFACEDATA* lpSrc, int scx, int scy, int nRadius, int m,
                 int dy, int nRows, int left, int right, int nFlags) {
  // Half the chord at row m is the root of r * r - m * m: radius 5 at row 3 gives s = -4 and a
  // width of 8.
  const double r = nRadius, d = r * r - static_cast<double>(m) * m;
  // A band moved to the edge of the drawn area may be measured outside the circle.
  int s = d > 0.0 ? static_cast<int>(-std::sqrt(d)) : 0;
  // A chord as wide as the full diameter is drawn one dot narrower on each side, so radius 5 at
  // row 0 is also 8 wide.
  if (-s >= nRadius) s += 1;
  int start = scx + s, dstX = cx + s, width = -2 * s;
  // Source and destination start move together, so the visible part keeps its place: 3 dots cut
  // from 8 leave 5, drawn 3 further right.
  if (start < left) {
    width -= left - start;
    dstX += left - start;
    start = left;
  }
  if (start + width > right) width = right - start;
  if (width <= 0) return;
  DDBlt(lpDst, dstX, cy + dy, width, nRows, lpSrc, start, scy + dy, nFlags);
}

}  // namespace

void DDCircleCopy(DDSURFACEDATA* lpDst, int cx, int cy, int nHalfW, int nHalfH, int nRadius, int nBand,
                  DDSURFACEDATA* lpSrc, int scx, int scy, int nFlags) {
  if (nRadius <= 0 || nBand <= 0 || !lpDst || !lpSrc) return;
  // Sharing is resolved first because the source's width limits the strips below.
  DDFollowShare(&lpDst);
  DDFollowShare(&lpSrc);
  const int left = std::max(0, scx - nHalfW);
  const int right = std::min(lpSrc->nWidth, scx + nHalfW);
  cEffectBatch batch;
  if (nBand == 1) {
    for (int dy = nRadius - 1; dy >= -nRadius; --dy) {
      if (dy >= nHalfH) continue;
      if (dy < -nHalfH) break;
      CircleStrip(lpDst, cx, cy, lpSrc, scx, scy, nRadius, dy, dy, 1, left, right, nFlags);
    }
    return;
  }
  // Bands run from the bottom up, each measured at its middle row.
  for (int dy = nRadius - nBand; dy >= -nRadius; dy -= nBand) {
    if (dy >= nHalfH) continue;
    if (dy + nBand <= -nHalfH) break;
    // A band crossing the lower limit is moved up to end on it, and later bands follow from there:
    // with nHalfH 20 and nBand 8, 16 becomes 12 and the next is 4.
    if (dy + nBand > nHalfH) dy = nHalfH - nBand;
    // The topmost band is moved down to the upper limit and may overlap the one before; the next
    // pass then breaks.
    if (dy < -nHalfH) dy = -nHalfH;
    CircleStrip(lpDst, cx, cy, lpSrc, scx, scy, nRadius, dy + (nBand >> 1), dy, nBand, left, right, nFlags);
  }
}
