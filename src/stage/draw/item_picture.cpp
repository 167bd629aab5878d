// An item's frame: its picture, scaled when the item is larger than its cell, and the
// mark drawn over it.
#include <array>
#include <cstddef>
#include <unordered_set>
#include <vector>

#include "draw/blit/blit.h"
#include "shell/globals/bitmap_table.h"
#include "stage/draw/draw_source.h"
#include "stage/draw/layer_ops.h"
#include "stage/object/object_calls.h"
#include "stage/mode/mode_stage.h"
#include "stage/object/item.h"

namespace {
constexpr int kMarkSlot = 43;

// All that decides the dots an item's frame draws (DrawItemPicture).
using FigureKey = std::array<int, 13>;
struct FigureHash {
  size_t operator()(const FigureKey& k) const {
    size_t h = 1469598103934665603ull;
    for (int v : k) h = (h ^ static_cast<size_t>(static_cast<unsigned>(v))) * 1099511628211ull;
    return h;
  }
};

FigureKey KeyOf(const cItem& item, int frame) {
  const cItemData& d = item.m_ItemData;
  return {d.m_cGraphic,         item.m_nPicture,       d.m_sPictureRow,   frame,
          d.m_cScale,           item.m_rcScreen[0],    item.m_rcScreen[1], item.m_nPicW,
          item.m_nPicH,         item.m_nBasePicW,      item.m_nBasePicH,   d.m_cOverlay,
          d.m_cOverlay == 1 ? d.m_sOverlayMark : 0};
}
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

void DrawItemFigures(const std::vector<cItem*>& items, int still) {
  // The frame each item shows; drawn[i] 0 for none (a hidden item's animation stands).
  thread_local std::vector<int> frames;
  thread_local std::vector<char> drawn;
  thread_local std::unordered_set<FigureKey, FigureHash> later;
  frames.assign(items.size(), 0);
  drawn.assign(items.size(), 0);
  for (size_t i = 0; i < items.size(); ++i) {
    cItem& item = *items[i];
    NoteDrawOp(DRAWOP_ITEM, item.m_nKey);
    item.UpdateScreenRect();
    if (item.m_ItemData.m_cHidden != 0) continue;
    frames[i] = still ? item.m_Anime.GetFrame() : item.m_Anime.Update();
    drawn[i] = 1;
  }
  if (DDDrawsPlain() && items.size() > 1) {
    later.clear();
    for (size_t i = items.size(); i-- > 0;)
      if (drawn[i] && !later.insert(KeyOf(*items[i], frames[i])).second) drawn[i] = 0;
    // A frame of many shown items leaves no large table behind.
    if (later.bucket_count() > 4096) decltype(later)().swap(later);
  }
  for (size_t i = 0; i < items.size(); ++i)
    if (drawn[i]) DrawItemPicture(*items[i], &BackBuffer, frames[i]);
}
