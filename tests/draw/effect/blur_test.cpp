// The box blur: its asymmetric window, transparent dots, the 16-bit Direct3D sums,
// rectangles partly outside either surface and extreme reaches.
#include <gtest/gtest.h>

#include <climits>

#include "draw/effect/blur.h"
#include "pixel_support.h"
#include "platform/gfx/hooks.h"

namespace draw_test {
namespace {

class Blur : public PixelEffectTest {
 protected:
  // A source dot whose three channels are c (texture units), opaque.
  uint32_t Grey(uint32_t c) const {
    const uint32_t alpha = D3D() ? (GetParam().nBpp == 16 ? 0x8000u : 0xFF000000u) : 0u;
    return DDSourceLayout().Compose(c, c, c) | alpha;
  }
  // The dot the blur writes for a mean of c into lpDst (byte 3 of a DirectDraw 32-bit
  // destination kept from old).
  uint32_t Written(DDSURFACEDATA* lpDst, uint32_t c, uint32_t old = 0) const {
    return DDDestLayout(lpDst).ComposeTexel(c, c, c, old);
  }
  static constexpr uint32_t kMarker = 0x00000421;  // a dot the blur must leave alone
};

// Channel values of the 3 x 2 test picture.
constexpr uint32_t kPic[2][3] = {{0, 10, 20}, {5, 15, 25}};

TEST_P(Blur, WindowReachesLeftAndUp) {
  if (Is8()) GTEST_SKIP() << "no blur at 8 bits";
  DDSURFACEDATA* src = Make(8, 8);
  DDSURFACEDATA* tex = Make(8, 8);
  Fill(src, [&](int x, int y) { return x < 3 && y < 2 ? Grey(kPic[y][x]) : Grey(31); });
  // Each dot: the mean of itself and its left, upper and upper-left neighbours inside the
  // rectangle (integer division).
  const uint32_t expect[2][3] = {{0, 5, 15}, {2, 7, 17}};
  for (DDSURFACEDATA* dst : {tex, &BackBuffer}) {
    const int x = dst == tex ? 1 : 100;
    EXPECT_TRUE(DDBlur(dst, x, 2, 3, 2, 1, 1, src, 0, 0, 0));
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 3; ++j) EXPECT_EQ(Px(dst, x + j, 2 + i), Written(dst, expect[i][j])) << j << "," << i;
  }
  EXPECT_EQ(Px(tex, 4, 2), 0u) << "nothing right of the rectangle";
}

TEST_P(Blur, TwoDotGreyPicture) {
  if (Is8()) GTEST_SKIP() << "no blur at 8 bits";
  DDSURFACEDATA* src = Make(2, 1);
  DDSURFACEDATA* dst = Make(2, 1);
  const uint32_t hi = GetParam().nBpp == 32 ? 100 : 30;
  Fill(src, [&](int x, int) { return Grey(x ? hi : 0); });
  EXPECT_TRUE(DDBlur(dst, 0, 0, 2, 1, 1, 1, src, 0, 0, 0));
  EXPECT_EQ(Px(dst, 0, 0), Written(dst, 0));
  EXPECT_EQ(Px(dst, 1, 0), Written(dst, hi / 2));
}

TEST_P(Blur, OneColourPictureIsReproduced) {
  if (Is8()) GTEST_SKIP() << "no blur at 8 bits";
  DDSURFACEDATA* src = Make(16, 16);
  DDSURFACEDATA* dst = Make(16, 16);
  Fill(src, [&](int, int) { return Grey(19); });
  for (int r : {1, 2, 4}) {
    EXPECT_TRUE(DDBlur(dst, 0, 0, 16, 16, r, r, src, 0, 0, 0));
    for (int p : {0, 7, 15}) EXPECT_EQ(Px(dst, p, 15 - p), Written(dst, 19)) << r;
  }
}

TEST_P(Blur, TransparentDotsStayAndAreNotCounted) {
  if (Is8()) GTEST_SKIP() << "no blur at 8 bits";
  DDSURFACEDATA* src = Make(3, 3);
  DDSURFACEDATA* dst = Make(3, 3);
  Fill(src, [&](int x, int y) { return x == 1 && y == 1 ? Clear() : Grey(x == 2 ? 20 : 10); });
  Fill(dst, [&](int, int) { return kMarker; });
  EXPECT_TRUE(DDBlur(dst, 0, 0, 3, 3, 1, 1, src, 0, 0, 1));
  EXPECT_EQ(Px(dst, 1, 1), kMarker) << "a transparent dot keeps the destination";
  EXPECT_EQ(Px(dst, 2, 2), Written(dst, (20 + 20 + 10) / 3, kMarker)) << "the transparent neighbour is left out";
  EXPECT_EQ(Px(dst, 2, 1), Written(dst, (20 + 20 + 10) / 3, kMarker));
  // Without the flag the transparent dot is an ordinary dot.
  EXPECT_TRUE(DDBlur(dst, 0, 0, 3, 3, 1, 1, src, 0, 0, 0));
  EXPECT_NE(Px(dst, 1, 1), kMarker);
}

TEST_P(Blur, RectanglesPartlyOutsideBothSurfaces) {
  if (Is8()) GTEST_SKIP() << "no blur at 8 bits";
  DDSURFACEDATA* src = Make(3, 2);
  DDSURFACEDATA* dst = Make(8, 8);
  Fill(src, [&](int x, int y) { return Grey(kPic[y][x]); });
  Fill(dst, [&](int, int) { return kMarker; });
  // One column left of the source and one row above it: absent, the rest as if the
  // rectangle began at the source's corner.
  EXPECT_TRUE(DDBlur(dst, 2, 2, 5, 4, 1, 1, src, -1, -1, 0));
  EXPECT_EQ(Px(dst, 2, 3), kMarker);
  EXPECT_EQ(Px(dst, 3, 2), kMarker);
  EXPECT_EQ(Px(dst, 3, 3), Written(dst, 0, kMarker));
  EXPECT_EQ(Px(dst, 4, 4), Written(dst, 7, kMarker));
  EXPECT_EQ(Px(dst, 5, 4), Written(dst, 17, kMarker));
  EXPECT_EQ(Px(dst, 6, 4), kMarker) << "right of the source";
  // Partly off the destination on every side, and wholly off it.
  EXPECT_TRUE(DDBlur(dst, -2, -1, 3, 2, 1, 1, src, 0, 0, 0));
  EXPECT_EQ(Px(dst, 0, 0), Written(dst, 17, kMarker));
  EXPECT_TRUE(DDBlur(dst, 6, 7, 3, 2, 2, 2, src, 0, 0, 0));
  EXPECT_EQ(Px(dst, 6, 7), Written(dst, 7, kMarker));
  EXPECT_EQ(Px(dst, 7, 7), Written(dst, 75 / 6, kMarker));
  EXPECT_TRUE(DDBlur(dst, 9, 0, 3, 2, 1, 1, src, 0, 0, 0));
  EXPECT_TRUE(DDBlur(dst, 0, 0, 3, 2, 1, 1, src, 5, 0, 0));
  EXPECT_TRUE(DDBlur(dst, INT_MAX - 1, INT_MIN, INT_MAX, INT_MAX, 1, 1, src, INT_MIN, 0, 0));
  EXPECT_EQ(Px(dst, 7, 0), kMarker);
}

TEST_P(Blur, ExtremeReaches) {
  if (Is8()) GTEST_SKIP() << "no blur at 8 bits";
  DDSURFACEDATA* src = Make(3, 2);
  DDSURFACEDATA* dst = Make(3, 2);
  Fill(src, [&](int x, int y) { return Grey(kPic[y][x]); });
  Fill(dst, [&](int, int) { return kMarker; });
  for (auto [rx, ry] : {std::pair{0, 1}, {1, 0}, {-1, 1}, {INT_MIN, INT_MIN}}) {
    EXPECT_TRUE(DDBlur(dst, 0, 0, 3, 2, rx, ry, src, 0, 0, 0));
    EXPECT_EQ(Px(dst, 1, 1), kMarker) << rx << "," << ry;
  }
  // A window wider than the picture: every dot the mean of all six.
  EXPECT_TRUE(DDBlur(dst, 0, 0, 3, 2, INT_MAX, INT_MAX, src, 0, 0, 0));
  EXPECT_EQ(Px(dst, 0, 0), Written(dst, 75 / 6, kMarker));
  EXPECT_EQ(Px(dst, 2, 1), Written(dst, 75 / 6, kMarker));
}

TEST_P(Blur, SixteenBitDirect3DSumsWrap) {
  if (!D3D() || GetParam().nBpp != 16) GTEST_SKIP() << "16-bit Direct3D only";
  // 4096 dots of 31: the sum 126976 keeps its low 16 bits, 61440, and 61440 / 4096 = 15.
  DDSURFACEDATA* src = Make(64, 64);
  DDSURFACEDATA* dst = Make(64, 64);
  Fill(src, [&](int, int) { return Grey(31); });
  EXPECT_TRUE(DDBlur(dst, 0, 0, 64, 64, 64, 64, src, 0, 0, 0));
  EXPECT_EQ(Px(dst, 63, 63), Written(dst, 15));
  // 65536 dots: the count itself wraps to 0 and nothing is written.
  DDSURFACEDATA* big = Make(256, 256);
  DDSURFACEDATA* out = Make(256, 256);
  Fill(big, [&](int, int) { return Grey(31); });
  EXPECT_TRUE(DDBlur(out, 0, 0, 256, 256, 256, 256, big, 0, 0, 0));
  EXPECT_EQ(Px(out, 255, 255), 0u);
  EXPECT_EQ(Px(out, 0, 0), 0u);
}

TEST_P(Blur, EightBitsDrawsNothing) {
  if (!Is8()) GTEST_SKIP() << "8 bits only";
  DDSURFACEDATA* src = Make(4, 4);
  DDSURFACEDATA* dst = Make(4, 4);
  Fill(src, [](int, int) { return 7u; });
  EXPECT_TRUE(DDBlur(dst, 0, 0, 4, 4, 1, 1, src, 0, 0, 0));
  EXPECT_EQ(Px(dst, 2, 2), 0u);
}

TEST_P(Blur, FailedLockDrawsNothing) {
  DDSURFACEDATA* src = Make(4, 4);
  DDSURFACEDATA* dst = Make(4, 4);
  plat::gfx::FailNext(D3D() ? "GetRenderTargetData" : "Lock", D3D() ? D3DERR_INVALIDCALL : DDERR_GENERIC);
  EXPECT_FALSE(DDBlur(dst, 0, 0, 4, 4, 1, 1, src, 0, 0, 0));
  EXPECT_FALSE(DDBlur(dst, 0, 0, 4, 4, 1, 1, dst, 0, 0, 0)) << "one surface cannot be locked twice";
}

INSTANTIATE_TEST_SUITE_P(Configs, Blur, ::testing::ValuesIn(PixelConfigs()), ConfigName);

}  // namespace
}  // namespace draw_test
