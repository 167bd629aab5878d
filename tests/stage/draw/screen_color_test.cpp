// The screen colour: the keep value of each frame of a rise, a return and a pulse on
// each back end, what a paused frame does, and the tint over the picture.
#include <gtest/gtest.h>

#include <climits>

#include <algorithm>
#include <vector>

#include "draw/blit/fill.h"
#include "stage/draw/draw_stage_support.h"
#include "stage/draw/screen_color.h"

namespace {

using drawtest::StageDrawFlavourTest;

// Keep values of the frames drawn until the tint ends (at most `frames`); -1 marks
// the frames after it ended.
std::vector<int> Frames(cScreenColor& c, int frames, int paused = 0) {
  std::vector<int> keeps;
  for (int i = 0; i < frames; ++i) {
    const bool was = c.m_bActive != 0;
    c.Draw(paused);
    keeps.push_back(was ? c.m_nKeep : -1);
  }
  return keeps;
}

class ScreenColorTest : public StageDrawFlavourTest {
 protected:
  bool D3D() const { return GetParam().bUseD3D != 0; }
  bool Palette() const { return !D3D() && GetParam().nBpp == 8; }
};

TEST_P(ScreenColorTest, RiseAndReturn) {
  cScreenColor c;
  c.Set(255, 0, 0, 100, 0, 1, 0, 0);  // six frames to full strength
  EXPECT_EQ(c.m_nKeep, 0);
  if (!D3D() && !Palette()) {
    EXPECT_EQ(Frames(c, 2), (std::vector<int>{0, -1})) << "no tint at 16 or 32 bits";
    return;
  }
  std::vector<int> keeps = Frames(c, 9);
  if (D3D()) {
    EXPECT_EQ(keeps, (std::vector<int>{255, 213, 171, 128, 86, 43, 1, 1, 1})) << "a tint stays at its reached value";
    EXPECT_EQ(c.m_bActive, 1);
  } else {
    EXPECT_EQ(keeps, (std::vector<int>{255, 213, 171, 128, 86, 43, 1, -1, -1})) << "the palette keeps the tint";
    EXPECT_GE(g_PaletteCopy[40].peRed, 250);
    EXPECT_LE(g_PaletteCopy[40].peGreen, 5);
  }
  c.Set(0, 255, 0, 10, 1, 1, 0, 0);  // a return: fades the red out again
  EXPECT_EQ(c.m_cRed, 255);
  EXPECT_EQ(Frames(c, 8), (std::vector<int>{1, 43, 85, 128, 170, 212, 255, -1}));
}

TEST_P(ScreenColorTest, DurationsPastIntSaturate) {
  cScreenColor c;
  c.Set(255, 0, 0, 100, 0, 1000000000, 0, 0);
  EXPECT_EQ(c.m_nDuration, INT_MAX);
  c.Set(255, 0, 0, 100, 0, INT_MIN, 0, 0);
  EXPECT_EQ(c.m_nDuration, INT_MIN);
}

TEST_P(ScreenColorTest, PulsesOfDurationZeroShowNoTintAndEndAfterTheirCount) {
  if (!D3D() && !Palette()) return;
  cScreenColor c;
  c.Set(0, 0, 255, 50, 0, 0, 1, 3);
  EXPECT_EQ(Frames(c, 5), (std::vector<int>{255, 255, 255, -1, -1}));
}

TEST_P(ScreenColorTest, PausedFramesStandStill) {
  if (!D3D()) return;  // DirectDraw draws nothing while paused
  cScreenColor c;
  c.Set(0, 0, 255, 100, 0, 1, 1, 0);
  Frames(c, 3);
  EXPECT_EQ(Frames(c, 3, 1), (std::vector<int>{128, 128, 128}));
  // Repeat 0: the pulses never end.
  const std::vector<int> keeps = Frames(c, 60);
  EXPECT_EQ(std::count(keeps.begin(), keeps.end(), 255), 10);
  EXPECT_EQ(c.m_bActive, 1);
}

TEST_P(ScreenColorTest, AReturnWithoutATintChangesNothing) {
  cScreenColor c;
  c.Set(10, 20, 30, 50, 1, 1, 0, 0);
  EXPECT_EQ(c.m_bActive, Palette() || D3D() ? 0 : 1);
  EXPECT_EQ(c.m_cRed, 0);
}

TEST_P(ScreenColorTest, FullStrengthReplacesThePicture) {
  if (!D3D()) return;
  DDFillRectPal(&BackBuffer, 0, 0, 640, 480, 40);
  cScreenColor c;
  c.Set(255, 0, 0, 100, 0, 0, 0, 0);
  c.Draw(0);
  EXPECT_EQ(c.m_nKeep, 1);  // 255 x 1.0 x 2.55 truncates to 254
  if (GetParam().nBpp == 16)
    EXPECT_EQ(Screen(320, 240) & 0xFFE0u, 0xF800u);
  else
    EXPECT_EQ(Screen(320, 240) & 0xF8F8F8u, 0xF80000u);
}

INSTANTIATE_TEST_SUITE_P(Flavours, ScreenColorTest, ::testing::ValuesIn(drawtest::Flavours()), drawtest::FlavourName);

}  // namespace
