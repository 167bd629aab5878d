// Full-screen fades on each configuration: what every call of a fade draws and returns,
// the palette and pixel blends they are made of, and their failure paths.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "draw/blit/blit.h"
#include "draw/blit/fill.h"
#include "draw/blit/scene.h"
#include "draw/fade/fade.h"
#include "draw/surface/lock.h"
#include "draw/draw_support.h"
#include "platform/gfx/hooks.h"

namespace draw_test {
namespace {

// Per call of a fade-out at step 10 (angles 90, 80, ..., 0): the Direct3D overlay alpha
// and the DirectDraw blend factor.  A fade-in runs them backwards.
const int kOutAlpha[10] = {0, 4, 16, 35, 60, 92, 128, 168, 211, 255};
const int kOutFactor[10] = {256, 252, 240, 221, 196, 164, 127, 87, 44, 0};

class Fades : public DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    Open({Def("bmp\\plt\\Palette.bmp", 0, 1)});
    std::memcpy(m_src, g_Palette, sizeof(m_src));
    m_src[200] = {200, 100, 50, 0};
    std::memcpy(m_pal, m_src, sizeof(m_pal));
  }
  void TearDown() override {
    // A fade left halfway would go on in the next test.
    for (int i = 0; i < 3 && !Out(0, 1); ++i) {
    }
    for (int i = 0; i < 3 && !In(0, 1); ++i) {
    }
    DrawTest::TearDown();
  }
  bool Out(double step = 10, BYTE finish = 0) { return DDFadeOut(m_pal, 0, 255, 0, 0, 0, step, m_src, finish); }
  bool In(double step = 10, BYTE finish = 0) { return DDFadeIn(m_pal, 0, 255, 0, 0, 0, step, m_src, finish); }

  // A white back buffer (not at 8 bits, where the palette fades).  A fade-out blends the
  // snapshot of its first call; a Direct3D fade-in draws over whatever the frame holds.
  void WhiteBack() {
    if (lpDTCon) DDFillRGB(&BackBuffer, 0xFFFFFFFFu);
    else if (g_nBpp != 8) DDFillRGB(&BackBuffer, g_nBpp == 16 ? 0xFFFFu : 0x00FFFFFFu);
  }
  uint32_t Pixel(DDSURFACEDATA* lpSD, int x = 5, int y = 5) {
    cSurfaceLock lock;
    EXPECT_TRUE(lock.Lock(lpSD));
    return lock.m_lpBits ? lock.Get(x, y) : 0xDEADu;
  }
  void SetPixel(DDSURFACEDATA* lpSD, int x, int y, uint32_t v) {
    cSurfaceLock lock;
    ASSERT_TRUE(lock.Lock(lpSD));
    lock.Set(x, y, v);
  }
  // The overlay alpha of the last Direct3D step, from the back buffer's quad.
  int OverlayAlpha(DDSURFACEDATA* lpTarget = &BackBuffer) {
    void* data = nullptr;
    EXPECT_EQ(lpTarget->lpDT->lpVB->Lock(0, 0, &data, 0), D3D_OK);
    DDVERTEX v[4];
    std::memcpy(v, data, sizeof(v));
    lpTarget->lpDT->lpVB->Unlock();
    for (int k = 1; k < 4; ++k) EXPECT_EQ(v[k].color, v[0].color);
    EXPECT_EQ(v[0].color & 0xFFFFFFu, 0u);
    return static_cast<int>(v[0].color >> 24);
  }
  // What white shows after a DirectDraw step of factor f toward black.
  uint32_t WhiteAt(int f) {
    if (g_nBpp == 32) return static_cast<uint32_t>((255 * f) >> 8) * 0x010101u;
    const int b = (255 * f) >> 8;
    return static_cast<uint32_t>((b * 31 / 255) << 11 | (b * 63 / 255) << 5 | (b * 31 / 255));
  }
  // The value a step of factor f shows, read the way this configuration shows it.
  void ExpectStep(int call, bool out) {
    const int i = out ? call : 9 - call;
    SCOPED_TRACE(testing::Message() << "call " << call + 1);
    if (lpDTCon) {
      EXPECT_EQ(OverlayAlpha(), kOutAlpha[i]);
      // The black quad blended over white.
      const uint32_t p = Pixel(&BackBuffer);
      const int blue = g_nBpp == 32 ? static_cast<int>(p & 0xFF) : static_cast<int>(p & 31) * 255 / 31;
      EXPECT_NEAR(blue, 255 - kOutAlpha[i], g_nBpp == 32 ? 1 : 9);
    } else if (g_nBpp == 8) {
      EXPECT_EQ(m_pal[200].peRed, (200 * kOutFactor[i]) >> 8);
      EXPECT_EQ(m_pal[200].peGreen, (100 * kOutFactor[i]) >> 8);
      EXPECT_EQ(m_pal[200].peFlags, 1);
    } else {
      EXPECT_EQ(Pixel(&BackBuffer), WhiteAt(kOutFactor[i]));
    }
  }

  PALETTEENTRY m_src[256];
  PALETTEENTRY m_pal[256];
};

TEST_P(Fades, FadeOutAndInStepByStep) {
  for (bool out : {true, false}) {
    SCOPED_TRACE(out ? "fade-out" : "fade-in");
    for (int call = 0; call < 10; ++call) {
      WhiteBack();
      EXPECT_EQ(out ? Out() : In(), call == 9);
      ExpectStep(call, out);
    }
  }
}

TEST_P(Fades, CallsUntilTheEndByStep) {
  const struct {
    double step;
    int calls;
  } cases[] = {{10, 10}, {25, 5}, {45, 3}, {90, 2}, {100, 2}, {1000, 2}};
  for (const auto& c : cases) {
    for (bool out : {true, false}) {
      SCOPED_TRACE(testing::Message() << "step " << c.step << (out ? " out" : " in"));
      int calls = 1;
      while (!(out ? Out(c.step) : In(c.step)) && calls < 100) ++calls;
      EXPECT_EQ(calls, c.calls);
    }
  }
}

TEST_P(Fades, FinishNowEndsAtOnceAndTheNextFadeStartsAfresh) {
  for (bool out : {true, false}) {
    SCOPED_TRACE(out ? "fade-out" : "fade-in");
    WhiteBack();
    EXPECT_TRUE(out ? Out(10, 1) : In(10, 1));
    ExpectStep(9, out);
    WhiteBack();
    EXPECT_FALSE(out ? Out() : In());  // a fresh fade: its first step
    ExpectStep(0, out);
    EXPECT_TRUE(out ? Out(10, 1) : In(10, 1));
  }
}

TEST_P(Fades, DirectDrawBlendsTheFirstCallsSnapshotOrThePalette) {
  if (lpDTCon) GTEST_SKIP() << "Direct3D draws over the frame";
  if (g_nBpp == 8) {
    DDFillRGB(&ScreenCopySD, 7);
    const uint32_t before = Pixel(&ScreenCopySD);
    PALETTEENTRY pal[256];
    std::memcpy(pal, m_src, sizeof(pal));
    for (int call = 0; call < 10; ++call) DDFadeOut(pal, 16, 31, 0, 0, 0, 10, m_src, 0);
    EXPECT_EQ(Pixel(&ScreenCopySD), before);  // no snapshot at 8 bits
    for (int i : {0, 15, 32, 200, 255}) EXPECT_EQ(std::memcmp(&pal[i], &m_src[i], 4), 0) << i;
    for (int i : {16, 31}) {
      EXPECT_EQ(pal[i].peRed, 0);
      EXPECT_EQ(pal[i].peFlags, 1);
    }
    // The display shows the faded entries.
    DDFillPal(&BackBuffer, 20);
    EXPECT_EQ(At(Frame(), 3, 3), 0xFF000000u);
    return;
  }
  WhiteBack();
  EXPECT_FALSE(Out());
  DDFillRGB(&BackBuffer, 0);  // drawn after the first call: not shown while fading
  EXPECT_FALSE(Out());
  EXPECT_EQ(Pixel(&BackBuffer), WhiteAt(kOutFactor[1]));
}

// A frame drawn once and then left as it is, as the menus leave theirs while they fade
// out: each presented step shows the same share of it on every back end, the share
// DirectDraw's blend factor gives.
TEST_P(Fades, AFrameLeftAsItIsFadesOutByTheSameStepsOnEveryBackEnd) {
  if (g_nBpp == 8) GTEST_SKIP() << "the palette fades";
  WhiteBack();
  for (int call = 0; call < 10; ++call) {
    SCOPED_TRACE(testing::Message() << "call " << call + 1);
    EXPECT_EQ(Out(), call == 9);
    const std::vector<uint32_t> f = Frame();
    for (uint32_t p : {At(f, 5, 5), At(f, 630, 470)}) {
      const double shown = static_cast<double>((p >> 16) & 0xFF) / 255;
      EXPECT_NEAR(shown, kOutFactor[call] / 256.0, 0.04);
    }
  }
}

TEST_P(Fades, FailedStepsRetryOrGoOn) {
  if (lpDTCon) {
    // A failed quad lock skips the overlay but not the advance.
    DDEndScene();
    plat::gfx::FailNext("VertexBuffer::Lock", D3DERR_INVALIDCALL);
    EXPECT_FALSE(Out());
    EXPECT_FALSE(Out());
    EXPECT_EQ(OverlayAlpha(), kOutAlpha[1]);
    // A failed scene or render target tries the same step again.
    const struct {
      const char* call;
      int alpha;
    } cases[] = {{"BeginScene", kOutAlpha[2]}, {"SetRenderTarget", kOutAlpha[3]}};
    for (const auto& c : cases) {
      SCOPED_TRACE(c.call);
      DDEndScene();
      plat::gfx::FailNext(c.call, D3DERR_INVALIDCALL);
      EXPECT_FALSE(Out());
      EXPECT_FALSE(Out());
      EXPECT_EQ(OverlayAlpha(), c.alpha);
    }
    EXPECT_EQ(DDFade_UnPal(&BackBuffer, 0, 0, 0, 0, &ScreenCopySD), 1);  // not on this back end
    return;
  }
  if (g_nBpp == 8) GTEST_SKIP() << "the 8-bit fade locks nothing";
  WhiteBack();
  DDFillRGB(&ScreenCopySD, 0);
  plat::gfx::FailNext("Lock", DDERR_GENERIC);
  EXPECT_EQ(DDFade_UnPal(&BackBuffer, 0, 0, 0, 0, &ScreenCopySD), 0);
  EXPECT_EQ(Pixel(&BackBuffer), WhiteAt(256));
  {
    cSurfaceLock busy;  // the source cannot be locked while this lock holds it
    ASSERT_TRUE(busy.Lock(&ScreenCopySD));
    EXPECT_EQ(DDFade_UnPal(&BackBuffer, 0, 0, 0, 0, &ScreenCopySD), 0);
  }
  EXPECT_EQ(Pixel(&BackBuffer), WhiteAt(256));  // and the destination was released again
  EXPECT_EQ(DDFade_UnPal(&BackBuffer, 256, 0, 0, 0, &ScreenCopySD), 1);
  EXPECT_EQ(Pixel(&BackBuffer), 0u);
}

TEST_P(Fades, Direct3DOverlayCoversTheVirtualBackBufferWhenOn) {
  if (!lpDTCon) GTEST_SKIP() << "Direct3D only";
  ASSERT_TRUE(VirBackBuffer.lpDT && VirBackBuffer.lpDT->lpVB);
  DDSetVirBackBuffer(1);
  EXPECT_FALSE(Out());
  EXPECT_FALSE(Out());
  EXPECT_EQ(OverlayAlpha(&VirBackBuffer), kOutAlpha[1]);
  DDSetVirBackBuffer(0);
  EXPECT_FALSE(Out());
  EXPECT_EQ(OverlayAlpha(), kOutAlpha[2]);
}

TEST_P(Fades, PixelBlendWorkedValues) {
  if (lpDTCon || g_nBpp == 8) GTEST_SKIP() << "DirectDraw above 8 bits only";
  struct Case {
    uint32_t src;
    int factor;
    BYTE r, g, b;
    uint32_t want;
  };
  std::vector<Case> cases;
  if (g_nBpp == 32) {
    cases = {{0x00C86432, 128, 0, 0, 0, 0x00643219},  {0x00C86432, 256, 0, 0, 0, 0x00C86432},
             {0x00C86432, 0, 10, 20, 30, 0x000A141E}, {0x00FFFFFF, 127, 0, 0, 0, 0x007E7E7E},
             {0x00000000, 64, 255, 255, 255, 0x00BFBFBF}};
  } else {  // R5G6B5: red is a 5-bit channel, green a 6-bit one
    cases = {{31u << 11, 256, 0, 0, 0, 31u << 11}, {30u << 11, 256, 0, 0, 0, 29u << 11},
             {16u << 11, 256, 0, 0, 0, 15u << 11}, {15u << 11, 256, 0, 0, 0, 14u << 11},
             {31u << 11, 128, 0, 0, 0, 15u << 11}, {63u << 5, 256, 0, 0, 0, 63u << 5},
             {0, 0, 255, 255, 255, 0xFFFF}};
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.src << " factor " << std::dec << c.factor);
    SetPixel(&ScreenCopySD, 2, 3, c.src);
    SetPixel(&BackBuffer, 2, 3, g_nBpp == 32 ? 0x7F000000u : 0u);
    EXPECT_EQ(DDFade_UnPal(&BackBuffer, c.factor, c.r, c.g, c.b, &ScreenCopySD), 1);
    EXPECT_EQ(Pixel(&BackBuffer, 2, 3), c.want | (g_nBpp == 32 ? 0x7F000000u : 0u));
  }
}

INSTANTIATE_TEST_SUITE_P(Configs, Fades, testing::ValuesIn(AllConfigs()), ConfigName);

TEST(BlendPalette, BlendsTheRangeTowardTheColour) {
  PALETTEENTRY src[256], pal[256];
  for (int i = 0; i < 256; ++i) src[i] = {200, 100, 50, 0};
  std::memset(pal, 9, sizeof(pal));
  DDBlendPalette(pal, 10, 20, 128, 0, 0, 0, src);
  EXPECT_EQ(pal[10].peRed, 100);
  EXPECT_EQ(pal[20].peGreen, 50);
  EXPECT_EQ(pal[15].peBlue, 25);
  EXPECT_EQ(pal[15].peFlags, 1);
  EXPECT_EQ(pal[9].peRed, 9);
  EXPECT_EQ(pal[21].peFlags, 9);
  DDBlendPalette(pal, 0, 255, 64, 255, 255, 255, src);
  EXPECT_EQ(pal[0].peRed, 241);
  EXPECT_EQ(pal[128].peGreen, 216);
  EXPECT_EQ(pal[255].peBlue, 203);
  // The same array as source and target; a range past the palette stops at its ends.
  DDBlendPalette(pal, -5, 300, 256, 0, 0, 0, pal);
  EXPECT_EQ(pal[0].peRed, 241);
  EXPECT_EQ(pal[255].peBlue, 203);
}

}  // namespace
}  // namespace draw_test
