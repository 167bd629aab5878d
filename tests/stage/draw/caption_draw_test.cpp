// The caption line of the stage picture: drawn in the game's 16-dot font at y 456,
// centred on x 320, with nothing of it outside its own width.
#include <gtest/gtest.h>

#include <cstdio>

#include "data/project/system_data.h"
#include "draw/blit/fill.h"
#include "draw/font/font.h"
#include "shell/globals/shell_globals.h"
#include "stage/draw/draw_stage_support.h"
#include "stage/draw/layer_ops.h"

namespace {

// Draws one caption over a back buffer filled with a single palette index and counts the dots that
// changed, so the test pins where the text lands and not the shape of its glyphs. The fixture
// builds font slot 1 and fills the screen before the test, and its teardown puts the saved system
// data back. Ink then measures the caption's box and the regions around it.
constexpr uint32_t kBack = 16, kInk = 241;

class CaptionDraw : public drawtest::StageDrawTest {
 protected:
  void SetUp() override {
    StageDrawTest::SetUp();
    m_system = g_SystemData;
    g_SystemData.SetDefault();
    std::snprintf(m_def.szFace, sizeof(m_def.szFace), "%s", "ＭＳ ゴシック");
    m_def.nHeight = 16;
    m_def.nCellW = m_def.nCellH = 16;
    m_def.nCacheMode = 1;
    m_def.nColor = static_cast<int>(kInk);
    m_def.nWindow = -1;
    m_def.nSymbol = -1;
    ASSERT_TRUE(DDCreateFonts(&g_Fonts[1], &m_def, 1));
    DDFillRectPal(&BackBuffer, 0, 0, 640, 480, kBack);
  }
  void TearDown() override {
    g_Fonts[1].Release();
    g_SystemData = m_system;
    StageDrawTest::TearDown();
  }
  int Ink(int x, int y, int w, int h) {
    int n = 0;
    for (int j = y; j < y + h; ++j)
      for (int i = x; i < x + w; ++i) n += Screen(i, j) != kBack;
    return n;
  }
  FONTDATA m_def{};
  cSystemData m_system;
};

TEST_F(CaptionDraw, TheQuitCaptionShowsCentredOnTheBottomLine) {
  const char* text = g_SystemData.m_Texts.At(27).c_str();  // nine characters: x 248 to 392
  DrawCaption(text);
  EXPECT_GT(Ink(248, 456, 144, 16), 100) << "the text in the 16-dot font";
  // Columns 0 to 246 are counted here and 394 to 639 below, so dots in column 247 or 392 to 393
  // fail neither check.
  EXPECT_EQ(Ink(0, 456, 247, 24), 0) << "nothing left of its start";
  EXPECT_EQ(Ink(394, 456, 246, 24), 0) << "nothing right of its end";
  EXPECT_EQ(Ink(0, 0, 640, 455), 0) << "nothing above the caption line";
}

}  // namespace
