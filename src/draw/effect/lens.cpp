#include "draw/effect/lens.h"

#include <cmath>

#include "draw/effect/pixel_frame.h"
#include "draw/effect/pixel_span.h"

namespace {

// How a source dot is written at the current back end and depth.
enum class Write { kKeyed16, kAlpha32, kClear32, kColorKey };

}  // namespace

bool DDLens(DDSURFACEDATA* lpDst, int cx, int cy, int r, int t, DDSURFACEDATA* lpSrc, int scx, int scy, int nFlags,
            int bClear) {
  if (t < 0 || r < 0) return true;
  const double rr = static_cast<double>(r) * r;
  const int64_t v = static_cast<int64_t>(std::sqrt(rr + static_cast<double>(t) * t));
  if (t >= v) return true;
  const double v2 = static_cast<double>(v) * static_cast<double>(v);
  cPixelFrame f;
  if (!f.Lock(lpDst, lpSrc)) return false;
  Write mode = Write::kColorKey;
  if (f.m_bD3D) mode = f.m_nBpp == 16 ? Write::kKeyed16 : bClear ? Write::kClear32 : Write::kAlpha32;
  const bool keyed = nFlags == 1;
  // Only offsets whose destination dot lies inside the destination are visited.
  const int side = static_cast<int>(std::min<int64_t>(2 * static_cast<int64_t>(r) + 1, INT32_MAX));
  const DDSPAN rows = DDClipSpan(static_cast<int64_t>(cy) - r, side, f.m_nDstH);
  const DDSPAN cols = DDClipSpan(static_cast<int64_t>(cx) - r, side, f.m_nDstW);
  const int64_t r2 = static_cast<int64_t>(r) * r;
  for (int ri = rows.lo; ri < rows.hi; ++ri) {
    const int64_t dy = static_cast<int64_t>(ri) - r;
    const int y = static_cast<int>(cy + dy);
    for (int ci = cols.lo; ci < cols.hi; ++ci) {
      const int64_t dx = static_cast<int64_t>(ci) - r;
      const int x = static_cast<int>(cx + dx);
      const int64_t p = dx * dx + dy * dy;
      uint32_t pixel = 0;
      bool shown = false;
      if (p <= r2) {
        const double z = std::sqrt(v2 - static_cast<double>(p));
        double ox = static_cast<double>(dx), oy = static_cast<double>(dy);
        if (z != 0) {
          ox = std::trunc(static_cast<double>(dx) * t / z + 0.5);
          oy = std::trunc(static_cast<double>(dy) * t / z + 0.5);
        }
        const double px = scx + ox, py = scy + oy;
        if (px >= 0 && py >= 0 && px < f.m_nSrcW && py < f.m_nSrcH) {
          pixel = f.GetSrc(static_cast<int>(px), static_cast<int>(py));
          shown = true;
        }
      }
      switch (mode) {
        case Write::kKeyed16:
          if (!shown || (keyed && f.IsTransparent(pixel))) continue;
          f.SetDst(x, y, f.m_bBack ? DDTexelToBack(pixel) : pixel);
          break;
        case Write::kAlpha32:
          if (shown && (pixel >> 24) != 0) f.SetDst(x, y, pixel);
          break;
        case Write::kClear32: f.SetDst(x, y, shown && (pixel >> 24) != 0 ? pixel : 0); break;
        case Write::kColorKey:
          if (shown && pixel != g_dwColorKey) f.SetDst(x, y, pixel);
          break;
      }
    }
  }
  return true;
}
