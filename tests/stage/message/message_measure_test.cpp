// The size of a text window on every back end and depth, cached and uncached, in a
// fixed-width and a proportional face: the window is as wide as the cells the text is
// drawn in, so it holds all of the text's ink.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "draw/blit/fill.h"
#include "draw/surface/bitmaps.h"
#include "draw/surface/create.h"
#include "shell/globals/shell_globals.h"
#include "stage/chara_effect/fx_layer.h"
#include "stage/message/message.h"

namespace {

using fxtest::FxLayerTest;

struct Ink {
  int count = 0;
  int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;
};

constexpr int kWindowSlot = 45;
constexpr int kWindowColour = 20;

class MessageMeasure : public FxLayerTest {
 protected:
  // The window picture: opaque, one colour.
  void SetUp() override {
    FxLayerTest::SetUp();
    ASSERT_TRUE(DDCreateSurface(&g_SurfaceTable[kWindowSlot], 640, 480, 0, 0, DTMEMORYTYPE_VIDEO_RT, 0, 0));
    DDFillPal(&g_SurfaceTable[kWindowSlot], kWindowColour);
  }
  void TearDown() override {
    DDReleaseSurfaceData(&g_SurfaceTable[kWindowSlot]);
    DDReleaseSurfaceList(Off_Msg);
    Off_Msg.clear();
    Off_MsgDefs.clear();
    g_Fonts[1].Release();
    FxLayerTest::TearDown();
  }
  void MakeFont(const char* face, int cache) {
    g_Fonts[1].Release();
    FONTDATA d{};
    std::snprintf(d.szFace, sizeof(d.szFace), "%s", face);
    d.nHeight = 16;
    d.nCellW = d.nCellH = 16;
    d.nColor = 241;
    d.nWindow = kWindowSlot;
    d.nBorder = 1;
    d.nFill = 240;
    d.nSymbol = -1;
    d.nCacheMode = cache;
    m_fontDef = d;
    DDCreateFonts(&g_Fonts[1], &m_fontDef, 1);
  }
  // Dots of the presented frame that differ from its bottom-right corner.
  Ink InkOf(const std::vector<uint32_t>& f) const {
    const uint32_t bg = At(f, 639, 479);
    Ink ink;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) {
        if (At(f, x, y) == bg) continue;
        ++ink.count;
        ink.x0 = std::min(ink.x0, x);
        ink.y0 = std::min(ink.y0, y);
        ink.x1 = std::max(ink.x1, x + 1);
        ink.y1 = std::max(ink.y1, y + 1);
      }
    return ink;
  }

  FONTDATA m_fontDef{};
};

TEST_P(MessageMeasure, WindowHoldsTheWholeText) {
  const struct {
    const char* text;
    int cols, lines;
  } texts[] = {
      {"ボスのお城にやってきた。", 12, 1},
      {"Hello, world", 12, 1},
      {"ｱｲｳｴｵ", 5, 1},
      {"二行の\nテキストです", 6, 2},
      {"ABC\n漢字かなカナ", 6, 2},
  };
  for (const char* face : {"ＭＳ ゴシック", "ＭＳ Ｐゴシック"})
    for (int cache : {0, 1}) {
      MakeFont(face, cache);
      for (const auto& t : texts) {
        SCOPED_TRACE(testing::Message() << face << " cache " << cache << " " << t.text);
        // The text drawn straight onto the screen: all of its ink.
        DDFillPal(&BackBuffer, kWindowColour);
        g_Fonts[1].DrawText(&BackBuffer, 101, 101, t.text);
        const Ink whole = InkOf(Frame());
        ASSERT_GT(whole.count, 10);

        cMessage m;
        // In its window box, as the message command shows it, until the stage ends.
        m.Setup(1, t.text, 0, 0, 0, 7, 0, 0, 100, 100, 0, 1, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0);
        EXPECT_EQ(m.m_nWidth, 16 * t.cols + 2);
        EXPECT_EQ(m.m_nHeight, 16 * t.lines + 2);
        DDFillPal(&BackBuffer, kWindowColour);
        m.Update(&BackBuffer, 0);
        const Ink shown = InkOf(Frame());
        m.RemoveSurface();
        // Nothing cut: the same ink in the same box, inside the window, reaching its
        // last column and line of cells.
        EXPECT_NEAR(shown.count, whole.count, whole.count / 20);
        EXPECT_EQ(shown.x0, whole.x0);
        EXPECT_EQ(shown.x1, whole.x1);
        EXPECT_EQ(shown.y0, whole.y0);
        EXPECT_EQ(shown.y1, whole.y1);
        EXPECT_GE(shown.x0, 101);
        EXPECT_GE(shown.y0, 101);
        EXPECT_LE(shown.x1, 100 + m.m_nWidth);
        EXPECT_LE(shown.y1, 100 + m.m_nHeight);
        EXPECT_GT(shown.x1, 101 + 16 * (t.cols - 1));
        EXPECT_GT(shown.y1, 101 + 16 * (t.lines - 1));
      }
    }
}

const std::vector<fxtest::BACKEND>& AllDepths() {
  static const std::vector<fxtest::BACKEND> b = {
      {"DD8", 0, 8}, {"DD16", 0, 16}, {"DD32", 0, 32}, {"D3D16", 1, 16}, {"D3D32", 1, 32}};
  return b;
}

INSTANTIATE_TEST_SUITE_P(AllDepths, MessageMeasure, ::testing::ValuesIn(AllDepths()), fxtest::BackendName);

}  // namespace
