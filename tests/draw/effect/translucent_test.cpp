// The translucent blits on each pixel path and on the Direct3D quad, and the tint of a
// whole surface.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "colour_support.h"
#include "draw/blit/scene.h"
#include "draw/effect/translucent.h"
#include "draw/palette/palette_fx.h"
#include "foundation/log.h"
#include "support/test_support.h"

namespace draw_test {
namespace {

// Draws single pixels and small pictures into surfaces and compares the result with worked values,
// once for each configuration from AllConfigs(). Mix sends one pixel through DDBltAlpha and reads
// back what landed. BackRgb and ExpectNearRgb serve the Direct3D quad, bringing back-buffer pixels
// to one 24-bit form and allowing for rounding. Pixel formats and transparency rules differ by
// configuration, so the bodies branch or skip on Bpp() and D3D(). g_BlendTable is shared by the
// tests, so those whose 8-bit result depends on it fill it first.
class Translucent : public EffectTest {
 protected:
  // One pixel drawn from a system-memory picture over a pixel of dst.
  uint32_t Mix(uint32_t pixel, uint32_t under, int nFlags = 0, int nAlpha = 128, DDSURFACEDATA* dst = nullptr) {
    DDSURFACEDATA* src = Make(1, 1, Mem::kSystem);
    if (!dst) dst = Make(1, 1, Mem::kSystem);
    Put(src, 0, 0, pixel);
    Put(dst, 0, 0, under);
    EXPECT_TRUE(DDBltAlpha(dst, 0, 0, 1, 1, src, 0, 0, nFlags, g_BlendTable, nAlpha));
    return Get(dst, 0, 0);
  }
  // A pixel of the back buffer as 0xRRGGBB.
  uint32_t BackRgb(int x, int y) {
    const uint32_t p = Get(&BackBuffer, x, y);
    if (Bpp() == 32) return p & 0xFFFFFF;
    // Widens R5G6B5 to eight bits a channel. Arithmetic binds tighter than the shifts and the
    // shifts tighter than the ors, so a pixel of 31 gives 0x0000FF.
    return (p >> 11) * 255 / 31 << 16 | ((p >> 5) & 63) * 255 / 63 << 8 | (p & 31) * 255 / 31;
  }
  void ExpectNearRgb(uint32_t got, uint32_t want) {
    // One step of a five-bit channel is 255 / 31, about 8.2, so 9 lets a 16-bit result be one step
    // off.
    const int tol = Bpp() == 16 ? 9 : 1;
    for (int s = 0; s < 24; s += 8)
      EXPECT_NEAR(static_cast<int>((got >> s) & 0xFF), static_cast<int>((want >> s) & 0xFF), tol)
          << std::hex << got << " vs " << want;
  }
};

TEST_P(Translucent, PixelPathsMixHalfAndHalfWhateverTheAlpha) {
  for (int nAlpha : {0, 128, 255}) {
    SCOPED_TRACE(nAlpha);
    const Config& c = GetParam();
    if (c.nBpp == 8) {
      // The row is the destination and the column the picture. Only d is tripled, so swapped
      // indices would show: 5 over 7 gives 7 * 3 + 5 + 1 = 27, the other way round 23.
      for (int d = 0; d < 256; ++d)
        for (int s = 0; s < 256; ++s) g_BlendTable[256 * d + s] = static_cast<uint8_t>(d * 3 + s + 1);
      EXPECT_EQ(Mix(5, 7, 0, nAlpha), 27u);
      EXPECT_EQ(Mix(5, 0, 0, nAlpha), 5u);   // over index 0 the picture is copied
      EXPECT_EQ(Mix(0, 7, 1, nAlpha), 7u);   // index 0 of the picture left out
      EXPECT_EQ(Mix(0, 7, 0, nAlpha), 22u);
    } else if (c.nBpp == 32 && !c.bUseD3D) {
      // Halves round down, (0 + 255) / 2 = 127 or 0x7F, and the destination keeps its own top
      // byte, 0x33.
      EXPECT_EQ(Mix(Pixel(200, 100, 0), 0x33000000u | Pixel(100, 50, 255), 0, nAlpha), 0x33964B7Fu);
      EXPECT_EQ(Mix(0x77C86400u, g_dwColorKey, 0, nAlpha), 0x00C86400u);  // over the key: bytes 0..2 taken
      EXPECT_EQ(Mix(g_dwColorKey, Pixel(1, 2, 3), 1, nAlpha), Pixel(1, 2, 3));
    } else if (c.nBpp == 32) {
      // Here the top byte comes out as 0xFF whatever the destination held; green is (100 + 100) /
      // 2 = 100 or 0x64.
      EXPECT_EQ(Mix(Pixel(200, 100, 0), 0x00646432u, 0, nAlpha), 0xFF966419u);
      EXPECT_EQ(Mix(0x00C86400u, Pixel(1, 2, 3), 1, nAlpha), Pixel(1, 2, 3));
    } else if (!c.bUseD3D) {
      EXPECT_EQ(Mix(Pixel(31, 63, 0), Pixel(0, 0, 31), 0, nAlpha), Pixel(15, 31, 15));
      EXPECT_EQ(Mix(Pixel(30, 1, 2), g_dwColorKey, 0, nAlpha), Pixel(30, 1, 2));
      EXPECT_EQ(Mix(g_dwColorKey, Pixel(1, 2, 3), 1, nAlpha), Pixel(1, 2, 3));
    } else {
      // The channels are added before halving: red (31 + 1) / 2 = 16, where halving each first
      // would give 15.
      EXPECT_EQ(Mix(Pixel(31, 20, 1), Pixel(1, 10, 0), 0, nAlpha), Pixel(16, 15, 0));
      EXPECT_EQ(Mix(0x1FFFu, Pixel(1, 2, 3), 1, nAlpha), Pixel(1, 2, 3));  // 0xA000 clear: transparent
      // Bit 13 alone is enough to be drawn. It is red 8, so the mix is 8 / 2 = 4, 2 / 2 = 1 and 3
      // / 2 = 1.
      EXPECT_EQ(Mix(0x2000u, Pixel(0, 2, 3), 1, nAlpha), Pixel(4, 1, 1));
      // Into the full-screen back buffer (R5G6B5): the picture's green counts twice.
      EXPECT_EQ(Mix(Pixel(31, 20, 1), 1u << 11 | 40u << 5 | 3u, 0, nAlpha, &BackBuffer), 16u << 11 | 40u << 5 | 2u);
    }
  }
}

TEST_P(Translucent, HalfOverIndexZeroCopiesThePicture) {
  if (Bpp() != 8) GTEST_SKIP() << "8 bits only";
  std::memset(g_BlendTable, 77, sizeof(g_BlendTable));
  DDSURFACEDATA* src = Make(6, 5, Mem::kSystem);
  DDSURFACEDATA* dst = Make(6, 5, Mem::kSystem);
  // Indices 1 to 30: none is 0, which flag 1 would leave out, and none is 77, which a table lookup
  // would give.
  Fill(src, [](int x, int y) { return static_cast<uint32_t>(1 + x + 6 * y); });
  ASSERT_TRUE(DDBltHalf(dst, 0, 0, 6, 5, src, 0, 0, 1, g_BlendTable));
  EXPECT_EQ(All(dst), All(src));
}

TEST_P(Translucent, OnlyPixelsInsideBothSurfacesChange) {
  std::memset(g_BlendTable, 9, sizeof(g_BlendTable));
  DDSURFACEDATA* src = Make(8, 8, Mem::kSystem);
  DDSURFACEDATA* dst = Make(16, 16, Mem::kSystem);
  // A mix must differ from the mark to be noticed: 8 bits gives 9 against 200, the other depths 4
  // a channel against 7.
  const uint32_t pic = Bpp() == 8 ? 5 : Pixel(1, 1, 1), mark = Bpp() == 8 ? 200 : Pixel(7, 7, 7);
  Fill(src, [&](int, int) { return pic; });
  Fill(dst, [&](int, int) { return mark; });
  // Three columns are cut at the left, so destination x 0 shows source column -2 + 3 = 1 and
  // column 7 lands on x 6. 12 + INT_MAX does not fit an int, so the far edge cannot simply be
  // added up.
  ASSERT_TRUE(DDBltHalf(dst, -3, 12, INT_MAX, INT_MAX, src, -2, 4, 0, g_BlendTable));
  ASSERT_TRUE(DDBltHalf(dst, INT_MAX, INT_MIN, 5, 5, src, 0, 0, 0, g_BlendTable));
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const bool in = x >= 0 && x < 7 && y >= 12 && y < 16;  // source columns 1..7, rows 4..7
      ASSERT_EQ(Get(dst, x, y) != mark, in) << x << "," << y;
    }
}

TEST_P(Translucent, DirectThreeDQuadOpacityIsTheInverseOfAlpha) {
  if (!D3D()) GTEST_SKIP() << "Direct3D only";
  DDSURFACEDATA* src = Make(8, 8, Mem::kTarget);
  Fill(src, [&](int, int) { return Bpp() == 16 ? Pixel(31, 0, 0) : Pixel(200, 0, 0); });
  const uint32_t red = Bpp() == 16 ? 0xFF0000 : 0xC80000, under = Bpp() == 16 ? 0x0000FF : 0x0000C8;
  struct Case {
    int nAlpha;
    uint32_t want;
  };
  // Opacity is 255 - nAlpha. At 128 and 32 bits, red is 200 * 127 / 255 = 99 and blue 200 * 128 /
  // 255 = 100.
  const Case cases[] = {{0, red}, {255, under}, {128, (red >> 16) * 127 / 255 << 16 | (under * 128 / 255)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nAlpha);
    // Refilled for each case, or the quad would blend over the previous case's result.
    Fill(&BackBuffer, [&](int, int) { return Bpp() == 16 ? 31u : 200u; });
    ASSERT_TRUE(DDBltAlpha(&BackBuffer, 10, 10, 8, 8, src, 0, 0, 1, g_BlendTable, c.nAlpha));
    ExpectNearRgb(BackRgb(12, 12), c.want);
    // The column just left of the quad, which starts at x 10, must be untouched.
    ExpectNearRgb(BackRgb(9, 12), under);
  }
}

TEST_P(Translucent, ChangeColourTintsTheWholeSurface) {
  // DirectDraw has no tint: the call still returns 1 and writes a trace line saying it is
  // unsupported.
  if (!D3D()) {
    RestartTraceRunForTests();  // an earlier test of this process may have traced
    SetTrace(1, "trace.txt");
    EXPECT_EQ(DDChangeColor(&BackBuffer, 0, 0, 640, 480, 64, 255, 0, 0), 1);
    SetTrace(0, "trace.txt");
    EXPECT_NE(testing_support::ReadFileBytes(m_dir.path() + "/trace.txt")
                  .find("DDrawでは DDChangeColor(DDSURFACEDATA *lpDstSD,int x,int y,int nWidth,int nHeight,int "
                        "nAlpha,BYTE bRed,BYTE bGreen,BYTE bBlue) は未対応"),
              std::string::npos);
    return;
  }
  const uint32_t under = Bpp() == 16 ? 0x0000FF : 0x0000C8;
  Fill(&BackBuffer, [&](int, int) { return Bpp() == 16 ? 31u : 200u; });
  EXPECT_EQ(DDChangeColor(&BackBuffer, 0, 0, 640, 480, 255, 255, 0, 0), 1);  // fully transparent
  // Compared exactly, since the next tint relies on this fill being unchanged.
  EXPECT_EQ(BackRgb(0, 0), under);
  // The back buffer has no texture: the tint is the plain colour at opacity 191 everywhere,
  // whatever the rectangle says.
  EXPECT_EQ(DDChangeColor(&BackBuffer, 5, 5, 1, 1, 64, 255, 0, 0), 1);
  // Red is 255 - 64 = 191 or 0xBF, and the blue beneath keeps 64 / 255 of itself: 50 at 32 bits,
  // 64 at 16. All three points lie outside the 1 x 1 rectangle passed in.
  for (const auto& [x, y] : {std::pair{0, 0}, {639, 479}, {320, 17}})
    ExpectNearRgb(BackRgb(x, y), 0xBF0000u | (under & 0xFF) * 64 / 255);
}

TEST_P(Translucent, ChangeColourOnTheVirtualBackBufferSamplesItsOwnPicture) {
  if (!D3D()) GTEST_SKIP() << "Direct3D only";
  // Both skips come before the switch is turned on, so leaving here needs no reset.
  if (!VirBackBuffer.lpDT || !VirBackBuffer.lpDT->lpSurface) GTEST_SKIP() << "no virtual back buffer";
  DDSetVirBackBuffer(1);
  const uint32_t blue = Bpp() == 16 ? 31u : 200u;
  Fill(&BackBuffer, [](int, int) { return 0u; });
  Fill(&VirBackBuffer, [&](int, int) { return blue | (Bpp() == 16 ? 0x8000u : 0xFF000000u); });
  // The picture times red is black, drawn at opacity 191 over the picture itself.
  EXPECT_EQ(DDChangeColor(&BackBuffer, 0, 0, 640, 480, 64, 255, 0, 0), 1);
  const uint32_t v = Px(&VirBackBuffer, 300, 200);
  // At 16 bits red is read from bit 10, not bit 11 as in BackRgb, because this surface has an
  // alpha bit on top.
  const uint32_t b = Bpp() == 16 ? (v & 31) * 255 / 31 : v & 0xFF, r = Bpp() == 16 ? (v >> 10 & 31) : v >> 16 & 0xFF;
  EXPECT_NEAR(static_cast<int>(b), (Bpp() == 16 ? 255 : 200) * 64 / 255, Bpp() == 16 ? 9 : 1);
  // A plain red tint that ignored the picture would leave red here.
  EXPECT_EQ(r, 0u);
  // The checks above use EXPECT, which carries on after a failure, so the switch is still turned
  // off then.
  DDSetVirBackBuffer(0);
}

INSTANTIATE_TEST_SUITE_P(Configs, Translucent, ::testing::ValuesIn(AllConfigs()), ConfigName);

}  // namespace
}  // namespace draw_test
