// Background layers: scroll factors, self-scrolling offsets that wrap at the picture's
// size, tiling over the screen, the opaque first layer, fills, and colour 16 where no
// layer is shown.
#include <gtest/gtest.h>

#include "data/project/stage_data.h"
#include "shell/globals/bitmap_table.h"
#include "stage/chara_effect/effect_tables.h"
#include "stage/draw/draw_stage_support.h"
#include "stage/draw/layer_ops.h"

namespace {

constexpr int kW = 64, kH = 32;
int Colour(int x, int y) { return 1 + x + 64 * (y / 16); }

class BackgroundTest : public drawtest::StageDrawTest {
 protected:
  void SetUp() override {
    StageDrawTest::SetUp();
    WriteBmp("back.bmp", kW, kH, Colour);
    LoadSlot(55, "back.bmp");
    g_PlayStage.m_BackLayers.assign(1, cBackData());
    Layer(0).m_bShown = 1;
    Mode().m_ScrollX.m_dPos = 320;
    Mode().m_ScrollY.m_dPos = 320;
  }
  void TearDown() override {
    g_PlayStage.m_BackLayers.clear();
    StageDrawTest::TearDown();
  }
  cBackData& Layer(int i) { return g_PlayStage.m_BackLayers[static_cast<size_t>(i)]; }
  cModeStage& Mode() { return m_world->m_mode; }
  void Draw(int pass) { Mode().DrawBackgrounds(&BackBuffer, pass); }
};

TEST_F(BackgroundTest, ScrollFactorsMoveTheLayerWithTheView) {
  struct Case {
    double factorX, factorY, viewX, viewY;
    int sx, sy;  // the source dot shown at screen (0, 0)
  } cases[] = {
      {0, 0, 330, 345, 0, 0},     // factor 0 never moves
      {1, 1, 330, 325, 10, 5},    // factor 1 moves with the stage
      {0.5, 0, 340.4, 320, 10, 0},
      {0.5, 0, 340.6, 320, 10, 0},  // round(340.6) - 320 = 21, x 0.5 = 10
      {1, 0, 310, 320, 54, 0},      // left of the margin: the offset wraps into the picture
  };
  for (const Case& c : cases) {
    Layer(0).m_dFactorX = c.factorX;
    Layer(0).m_dFactorY = c.factorY;
    Mode().m_ScrollX.m_dPos = c.viewX;
    Mode().m_ScrollY.m_dPos = c.viewY;
    Draw(0);
    EXPECT_EQ(Screen(0, 0), static_cast<uint32_t>(Colour(c.sx, c.sy))) << c.factorX << " " << c.viewX;
    // The next tile starts where the first column ends and repeats the picture.
    EXPECT_EQ(Screen(kW - c.sx, 0), static_cast<uint32_t>(Colour(0, c.sy))) << c.factorX;
    EXPECT_EQ(Screen(639, 479), static_cast<uint32_t>(Colour((639 + c.sx) % kW, (479 + c.sy) % kH))) << c.factorX;
  }
}

TEST_F(BackgroundTest, SelfScrollingLayersMoveByTheirSpeedAndWrap) {
  Layer(0).m_bAutoX = 1;
  Layer(0).m_dFactorX = 1;  // one dot left per frame
  Layer(0).m_bShown = 0;    // hidden layers advance as well
  Mode().ScrollBackgrounds();
  EXPECT_DOUBLE_EQ(Layer(0).m_dPosX, 63);
  Mode().ScrollBackgrounds();
  Mode().ScrollBackgrounds();
  EXPECT_DOUBLE_EQ(Layer(0).m_dPosX, 61);
  Layer(0).m_bShown = 1;
  Mode().m_ScrollX.m_dPos = 322;
  Draw(0);
  EXPECT_EQ(Screen(0, 0), static_cast<uint32_t>(Colour(63, 0)));  // 61 + 322 - 320
  EXPECT_EQ(Screen(1, 0), static_cast<uint32_t>(Colour(0, 0)));
  Layer(0).m_dFactorX = -2;
  Layer(0).m_dPosX = 63;
  Mode().ScrollBackgrounds();
  EXPECT_DOUBLE_EQ(Layer(0).m_dPosX, 1);  // 65 wraps once
}

TEST_F(BackgroundTest, ColourSixteenWhereNothingIsDrawn) {
  Layer(0).m_bShown = 0;
  Draw(0);
  EXPECT_EQ(Screen(0, 0), 16u);
  EXPECT_EQ(Screen(639, 479), 16u);
  Layer(0).m_bShown = 1;
  Layer(0).m_bFront = 1;  // shown, but in the front pass
  Draw(0);
  EXPECT_EQ(Screen(320, 240), 16u);
  Draw(1);
  EXPECT_EQ(Screen(0, 0), static_cast<uint32_t>(Colour(0, 0)));
}

TEST_F(BackgroundTest, OnlyTheFirstLayerOfTheBackPassIsOpaque) {
  WriteBmp("holes.bmp", 8, 8, [](int x, int) { return x == 1 ? 200 : 0; });
  WriteBmp("back0.bmp", kW, kH, [](int x, int y) { return x == 0 ? 0 : Colour(x, y); });
  LoadSlot(55, "back0.bmp");
  LoadSlot(56, "holes.bmp");
  g_PlayStage.m_BackLayers.resize(2);
  Layer(1).m_bShown = 1;
  Draw(0);
  EXPECT_EQ(Screen(0, 0), 0u) << "the first layer copies its transparent dots";
  EXPECT_EQ(Screen(1, 0), 200u);
  EXPECT_EQ(Screen(2, 0), static_cast<uint32_t>(Colour(2, 0)));
  // A fill counts as drawn: the picture layer after it is transparent.
  Layer(0).m_bFill = 1;
  Layer(0).m_nFillColor = 7;
  Draw(0);
  EXPECT_EQ(Screen(0, 0), 7u);
  EXPECT_EQ(Screen(9, 5), 200u);
}

TEST_F(BackgroundTest, LayersPastTheEighthAreKeptButNotDrawn) {
  g_PlayStage.m_BackLayers.resize(9);
  Layer(0).m_bShown = 0;
  Layer(8).m_bShown = 1;
  Layer(8).m_bFill = 1;
  Layer(8).m_nFillColor = 7;
  Draw(0);
  EXPECT_EQ(Screen(10, 10), 16u);
}

TEST_F(BackgroundTest, SelfScrollingLayersMoveOneDotADrawnFrameAlsoWhileABlinkHidesTheStage) {
  // A blink drawing the layers again over the hidden stage for its first 11 frames.
  effecttest::EffectTables tables({}, {{kScrEffectBlink, {100, 10}}});
  Layer(0).m_bAutoX = 1;
  Layer(0).m_dFactorX = 1;
  Mode().m_ScreenEffect.Start(1, 0, 0);
  for (int frame = 1; frame <= 30; ++frame) {
    const bool hidden = Mode().m_ScreenEffect.m_nB == 0;
    Mode().DrawStage(1, 0, 1, 0);
    EXPECT_DOUBLE_EQ(Layer(0).m_dPosX, 64 - frame) << frame << (hidden ? " hidden" : " shown");
  }
  EXPECT_NE(Mode().m_ScreenEffect.m_nIndex, 0);
  // The passes alone draw the layers where they are.
  std::vector<DRAWNOTE> notes;
  SetDrawRecorder(&notes);
  DrawBackLayers(Mode(), 0);
  DrawBackLayers(Mode(), 1);
  SetDrawRecorder(nullptr);
  EXPECT_DOUBLE_EQ(Layer(0).m_dPosX, 34);
  EXPECT_EQ(notes.size(), 2u);
}

}  // namespace
