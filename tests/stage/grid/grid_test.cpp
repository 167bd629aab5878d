// The grid part of the set-up: pitch, refusal of stages without room, the cells of
// placed blocks, and the scroll axis's clamp, limits and automatic scrolling.
#include <gtest/gtest.h>

#include "stage/grid/scroll_axis.h"
#include "stage/grid/stage_grid.h"
#include "stage/stage_support.h"

using stagetest::StageSpec;
using stagetest::StageWorld;

TEST(StageGrid, PitchIsThePowerOfTwoAboveWidthPlus19) {
  const struct {
    int width, shift, pitch;
  } cases[] = {{1, 5, 32}, {12, 5, 32}, {13, 6, 64}, {14, 6, 64}, {44, 6, 64}, {45, 7, 128}};
  for (const auto& c : cases) {
    StageSpec spec;
    spec.width = c.width;
    StageWorld w(spec);
    ASSERT_TRUE(w.m_ok);
    EXPECT_EQ(w.m_mode.m_ScrollX.m_nShift, c.shift) << c.width;
    EXPECT_EQ(w.m_mode.m_ScrollX.m_nPitch, c.pitch) << c.width;
    EXPECT_GE(w.m_mode.m_ScrollX.m_nPitch, c.width + 20);
    EXPECT_EQ(g_StageGrid.size(), static_cast<size_t>(c.pitch * (spec.height + 20)));
  }
}

TEST(StageGrid, AxesTakeTheStageSizes) {
  StageSpec spec;
  spec.width = 13;
  spec.height = 5;
  spec.hitLevel = 14;
  StageWorld w(spec);
  const cScrollAxis& x = w.m_mode.m_ScrollX;
  const cScrollAxis& y = w.m_mode.m_ScrollY;
  EXPECT_EQ(g_PlayStage.m_nSubSteps, 4);
  EXPECT_EQ(x.m_nView, 640);
  EXPECT_EQ(x.m_nCells, 33);
  EXPECT_EQ(x.m_nObjLimit, 33 * 32);
  EXPECT_EQ(x.m_nBase, 320);
  EXPECT_EQ(x.m_nDefaultMax, 23 * 32);
  EXPECT_EQ(x.m_nMin, 320);
  EXPECT_EQ(x.m_nMax, 23 * 32);
  EXPECT_EQ(y.m_nView, 480);
  EXPECT_EQ(y.m_nCells, 25);
  EXPECT_EQ(y.m_nPitch, 25);
  EXPECT_EQ(y.m_nShift, 0);
  EXPECT_EQ(y.m_nDefaultMax, 15 * 32);
  // The last column of one row and the first of the next are different cells.
  EXPECT_NE(GridIndex(32, 0), GridIndex(0, 1));
}

TEST(StageGrid, PlacedBlocksLandInTheirCellsAndTheRestIsEmpty) {
  StageSpec spec;
  g_PlayStage.m_Blocks.clear();
  StageWorld first(spec);  // grid of an earlier attempt, with one block in it
  first.Put(0, 0);
  cBlockData placed;
  placed.m_wX = 3;
  placed.m_wY = 2;
  placed.m_sChip = 7;
  placed.m_cHit = BLOCKHIT_DEADLY;
  g_PlayStage.m_Blocks.push_back(placed);
  ASSERT_TRUE(first.m_mode.SetupGrid());
  EXPECT_EQ(GridBlock(GridIndex(13, 12)).m_sChip, 7);
  EXPECT_EQ(GridBlock(GridIndex(13, 12)).m_cHit, BLOCKHIT_DEADLY);
  EXPECT_EQ(GridBlock(GridIndex(10, 10)).m_sChip, 0);
  EXPECT_EQ(GridBlock(GridIndex(10, 10)).m_cHit, 0);
  g_PlayStage.m_Blocks.clear();
}

TEST(StageGrid, StagesWithoutRoomAreRefused) {
  const struct {
    int width, height, level;
  } cases[] = {{0, 8, 11}, {10, 0, 11}, {-3, 8, 11}, {10, 8, 0}, {10, 8, 20}, {4000, 4000, 11}};
  for (const auto& c : cases) {
    StageSpec spec;
    spec.width = c.width;
    spec.height = c.height;
    spec.hitLevel = c.level;
    StageWorld w(spec);
    EXPECT_EQ(w.m_ok, 0) << c.width << " x " << c.height << " level " << c.level;
  }
}

TEST(ScrollAxis, ClampBoundsAndAutoScroll) {
  StageWorld w;  // 10 x 8, N = 1
  cScrollAxis& x = w.m_mode.m_ScrollX;
  x.SetBounds(2, 30, 1, 1);
  EXPECT_EQ(x.m_nMin, 320 + 64);
  EXPECT_EQ(x.m_nMax, 320 + 31 * 32);
  x.SetBounds(5, 1, 1, 1);  // last before first: the far edge is not below the first
  EXPECT_EQ(x.m_nMax, x.m_nMin);
  x.SetBounds(0, 0, 0, 0);
  EXPECT_EQ(x.m_nMin, 320);
  EXPECT_EQ(x.m_nMax, 20 * 32);
  x.SetBounds(INT32_MAX, INT32_MAX, 1, 1);  // block numbers far outside: held in int
  EXPECT_EQ(x.m_nMin, INT32_MAX);
  x.SetBounds(0, 0, 0, 0);

  // The view (640) is wider than the stage's scroll range: it stays at m_nMin.
  x.m_dPos = 500;
  x.Clamp();
  EXPECT_EQ(x.m_dPos, 320);
  EXPECT_EQ(x.m_bAtLimit, 1);
  x.m_dPos = 100;
  x.Clamp();
  EXPECT_EQ(x.m_dPos, 320);

  StageSpec wide;
  wide.width = 60;
  wide.hitLevel = 2;  // N = 2
  StageWorld v(wide);
  cScrollAxis& a = v.m_mode.m_ScrollX;
  a.SetAutoScroll(1, 15);  // 1.5 dots per frame
  EXPECT_DOUBLE_EQ(a.m_dSpeed, 0.75);
  a.m_dPos = 400;
  a.Update();
  EXPECT_DOUBLE_EQ(a.m_dPos, 400.75);
  EXPECT_EQ(a.m_bAtLimit, 0);
  a.m_dPos = 70 * 32 - 640;
  a.Update();
  EXPECT_DOUBLE_EQ(a.m_dPos, 70 * 32 - 640);
  EXPECT_EQ(a.m_bAtLimit, 1);
  a.SetAutoScroll(0, 15);
  EXPECT_EQ(a.m_dSpeed, 0);
  EXPECT_EQ(a.m_bAuto, 0);
}
