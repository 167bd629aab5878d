/*
 * Builds the block grid of a stage and turns cell coordinates into blocks. SetupGrid must run
 * first: it lays out both scroll axes, whose shift and cell counts give the grid its size and are
 * read again by GridIndex and ProbeCell. GridIndex tests no range, ProbeCell does, and GridBlock
 * takes the result of either.
 */
#include "stage/grid/stage_grid.h"

#include <new>

#include "data/project/stage_data.h"
#include "foundation/failed_end.h"
#include "foundation/globals.h"
#include "foundation/log.h"
#include "platform/win/window.h"
#include "stage/mode/mode_stage.h"

cSafeVector<cBlockData> g_StageGrid;

int GridIndex(int col, int row) {
  // Shifted as an unsigned word, so a negative row gives a bad index, not undefined
  // behaviour, and reaches the checked access.
  const unsigned shifted = static_cast<unsigned>(row) << g_pModeStage->m_ScrollX.m_nShift;
  // A stage 20 blocks wide has a shift of 6 (pitch 64), so cell (12, 3) is 3 x 64 + 12 = 204.
  return static_cast<int>(shifted + static_cast<unsigned>(col));
}

int ProbeCell(int col, int row) {
  const cModeStage& mode = *g_pModeStage;
  // A column equal to the pitch would land in the next row, so it is refused here.
  if (col < 0 || row < 0 || col >= mode.m_ScrollX.m_nPitch || row >= mode.m_ScrollY.m_nCells) return kOffGridCell;
  return GridIndex(col, row);
}

cBlockData& GridBlock(int index) {
  if (index == kOffGridCell) {
    // Outside the grid nothing is placed: an empty cell, as the grid's own are.
    static cBlockData s_Empty;
    // Emptied again at each call, since callers get a reference they can write through and every
    // off-grid cell shares this one.
    s_Empty.m_sChip = 0;
    s_Empty.m_cHit = 0;
    s_Empty.m_cKeep = 0;
    return s_Empty;
  }
  return g_StageGrid.At(index);
}

namespace {
int RefuseSetUp() {
  ErrorBoxF("%s", "メモリ不足により、ステージの初期設定に失敗しました！");
  CloseAfterError();
  return 0;
}
}  // namespace

int cModeStage::SetupGrid() {
  cStageData& stage = g_PlayStage;
  const int w = stage.m_nWidth;
  const int h = stage.m_nHeight;
  if (w < 1 || h < 1 || w > (1 << 20) || h > (1 << 20)) return RefuseSetUp();
  if (stage.m_nHitLevel < kMinHitLevel || stage.m_nHitLevel > kMaxHitLevel) return RefuseSetUp();
  stage.SetHitLevel(stage.m_nHitLevel);

  m_ScrollX.Setup(0, w, stage.m_nWidthDots);
  m_ScrollX.SetAutoScroll(stage.m_nScrollModeX == SCROLL_AUTO, stage.m_nAutoScrollX);
  m_ScrollX.SetBounds(stage.m_nLimitLeft, stage.m_nLimitRight, stage.m_bLimitLeft, stage.m_bLimitRight);
  m_ScrollY.Setup(1, h, stage.m_nHeightDots);
  m_ScrollY.SetAutoScroll(stage.m_nScrollModeY == SCROLL_AUTO, stage.m_nAutoScrollY);
  m_ScrollY.SetBounds(stage.m_nLimitTop, stage.m_nLimitBottom, stage.m_bLimitTop, stage.m_bLimitBottom);

  // Multiplied in 64 bits: at the largest size the pitch is 2^21 and the product far beyond int.
  const long long cells = static_cast<long long>(m_ScrollY.m_nCells) * m_ScrollX.m_nPitch;
  if (cells > kMaxGridCells) return RefuseSetUp();
  try {
    g_StageGrid.resize(static_cast<size_t>(cells));
  } catch (const std::bad_alloc&) {
    return RefuseSetUp();
  }
  // The cells may still hold the blocks of an earlier stage, as resize keeps existing elements.
  for (cBlockData& cell : g_StageGrid) {
    cell.m_sChip = 0;
    cell.m_cHit = 0;
    cell.m_cKeep = 0;
  }
  // When two records name the same cell, the later one stays.
  for (const cBlockData& placed : stage.m_Blocks)
    GridBlock(GridIndex(placed.m_wX + kStageMargin, placed.m_wY + kStageMargin)) = placed;
  return 1;
}
