#include "draw/effect/blur.h"

#include <vector>

#include "draw/effect/pixel_frame.h"
#include "draw/effect/pixel_span.h"
#include "foundation/log.h"

namespace {

// Channel sums of the dots counted in one column of the window, and their number.
struct Sums {
  uint64_t r = 0, g = 0, b = 0;
  uint64_t n = 0;
  void Add(const Sums& o) { r += o.r, g += o.g, b += o.b, n += o.n; }
  void Sub(const Sums& o) { r -= o.r, g -= o.g, b -= o.b, n -= o.n; }
};

}  // namespace

bool DDBlur(DDSURFACEDATA* lpDst, int x, int y, int w, int h, int rx, int ry, DDSURFACEDATA* lpSrc, int sx, int sy,
            int nFlags) {
  if (rx == 0 || ry == 0) return true;
  cPixelFrame f;
  if (!f.Lock(lpDst, lpSrc)) return false;
  if (f.m_nBpp == 8) {
    Trace("8ビットぼかしは不可能！");
    return true;
  }
  // A negative reach gives empty windows: nothing is counted, nothing written.
  if (rx < 0 || ry < 0 || w <= 0 || h <= 0) return true;
  // Dots outside the source surface are absent: the rectangle shrinks to the part inside it.
  const DDSPAN cs = DDClipSpan(sx, w, f.m_nSrcW), rs = DDClipSpan(sy, h, f.m_nSrcH);
  if (cs.Empty() || rs.Empty()) return true;
  const int64_t x0 = static_cast<int64_t>(x) + cs.lo, y0 = static_cast<int64_t>(y) + rs.lo;
  sx += cs.lo, w = cs.hi - cs.lo;
  sy += rs.lo, h = rs.hi - rs.lo;
  const DDSPAN oc = DDClipSpan(x0, w, f.m_nDstW), orows = DDClipSpan(y0, h, f.m_nDstH);
  if (oc.Empty() || orows.Empty()) return true;

  const bool keyed = nFlags == 1;
  const bool wrap16 = f.m_bD3D && f.m_nBpp == 16;  // Direct3D keeps its 16-bit sums in 16 bits
  const DDPIXELLAYOUT& sl = f.m_srcLayout;
  const DDPIXELLAYOUT& dl = f.m_dstLayout;
  // Columns of the rectangle that any written dot's window reaches: c0 .. c1 - 1.
  const int c0 = static_cast<int>(std::max<int64_t>(0, static_cast<int64_t>(oc.lo) - rx));
  const int c1 = static_cast<int>(std::min<int64_t>(w, static_cast<int64_t>(oc.hi) - 1 + rx));
  const int nc = c1 - c0;
  std::vector<Sums> col(static_cast<size_t>(nc)), prefix(static_cast<size_t>(nc) + 1);

  auto addRow = [&](int row, bool remove) {
    for (int c = c0; c < c1; ++c) {
      const uint32_t p = f.GetSrc(sx + c, sy + row);
      if (keyed && DDIsTransparentPixel(p)) continue;
      const Sums s{sl.Channel(p, DDCH_RED), sl.Channel(p, DDCH_GREEN), sl.Channel(p, DDCH_BLUE), 1};
      if (remove)
        col[static_cast<size_t>(c - c0)].Sub(s);
      else
        col[static_cast<size_t>(c - c0)].Add(s);
    }
  };

  // The window's rows top .. bot - 1 are summed in col.
  int top = static_cast<int>(std::max<int64_t>(0, static_cast<int64_t>(orows.lo) - ry)), bot = top;
  for (int i = orows.lo; i < orows.hi; ++i) {
    const int wantTop = static_cast<int>(std::max<int64_t>(0, static_cast<int64_t>(i) - ry));
    const int wantBot = static_cast<int>(std::min<int64_t>(h, static_cast<int64_t>(i) + ry));
    for (; bot < wantBot; ++bot) addRow(bot, false);
    for (; top < wantTop; ++top) addRow(top, true);
    for (int k = 0; k < nc; ++k) {
      prefix[static_cast<size_t>(k) + 1] = prefix[static_cast<size_t>(k)];
      prefix[static_cast<size_t>(k) + 1].Add(col[static_cast<size_t>(k)]);
    }
    for (int j = oc.lo; j < oc.hi; ++j) {
      if (keyed && DDIsTransparentPixel(f.GetSrc(sx + j, sy + i))) continue;
      const int lo = static_cast<int>(std::max<int64_t>(0, static_cast<int64_t>(j) - rx)) - c0;
      const int hi = static_cast<int>(std::min<int64_t>(w, static_cast<int64_t>(j) + rx)) - c0;
      Sums s = prefix[static_cast<size_t>(hi)];
      s.Sub(prefix[static_cast<size_t>(lo)]);
      if (wrap16) s.r &= 0xFFFF, s.g &= 0xFFFF, s.b &= 0xFFFF, s.n &= 0xFFFF;
      if (s.n == 0) continue;
      const int dx = static_cast<int>(x0 + j), dy = static_cast<int>(y0 + i);
      const uint32_t old = dl.dwKeep ? f.GetDst(dx, dy) : 0;
      f.SetDst(dx, dy,
               dl.ComposeTexel(static_cast<uint32_t>(s.r / s.n), static_cast<uint32_t>(s.g / s.n),
                               static_cast<uint32_t>(s.b / s.n), old));
    }
  }
  return true;
}
