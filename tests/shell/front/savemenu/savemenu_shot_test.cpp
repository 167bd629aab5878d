// Screenshots of the save menu on both back ends: the menu, the total line and the slot
// list with their boxes, cursors and texts where the layout puts them, and the same
// picture from DirectDraw and Direct3D.
#include <gtest/gtest.h>

#include <vector>

#include "shell/front/front_fixture.h"
#include "shell/front/savemenu/menu_shot.h"
#include "shell/front/savemenu/mode_savemenu.h"
#include "stage/mode/mode_progress.h"

namespace {

using namespace fronttest;
using namespace menushot;

class SaveMenuShot : public MenuTest {};

TEST_F(SaveMenuShot, MenuTotalAndSlotListOnBothBackEnds) {
  g_SystemData.m_bSaveMenuTotal = 1;
  std::vector<std::vector<uint32_t>> menus, lists;
  for (bool d3d : {false, true}) {
    SCOPED_TRACE(d3d ? "Direct3D" : "DirectDraw");
    CloseLayer();
    ASSERT_TRUE(OpenLayer(d3d));
    g_Progress.Reset();
    g_Progress.m_nResultTotal = 12345;
    {
      cModeSaveMenu mode;
      ASSERT_TRUE(RunUntil(mode, cModeSaveMenu::kMenu));
      Frame(mode);
      menus.push_back(Present());
      Press(mode, 0, kDecide);
      lists.push_back(Present());
    }
    Keep(menus.back(), d3d ? "savemenu_d3d" : "savemenu_dd");
    Keep(lists.back(), d3d ? "slotlist_d3d" : "slotlist_dd");

    const std::vector<uint32_t>& m = menus.back();
    const uint32_t back = PaletteColour(16), frame = PaletteColour(240);
    EXPECT_EQ(CountOther(m, 0, 0, kW, 190, back), 0);
    // The menu: 112 x 64 at (264, 192), framed, the window picture right of the captions.
    EXPECT_EQ(CountOther(m, 263, 191, 1, 66, frame), 0);
    EXPECT_EQ(CountOther(m, 263, 191, 114, 1, frame), 0);
    EXPECT_EQ(CountOther(m, 376, 191, 1, 66, frame), 0);
    for (int y : {192, 200, 207, 224, 239})  // rows 0 and 2 hold three characters
      for (int x = 330; x < 376; ++x) ASSERT_EQ(m[y * kW + x], PaletteColour(WindowColour(x - 264, y - 192))) << x << "," << y;
    EXPECT_TRUE(CellAt(m, 264, 192, PaletteColour(kCursorColour)));
    for (int row = 0; row < 4; ++row) EXPECT_GT(CountOther(m, 284, 192 + 16 * row + 2, 60, 12, PaletteColour(WindowColour(20, 2))), 20) << row;
    // "トータルスコア12345": a 192-dot box at x 224, y 260.
    EXPECT_EQ(CountOther(m, 223, 259, 1, 18, frame), 0);
    EXPECT_EQ(CountOther(m, 416, 259, 1, 18, frame), 0);
    EXPECT_EQ(CountOther(m, 200, 259, 23, 18, back), 0);

    const std::vector<uint32_t>& l = lists.back();
    // The slot list: 320 x 160 at (152, 160), rows parted by colour 240, the cursor on slot 1.
    EXPECT_EQ(CountOther(l, 151, 159, 1, 162, frame), 0);
    EXPECT_EQ(CountOther(l, 472, 159, 1, 162, frame), 0);
    for (int r = 0; r < 9; ++r) EXPECT_EQ(CountOther(l, 152, 160 + 16 * r + 15, 320, 1, frame), 0) << r;
    EXPECT_TRUE(CellAt(l, 152, 160, PaletteColour(kCursorColour)));
    EXPECT_EQ(CountOther(l, 0, 0, kW, 158, back), 0);
  }
  ASSERT_EQ(menus.size(), 2u);
  EXPECT_EQ(CountDiffering(menus[0], menus[1], {{280, 192, 96, 64}, {224, 260, 192, 16}}), 0);
  EXPECT_EQ(CountDiffering(lists[0], lists[1], {{168, 160, 304, 160}}), 0);
}

}  // namespace
