// Stand-ins of the stage layer drawing, the effects and the items, until the stage graphics come.
#include "stage/draw/stand_in.h"

#include <algorithm>

#include "data/project/stage_data.h"
#include "draw/blit/blit.h"
#include "draw/blit/fill.h"
#include "draw/font/font.h"
#include "draw/surface/surface.h"
#include "foundation/text.h"
#include "shell/globals/bitmap_table.h"
#include "shell/game.h"
#include "stage/chara/chara.h"
#include "stage/chara/hero.h"
#include "stage/draw/stage_surfaces.h"
#include "stage/grid/stage_grid.h"
#include "stage/mode/mode_hooks.h"
#include "stage/mode/mode_stage.h"
#include "stage/object/item.h"

namespace {

constexpr int kScreenW = 640;
constexpr int kScreenH = 480;
constexpr int kCell = 32;
constexpr int kBlockSlot = 2;

// A surface without a size has no pixels to copy, and as a tile step its 0 would keep the layer
// loops from ending.
bool Loaded(const DDSURFACEDATA& sd) { return sd.nWidth > 0 && sd.nHeight > 0; }

int ViewX(const cModeStage& mode) { return static_cast<int>(mode.m_ScrollX.m_dPos); }
// The scroll position is cut to whole dots once, so all blocks of a frame share one offset and
// meet without gaps.
int ViewY(const cModeStage& mode) { return static_cast<int>(mode.m_ScrollY.m_dPos); }

}  // namespace

void RedrawCellSheets() {
  // BuildCellSheets clears slots 63 and 64 and fills them from the shot pictures in 20 and 21, so
  // these four must be loaded.
  NoteDrawOp(DRAWOP_CELL_SHEETS);
  BuildCellSheets();
}

// Called once for each side; a layer is drawn in the call that matches its front flag.
void DrawBackLayers(const cModeStage&, int front) {
  NoteDrawOp(front ? DRAWOP_FRONT_LAYERS : DRAWOP_BACK_LAYERS);
  const cSafeVector<cBackData>& layers = g_PlayStage.m_BackLayers;
  for (int i = 0; i < static_cast<int>(layers.size()) && i < kBackSlotCount; ++i) {
    const cBackData& layer = layers[static_cast<size_t>(i)];
    if (!layer.m_bShown || (layer.m_bFront != 0) != (front != 0)) continue;
    if (layer.m_bFill) {
      // A fill takes no rectangle and covers the layers drawn before it, so its place in the list
      // matters.
      DDFillPal(&BackBuffer, static_cast<DWORD>(layer.m_nFillColor));
      continue;
    }
    DDSURFACEDATA& picture = g_SurfaceTable[kBackSlotFirst + i];
    if (!Loaded(picture)) continue;
    for (int y = 0; y < kScreenH; y += picture.nHeight)
      for (int x = 0; x < kScreenW; x += picture.nWidth)
        DDBlt(&BackBuffer, x, y, picture.nWidth, picture.nHeight, &picture, 0, 0, DDBLT_TRANSPARENT);
  }
}

void DrawScreenColor(cModeStage&, int) { NoteDrawOp(DRAWOP_SCREEN_COLOR); }

void DrawPictures(cModeStage&, int front) { NoteDrawOp(front ? DRAWOP_FRONT_PICTURES : DRAWOP_BACK_PICTURES); }

void DrawBlocks(const cModeStage& mode, int front) {
  NoteDrawOp(front ? DRAWOP_FRONT_BLOCKS : DRAWOP_BACK_BLOCKS);
  DDSURFACEDATA& chips = g_SurfaceTable[kBlockSlot];
  // An empty grid has no cells to look up, so the step ends after its note.
  if (!Loaded(chips) || g_StageGrid.empty()) return;
  const int vx = ViewX(mode), vy = ViewY(mode);
  const int cols = g_PlayStage.GridWidth(), rows = g_PlayStage.GridHeight();
  const int c0 = std::max(0, vx / kCell), r0 = std::max(0, vy / kCell);
  // The last dot on screen is vx + 639, hence the - 1: at vx 0 the last column is 19, and at vx 1
  // column 20 joins it.
  const int c1 = std::min(cols - 1, (vx + kScreenW - 1) / kCell);
  const int r1 = std::min(rows - 1, (vy + kScreenH - 1) / kCell);
  for (int r = r0; r <= r1; ++r) {
    for (int c = c0; c <= c1; ++c) {
      const cBlockData& b = GridBlock(GridIndex(c, r));
      // Chip numbers of 0 or less draw nothing, which also keeps the sheet position below from
      // going negative.
      if (b.m_sChip <= 0 || b.m_cGraphic != 0 || b.m_cHidden || (b.m_cLayer != 0) != (front != 0)) continue;
      DDBlt(&BackBuffer, c * kCell - vx, r * kCell - vy, kCell, kCell, &chips, (b.m_sChip / 15) * kCell,
            (b.m_sChip % 15) * kCell, DDBLT_TRANSPARENT);
    }
  }
}

void DrawItemFigure(cItem& item, int still) {
  NoteDrawOp(DRAWOP_ITEM, item.m_nKey);
  // Brings the item's rectangle up to date before the item draws itself, on still frames too.
  item.UpdateScreenRect();
  item.Draw(&BackBuffer, still);
}

int DrawEffect(cEffect&, int) {
  NoteDrawOp(DRAWOP_EFFECT);
  return 1;
}

void DrawStatus(cModeStage&) { NoteDrawOp(DRAWOP_STATUS); }
void DrawTimeLimit(cModeStage&, int) { NoteDrawOp(DRAWOP_TIME_LIMIT); }

