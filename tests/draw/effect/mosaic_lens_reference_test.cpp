// The mosaic and the lens against plain dot-by-dot versions of the same rules, on random
// pictures (random raw pixels, transparent ones among them) and random rectangles, cell
// sizes, radii and distances, partly outside both surfaces, on every configuration and
// on the back buffer as well.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "draw/effect/lens.h"
#include "draw/effect/mosaic.h"
#include "draw/effect/pixel_span.h"
#include "pixel_support.h"

namespace draw_test {
namespace {

// The mosaic worked out cell by cell and dot by dot.
bool PlainMosaic(DDSURFACEDATA* lpDst, int x, int y, int w, int h, int n, DDSURFACEDATA* lpSrc, int sx, int sy,
                 int nFlags) {
  // A cell size of zero or less counts as success before either surface is locked. It also guards
  // the loops below, which step by n and would never advance with n = 0.
  if (n <= 0) return true;
  cPixelFrame f;
  if (!f.Lock(lpDst, lpSrc)) return false;
  // An empty rectangle is tested only after the lock, so a failed lock still returns false for it.
  if (w <= 0 || h <= 0) return true;
  // Only DirectDraw at 16 or 32 bits averages a cell; Direct3D and 8-bit palette indices take the
  // corner dot. At 16 bits the sums run in 0..255 units.
  const bool keyed = nFlags == 1, mean = !f.m_bD3D && f.m_nBpp != 8, scaled = mean && f.m_nBpp == 16;
  const DDPIXELLAYOUT& sl = f.m_srcLayout;
  const DDPIXELLAYOUT& dl = f.m_dstLayout;
  // Cells are counted from the rectangle's own corner, and the last one is cut: w = 10 with n = 4
  // gives widths 4, 4 and 2. The 64-bit counters keep cx + n from overflowing when n is near
  // INT_MAX.
  for (int64_t cy = 0; cy < h; cy += n) {
    for (int64_t cx = 0; cx < w; cx += n) {
      const int64_t cw = std::min<int64_t>(n, w - cx), ch = std::min<int64_t>(n, h - cy);
      uint32_t colour = 0;
      bool drawn = false;
      if (mean) {
        uint64_t sum[3] = {0, 0, 0}, count = 0;
        for (int64_t i = 0; i < ch; ++i)
          for (int64_t j = 0; j < cw; ++j) {
            const int64_t px = sx + cx + j, py = sy + cy + i;
            // Dots outside the source are left out of the count as well as the sum, so they don't
            // darken the mean.
            if (px < 0 || py < 0 || px >= f.m_nSrcW || py >= f.m_nSrcH) continue;
            const uint32_t p = f.GetSrc(static_cast<int>(px), static_cast<int>(py));
            if (keyed && f.IsTransparent(p)) continue;
            for (int c = 0; c < 3; ++c) sum[c] += scaled ? DDTo255(sl.Channel(p, c), sl.nMax[c]) : sl.Channel(p, c);
            ++count;
          }
        // Without a counted dot the cell stays undrawn, which also avoids a division by zero.
        if (count > 0) {
          uint32_t v[3];
          for (int c = 0; c < 3; ++c) {
            v[c] = static_cast<uint32_t>(sum[c] / count);
            if (scaled) v[c] = DDFrom255(v[c], sl.nMax[c]);
          }
          colour = sl.Compose(v[0], v[1], v[2]);
          // Opaque dots can still average to the key colour itself; with the flag set such a cell
          // is left alone.
          drawn = !(keyed && colour == g_dwColorKey);
        }
      } else {
        const int64_t px = sx + cx, py = sy + cy;
        // The corner dot alone decides here: if it lies outside the source, the whole cell is
        // skipped even when its other dots lie inside.
        if (px >= 0 && py >= 0 && px < f.m_nSrcW && py < f.m_nSrcH) {
          colour = f.GetSrc(static_cast<int>(px), static_cast<int>(py));
          drawn = !(keyed && f.IsTransparent(colour));
          // The colour is converted only after the transparency test, which needs the raw source
          // pixel; forcing alpha to 255 first would make each dot look opaque.
          if (f.m_bD3D && f.m_nBpp == 32)
            colour |= 0xFF000000u;
          else if (f.m_bD3D && f.m_bBack)
            colour = DDTexelToBack(colour);
        }
      }
      if (!drawn) continue;
      for (int64_t i = 0; i < ch; ++i)
        for (int64_t j = 0; j < cw; ++j) {
          const int64_t dx = x + cx + j, dy = y + cy + i;
          // Clipping dot by dot keeps the cell grid anchored at (x, y), even when the rectangle
          // starts at a negative position.
          if (dx < 0 || dy < 0 || dx >= f.m_nDstW || dy >= f.m_nDstH) continue;
          const int ix = static_cast<int>(dx), iy = static_cast<int>(dy);
          // The bits in dwKeep come from the old destination dot, so both runs of a comparison
          // must start from the same destination.
          f.SetDst(ix, iy, (colour & ~dl.dwKeep) | (f.GetDst(ix, iy) & dl.dwKeep));
        }
    }
  }
  return true;
}

// The lens worked out dot by dot over its whole square.
bool PlainLens(DDSURFACEDATA* lpDst, int cx, int cy, int r, int t, DDSURFACEDATA* lpSrc, int scx, int scy,
               int nFlags, int bClear) {
  if (t < 0 || r < 0) return true;
  // The root is cut to a whole number: r = 4, t = 3 gives 5, while r = 1, t = 5 also gives 5, so t
  // >= v and nothing is drawn. Since v is never below r, the root taken for z below has no
  // negative argument.
  const int64_t v = static_cast<int64_t>(std::sqrt(static_cast<double>(r) * r + static_cast<double>(t) * t));
  if (t >= v) return true;
  cPixelFrame f;
  if (!f.Lock(lpDst, lpSrc)) return false;
  const double v2 = static_cast<double>(v) * static_cast<double>(v);
  for (int64_t dy = -r; dy <= r; ++dy) {
    for (int64_t dx = -r; dx <= r; ++dx) {
      const int64_t x = cx + dx, y = cy + dy;
      if (x < 0 || y < 0 || x >= f.m_nDstW || y >= f.m_nDstH) continue;
      uint32_t pixel = 0;
      bool shown = false;
      // Dots of the square outside the circle are not skipped, because bClear may still have to
      // write 0 there.
      if (dx * dx + dy * dy <= static_cast<int64_t>(r) * r) {
        const double z = std::sqrt(v2 - static_cast<double>(dx * dx + dy * dy));
        double ox = static_cast<double>(dx), oy = static_cast<double>(dy);
        // z is 0 only on the rim when v equals r, as with t = 0; the dot then keeps its own
        // offset.
        if (z != 0) {
          // With r = 4, t = 3, dy = 0, an offset of 2 reads 1 (1.31 + 0.5 cut) and the rim offset
          // 4 reads 4. Cutting goes toward zero, so -2 reads 0: the two sides are not mirror
          // images.
          ox = std::trunc(static_cast<double>(dx) * t / z + 0.5);
          oy = std::trunc(static_cast<double>(dy) * t / z + 0.5);
        }
        const double px = scx + ox, py = scy + oy;
        if (px >= 0 && py >= 0 && px < f.m_nSrcW && py < f.m_nSrcH) {
          pixel = f.GetSrc(static_cast<int>(px), static_cast<int>(py));
          shown = true;
        }
      }
      const int ix = static_cast<int>(x), iy = static_cast<int>(y);
      // The order of the branches matters: 16-bit Direct3D ignores bClear and heeds nFlags, while
      // the other branches ignore nFlags and test alpha or the key regardless.
      if (f.m_bD3D && f.m_nBpp == 16) {
        if (shown && !(nFlags == 1 && f.IsTransparent(pixel))) f.SetDst(ix, iy, f.m_bBack ? DDTexelToBack(pixel) : pixel);
      } else if (f.m_bD3D && bClear) {
        f.SetDst(ix, iy, shown && (pixel >> 24) != 0 ? pixel : 0);
      } else if (f.m_bD3D) {
        if (shown && (pixel >> 24) != 0) f.SetDst(ix, iy, pixel);
      } else if (shown && pixel != g_dwColorKey) {
        f.SetDst(ix, iy, pixel);
      }
    }
  }
  return true;
}

// Holds the random source and the comparison that runs an effect and its plain version from one
// identical start.
class MosaicLensReference : public PixelEffectTest {
 protected:
  // A random raw pixel of the depth; one in four is transparent.
  uint32_t RandomPixel() {
    if (m_rng() % 4 == 0) {
      if (!D3D()) return Clear();
      // The masks clear what makes a pixel opaque: bits 15 and 13 at 16 bits, the alpha byte at 32
      // bits.
      return static_cast<uint32_t>(m_rng()) & (GetParam().nBpp == 16 ? 0x5FFFu : 0x00FFFFFFu);
    }
    const uint32_t v = static_cast<uint32_t>(m_rng());
    return Is8() ? v & 0xFF : GetParam().nBpp == 16 ? v & 0xFFFF : v;
  }
  // Both ends are included; hi must not be below lo, since hi = lo - 1 would make the divisor 0.
  int Between(int lo, int hi) { return lo + static_cast<int>(m_rng() % static_cast<uint32_t>(hi - lo + 1)); }

  // The destination's region x0..x0+w-1, y0..y0+h-1.
  std::vector<uint32_t> Region(DDSURFACEDATA* lpSD, int x0, int y0, int w, int h) {
    std::vector<uint32_t> out;
    cSurfaceLock lock;
    EXPECT_TRUE(lock.Lock(lpSD));
    if (!lock.m_lpBits) return out;
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x) out.push_back(lock.Get(x, y));
    return out;
  }

  // Runs draw (the effect under test) and plain over the same start on dst and compares
  // the region that either may reach.
  template <class Draw, class Plain>
  void Compare(DDSURFACEDATA* dst, int x0, int y0, int w, int h, const Draw& draw, const Plain& plain,
               const std::string& what) {
    std::vector<uint32_t> start;
    for (int i = 0; i < w * h; ++i) start.push_back(RandomPixel());
    auto reset = [&] {
      cSurfaceLock lock;
      // A failed assertion here leaves only the lambda, and Compare carries on.
      ASSERT_TRUE(lock.Lock(dst));
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) lock.Set(x0 + x, y0 + y, start[static_cast<size_t>(y * w + x)]);
    };
    reset();
    EXPECT_TRUE(draw()) << what;
    const std::vector<uint32_t> fast = Region(dst, x0, y0, w, h);
    reset();
    EXPECT_TRUE(plain()) << what;
    const std::vector<uint32_t> expect = Region(dst, x0, y0, w, h);
    ASSERT_EQ(fast.size(), expect.size());
    for (size_t i = 0; i < fast.size(); ++i)
      ASSERT_EQ(fast[i], expect[i]) << what << " at " << i % w << "," << i / w;
  }

  // The fixed seed makes failures repeatable. Pixels and parameters share this generator, so one
  // extra draw changes the cases after it.
  std::mt19937 m_rng{12345};
};

TEST_P(MosaicLensReference, RandomPicturesMatchThePlainVersions) {
  DDSURFACEDATA* src = Make(37, 29);
  Fill(src, [&](int, int) { return RandomPixel(); });
  DDSURFACEDATA* small = Make(41, 33);
  for (int k = 0; k < 120; ++k) {
    // Every fourth case draws into a corner of the back buffer.
    const bool back = k % 4 == 3;
    // On the back buffer a shape may reach past the 48 x 40 corner; only that corner is reset and
    // compared.
    DDSURFACEDATA* dst = back ? &BackBuffer : small;
    const int dw = back ? 48 : 41, dh = back ? 40 : 33;
    const int flags = Between(0, 1);
    const int x = Between(-12, dw), y = Between(-12, dh), w = Between(0, 50), h = Between(0, 40);
    // Every fifth case uses cells of one dot; the others include -1 and 0, where both versions
    // must leave the destination as it was.
    const int n = k % 5 == 0 ? 1 : Between(-1, 9), sx = Between(-12, 40), sy = Between(-12, 32);
    std::string what = "mosaic " + std::to_string(k);
    Compare(
        dst, 0, 0, dw, dh, [&] { return DDMosaic(dst, x, y, w, h, n, src, sx, sy, flags); },
        [&] { return PlainMosaic(dst, x, y, w, h, n, src, sx, sy, flags); }, what);
    const int cx = Between(-10, dw + 10), cy = Between(-10, dh + 10), r = Between(0, 30), t = Between(0, 40);
    const int scx = Between(-10, 46), scy = Between(-10, 38), clear = Between(0, 1);
    what = "lens " + std::to_string(k);
    Compare(
        dst, 0, 0, dw, dh, [&] { return DDLens(dst, cx, cy, r, t, src, scx, scy, flags, clear); },
        [&] { return PlainLens(dst, cx, cy, r, t, src, scx, scy, flags, clear); }, what);
  }
}

INSTANTIATE_TEST_SUITE_P(Configs, MosaicLensReference, ::testing::ValuesIn(PixelConfigs()), ConfigName);

}  // namespace
}  // namespace draw_test
