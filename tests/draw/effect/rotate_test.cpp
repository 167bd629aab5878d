// The rotation: its fixed-point factors, the pixel path's inverse mapping and key, the
// clipping, and the Direct3D quad against the pixel path.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "colour_support.h"
#include "draw/effect/rotate.h"
#include "platform/gfx/pixel.h"

namespace draw_test {
namespace {

TEST(RotateFactors, TruncatedFromDoublePrecision) {
  struct Case {
    int angle, S, C;
  };
  // 30 degrees: the radian factor lies a little below pi / 180, so sin comes out just
  // under 0.5.
  const Case cases[] = {{0, 0, 1024},     {30, 511, 886},    {45, 724, 724},  {60, 886, 512}, {90, 1024, 0},
                        {180, 0, -1024},  {270, -1024, 0},   {-30, -511, 886}, {1440, 0, 1024}, {9999, -1011, 160}};
  for (const Case& c : cases) {
    const DDROTATEFACTORS f = DDRotateFactors(c.angle);
    EXPECT_EQ(f.S, c.S) << c.angle;
    EXPECT_EQ(f.C, c.C) << c.angle;
  }
}

class Rotate : public EffectTest {
 protected:
  // A w x h picture of distinct opaque pixels, none equal to the transparent colour.
  DDSURFACEDATA* Picture(int w, int h, Mem mem) {
    DDSURFACEDATA* sd = Make(w, h, mem);
    Fill(sd, [&](int x, int y) { return Dot(x, y); });
    return sd;
  }
  uint32_t Dot(int x, int y) const {
    if (Bpp() == 8) return static_cast<uint32_t>(1 + x + 16 * y);
    const uint32_t r = 1 + static_cast<uint32_t>(x) * 2, g = 1 + static_cast<uint32_t>(y) * 3;
    return Pixel(r, g, 5);
  }
  uint32_t Blank() const { return Bpp() == 8 ? 255u : Pixel(0, 0, 9); }
};

TEST_P(Rotate, PixelPathMapsEveryDestinationPixelBack) {
  DDSURFACEDATA* pic = Picture(6, 4, Mem::kSystem);
  DDSURFACEDATA* dst = Make(32, 32, Mem::kSystem);
  const int cx = 16, cy = 12, px = 3, py = 2;
  // 0 degrees: the picture's top-left lands at (cx - px, cy - py).
  Fill(dst, [&](int, int) { return Blank(); });
  ASSERT_TRUE(DDRotate(dst, cx, cy, 6, 4, px, py, 0, pic, 0, 0, 0));
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const int u = x - (cx - px), v = y - (cy - py);
      const bool in = u >= 0 && u < 6 && v >= 0 && v < 4;
      ASSERT_EQ(Get(dst, x, y), in ? Dot(u, v) : Blank()) << x << "," << y;
    }
  // 90 degrees: (cx + a, cy + b) shows the picture's pixel (px + b, py - a).
  Fill(dst, [&](int, int) { return Blank(); });
  ASSERT_TRUE(DDRotate(dst, cx, cy, 6, 4, px, py, 90, pic, 0, 0, 0));
  int drawn = 0;
  for (int b = -6; b <= 6; ++b)
    for (int a = -6; a <= 6; ++a) {
      const int u = px + b, v = py - a;
      const bool in = u >= 0 && u < 6 && v >= 0 && v < 4;
      ASSERT_EQ(Get(dst, cx + a, cy + b), in ? Dot(u, v) : Blank()) << a << "," << b;
      drawn += in;
    }
  EXPECT_EQ(drawn, 24);
}

TEST_P(Rotate, KeyedPixelsLeftOutOnEveryBackEnd) {
  // The key compare is against the transparent colour's pixel value on both back ends;
  // on 16-bit Direct3D that is the palette picture's first pixel, not the 0 of
  // transparent texels.
  DDSURFACEDATA* pic = Picture(4, 1, Mem::kSystem);
  Put(pic, 1, 0, g_dwColorKey);
  const uint32_t texel0 = D3D() && Bpp() == 16 ? 0u : Dot(2, 0);
  Put(pic, 2, 0, texel0);
  DDSURFACEDATA* dst = Make(8, 8, Mem::kSystem);
  for (int nFlags : {0, 1}) {
    Fill(dst, [&](int, int) { return Blank(); });
    ASSERT_TRUE(DDRotate(dst, 2, 2, 4, 1, 0, 0, 0, pic, 0, 0, nFlags));
    EXPECT_EQ(Get(dst, 3, 2), nFlags ? Blank() : g_dwColorKey);
    EXPECT_EQ(Get(dst, 4, 2), texel0);
    EXPECT_EQ(Get(dst, 2, 2), Dot(0, 0));
  }
}

TEST_P(Rotate, ClipsToBothSurfaces) {
  DDSURFACEDATA* pic = Picture(8, 8, Mem::kSystem);
  DDSURFACEDATA* dst = Make(16, 16, Mem::kSystem);
  // The picture rectangle sticks out of the source by 4 columns: they are not drawn.
  Fill(dst, [&](int, int) { return Blank(); });
  ASSERT_TRUE(DDRotate(dst, 0, 0, 8, 8, 0, 0, 0, pic, 4, 0, 0));
  EXPECT_EQ(Get(dst, 3, 7), Dot(7, 7));
  EXPECT_EQ(Get(dst, 4, 0), Blank());
  // Extreme positions, angles and sizes draw what falls inside and nothing else.
  struct Case {
    int cx, cy, w, h, angle, sx, sy;
  };
  const Case cases[] = {{-3, -3, 8, 8, 45, 0, 0},     {15, 15, 8, 8, 9999, 0, 0},  {8, 8, 8, 8, INT_MIN, 0, 0},
                        {8, 8, 8, 8, INT_MAX, -5, -5}, {INT_MAX, INT_MIN, 8, 8, 30, 0, 0},
                        {8, 8, 0, 8, 30, 0, 0},        {8, 8, -8, -8, 30, 0, 0},     {8, 8, 100000, 100000, 1, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cx << "," << c.angle << "," << c.w);
    EXPECT_TRUE(DDRotate(dst, c.cx, c.cy, c.w, c.h, c.w >> 1, c.h >> 1, c.angle, pic, c.sx, c.sy, 0));
  }
}

// The pixels a rotation covered on the back buffer: their bounding box and number.
struct Cover {
  int x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN, n = 0;
};
Cover Covered(const std::vector<uint32_t>& pixels, int width) {
  Cover c;
  for (size_t i = 0; i < pixels.size(); ++i)
    if (pixels[i]) {
      const int x = static_cast<int>(i) % width, y = static_cast<int>(i) / width;
      c.x0 = std::min(c.x0, x), c.x1 = std::max(c.x1, x), c.y0 = std::min(c.y0, y), c.y1 = std::max(c.y1, y);
      ++c.n;
    }
  return c;
}

TEST_P(Rotate, DirectThreeDQuadAgreesWithThePixelPathAtTheCentrePivot) {
  if (!D3D()) GTEST_SKIP() << "Direct3D only";
  DDSURFACEDATA* sys = Picture(16, 8, Mem::kSystem);
  DDSURFACEDATA* vid = Picture(16, 8, Mem::kTarget);
  for (int angle : {0, 90, 180, 30, 300}) {
    SCOPED_TRACE(angle);
    Fill(&BackBuffer, [&](int, int) { return 0u; });
    ASSERT_TRUE(DDRotate(&BackBuffer, 100, 100, 16, 8, 8, 4, angle, vid, 0, 0, 0));
    const Cover quad = Covered(All(&BackBuffer), 640);
    if (angle == 0) {  // the quad draws texels in the back buffer's format; the pixel path copies them
      using plat::gfx::PixelFormat;
      auto shown = [&](uint32_t t) {
        return Bpp() == 16 ? plat::gfx::FromArgb(PixelFormat::R5G6B5, plat::gfx::ToArgb(PixelFormat::A1R5G5B5, t))
                           : t & 0xFFFFFF;
      };
      EXPECT_EQ(Get(&BackBuffer, 92, 96) & 0xFFFFFF, shown(Dot(0, 0)));
      EXPECT_EQ(Get(&BackBuffer, 107, 103) & 0xFFFFFF, shown(Dot(15, 7)));
    }
    Fill(&BackBuffer, [&](int, int) { return 0u; });
    ASSERT_TRUE(DDRotate(&BackBuffer, 100, 100, 16, 8, 8, 4, angle, sys, 0, 0, 0));
    const Cover pixels = Covered(All(&BackBuffer), 640);
    // The quad turns about the pivot's corner, the pixel path about the pivot pixel.
    EXPECT_NEAR(quad.x0, pixels.x0, 1);
    EXPECT_NEAR(quad.x1, pixels.x1, 1);
    EXPECT_NEAR(quad.y0, pixels.y0, 1);
    EXPECT_NEAR(quad.y1, pixels.y1, 1);
    EXPECT_NEAR(quad.n, 128, angle % 90 ? 12 : 0);
    EXPECT_NEAR(pixels.n, 128, angle % 90 ? 12 : 0);
  }
}

TEST_P(Rotate, MissingSurfaces) {
  DDSURFACEDATA* pic = Picture(4, 4, Mem::kSystem);
  EXPECT_EQ(DDRotate(nullptr, 0, 0, 4, 4, 2, 2, 10, pic, 0, 0, 0), D3D());
  EXPECT_EQ(DDRotate(&BackBuffer, 0, 0, 4, 4, 2, 2, 10, nullptr, 0, 0, 0), D3D());
}

INSTANTIATE_TEST_SUITE_P(Configs, Rotate, ::testing::ValuesIn(AllConfigs()), ConfigName);

}  // namespace
}  // namespace draw_test
