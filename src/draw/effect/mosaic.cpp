#include "draw/effect/mosaic.h"

#include "draw/effect/pixel_frame.h"
#include "draw/effect/pixel_span.h"

namespace {

// The colour of the cell of cw x ch dots at (cx, cy) of the source; false when the cell is
// left as it is.
bool CornerColour(const cPixelFrame& f, int cx, int cy, bool keyed, uint32_t* out) {
  if (!f.InSrc(cx, cy)) return false;
  uint32_t p = f.GetSrc(cx, cy);
  if (keyed && f.IsTransparent(p)) return false;
  if (f.m_bD3D && f.m_nBpp == 32)
    p |= 0xFF000000u;
  else if (f.m_bD3D && f.m_bBack)
    p = DDTexelToBack(p);
  *out = p;
  return true;
}

bool MeanColour(const cPixelFrame& f, int cx, int cy, int cw, int ch, bool keyed, uint32_t* out) {
  const DDSPAN cols = DDClipSpan(cx, cw, f.m_nSrcW), rows = DDClipSpan(cy, ch, f.m_nSrcH);
  const DDPIXELLAYOUT& sl = f.m_srcLayout;
  const bool scaled = f.m_nBpp == 16;  // 16-bit channels are averaged in 0..255 units
  uint64_t sum[3] = {0, 0, 0}, n = 0;
  for (int i = rows.lo; i < rows.hi; ++i) {
    for (int j = cols.lo; j < cols.hi; ++j) {
      const uint32_t p = f.GetSrc(cx + j, cy + i);
      if (keyed && f.IsTransparent(p)) continue;
      for (int c = 0; c < 3; ++c) sum[c] += scaled ? DDTo255(sl.Channel(p, c), sl.nMax[c]) : sl.Channel(p, c);
      ++n;
    }
  }
  if (n == 0) return false;
  uint32_t v[3];
  for (int c = 0; c < 3; ++c) {
    v[c] = static_cast<uint32_t>(sum[c] / n);
    if (scaled) v[c] = DDFrom255(v[c], sl.nMax[c]);
  }
  // The mean as a pixel of its own (byte 3 zero at 32 bits) against the transparent colour.
  const uint32_t p = sl.Compose(v[0], v[1], v[2]);
  if (keyed && p == g_dwColorKey) return false;
  *out = p;
  return true;
}

}  // namespace

bool DDMosaic(DDSURFACEDATA* lpDst, int x, int y, int w, int h, int n, DDSURFACEDATA* lpSrc, int sx, int sy,
              int nFlags) {
  // A negative cell size has no cells.
  if (n <= 0) return true;
  cPixelFrame f;
  if (!f.Lock(lpDst, lpSrc)) return false;
  if (w <= 0 || h <= 0) return true;
  const bool keyed = nFlags == 1;
  const bool mean = !f.m_bD3D && f.m_nBpp != 8;
  const DDPIXELLAYOUT& dl = f.m_dstLayout;
  // Only the cells that reach into the destination are worked out.
  const DDSPAN dcols = DDClipSpan(x, w, f.m_nDstW), drows = DDClipSpan(y, h, f.m_nDstH);
  if (dcols.Empty() || drows.Empty()) return true;
  for (int64_t cy = drows.lo / n * static_cast<int64_t>(n); cy < drows.hi; cy += n) {
    const int ch = static_cast<int>(std::min<int64_t>(n, h - cy));
    for (int64_t cx = dcols.lo / n * static_cast<int64_t>(n); cx < dcols.hi; cx += n) {
      const int cw = static_cast<int>(std::min<int64_t>(n, w - cx));
      const int64_t scx = sx + cx, scy = sy + cy;
      uint32_t colour = 0;
      bool drawn;
      if (mean)
        drawn = scx <= INT32_MAX && scy <= INT32_MAX &&
                MeanColour(f, static_cast<int>(scx), static_cast<int>(scy), cw, ch, keyed, &colour);
      else
        drawn = scx <= INT32_MAX && scy <= INT32_MAX &&
                CornerColour(f, static_cast<int>(scx), static_cast<int>(scy), keyed, &colour);
      if (!drawn) continue;
      const DDSPAN wc = DDClipSpan(x + cx, cw, f.m_nDstW), wr = DDClipSpan(y + cy, ch, f.m_nDstH);
      for (int i = wr.lo; i < wr.hi; ++i) {
        const int dy = static_cast<int>(y + cy + i);
        for (int j = wc.lo; j < wc.hi; ++j) {
          const int dx = static_cast<int>(x + cx + j);
          f.SetDst(dx, dy, dl.dwKeep ? (colour & ~dl.dwKeep) | (f.GetDst(dx, dy) & dl.dwKeep) : colour);
        }
      }
    }
  }
  return true;
}
