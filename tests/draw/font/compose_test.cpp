// Text on surfaces: an opaque surface stays opaque under its text, text on a transparent
// surface shows as the same text drawn on the screen, text reaches every part of a system
// memory surface larger than the work surface, 8-bit text drawn while the palette shown
// is black keeps its colour, and a lone lead byte draws alike cached and uncached.
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "draw/blit/blit.h"
#include "draw/blit/fill.h"
#include "draw/font/font.h"
#include "draw/font/font_support.h"
#include "draw/surface/create.h"
#include "platform/text/sjis.h"

namespace draw_test {
namespace {

class FontCompose : public FontTest {
 protected:
  void TearDown() override {
    for (DDSURFACEDATA& sd : m_surfaces) DDReleaseSurfaceData(&sd);
    FontTest::TearDown();
  }
  DDSURFACEDATA* Surface(int w, int h, int nDDMem, int nMemType) {
    m_surfaces.emplace_back();
    DDSURFACEDATA* sd = &m_surfaces.back();
    EXPECT_TRUE(DDCreateSurface(sd, w, h, 1, nDDMem, nMemType, 0, 0));
    return sd;
  }
  // The frame with the back buffer cleared to palette `ground` and the surface copied to
  // (x, y) with the transparent colour.
  std::vector<uint32_t> Shown(DDSURFACEDATA* sd, int ground, int x, int y) {
    DDFillPal(&BackBuffer, static_cast<DWORD>(ground));
    DDBlt(&BackBuffer, x, y, sd->nWidth, sd->nHeight, sd, 0, 0, DDBLT_TRANSPARENT);
    return Frame();
  }
  // How far the frame's dots lie from the ground's colour, summed over channels.
  static long InkSum(const std::vector<uint32_t>& f, uint32_t ground) {
    long sum = 0;
    for (uint32_t p : f)
      for (int shift = 0; shift < 24; shift += 8)
        sum += std::abs(static_cast<int>((p >> shift) & 255) - static_cast<int>((ground >> shift) & 255));
    return sum;
  }

  std::deque<DDSURFACEDATA> m_surfaces;
};

TEST_P(FontCompose, AnOpaqueSurfaceStaysOpaqueUnderItsText) {
  // A window filled with palette 20 and text on it, copied over two different grounds:
  // the window shows alike over both.
  const std::string text = plat::Utf8ToSjis("ABあ漢\nWgキ");
  for (int cache : {0, 1}) {
    SCOPED_TRACE(testing::Message() << "cache " << cache);
    cFont* f = Make(Def16(cache));
    DDSURFACEDATA* box = Surface(96, 40, 0, DTMEMORYTYPE_VIDEO_RT);
    DDFillPal(box, 20);
    f->DrawText(box, 4, 4, text.c_str());
    const std::vector<uint32_t> a = Shown(box, 3, 100, 100), b = Shown(box, 241, 100, 100);
    int differ = 0;
    for (int y = 100; y < 140; ++y)
      for (int x = 100; x < 196; ++x) differ += At(a, x, y) != At(b, x, y);
    EXPECT_EQ(differ, 0);
    EXPECT_GT(InkSum(a, At(a, 101, 101)), 0) << "the text is there";
  }
}

TEST_P(FontCompose, TextOnATransparentSurfaceShowsAsTextOnTheScreen) {
  const std::string text = plat::Utf8ToSjis("ABあ漢\nWgキ");
  for (int cache : {0, 1}) {
    SCOPED_TRACE(testing::Message() << "cache " << cache);
    cFont* f = Make(Def16(cache));
    DDFillPal(&BackBuffer, 3);
    f->DrawText(&BackBuffer, 104, 104, text.c_str());
    const std::vector<uint32_t> direct = Frame();
    DDSURFACEDATA* sd = Surface(96, 40, 0, DTMEMORYTYPE_VIDEO_RT);
    DDFillPal(sd, 0);
    f->DrawText(sd, 4, 4, text.c_str());
    const std::vector<uint32_t> onSurface = Shown(sd, 3, 100, 100);
    const uint32_t ground = At(direct, 0, 0);
    const long want = InkSum(direct, ground), got = InkSum(onSurface, ground);
    EXPECT_GT(want, 1000);
    // One-bit alpha at 16 bits cuts the edges at half coverage: the same ink, give or take.
    EXPECT_NEAR(static_cast<double>(got), static_cast<double>(want), 0.08 * static_cast<double>(want));
    if (!lpDTCon || g_nBpp == 32) {
      int differ = 0;
      for (size_t k = 0; k < direct.size(); ++k) differ += direct[k] != onSurface[k];
      EXPECT_EQ(differ, 0) << "dot for dot";
    }
  }
}

TEST_P(FontCompose, TextReachesAllOfASystemMemorySurfaceWiderThanTheScreen) {
  std::string line;
  for (int k = 0; k < 50; ++k) line += plat::Utf8ToSjis("あ");
  for (int cache : {0, 1}) {
    SCOPED_TRACE(testing::Message() << "cache " << cache);
    cFont* f = Make(Def16(cache));
    DDSURFACEDATA* sd = Surface(820, 40, 1, DTMEMORYTYPE_SYSTEM);
    DDFillPal(sd, 0);
    const uint32_t blank = PixelAt(sd, 819, 39);
    f->DrawText(sd, 0, 10, line.c_str());
    const Ink left = InkIn(sd, 0, 0, 640, 40, blank), right = InkIn(sd, 640, 0, 180, 40, blank);
    EXPECT_GT(left.count, 1000);
    // 180 of the 640 dots: about as much ink per dot on both sides.
    EXPECT_GT(right.count, left.count * 180 / 640 * 8 / 10);
    EXPECT_GE(right.x1, 800);
  }
}

TEST_P(FontCompose, EightBitTextDrawnWhileThePaletteShownIsBlackKeepsItsColour) {
  // A fade-out has made every entry of the palette shown black; text drawn onto a
  // lasting surface then still shows when the palette comes back.
  for (int cache : {0, 1}) {
    SCOPED_TRACE(testing::Message() << "cache " << cache);
    cFont* f = Make(Def16(cache));
    DDSURFACEDATA* sd = Surface(96, 40, 0, DTMEMORYTYPE_VIDEO_RT);
    DDFillPal(sd, 0);
    const uint32_t blank = PixelAt(sd, 95, 39);
    f->DrawText(sd, 4, 4, "AB");
    const int inked = InkIn(sd, 0, 0, 96, 40, blank).count;
    DDFillPal(sd, 0);
    PALETTEENTRY shown[256];
    for (int k = 0; k < 256; ++k) shown[k] = g_PaletteCopy[k];
    for (PALETTEENTRY& e : g_PaletteCopy) e = PALETTEENTRY{0, 0, 0, 0};
    if (g_lpDDPalette) ASSERT_EQ(g_lpDDPalette->SetEntries(0, 0, 256, g_PaletteCopy), DD_OK);
    f->DrawText(sd, 4, 4, "AB");
    for (int k = 0; k < 256; ++k) g_PaletteCopy[k] = shown[k];
    if (g_lpDDPalette) ASSERT_EQ(g_lpDDPalette->SetEntries(0, 0, 256, g_PaletteCopy), DD_OK);
    EXPECT_GT(inked, 20);
    EXPECT_EQ(InkIn(sd, 0, 0, 96, 40, blank).count, inked);
  }
}

TEST_P(FontCompose, ALoneLeadByteDrawsNothingCachedOrUncached) {
  // Lead bytes without a trail byte (before a space, a line feed, the end) draw nothing,
  // as a space in their cell would; the characters around them stay where they are.
  const std::string text = "A\x81 B\x88\nC\xE0\x83\x84 \x9F", blanked = "A  B \nC\xE0\x83  ";
  for (int cache : {0, 1}) {
    SCOPED_TRACE(testing::Message() << "cache " << cache);
    cFont* f = Make(Def16(cache));
    DDFillPal(&BackBuffer, 3);
    f->DrawText(&BackBuffer, 100, 100, text.c_str());
    const std::vector<uint32_t> a = Frame();
    DDFillPal(&BackBuffer, 3);
    f->DrawText(&BackBuffer, 100, 100, blanked.c_str());
    const std::vector<uint32_t> b = Frame();
    int differ = 0;
    for (size_t k = 0; k < a.size(); ++k) differ += a[k] != b[k];
    EXPECT_EQ(differ, 0);
    EXPECT_GT(InkSum(a, At(a, 0, 0)), 0) << "the letters are drawn";
  }
}

INSTANTIATE_TEST_SUITE_P(All, FontCompose, ::testing::ValuesIn(AllConfigs()), ConfigName);

}  // namespace
}  // namespace draw_test
