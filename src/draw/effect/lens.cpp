/*
 * Draws a circle by inverse mapping: each destination dot looks up one source dot through a table
 * of offsets. DDLens settles the lens sizes before it locks anything, picks a write mode from back
 * end and depth, and clips the circle's bounding square to the destination. cLensPass then takes
 * one row at a time, finds how far the circle reaches, has cLensRow fill that row's offsets, and
 * draws the left half before the right.
 */
#include "draw/effect/lens.h"

#include <cmath>

#include "draw/effect/lens_row.h"
#include "draw/effect/pixel_frame.h"
#include "draw/effect/pixel_span.h"

namespace {

// How a source dot is written at the current back end and depth.
enum class Write { kKeyed16, kAlpha32, kClear32, kColorKey };

// The largest a with a x a <= n (n >= 0).
int64_t FloorSqrt(int64_t n) {
  // The double root can be slightly off for large n, so the integer loops settle it exactly. For n
  // = 24 the root 4.89 gives 4, and 5 x 5 = 25 stops the step up.
  int64_t a = static_cast<int64_t>(std::sqrt(static_cast<double>(n)));
  while (a > 0 && a * a > n) --a;
  while ((a + 1) * (a + 1) <= n) ++a;
  return a;
}

// One call's lens: the circle's rows are drawn top to bottom, each left to right.
struct cLensPass {
  const cPixelFrame& f;
  int cx, cy, scx, scy;
  int64_t r, t;
  double v2;
  bool keyed;
  // Kept across rows so that its buffers are reused; they grow only when a row needs more
  // distances.
  cLensRow row;

  template <int kBytes, Write kMode>
  void Row(int64_t dy, const DDSPAN& cols) {
    uint8_t* const to = f.DstRow(static_cast<int>(cy + dy));
    const uint8_t* const from = static_cast<const uint8_t*>(f.m_src.m_lpBits);
    const ptrdiff_t pitch = static_cast<ptrdiff_t>(f.m_src.m_nPitch) * kBytes;
    const uint64_t srcW = static_cast<uint64_t>(f.m_nSrcW), srcH = static_cast<uint64_t>(f.m_nSrcH);
    const int64_t x0 = cx, sx0 = scx, sy0 = scy;
    const bool back = f.m_bBack;
    auto put = [=](int64_t dx, uint32_t v) { DDWritePixel<kBytes>(to, static_cast<int>(x0 + dx), v); };
    // The dot at dx showing the source dot at offset (ox, oy) from the lens' source centre.
    auto draw = [&](int64_t dx, int64_t ox, int64_t oy) {
      const int64_t sx = sx0 + ox, sy = sy0 + oy;
      // A negative coordinate turns huge as unsigned, so one comparison checks both ends. kFar
      // offsets fail it too, and no source dot is read unless this holds.
      const bool shown = static_cast<uint64_t>(sx) < srcW && static_cast<uint64_t>(sy) < srcH;
      const uint32_t pixel = shown ? DDReadPixel<kBytes>(from + sy * pitch, static_cast<int>(sx)) : 0;
      if constexpr (kMode == Write::kKeyed16) {
        if (shown && !(keyed && f.IsTransparent(pixel))) put(dx, back ? DDTexelToBack(pixel) : pixel);
      } else if constexpr (kMode == Write::kAlpha32) {
        if (shown && (pixel >> 24) != 0) put(dx, pixel);
      } else if constexpr (kMode == Write::kClear32) {
        put(dx, shown && (pixel >> 24) != 0 ? pixel : 0);
      } else {
        if (shown && pixel != g_dwColorKey) put(dx, pixel);
      }
    };
    // The dots of the row inside the circle: |dx| <= reach.
    const int64_t left = static_cast<int64_t>(cols.lo) - r, right = static_cast<int64_t>(cols.hi) - 1 - r;
    // With r = 5 and dy = 3, rest is 16 and reach 4. A reach of -1 would make lo exceed hi, which
    // marks the row as empty.
    const int64_t rest = r * r - dy * dy;
    const int64_t reach = rest < 0 ? -1 : FloorSqrt(rest);
    const int64_t lo = std::max(left, -reach), hi = std::min(right, reach);
    if constexpr (kMode == Write::kClear32) {
      // The square around the circle shows nothing.
      for (int64_t dx = left; dx <= right && (dx < lo || lo > hi); ++dx) put(dx, 0);
    }
    if (lo <= hi) {
      // The tables start at distance amin, hence the index |dx| - amin below. A span of 2 .. 5
      // needs distances 2 .. 5, while -3 .. 5 crosses the centre and needs 0 .. 5.
      const int64_t amin = lo <= 0 && hi >= 0 ? 0 : std::min(lo < 0 ? -lo : lo, hi < 0 ? -hi : hi);
      const int64_t amax = std::max(lo < 0 ? -lo : lo, hi < 0 ? -hi : hi);
      row.Compute(dy, amin, amax, t, v2);
      const int64_t *pos = row.Pos(), *neg = row.Neg(), *down = row.Down();
      for (int64_t dx = lo; dx <= hi && dx < 0; ++dx) draw(dx, neg[-dx - amin], down[-dx - amin]);
      for (int64_t dx = std::max<int64_t>(lo, 0); dx <= hi; ++dx) draw(dx, pos[dx - amin], down[dx - amin]);
    }
    if constexpr (kMode == Write::kClear32) {
      // For an empty span the first loop has already cleared the whole row.
      if (lo <= hi)
        for (int64_t dx = hi + 1; dx <= right; ++dx) put(dx, 0);
    }
  }

  template <int kBytes, Write kMode>
  void Draw(const DDSPAN& rows, const DDSPAN& cols) {
    for (int ri = rows.lo; ri < rows.hi; ++ri) Row<kBytes, kMode>(static_cast<int64_t>(ri) - r, cols);
  }
};

}  // namespace

bool DDLens(DDSURFACEDATA* lpDst, int cx, int cy, int r, int t, DDSURFACEDATA* lpSrc, int scx, int scy, int nFlags,
            int bClear) {
  if (t < 0 || r < 0) return true;
  const double rr = static_cast<double>(r) * r;
  // Since t >= 0, v is at least r, which keeps the radicand in cLensRow from going negative inside
  // the circle. r = 3, t = 4 gives v = 5; r = 1, t = 5 truncates 5.09 to 5, so t >= v and nothing
  // is drawn.
  const int64_t v = static_cast<int64_t>(std::sqrt(rr + static_cast<double>(t) * t));
  if (t >= v) return true;
  cPixelFrame f;
  if (!f.Lock(lpDst, lpSrc)) return false;
  // Without Direct3D this mode stays, and it skips the colour key whatever nFlags says; keyed is
  // read only in kKeyed16.
  Write mode = Write::kColorKey;
  if (f.m_bD3D) mode = f.m_nBpp == 16 ? Write::kKeyed16 : bClear ? Write::kClear32 : Write::kAlpha32;
  // Only offsets whose destination dot lies inside the destination are visited.
  const int side = static_cast<int>(std::min<int64_t>(2 * static_cast<int64_t>(r) + 1, INT32_MAX));
  const DDSPAN rows = DDClipSpan(static_cast<int64_t>(cy) - r, side, f.m_nDstH);
  const DDSPAN cols = DDClipSpan(static_cast<int64_t>(cx) - r, side, f.m_nDstW);
  if (rows.Empty() || cols.Empty()) return true;
  cLensPass pass{f, cx, cy, scx, scy, r, t, static_cast<double>(v) * static_cast<double>(v), nFlags == 1, {}};
  switch (mode) {
    case Write::kKeyed16: pass.Draw<2, Write::kKeyed16>(rows, cols); break;
    case Write::kAlpha32: pass.Draw<4, Write::kAlpha32>(rows, cols); break;
    case Write::kClear32: pass.Draw<4, Write::kClear32>(rows, cols); break;
    case Write::kColorKey:
      if (f.m_dst.m_nBytes == 1)
        pass.Draw<1, Write::kColorKey>(rows, cols);
      else if (f.m_dst.m_nBytes == 2)
        pass.Draw<2, Write::kColorKey>(rows, cols);
      else
        pass.Draw<4, Write::kColorKey>(rows, cols);
      break;
  }
  return true;
}
