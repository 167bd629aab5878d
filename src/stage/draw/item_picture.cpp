// An item's frame: its picture, scaled when the item is larger than its cell, and the
// mark drawn over it.
#include "draw/blit/blit.h"
#include "shell/globals/bitmap_table.h"
#include "stage/draw/draw_source.h"
#include "stage/draw/layer_ops.h"
#include "stage/object/object_calls.h"
#include "stage/mode/mode_stage.h"
#include "stage/object/item.h"

namespace {
constexpr int kMarkSlot = 43;
}  // namespace

void DrawItemPicture(cItem& item, DDSURFACEDATA* target, int frame) {
  const cItemData& d = item.m_ItemData;
  DRAWSOURCE src;
  SetupDrawSource(src, 2, d.m_cGraphic, item.m_nPicture, d.m_sPictureRow, nullptr, frame);
  const int scale = d.m_cScale;
  const int left = item.m_rcScreen[0], top = item.m_rcScreen[1];
  const bool scaled = src.bCellSize ? scale != src.nCellSize : scale > 1;
  if (scaled) {
    if (src.pDraw)
      DDStretchBlt(target, left, top, item.m_nPicW, item.m_nPicH, src.pDraw, src.x, src.y,
                   src.nCellSize * item.m_nBasePicW, src.nCellSize * item.m_nBasePicH, DDBLT_TRANSPARENT);
  } else if (src.pFirst) {
    DDBlt(target, left, top, item.m_nPicW, item.m_nPicH, src.pFirst, src.x, src.y, DDBLT_TRANSPARENT);
  }
  if (d.m_cOverlay != 1) return;
  const int m = d.m_sOverlayMark;
  const int mx = (m / 15) * 32, my = (m % 15) * 32;
  if (scale > 1) {
    DDSURFACEDATA* mark = g_pModeStage && g_pModeStage->m_pMarkSheet ? g_pModeStage->m_pMarkSheet
                                                                      : &g_SurfaceTable[kMarkSlot];
    DDStretchBlt(target, left, top, item.m_nPicW, item.m_nPicH, mark, mx, my, item.m_nBasePicW, item.m_nBasePicH,
                 DDBLT_TRANSPARENT);
  } else {
    DDBlt(target, left, top, 32, 32, &g_SurfaceTable[kMarkSlot], mx, my, DDBLT_TRANSPARENT);
  }
}

void DrawItemFigure(cItem& item, int still) {
  NoteDrawOp(DRAWOP_ITEM, item.m_nKey);
  item.UpdateScreenRect();
  item.Draw(&BackBuffer, still);
}
