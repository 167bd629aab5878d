// The placed blocks in view: 16 rows of 21 cells around the scroll position, each
// block's chip and its overlay mark.
#include "data/project/stage_data.h"
#include "draw/blit/batch.h"
#include "draw/blit/blit.h"
#include "shell/globals/bitmap_table.h"
#include "stage/draw/draw_source.h"
#include "stage/draw/layer_ops.h"
#include "stage/grid/stage_grid.h"
#include "stage/activity/block_conditions.h"
#include "stage/mode/mode_stage.h"
#include "stage/object/trunc.h"

namespace {

constexpr int kMarkSlot = 43;
// With a scroll shift of up to 31 dots, 21 columns still reach 21 * 32 - 31 = 641 and 16 rows
// reach 481.
constexpr int kRows = 16, kColumns = 21;

}  // namespace

void DrawChipPair(cBlockData& block, DDSURFACEDATA* target, int x, int y) {
  DRAWSOURCE src;
  SetupDrawSource(src, 0, block.m_cGraphic, block.m_sChip, block.m_sSubPicture, nullptr, 0);
  if (src.pFirst) DDBlt(target, x, y, 32, 32, src.pFirst, src.x, src.y, DDBLT_TRANSPARENT);
  if (block.m_cOverlay == 1) {
    // Cells run down the sheet in columns of 15: overlay chip 17 is at x 32, y 64.
    const int c = block.m_sOverlayChip;
    DDBlt(target, x, y, 32, 32, &g_SurfaceTable[kMarkSlot], (c / 15) * 32, (c % 15) * 32, DDBLT_TRANSPARENT);
  }
}

void DrawBlocks(const cModeStage& mode, int front) {
  NoteDrawOp(front ? DRAWOP_FRONT_BLOCKS : DRAWOP_BACK_BLOCKS);
  if (g_StageGrid.empty()) return;
  const int sx = TruncToInt(mode.m_ScrollX.m_dPos), sy = TruncToInt(mode.m_ScrollY.m_dPos);
  const int cols = g_PlayStage.GridWidth(), rows = g_PlayStage.GridHeight();
  DDBeginBatch(1);
  DDBatchTexture(&g_SurfaceTable[kMarkSlot]);
  // Shift and mask both round down below zero: at sx -5, c0 is -1 and the offset 27, so column 0
  // lands at x 5.
  const int r0 = sy >> 5, c0 = sx >> 5;
  for (int k = 0; k < kRows; ++k) {
    const int row = r0 + k;
    if (row < 0 || row >= rows) continue;
    const int y = 32 * k - (sy & 31);
    for (int j = 0; j < kColumns; ++j) {
      const int col = c0 + j;
      if (col < 0 || col >= cols) continue;
      cBlockData& block = GridBlock(GridIndex(col, row));
      // Chip 0 is an empty cell; any nonzero layer counts as front.
      if (block.m_sChip == 0 || (block.m_cLayer != 0 ? 1 : 0) != (front ? 1 : 0)) continue;
      // Checked after the pass test, so a block's conditions run in one of the two passes, and
      // before the hidden flag, so hidden blocks run them too.
      if (!CheckBlockConditions(block) || block.m_cHidden) continue;
      DrawChipPair(block, &BackBuffer, 32 * j - (sx & 31), y);
    }
  }
  DDEndBatch();
}
