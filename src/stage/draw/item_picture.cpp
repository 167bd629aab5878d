// An item's frame: its picture, scaled when the item is larger than its cell, and the
// mark drawn over it.
#include <array>
#include <cstddef>
#include <list>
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
  const cItemData& d = item.Data();
  return {d.m_cGraphic,         item.m_nPicture,       d.m_sPictureRow,   frame,
          d.m_cScale,           item.m_rcScreen[0],    item.m_rcScreen[1], item.m_nPicW,
          item.m_nPicH,         item.m_nBasePicW,      item.m_nBasePicH,   d.m_cOverlay,
          d.m_cOverlay == 1 ? d.m_sOverlayMark : 0};
}
}  // namespace

void DrawItemPicture(cItem& item, DDSURFACEDATA* target, int frame) {
  const cItemData& d = item.Data();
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

namespace {
// The figures of the items each(draw) hands to draw, in order.
template <class Each>
void DrawFigures(const Each& each, int still) {
  // One walk over the items steps each and notes the frame it shows (none for a hidden
  // item, whose animation stands).  An item followed by one that shows the same figure
  // is covered by it; only the last of each such run (an "end") can be covered by an
  // item further on, which the ends alone tell, so a pile of like items costs one walk
  // and one picture.
  struct End {
    cItem* item;
    int frame;
    FigureKey key;
  };
  thread_local std::vector<End> ends;
  thread_local std::unordered_set<FigureKey, FigureHash> later;
  const bool plain = DDDrawsPlain();
  ends.clear();
  each([&](cItem& item) {
    NoteDrawOp(DRAWOP_ITEM, item.m_nKey);
    item.UpdateScreenRect();
    if (item.Data().m_cHidden != 0) return;
    const int frame = item.NextFrame(still);
    if (!plain) {
      // With a draw colour every item is drawn.
      DrawItemPicture(item, &BackBuffer, frame);
      return;
    }
    const FigureKey key = KeyOf(item, frame);
    if (!ends.empty() && ends.back().key == key) {
      ends.back().item = &item;  // the run's earlier items are covered
      return;
    }
    ends.push_back(End{&item, frame, key});
  });
  thread_local std::vector<char> drawn;
  drawn.assign(ends.size(), 1);
  if (ends.size() > 1) {
    later.clear();
    for (size_t e = ends.size(); e-- > 0;)
      if (!later.insert(ends[e].key).second) drawn[e] = 0;
    // A frame of many shown items leaves no large table behind.
    if (later.bucket_count() > 4096) decltype(later)().swap(later);
  }
  for (size_t e = 0; e < ends.size(); ++e)
    if (drawn[e]) DrawItemPicture(*ends[e].item, &BackBuffer, ends[e].frame);
  if (ends.capacity() > 4096) {
    std::vector<End>().swap(ends);
    std::vector<char>().swap(drawn);
  }
}
}  // namespace

void DrawItemFigures(const std::vector<cItem*>& items, int still) {
  DrawFigures(
      [&](const auto& draw) {
        for (cItem* item : items) draw(*item);
      },
      still);
}

void DrawItemFigures(std::list<cItem>::iterator first, std::list<cItem>::iterator end,
                     bool (*shown)(const cItem&, int), int pass, int still) {
  DrawFigures(
      [&](const auto& draw) {
        for (auto it = first; it != end; ++it)
          if (shown(*it, pass)) draw(*it);
      },
      still);
}
