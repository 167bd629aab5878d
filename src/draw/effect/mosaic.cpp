#include "draw/effect/mosaic.h"

#include "draw/effect/pixel_frame.h"
#include "draw/effect/pixel_span.h"

namespace {

// How the cells of one call find their colours and write them.
class cMosaicRule {
 public:
  explicit cMosaicRule(const cPixelFrame& f, bool keyed)
      : m_f(f), m_sl(f.m_srcLayout), m_bKeyed(keyed), m_bMean(!f.m_bD3D && f.m_nBpp != 8),
        m_bScaled(m_bMean && f.m_nBpp == 16), m_dwKeep(f.m_dstLayout.dwKeep) {
    if (m_bScaled)
      for (int c = 0; c < 3; ++c)
        for (uint32_t v = 0; v <= m_sl.nMax[c] && v < 256; ++v) m_to255[c][v] = DDTo255(v, m_sl.nMax[c]);
  }

  bool Mean() const { return m_bMean; }

  // The colour of a cell from its top-left dot p; false when the cell is left as it is.
  bool Corner(uint32_t p, uint32_t* out) const {
    if (m_bKeyed && m_f.IsTransparent(p)) return false;
    if (m_f.m_bD3D && m_f.m_nBpp == 32)
      p |= 0xFF000000u;
    else if (m_f.m_bD3D && m_f.m_bBack)
      p = DDTexelToBack(p);
    *out = p;
    return true;
  }

  // Whether dot p counts towards a mean (with nFlags 1 only opaque dots do), and what it
  // adds to each channel's sum (16-bit channels in 0..255 units).
  bool Counts(uint32_t p) const { return !m_bKeyed || !m_f.IsTransparent(p); }
  uint32_t Summand(uint32_t p, int c) const {
    const uint32_t v = m_sl.Channel(p, c);
    if (!m_bScaled) return v;
    return v < 256 ? m_to255[c][v] : DDTo255(v, m_sl.nMax[c]);
  }

  // The mean of n counted dots with channel sums sum, as a pixel of its own (byte 3 zero
  // at 32 bits); false when there are none or it equals the transparent colour.
  bool MeanOf(const uint64_t sum[3], uint64_t n, uint32_t* out) const {
    if (n == 0) return false;
    uint32_t v[3];
    for (int c = 0; c < 3; ++c) {
      if (n == 1)
        v[c] = static_cast<uint32_t>(sum[c]);
      else if (sum[c] <= UINT32_MAX && n <= UINT32_MAX)
        v[c] = static_cast<uint32_t>(sum[c]) / static_cast<uint32_t>(n);
      else
        v[c] = static_cast<uint32_t>(sum[c] / n);
      if (m_bScaled) v[c] = DDFrom255(v[c], m_sl.nMax[c]);
    }
    const uint32_t p = m_sl.Compose(v[0], v[1], v[2]);
    if (m_bKeyed && p == g_dwColorKey) return false;
    *out = p;
    return true;
  }

  // The colour of a cell of the one dot p.
  bool OneDot(uint32_t p, uint32_t* out) const {
    if (!m_bMean) return Corner(p, out);
    if (!Counts(p)) return false;
    const uint64_t sum[3] = {Summand(p, 0), Summand(p, 1), Summand(p, 2)};
    return MeanOf(sum, 1, out);
  }

  template <int kBytes>
  void Write(uint8_t* row, int x, uint32_t colour) const {
    DDWritePixel<kBytes>(row, x, m_dwKeep ? (colour & ~m_dwKeep) | (DDReadPixel<kBytes>(row, x) & m_dwKeep) : colour);
  }

 private:
  const cPixelFrame& m_f;
  const DDPIXELLAYOUT& m_sl;
  bool m_bKeyed, m_bMean, m_bScaled;
  uint32_t m_dwKeep;
  uint32_t m_to255[3][256] = {};
};

// The mean colour of the cell of cw x ch dots at (cx, cy) of the source (its dots inside
// the source that count).
template <int kBytes>
bool CellMean(const cPixelFrame& f, const cMosaicRule& rule, int cx, int cy, int cw, int ch, uint32_t* out) {
  const DDSPAN cols = DDClipSpan(cx, cw, f.m_nSrcW), rows = DDClipSpan(cy, ch, f.m_nSrcH);
  uint64_t sum[3] = {0, 0, 0}, n = 0;
  for (int i = rows.lo; i < rows.hi; ++i) {
    const uint8_t* row = f.SrcRow(cy + i);
    for (int j = cols.lo; j < cols.hi; ++j) {
      const uint32_t p = DDReadPixel<kBytes>(row, cx + j);
      if (!rule.Counts(p)) continue;
      for (int c = 0; c < 3; ++c) sum[c] += rule.Summand(p, c);
      ++n;
    }
  }
  return rule.MeanOf(sum, n, out);
}

// Cells of one dot: each destination dot takes the colour of its own source dot.
template <int kBytes>
void DotCells(const cPixelFrame& f, const cMosaicRule& rule, int x, int y, int w, int h, int sx, int sy,
              const DDSPAN& dcols, const DDSPAN& drows) {
  const DDSPAN scols = DDClipSpan(sx, w, f.m_nSrcW), srows = DDClipSpan(sy, h, f.m_nSrcH);
  const int jlo = std::max(dcols.lo, scols.lo), jhi = std::min(dcols.hi, scols.hi);
  const int ilo = std::max(drows.lo, srows.lo), ihi = std::min(drows.hi, srows.hi);
  for (int i = ilo; i < ihi; ++i) {
    const uint8_t* from = f.SrcRow(sy + i);
    uint8_t* to = f.DstRow(y + i);
    for (int j = jlo; j < jhi; ++j) {
      uint32_t colour;
      if (rule.OneDot(DDReadPixel<kBytes>(from, sx + j), &colour)) rule.Write<kBytes>(to, x + j, colour);
    }
  }
}

template <int kBytes>
void Cells(const cPixelFrame& f, const cMosaicRule& rule, int x, int y, int w, int h, int n, int sx, int sy) {
  // Only the cells that reach into the destination are worked out.
  const DDSPAN dcols = DDClipSpan(x, w, f.m_nDstW), drows = DDClipSpan(y, h, f.m_nDstH);
  if (dcols.Empty() || drows.Empty()) return;
  if (n == 1) return DotCells<kBytes>(f, rule, x, y, w, h, sx, sy, dcols, drows);
  for (int64_t cy = drows.lo / n * static_cast<int64_t>(n); cy < drows.hi; cy += n) {
    const int ch = static_cast<int>(std::min<int64_t>(n, h - cy));
    for (int64_t cx = dcols.lo / n * static_cast<int64_t>(n); cx < dcols.hi; cx += n) {
      const int cw = static_cast<int>(std::min<int64_t>(n, w - cx));
      const int64_t scx = sx + cx, scy = sy + cy;
      if (scx > INT32_MAX || scy > INT32_MAX) continue;
      const int icx = static_cast<int>(scx), icy = static_cast<int>(scy);
      uint32_t colour = 0;
      if (rule.Mean()) {
        if (!CellMean<kBytes>(f, rule, icx, icy, cw, ch, &colour)) continue;
      } else if (!f.InSrc(icx, icy) || !rule.Corner(DDReadPixel<kBytes>(f.SrcRow(icy), icx), &colour)) {
        continue;
      }
      const DDSPAN wc = DDClipSpan(x + cx, cw, f.m_nDstW), wr = DDClipSpan(y + cy, ch, f.m_nDstH);
      for (int i = wr.lo; i < wr.hi; ++i) {
        uint8_t* row = f.DstRow(static_cast<int>(y + cy + i));
        for (int j = wc.lo; j < wc.hi; ++j) rule.Write<kBytes>(row, static_cast<int>(x + cx + j), colour);
      }
    }
  }
}

}  // namespace

bool DDMosaic(DDSURFACEDATA* lpDst, int x, int y, int w, int h, int n, DDSURFACEDATA* lpSrc, int sx, int sy,
              int nFlags) {
  // A negative cell size has no cells.
  if (n <= 0) return true;
  cPixelFrame f;
  if (!f.Lock(lpDst, lpSrc)) return false;
  if (w <= 0 || h <= 0) return true;
  const cMosaicRule rule(f, nFlags == 1);
  switch (f.m_dst.m_nBytes) {
    case 1: Cells<1>(f, rule, x, y, w, h, n, sx, sy); break;
    case 2: Cells<2>(f, rule, x, y, w, h, n, sx, sy); break;
    default: Cells<4>(f, rule, x, y, w, h, n, sx, sy); break;
  }
  return true;
}
