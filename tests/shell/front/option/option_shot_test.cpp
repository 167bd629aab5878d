// Screenshots of the options screen on both back ends: the framed screen, its title and
// rows, the row cursor, and while a value is edited the pointer and the value cursor;
// the same picture from DirectDraw and Direct3D.
#include <gtest/gtest.h>

#include <vector>

#include "shell/front/option/mode_option.h"
#include "shell/front/front_fixture.h"
#include "shell/front/savemenu/menu_shot.h"

namespace {

using namespace fronttest;
using namespace menushot;

class OptionShot : public MenuTest {};

TEST_F(OptionShot, ScreenRowsAndCursorsOnBothBackEnds) {
  std::vector<std::vector<uint32_t>> rows, edits;
  for (bool d3d : {false, true}) {
    SCOPED_TRACE(d3d ? "Direct3D" : "DirectDraw");
    CloseLayer();
    ASSERT_TRUE(OpenLayer(d3d));
    {
      cModeOption mode;
      ASSERT_TRUE(RunUntil(mode, cModeOption::kMenu));
      Press(mode, kDown);
      rows.push_back(Present());
      Press(mode, 0, kDecide);
      edits.push_back(Present());
    }
    Keep(rows.back(), d3d ? "option_d3d" : "option_dd");
    Keep(edits.back(), d3d ? "option_edit_d3d" : "option_edit_dd");

    const std::vector<uint32_t>& s = rows.back();
    const uint32_t frame = PaletteColour(240);
    EXPECT_EQ(CountOther(s, 0, 0, kW, 1, frame), 0);
    EXPECT_EQ(CountOther(s, 0, 0, 1, kH, frame), 0);
    EXPECT_EQ(CountOther(s, 639, 0, 1, kH, frame), 0);
    EXPECT_EQ(CountOther(s, 0, 479, kW, 1, frame), 0);
    // Inside: the window picture (the box starts at (1, 1)) but for the texts and cursors.
    for (int y = 300; y < 470; ++y)
      for (int x = 8; x < 630; ++x) ASSERT_EQ(s[y * kW + x], PaletteColour(WindowColour(x - 1, y - 1))) << x << "," << y;
    auto inked = [&](const std::vector<uint32_t>& f, int x, int y, int w, int h) {
      int n = 0;
      for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) n += f[j * kW + i] != PaletteColour(WindowColour(i - 1, j - 1));
      return n;
    };
    EXPECT_GT(inked(s, 240, 32, 160, 32), 40);  // "オプション" in the 32-dot font
    EXPECT_EQ(inked(s, 8, 32, 230, 32), 0);
    for (int k = 0; k < 6; ++k) {
      // The palette row's caption is empty in a new project.
      if (k > 0) {
        EXPECT_GT(inked(s, 64, 96 + 16 * k, 128, 16), 10) << "caption " << k;
      }
      EXPECT_EQ(inked(s, 8, 96 + 16 * k, 40, 16), 0) << k;
    }
    for (int k = 0; k < 5; ++k) EXPECT_GT(inked(s, 208, 96 + 16 * k, 400, 16), 5) << "value " << k;
    EXPECT_EQ(inked(s, 208, 96 + 16 * 5, 400, 16), 0);  // back to the title: no value
    EXPECT_TRUE(CellAt(s, 48, 112, PaletteColour(kCursorColour)));

    const std::vector<uint32_t>& e = edits.back();
    EXPECT_TRUE(CellAt(e, 48, 112, PaletteColour(kPointerColour)));
    EXPECT_TRUE(CellAt(e, 192, 112, PaletteColour(kCursorColour)));
  }
  ASSERT_EQ(rows.size(), 2u);
  const std::initializer_list<Rect> texts = {{240, 32, 160, 32}, {64, 96, 576, 96}};
  EXPECT_EQ(CountDiffering(rows[0], rows[1], texts), 0);
  EXPECT_EQ(CountDiffering(edits[0], edits[1], texts), 0);
}

}  // namespace
