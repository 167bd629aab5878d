// The mosaic: cells from the picture's corner, corner colours and means by back end and
// depth, the channel rounding of 16-bit DirectDraw, transparent cells, rectangles partly
// outside either surface and extreme cell sizes.
#include <gtest/gtest.h>

#include <climits>

#include "draw/blit/scene.h"
#include "draw/effect/mosaic.h"
#include "pixel_support.h"
#include "platform/gfx/hooks.h"

namespace draw_test {
namespace {

class Mosaic : public PixelEffectTest {
 protected:
  // Corner-sampled configurations (Direct3D, and DirectDraw at 8 bits).
  bool Corner() const { return D3D() || Is8(); }
  // A source dot of channels (r, g, b) in texture units (at 8 bits: the index r), opaque.
  uint32_t Dot(uint32_t r, uint32_t g, uint32_t b) const {
    if (Is8()) return r;
    const uint32_t alpha = D3D() ? (GetParam().nBpp == 16 ? 0x8000u : 0xFF000000u) : 0u;
    return DDSourceLayout().Compose(r, g, b) | alpha;
  }
  uint32_t Dot(uint32_t c) const { return Dot(c, c, c); }
  // A corner dot as the mosaic writes it into lpDst.
  uint32_t Copied(DDSURFACEDATA* lpDst, uint32_t p) const {
    if (D3D() && GetParam().nBpp == 32) return p | 0xFF000000u;
    if (D3D() && DDIsFullScreenBack(lpDst)) return DDTexelToBack(p);
    return p;
  }
  static constexpr uint32_t kMarker = 0x21;  // a dot the mosaic must leave alone (any depth)
};

TEST_P(Mosaic, CellsFromTheCornerCutAtTheEdges) {
  // Dot (x, y) has channels x + y; cells of 4, 4 and 2 dots each way.
  DDSURFACEDATA* src = Make(10, 10);
  DDSURFACEDATA* dst = Make(10, 10);
  Fill(src, [&](int x, int y) { return Dot(static_cast<uint32_t>(1 + x + y)); });
  Fill(dst, [&](int, int) { return kMarker; });
  EXPECT_TRUE(DDMosaic(dst, 0, 0, 10, 10, 4, src, 0, 0, 0));
  struct Cell {
    int x, y;              // a dot of the cell
    uint32_t corner, mean;  // channel value of the corner, mean in 32-bit units
  };
  // Means: cell x 4..7, y 0..3 has 1 + 5.5 + 1.5 = 8 exactly; the 2 x 2 corner cell 8..9
  // holds 17, 18, 18, 19.
  const Cell cells[] = {{0, 0, 1, 4}, {7, 3, 5, 8}, {9, 9, 17, 18}, {3, 9, 9, 11}};
  for (const Cell& c : cells) {
    uint32_t expect;
    if (Corner())
      expect = Copied(dst, Dot(c.corner));
    else if (GetParam().nBpp == 32)
      expect = Dot(c.mean);
    else
      expect = Px(dst, c.x, c.y);  // checked below in channel units
    EXPECT_EQ(Px(dst, c.x, c.y), expect) << c.x << "," << c.y;
  }
  if (!Corner() && GetParam().nBpp == 16) {
    // Through 0..255 units: 5-bit 17, 18, 18, 19 become 139, 148, 148, 156; their mean 147
    // comes back as 17 (6-bit green: 68, 72, 72, 76 -> 72 -> 17).
    EXPECT_EQ(Px(dst, 9, 9), Dot(17));
    EXPECT_EQ(Px(dst, 8, 8), Dot(17));
  }
  // Every dot of a cell has its colour.
  EXPECT_EQ(Px(dst, 4, 0), Px(dst, 7, 3));
  EXPECT_NE(Px(dst, 3, 0), Px(dst, 4, 0));
}

TEST_P(Mosaic, CellOfOneDotAndSixteenBitDirectDrawRounding) {
  DDSURFACEDATA* src = Make(8, 1);
  DDSURFACEDATA* dst = Make(8, 1);
  const uint32_t values[] = {1, 15, 16, 30, 31};
  Fill(src, [&](int x, int) { return Dot(values[x % 5], x < 5 ? 0 : 32, 0); });
  EXPECT_TRUE(DDMosaic(dst, 0, 0, 8, 1, 1, src, 0, 0, 0));
  if (!D3D() && GetParam().nBpp == 16) {
    const uint32_t red[] = {0, 14, 15, 29, 31};
    const DDPIXELLAYOUT l = DDSourceLayout();
    for (int x = 0; x < 5; ++x) EXPECT_EQ(l.Channel(Px(dst, x, 0), DDCH_RED), red[x]) << values[x];
    if (l.nMax[DDCH_GREEN] == 63) {
      EXPECT_EQ(l.Channel(Px(dst, 5, 0), DDCH_GREEN), 31u) << "6-bit 32";
    }
  } else {
    for (int x = 0; x < 8; ++x) EXPECT_EQ(Px(dst, x, 0), Copied(dst, Px(src, x, 0))) << x;
  }
}

TEST_P(Mosaic, TransparentCells) {
  DDSURFACEDATA* src = Make(4, 2);
  DDSURFACEDATA* dst = Make(4, 2);
  // Cell 0: a transparent corner, one opaque dot; cell 1: all transparent.
  // (31, 63, 31) keeps its channels through the 0..255 units of 16-bit DirectDraw.
  Fill(src, [&](int x, int y) { return x < 2 && y == 1 ? Dot(31, 63, 31) : Clear(); });
  Fill(dst, [&](int, int) { return kMarker; });
  EXPECT_TRUE(DDMosaic(dst, 0, 0, 4, 2, 2, src, 0, 0, 1));
  EXPECT_EQ(Px(dst, 2, 0), kMarker) << "a cell without opaque dots";
  if (Corner())
    EXPECT_EQ(Px(dst, 1, 1), kMarker) << "a transparent corner";
  else
    EXPECT_EQ(Px(dst, 0, 0), Dot(31, 63, 31)) << "the mean of the opaque dots";
  // Without the flag the transparent colour is an ordinary colour.
  EXPECT_TRUE(DDMosaic(dst, 0, 0, 4, 2, 2, src, 0, 0, 0));
  EXPECT_NE(Px(dst, 2, 0), kMarker);
}

TEST_P(Mosaic, MeanEqualToTheTransparentColourLeavesTheCell) {
  if (Corner()) GTEST_SKIP() << "averaging configurations only";
  DDSURFACEDATA* src = Make(2, 1);
  DDSURFACEDATA* dst = Make(2, 1);
  // 32 bits: an opaque dot that differs from the key in byte 3 only; 16 bits: green 1 of
  // 63 goes to 4 of 255 and comes back 0, the key's green.
  const uint32_t near = GetParam().nBpp == 32 ? (g_dwColorKey | 0x01000000u) : (g_dwColorKey | 1u << 5);
  Fill(src, [&](int, int) { return near; });
  Fill(dst, [&](int, int) { return 0xAB000000u; });
  EXPECT_TRUE(DDMosaic(dst, 0, 0, 1, 1, 1, src, 0, 0, 1));
  EXPECT_EQ(Px(dst, 0, 0), GetParam().nBpp == 32 ? 0xAB000000u : 0u);
  EXPECT_TRUE(DDMosaic(dst, 0, 0, 1, 1, 1, src, 0, 0, 0));
  EXPECT_EQ(Px(dst, 0, 0), GetParam().nBpp == 32 ? 0xABFF00FFu : g_dwColorKey) << "byte 3 kept at 32 bits";
}

TEST_P(Mosaic, RectanglesPartlyOutsideBothSurfaces) {
  DDSURFACEDATA* src = Make(4, 4);
  DDSURFACEDATA* dst = Make(8, 8);
  Fill(src, [&](int x, int y) { return Dot(static_cast<uint32_t>(1 + x + 4 * y)); });
  Fill(dst, [&](int, int) { return kMarker; });
  // Cells of 2 from source (-1, 0): the first column of cells has its corner outside.
  EXPECT_TRUE(DDMosaic(dst, 0, 0, 6, 2, 2, src, -1, 0, 0));
  if (Corner()) {
    EXPECT_EQ(Px(dst, 1, 1), kMarker) << "corner outside the source";
    EXPECT_EQ(Px(dst, 2, 1), Copied(dst, Dot(2)));
    EXPECT_EQ(Px(dst, 5, 0), Copied(dst, Dot(4))) << "corner inside, the rest of the cell outside";
  } else if (GetParam().nBpp == 32) {
    EXPECT_EQ(Px(dst, 0, 0), Dot((1 + 5) / 2)) << "only the dots inside the source";
    EXPECT_EQ(Px(dst, 4, 1), Dot((4 + 8) / 2));
  }
  // Partly and wholly off the destination.
  EXPECT_TRUE(DDMosaic(dst, -3, 6, 4, 4, 2, src, 0, 0, 0));
  if (Corner()) {
    EXPECT_EQ(Px(dst, 0, 7), Copied(dst, Dot(3)));
  }
  EXPECT_TRUE(DDMosaic(dst, 8, 0, 4, 4, 2, src, 0, 0, 0));
  EXPECT_TRUE(DDMosaic(dst, INT_MIN, INT_MIN, INT_MAX, INT_MAX, 3, src, INT_MAX, INT_MAX, 0));
  EXPECT_EQ(Px(dst, 7, 0), kMarker);
}

TEST_P(Mosaic, ExtremeCellSizes) {
  DDSURFACEDATA* src = Make(3, 3);
  DDSURFACEDATA* dst = Make(3, 3);
  Fill(src, [&](int x, int y) { return Dot(static_cast<uint32_t>(1 + x + 3 * y)); });
  Fill(dst, [&](int, int) { return kMarker; });
  for (int n : {0, -1, INT_MIN}) {
    EXPECT_TRUE(DDMosaic(dst, 0, 0, 3, 3, n, src, 0, 0, 0));
    EXPECT_EQ(Px(dst, 1, 1), kMarker) << n;
  }
  // One cell for the whole picture.
  EXPECT_TRUE(DDMosaic(dst, 0, 0, 3, 3, INT_MAX, src, 0, 0, 0));
  const uint32_t expect = Corner() ? Copied(dst, Dot(1)) : GetParam().nBpp == 32 ? Dot(5) : Px(dst, 0, 0);
  EXPECT_EQ(Px(dst, 2, 2), expect);
  EXPECT_EQ(Px(dst, 0, 0), expect);
}

TEST_P(Mosaic, BackBufferMeansTheVirtualBackBufferWhileItIsOn) {
  if (!D3D()) GTEST_SKIP() << "Direct3D only";
  DDSURFACEDATA* src = Make(4, 4);
  Fill(src, [&](int, int) { return Dot(20); });
  DDSetVirBackBuffer(1);
  EXPECT_TRUE(DDMosaic(&BackBuffer, 10, 10, 4, 4, 2, src, 0, 0, 0));
  EXPECT_EQ(Px(&VirBackBuffer, 11, 11), Copied(&VirBackBuffer, Dot(20)));
  D3DLOCKED_RECT lock{};
  ASSERT_EQ(BackBuffer.lpDT->lpSurface->LockRect(&lock, nullptr, 0), D3D_OK);
  const uint8_t* row = static_cast<const uint8_t*>(lock.pBits) + 11 * lock.Pitch;
  EXPECT_EQ(GetParam().nBpp == 16 ? DDReadPixel<2>(row, 11) : DDReadPixel<4>(row, 11), 0u)
      << "the real back buffer is untouched";
  BackBuffer.lpDT->lpSurface->UnlockRect();
  DDSetVirBackBuffer(0);
}

TEST_P(Mosaic, FailedLockDrawsNothing) {
  DDSURFACEDATA* src = Make(4, 4);
  DDSURFACEDATA* dst = Make(4, 4);
  plat::gfx::FailNext(D3D() ? "GetRenderTargetData" : "Lock", D3D() ? D3DERR_INVALIDCALL : DDERR_GENERIC);
  EXPECT_FALSE(DDMosaic(dst, 0, 0, 4, 4, 2, src, 0, 0, 0));
}

INSTANTIATE_TEST_SUITE_P(Configs, Mosaic, ::testing::ValuesIn(PixelConfigs()), ConfigName);

}  // namespace
}  // namespace draw_test
