// Items drawn in one pass: a pile of like items on one place draws one picture (the last),
// and the screen shows what drawing each in turn shows, other items between them
// included; with a draw colour every item is drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <list>
#include <vector>

#include "draw/blit/batch.h"
#include "draw/blit/blit.h"
#include "draw/blit/fill.h"
#include "draw/blit/queue_state.h"
#include "stage/draw/draw_stage_support.h"
#include "stage/draw/layer_ops.h"
#include "stage/mode/mode_stage.h"
#include "stage/object/item.h"

namespace {

class ItemFiguresTest : public drawtest::StageDrawFlavourTest {};

struct Placed {
  int picture, x, y, hidden;
};

TEST_P(ItemFiguresTest, APileOfLikeItemsDrawsOnePicture) {
  // Cells of 32 dots, each of its own colour, with transparent dots.
  WriteBmp("item.bmp", 256, 256, [](int x, int y) { return (x + y) % 3 == 0 ? 0 : 1 + (x / 32 + 8 * (y / 32)) % 200; });
  LoadSlot(40, "item.bmp");
  if (!GetParam().bUseD3D) LoadSlot(41, "item.bmp");  // Direct3D shares slot 40 (mirrored)
  std::vector<Placed> placed(30, Placed{16, 100, 100, 0});
  placed[15] = {17, 100, 100, 0};     // another picture inside the pile
  placed.push_back({16, 100, 100, 1});  // hidden
  placed.push_back({16, 108, 100, 0});  // moved by 8 dots
  std::list<cItem> items;
  std::vector<cItem*> shown;
  for (size_t i = 0; i < placed.size(); ++i) {
    cItemData data;
    data.m_cGraphic = 2;
    data.m_sPicture = static_cast<int16_t>(placed[i].picture);
    data.m_cHidden = static_cast<uint8_t>(placed[i].hidden);
    items.emplace_back();
    cItem& item = items.back();
    item.SetupShape(static_cast<int>(i), data, 0);
    item.OwnData() = data;
    // At (x, y) on the screen.
    item.m_dX = g_pModeStage->m_ScrollX.m_dPos + item.m_nPicOffX + placed[i].x;
    item.m_dY = g_pModeStage->m_ScrollY.m_dPos + item.m_nPicOffY + placed[i].y;
    shown.push_back(&item);
  }
  auto screen = [&] {
    std::vector<uint32_t> dots;
    for (int y = 90; y < 150; ++y)
      for (int x = 90; x < 160; ++x) dots.push_back(Screen(x, y));
    return dots;
  };
  // Each item in turn.
  DDFillRectPal(&BackBuffer, 0, 0, 640, 480, 9);
  for (cItem* item : shown) DrawItemFigure(*item, 1);
  const std::vector<uint32_t> each = screen();
  ASSERT_NE(std::count(each.begin(), each.end(), each[0]), static_cast<std::ptrdiff_t>(each.size())) << "nothing drawn";

  const struct {
    uint32_t colour;
    size_t blits;  // queued by a Direct3D batch
  } cases[] = {{0xFFFFFFFF, 3}, {0x80FFFFFF, 31}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.colour);
    DDFillRectPal(&BackBuffer, 0, 0, 640, 480, 9);
    DDSetDrawColor(c.colour);
    DDBeginBatch(1);
    DrawItemFigures(shown, 1);
    if (GetParam().bUseD3D) {
      EXPECT_EQ(g_BatchQueue.size(), c.blits);
    }
    DDEndBatch();
    DDResetDrawColor();
    if (c.colour == 0xFFFFFFFF) {
      EXPECT_EQ(screen(), each);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Flavours, ItemFiguresTest, ::testing::ValuesIn(drawtest::Flavours()), drawtest::FlavourName);

}  // namespace
