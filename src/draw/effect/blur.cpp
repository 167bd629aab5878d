#include "draw/effect/blur.h"

#include <vector>

#include "draw/effect/pixel_frame.h"
#include "draw/effect/pixel_span.h"
#include "foundation/log.h"

namespace {

// Channel sums of the dots counted in one column of the window (or a run of columns), and
// their number.  The window's sums are differences of running sums, exact whatever the
// order of adding.
struct Sums {
  uint64_t r = 0, g = 0, b = 0, n = 0;
};

// The rectangle after clipping: source dots at (sx + j, sy + i) for j < w, i < h, all
// inside the source; written dots at (x0 + j, y0 + i) for j in cols, i in rows.
struct Job {
  int64_t x0, y0;
  int sx, sy, w, h;
  DDSPAN cols, rows;
  int rx, ry;
  bool keyed, wrap16;
};

template <int kBytes>
void Run(const cPixelFrame& f, const Job& job) {
  const DDPIXELLAYOUT& sl = f.m_srcLayout;
  const DDPIXELLAYOUT& dl = f.m_dstLayout;
  const int shR = sl.nShift[0], shG = sl.nShift[1], shB = sl.nShift[2];
  const uint32_t mR = sl.nMax[0], mG = sl.nMax[1], mB = sl.nMax[2];
  // Columns of the rectangle that any written dot's window reaches: c0 .. c1 - 1.
  const int c0 = static_cast<int>(std::max<int64_t>(0, static_cast<int64_t>(job.cols.lo) - job.rx));
  const int c1 = static_cast<int>(std::min<int64_t>(job.w, static_cast<int64_t>(job.cols.hi) - 1 + job.rx));
  const size_t nc = static_cast<size_t>(c1 - c0);
  std::vector<Sums> col(nc), prefix(nc + 1);

  auto addRow = [&](int row, bool remove) {
    const uint8_t* p = f.SrcRow(job.sy + row);
    Sums* c = col.data();
    for (int k = c0; k < c1; ++k, ++c) {
      const uint32_t v = DDReadPixel<kBytes>(p, job.sx + k);
      if (job.keyed && f.IsTransparent(v)) continue;
      const uint64_t r = v >> shR & mR, g = v >> shG & mG, b = v >> shB & mB;
      if (remove) {
        c->r -= r, c->g -= g, c->b -= b, c->n -= 1;
      } else {
        c->r += r, c->g += g, c->b += b, c->n += 1;
      }
    }
  };

  // The window's rows top .. bot - 1 are summed in col.
  int top = static_cast<int>(std::max<int64_t>(0, static_cast<int64_t>(job.rows.lo) - job.ry)), bot = top;
  for (int i = job.rows.lo; i < job.rows.hi; ++i) {
    const int wantTop = static_cast<int>(std::max<int64_t>(0, static_cast<int64_t>(i) - job.ry));
    const int wantBot = static_cast<int>(std::min<int64_t>(job.h, static_cast<int64_t>(i) + job.ry));
    for (; bot < wantBot; ++bot) addRow(bot, false);
    for (; top < wantTop; ++top) addRow(top, true);
    for (size_t k = 0; k < nc; ++k) {
      const Sums& a = prefix[k];
      const Sums& c = col[k];
      prefix[k + 1] = {a.r + c.r, a.g + c.g, a.b + c.b, a.n + c.n};
    }
    const uint8_t* srow = f.SrcRow(job.sy + i);
    uint8_t* drow = f.DstRow(static_cast<int>(job.y0 + i));
    uint64_t lastN = 0;
    uint32_t lastInv = 0;
    for (int j = job.cols.lo; j < job.cols.hi; ++j) {
      if (job.keyed && f.IsTransparent(DDReadPixel<kBytes>(srow, job.sx + j))) continue;
      const size_t lo = static_cast<size_t>(std::max<int64_t>(0, static_cast<int64_t>(j) - job.rx) - c0);
      const size_t hi = static_cast<size_t>(std::min<int64_t>(job.w, static_cast<int64_t>(j) + job.rx) - c0);
      uint64_t r = prefix[hi].r - prefix[lo].r, g = prefix[hi].g - prefix[lo].g, b = prefix[hi].b - prefix[lo].b;
      uint64_t n = prefix[hi].n - prefix[lo].n;
      if (job.wrap16) r &= 0xFFFF, g &= 0xFFFF, b &= 0xFFFF, n &= 0xFFFF;
      if (n == 0) continue;
      uint32_t cr, cg, cb;
      if (r <= 0xFFFFFFFFu && g <= 0xFFFFFFFFu && b <= 0xFFFFFFFFu && n <= 0xFFFFu) {
        // Division by a reciprocal, exact for dividends below 2^32 and divisors below 2^16.
        if (n != lastN) {
          lastN = n;
          lastInv = static_cast<uint32_t>(0xFFFFFFFFu / n);
        }
        auto div = [&](uint64_t s) {
          uint64_t q = (s * lastInv) >> 32;
          while ((q + 1) * n <= s) ++q;
          return static_cast<uint32_t>(q);
        };
        cr = div(r), cg = div(g), cb = div(b);
      } else {
        cr = static_cast<uint32_t>(r / n), cg = static_cast<uint32_t>(g / n), cb = static_cast<uint32_t>(b / n);
      }
      const int dx = static_cast<int>(job.x0 + j);
      const uint32_t old = dl.dwKeep ? DDReadPixel<kBytes>(drow, dx) : 0;
      DDWritePixel<kBytes>(drow, dx, dl.ComposeTexel(cr, cg, cb, old));
    }
  }
}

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
  Job job;
  job.x0 = static_cast<int64_t>(x) + cs.lo;
  job.y0 = static_cast<int64_t>(y) + rs.lo;
  job.sx = sx + cs.lo, job.w = cs.hi - cs.lo;
  job.sy = sy + rs.lo, job.h = rs.hi - rs.lo;
  job.cols = DDClipSpan(job.x0, job.w, f.m_nDstW);
  job.rows = DDClipSpan(job.y0, job.h, f.m_nDstH);
  if (job.cols.Empty() || job.rows.Empty()) return true;
  job.rx = rx, job.ry = ry;
  job.keyed = nFlags == 1;
  job.wrap16 = f.m_bD3D && f.m_nBpp == 16;  // Direct3D keeps its 16-bit sums in 16 bits
  if (f.m_nBpp == 16)
    Run<2>(f, job);
  else
    Run<4>(f, job);
  return true;
}
