// The colour change: its arithmetic on each pixel path, the blend-table levels, the
// transparent pixels, the clipping, and the Direct3D quad.
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "colour_support.h"
#include "draw/effect/colour_change.h"
#include "draw/effect/rotate.h"
#include "draw/effect/translucent.h"
#include "draw/palette/palette_fx.h"
#include "platform/gfx/hooks.h"

namespace draw_test {
namespace {

class ColourChange : public EffectTest {
 protected:
  void SetUp() override {
    EffectTest::SetUp();
    m_pal[16] = {0, 0, 0, 0};
    m_pal[17] = {255, 255, 255, 0};
    m_pal[18] = {200, 200, 200, 0};
  }
  // One pixel changed from a system-memory picture into a system-memory surface.
  uint32_t Change(uint32_t pixel, int colour, int level, DDSURFACEDATA* dst = nullptr, uint32_t before = 0) {
    DDSURFACEDATA* src = Make(1, 1, Mem::kSystem);
    if (!dst) dst = Make(1, 1, Mem::kSystem);
    Put(src, 0, 0, pixel);
    // The destination is preset so that a caller can tell which bits the effect keeps, or that it
    // wrote nothing.
    Put(dst, 0, 0, before);
    EXPECT_TRUE(DDColorChange(dst, 0, 0, 1, 1, src, 0, 0, 0, m_pal, g_BlendTable, colour, level));
    return Get(dst, 0, 0);
  }
  // gtest builds a new fixture object for each test, so the unset entries are black and a test may
  // overwrite an entry without affecting the next one.
  PALETTEENTRY m_pal[256]{};
};

// The empty subclass is a suite of its own, so the instantiation below can limit these tests to
// the 32-bit configurations.
class ColourChange32 : public ColourChange {};

TEST_P(ColourChange32, LevelsTowardBlackAndWhite) {
  struct Case {
    int level;
    uint32_t towardBlack, towardWhite;  // from (200, 100, 0) and from (200, 200, 200)
  };
  // Each level halves the remaining distance to the colour and drops the fraction: 200 goes to
  // 100, 50, 25 and 12 toward black, and to 227, 241, 248 and 251 toward white.
  const Case cases[] = {{1, 0x643200, 0xE3E3E3}, {2, 0x321900, 0xF1F1F1}, {3, 0x190C00, 0xF8F8F8},
                        {4, 0x0C0600, 0xFBFBFB}};
  const uint32_t top = D3D() ? 0xFF000000u : 0x5A000000u;  // DirectDraw keeps byte 3
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    EXPECT_EQ(Change(Pixel(200, 100, 0), 16, c.level, nullptr, 0x5A000000u), top | c.towardBlack);
    EXPECT_EQ(Change(Pixel(200, 200, 200), 17, c.level, nullptr, 0x5A000000u), top | c.towardWhite);
    EXPECT_EQ(Change(Pixel(200, 200, 200), 18, c.level, nullptr, 0x5A000000u), top | 0xC8C8C8u);
  }
  // The back ends differ outside levels 1 to 4. At level 0 Direct3D leaves the destination as it
  // was, while DirectDraw copies the picture pixel.
  if (D3D()) {
    EXPECT_EQ(Change(Pixel(200, 100, 0), 16, 5), 0xFF000000u);  // other levels: the plain colour
    EXPECT_EQ(Change(Pixel(200, 100, 0), 16, 0, nullptr, 0x12345678u), 0x12345678u);
  } else {
    EXPECT_EQ(Change(Pixel(200, 100, 0), 16, 0), Pixel(200, 100, 0));
    // Eight halvings are the first to bring 200 down to 0, since seven still leave 1. INT_MAX must
    // give the same result.
    EXPECT_EQ(Change(Pixel(200, 100, 0), 16, 8), 0u);
    EXPECT_EQ(Change(Pixel(200, 100, 0), 16, INT_MAX), 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(Configs, ColourChange32, ::testing::ValuesIn(Configs({"DD32Window", "D3D32Window"})),
                         ConfigName);

class ColourChange16 : public ColourChange {};

TEST_P(ColourChange16, ChannelArithmetic) {
  const DDPIXELINFO pi = g_PixelInfo;
  auto rgb = [&](uint32_t p) {
    return std::vector<uint32_t>{Ch(p, pi.nShiftR, pi.nMaxR), Ch(p, pi.nShiftG, pi.nMaxG), Ch(p, pi.nShiftB, pi.nMaxB)};
  };
  using V = std::vector<uint32_t>;
  if (!D3D()) {
    // Scaled to 0..255, halved toward the colour, scaled back (R5G6B5).
    m_pal[17] = {31, 63, 31, 0};  // white in the display's channel ranges
    // Red 31 scales to 255, halves to 127 and returns as 127 x 31 / 255 = 15. Blue 16 becomes 131,
    // then 65, then 7; each division truncates.
    EXPECT_EQ(rgb(Change(Pixel(31, 63, 16), 16, 1)), (V{15, 31, 7}));
    EXPECT_EQ(rgb(Change(Pixel(31, 63, 16), 16, 2)), (V{7, 15, 3}));
    // Blue 16 scales to 131, (131 + 255) / 2 = 193, and 193 x 31 / 255 = 23.
    EXPECT_EQ(rgb(Change(Pixel(0, 0, 16), 17, 1)), (V{15, 31, 23}));
    // Red 1 scales to 8, and 8 x 31 / 255 truncates to 0, so level 0 is not an exact copy on this
    // path.
    EXPECT_EQ(rgb(Change(Pixel(1, 1, 1), 16, 0)), (V{0, 0, 0}));  // the scaling alone loses the lowest step
    return;
  }
  // Direct3D: colour C = palette x 31 / 255, level 1 the middle, levels 2 to 4 in float.
  m_pal[19] = {255, 128, 0, 0};  // C = (31, 15, 0)
  DDSURFACEDATA* tex = Make(1, 1, Mem::kSystem);
  EXPECT_EQ(Change(Pixel(31, 20, 0), 16, 1, tex), 0x8000u | 15u << 10 | 10u << 5);
  EXPECT_EQ(Change(Pixel(31, 20, 0), 16, 2, tex), 0x8000u | 7u << 10 | 5u << 5);
  EXPECT_EQ(rgb(Change(Pixel(31, 15, 0), 19, 2, tex)), (V{31, 15, 0}));
  // Level 4 keeps one sixteenth of the picture: red 31 x 15 / 16 = 29, green 15 x 15 / 16 = 14,
  // blue 31 / 16 = 1.
  EXPECT_EQ(rgb(Change(Pixel(0, 0, 31), 19, 4, tex)), (V{29, 14, 1}));
  // Into the full-screen back buffer: R5G6B5, green the sum at level 1, doubled at the others.
  EXPECT_EQ(Change(Pixel(31, 20, 0), 19, 1, &BackBuffer), 31u << 11 | 35u << 5);
  // Green 20 quartered is 5, doubled to 10 for the 6-bit channel.
  EXPECT_EQ(Change(Pixel(31, 20, 0), 16, 2, &BackBuffer), 7u << 11 | 10u << 5);
}

INSTANTIATE_TEST_SUITE_P(Configs, ColourChange16, ::testing::ValuesIn(Configs({"DD16Full", "D3D16Full"})),
                         ConfigName);

class ColourChange8 : public ColourChange {};

TEST_P(ColourChange8, BlendTableOncePerLevel) {
  // The row is the pixel's current index and the column is the colour. Only column 40 steps the
  // index by one; the 99 elsewhere exposes swapped indices or a wrong column.
  for (int d = 0; d < 256; ++d)
    for (int s = 0; s < 256; ++s) g_BlendTable[256 * d + s] = static_cast<uint8_t>(s == 40 ? d + 1 : 99);
  EXPECT_EQ(Change(7, 40, 1), 8u);
  // Each pass feeds its result into the next lookup: 7, 8, 9, 10.
  EXPECT_EQ(Change(7, 40, 3), 10u);
  EXPECT_EQ(Change(7, 40, 4), 11u);
  EXPECT_EQ(Change(7, 41, 1), 99u);
  EXPECT_EQ(Change(7, 40, 0), 7u);
}

INSTANTIATE_TEST_SUITE_P(Configs, ColourChange8, ::testing::ValuesIn(Configs({"DD8Full"})), ConfigName);

class ColourChangeAll : public ColourChange {};

// Per configuration: a transparent picture pixel, and one that looks alike but is not.
uint32_t TransparentPixel(const Config& c) { return c.bUseD3D ? (c.nBpp == 16 ? 0x1FFFu : 0x00FFFFFFu) : g_dwColorKey; }
// Each pair straddles the limit. On Direct3D the two values are neighbours, 0x1FFF and 0x2000 or
// 0x00FFFFFF and 0x01000000; on DirectDraw one flipped bit is enough, as only the exact key is
// transparent.
uint32_t OpaqueLookAlike(const Config& c) { return c.bUseD3D ? (c.nBpp == 16 ? 0x2000u : 0x01000000u) : g_dwColorKey ^ 1; }

TEST_P(ColourChangeAll, TransparentPixelsLeftOutOnlyWithFlags) {
  // Column 16 moves every index on by one, 255 wrapping to 0, so at 8 bits a processed pixel never
  // keeps its own index.
  for (int n = 0; n < 256; ++n) g_BlendTable[n * 256 + 16] = static_cast<uint8_t>(n + 1);
  DDSURFACEDATA* src = Make(2, 1, Mem::kSystem);
  DDSURFACEDATA* dst = Make(2, 1, Mem::kSystem);
  Put(src, 0, 0, TransparentPixel(GetParam()));
  Put(src, 1, 0, OpaqueLookAlike(GetParam()));
  const uint32_t mark = Bpp() == 8 ? 200 : 0x1234;
  Fill(dst, [&](int, int) { return mark; });
  ASSERT_TRUE(DDColorChange(dst, 0, 0, 2, 1, src, 0, 0, 1, m_pal, g_BlendTable, 16, 1));
  EXPECT_EQ(Get(dst, 0, 0), mark);
  EXPECT_NE(Get(dst, 1, 0), mark);
  ASSERT_TRUE(DDColorChange(dst, 0, 0, 2, 1, src, 0, 0, 0, m_pal, g_BlendTable, 16, 1));
  EXPECT_NE(Get(dst, 0, 0), mark);
}

TEST_P(ColourChangeAll, OnlyPixelsInsideBothSurfacesChange) {
  for (int n = 0; n < 256; ++n) g_BlendTable[n * 256 + 16] = static_cast<uint8_t>(n + 1);
  DDSURFACEDATA* src = Make(8, 8, Mem::kSystem);
  DDSURFACEDATA* dst = Make(16, 16, Mem::kSystem);
  const uint32_t pic = Bpp() == 8 ? 5 : Pixel(1, 1, 1), mark = Bpp() == 8 ? 200 : Pixel(3, 3, 3);
  Fill(src, [&](int, int) { return pic; });
  // x1 and y1 are exclusive, so four zeros mean that no pixel may change.
  struct Case {
    int x, y, w, h, sx, sy;
    int x0, x1, y0, y1;  // the destination pixels that change
  };
  // In the first case source column 0 lies 3 dots into the rectangle, so drawing starts at x = -2
  // + 3 = 1 and ends after 8 columns, before 9. The INT_MIN and INT_MAX cases have edges whose
  // sums pass the 32-bit range.
  const Case cases[] = {
      {-2, 10, 12, 12, -3, 2, 1, 9, 10, 16},  // out of the source on the left and bottom, of dst on two sides
      {14, -5, 10, 10, 0, 0, 14, 16, 0, 3},
      {0, 0, 16, 16, 8, 0, 0, 0, 0, 0},  // the source rectangle lies beside the source
      {INT_MIN / 2, 0, INT_MAX, 4, INT_MAX / 2, 0, 0, 0, 0, 0},
      {-1000, -1000, INT_MAX, INT_MAX, -1000, -1000, 0, 8, 0, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    Fill(dst, [&](int, int) { return mark; });
    ASSERT_TRUE(DDColorChange(dst, c.x, c.y, c.w, c.h, src, c.sx, c.sy, 0, m_pal, g_BlendTable, 16, 1));
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        const bool in = x >= c.x0 && x < c.x1 && y >= c.y0 && y < c.y1;
        // This works because the changed picture pixel can never equal the mark: at 8 bits 5
        // becomes 6, against 200.
        ASSERT_EQ(Get(dst, x, y) != mark, in) << x << "," << y;
      }
  }
}

TEST_P(ColourChangeAll, DirectThreeDQuadBlendsByTheLevelsFactor) {
  if (!D3D()) GTEST_SKIP() << "Direct3D only";
  DDSURFACEDATA* src = Make(4, 4, Mem::kTarget);  // a video-memory picture: the quad path
  Fill(src, [&](int, int) { return Pixel(Bpp() == 16 ? 31 : 200, 0, 0); });
  Fill(&BackBuffer, [](int, int) { return 0u; });
  m_pal[20] = {0, 0, 0, 0};
  ASSERT_TRUE(DDColorChange(&BackBuffer, 2, 3, 4, 4, src, 0, 0, 0, m_pal, g_BlendTable, 20, 0));
  EXPECT_EQ(Get(&BackBuffer, 2, 3), 0u);  // level 0 draws nothing
  // The picture's share out of 255 at levels 1 to 4. With black as the colour, red 200 at level 1
  // should show as 200 x 128 / 255 = 100.
  const int alpha[] = {128, 80, 48, 16};
  for (int level = 1; level <= 4; ++level) {
    SCOPED_TRACE(level);
    // The back buffer is not cleared between levels, so red left by the previous level would spoil
    // the result if the destination showed through.
    ASSERT_TRUE(DDColorChange(&BackBuffer, 2, 3, 4, 4, src, 0, 0, 0, m_pal, g_BlendTable, 20, level));
    const uint32_t p = Get(&BackBuffer, 5, 6);
    const int red = Bpp() == 16 ? static_cast<int>(p >> 11) * 255 / 31 : static_cast<int>(p >> 16 & 0xFF);
    const int want = (Bpp() == 16 ? 255 : 200) * alpha[level - 1] / 255;
    // One step of a 5-bit channel is about 8.2 out of 255, so 9 allows an error of one step.
    EXPECT_NEAR(red, want, Bpp() == 16 ? 9 : 1);
    // The quad covers columns 2 to 5; these are the dots just beside it.
    EXPECT_EQ(Get(&BackBuffer, 1, 3), 0u);
    EXPECT_EQ(Get(&BackBuffer, 6, 3), 0u);
  }
}

TEST_P(ColourChangeAll, PixelPathsReportAFailedLockAndDrawNothing) {
  // The colour change, the translucent blit and the rotation alike.
  DDSURFACEDATA* src = Make(4, 4, Mem::kSystem);
  // A render target, so that on Direct3D the pixel path has to read it back through
  // GetRenderTargetData, the call made to fail below.
  DDSURFACEDATA* dst = Make(4, 4, Mem::kTarget);
  const uint32_t mark = Bpp() == 8 ? 9 : 0x1234;
  Fill(src, [](int, int) { return 3u; });
  const std::function<bool()> effects[] = {
      [&] { return DDColorChange(dst, 0, 0, 4, 4, src, 0, 0, 0, m_pal, g_BlendTable, 16, 1); },
      [&] { return DDBltHalf(dst, 0, 0, 4, 4, src, 0, 0, 0, g_BlendTable); },
      [&] { return DDRotate(dst, 2, 2, 4, 4, 2, 2, 45, src, 0, 0, 0); },
  };
  for (const auto& effect : effects) {
    Fill(dst, [&](int, int) { return mark; });
    // Armed after the fill and anew for each effect, so that the effect's own first access meets
    // the failure.
    plat::gfx::FailNext(D3D() ? "GetRenderTargetData" : "Lock", D3D() ? D3DERR_INVALIDCALL : DDERR_GENERIC);
    EXPECT_FALSE(effect());
    EXPECT_EQ(Get(dst, 1, 1), mark);
    EXPECT_TRUE(effect());  // and the surfaces were left unlocked
  }
}

INSTANTIATE_TEST_SUITE_P(Configs, ColourChangeAll, ::testing::ValuesIn(AllConfigs()), ConfigName);

}  // namespace
}  // namespace draw_test
