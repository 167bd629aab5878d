// The lens: which source dot each dot of the circle shows (the rounding is not
// symmetric), when nothing is drawn, the writing rules per back end and depth, and the
// clearing of a 32-bit Direct3D work surface.
#include <gtest/gtest.h>

#include <climits>

#include "draw/effect/lens.h"
#include "pixel_support.h"
#include "platform/gfx/hooks.h"

namespace draw_test {
namespace {

class Lens : public PixelEffectTest {
 protected:
  void SetUp() override {
    PixelEffectTest::SetUp();
    m_src = Make(64, 64);
    m_dst = Make(64, 64);
    Fill(m_src, [&](int x, int y) { return Id(x, y); });
    Fill(m_dst, [&](int, int) { return kMarker; });
  }
  // A distinct opaque dot for each source position (at 8 bits a non-zero index).
  uint32_t Id(int x, int y) const {
    switch (GetParam().nBpp) {
      case 8: return static_cast<uint32_t>(1 + (x + 16 * y) % 255);
      case 16: return 0x8000u | static_cast<uint32_t>(y * 64 + x);
      default: return (D3D() ? 0xFF000000u : 0u) | static_cast<uint32_t>(y * 64 + x);
    }
  }
  // The source offset shown at destination offset (dx, dy) of a lens at (32, 32) on both.
  uint32_t Shown(int dx, int dy) { return Px(m_dst, 32 + dx, 32 + dy); }
  static constexpr uint32_t kMarker = 0x21;
  DDSURFACEDATA* m_src = nullptr;
  DDSURFACEDATA* m_dst = nullptr;
};

TEST_P(Lens, SourceDotOfEachOffset) {
  // r = 10, t = 5: V = 11.  Adding 0.5 before truncating toward zero rounds positive
  // offsets and negative ones differently.
  ASSERT_TRUE(DDLens(m_dst, 32, 32, 10, 5, m_src, 32, 32, 0, 0));
  struct Case {
    int dx, dy, ox, oy;
  };
  const Case cases[] = {{3, 0, 1, 0}, {-3, 0, 0, 0}, {6, 8, 7, 9}, {-6, -8, -6, -8}, {10, 0, 11, 0}, {0, 0, 0, 0}};
  for (const Case& c : cases) EXPECT_EQ(Shown(c.dx, c.dy), Id(32 + c.ox, 32 + c.oy)) << c.dx << "," << c.dy;
  EXPECT_EQ(Shown(8, 7), kMarker) << "outside the circle";
  EXPECT_EQ(Shown(-10, -1), kMarker);
}

TEST_P(Lens, DistanceZeroAndALongDistance) {
  // t = 0: V = 10; inside the rim every dot shows the centre, the rim its own offset.
  ASSERT_TRUE(DDLens(m_dst, 32, 32, 10, 0, m_src, 32, 32, 0, 0));
  for (auto [dx, dy] : {std::pair{0, 0}, {3, -4}, {-9, 0}, {7, 7}}) EXPECT_EQ(Shown(dx, dy), Id(32, 32));
  for (auto [dx, dy] : {std::pair{10, 0}, {6, 8}, {0, -10}, {-8, -6}}) EXPECT_EQ(Shown(dx, dy), Id(32 + dx, 32 + dy));
  // t = 100, r = 20: V = 101, nearly no enlargement.
  ASSERT_TRUE(DDLens(m_dst, 32, 32, 20, 100, m_src, 32, 32, 0, 0));
  EXPECT_EQ(Shown(10, 10), Id(42, 42));
  EXPECT_EQ(Shown(14, 0), Id(46, 32));
  EXPECT_EQ(Shown(-14, 0), Id(19, 32)) << "-13.996 + 0.5 truncates to -13";
}

TEST_P(Lens, NothingDrawnOutsideTheParameterRange) {
  struct Case {
    int r, t;
  };
  // r = 0 gives V = t; t = 5, r = 2 gives V = 5; negative values; values whose squares
  // pass the 32-bit range.
  const Case cases[] = {{0, 0}, {0, 7}, {2, 5}, {-1, 0}, {10, -1}, {INT_MIN, 5}, {3, INT_MAX}};
  for (const Case& c : cases) {
    EXPECT_TRUE(DDLens(m_dst, 32, 32, c.r, c.t, m_src, 32, 32, 0, 1));
    EXPECT_EQ(Shown(0, 0), kMarker) << c.r << "," << c.t;
  }
}

TEST_P(Lens, TransparentDotsPerBackEnd) {
  Put(m_src, 32, 32, Clear());
  ASSERT_TRUE(DDLens(m_dst, 32, 32, 3, 0, m_src, 32, 32, 0, 0));
  // Direct3D at 16 bits tests transparency only with nFlags 1; the others always.
  const bool d3d16 = D3D() && GetParam().nBpp == 16;
  EXPECT_EQ(Shown(0, 0), d3d16 ? Clear() : kMarker);
  Fill(m_dst, [&](int, int) { return kMarker; });
  ASSERT_TRUE(DDLens(m_dst, 32, 32, 3, 0, m_src, 32, 32, 1, 0));
  EXPECT_EQ(Shown(0, 0), kMarker);
  EXPECT_EQ(Shown(3, 0), Id(35, 32));
}

TEST_P(Lens, ClearWritesTheWholeSquareOnThirtyTwoBitDirect3D) {
  const bool clears = D3D() && GetParam().nBpp == 32;
  Put(m_src, 32, 32, Clear());
  // The lens reaches past the source's left edge: those dots show nothing.
  ASSERT_TRUE(DDLens(m_dst, 32, 32, 10, 0, m_src, 1, 32, 0, 1));
  EXPECT_EQ(Shown(-10, -10), clears ? 0u : kMarker) << "corner of the square, outside the circle";
  EXPECT_EQ(Shown(-10, 0), clears ? 0u : kMarker) << "the rim reads left of the source";
  EXPECT_EQ(Shown(-9, 0), Id(1, 32)) << "inside the rim: the centre";
  EXPECT_EQ(Shown(11, 0), kMarker) << "outside the square";
}

TEST_P(Lens, PartlyOutsideTheDestination) {
  ASSERT_TRUE(DDLens(m_dst, 2, 61, 10, 5, m_src, 32, 32, 0, 1));
  EXPECT_EQ(Px(m_dst, 2, 61), Id(32, 32));
  EXPECT_EQ(Px(m_dst, 0, 63), Id(32, 33)) << "offset (-2, 2) reads (0, 1)";
  ASSERT_TRUE(DDLens(m_dst, -100, 20, 10, 5, m_src, 32, 32, 0, 1));
  ASSERT_TRUE(DDLens(m_dst, INT_MAX, INT_MIN, 1000, 5, m_src, 32, 32, 0, 1));
  EXPECT_EQ(Px(m_dst, 40, 20), kMarker);
}

TEST_P(Lens, FullScreenBackBufferGetsItsOwnFormat) {
  ASSERT_TRUE(DDLens(&BackBuffer, 100, 100, 2, 1, m_src, 32, 32, 0, 0));
  const uint32_t p = Id(32, 32);
  EXPECT_EQ(Px(&BackBuffer, 100, 100), D3D() && GetParam().nBpp == 16 && !GetParam().nWindowMode ? DDTexelToBack(p) : p);
}

TEST_P(Lens, FailedLockDrawsNothing) {
  plat::gfx::FailNext(D3D() ? "GetRenderTargetData" : "Lock", D3D() ? D3DERR_INVALIDCALL : DDERR_GENERIC);
  EXPECT_FALSE(DDLens(m_dst, 32, 32, 10, 5, m_src, 32, 32, 0, 0));
  EXPECT_EQ(Shown(0, 0), kMarker);
}

INSTANTIATE_TEST_SUITE_P(Configs, Lens, ::testing::ValuesIn(PixelConfigs()), ConfigName);

}  // namespace
}  // namespace draw_test
