// One stage frame of the layer passes (a scrolled background, a block, an effect and
// the status bar) as the player shows it, the same on DirectDraw and Direct3D at 8, 16
// and 32 bits up to the precision of each depth.
#include <gtest/gtest.h>

#include "data/project/database.h"
#include "data/project/system_data.h"
#include "data/tables/runtime_tables.h"
#include "draw/blit/present_capture.h"
#include "draw/blit/scene.h"
#include "platform/gfx/pixel.h"
#include "platform/gfx/present/present.h"
#include "shell/globals/shell_globals.h"
#include "stage/draw/draw_stage_support.h"
#include "stage/draw/layer_ops.h"
#include "stage/effect/effect.h"
#include "stage/grid/stage_grid.h"

namespace {

using drawtest::Flavour;

// Runs from 1 to 128 over the 64 x 32 picture and never gives 0, so the background has no
// transparent dot. Dot (63, 31) gives 1 + 63 + 64 = 128.
int Back(int x, int y) { return 1 + x + 64 * (y / 16); }

class FrameTest : public drawtest::StageDrawFlavourTest {
 protected:
  // The presented frame, 0xAARRGGBB.
  std::vector<uint32_t> Present() {
    std::vector<uint32_t> f;
    EXPECT_EQ(DDCaptureFrame(f), 1);
    return f;
  }
  // Palette colour i as the flavour shows it.
  uint32_t Shown(int i) const {
    using namespace plat::gfx;
    const PALETTEENTRY& e = drawtest::Palette()[i];
    uint32_t r = e.peRed, g = e.peGreen, b = e.peBlue;
    if (GetParam().nBpp == 16) {
      r = Widen5To8(r >> 3);
      b = Widen5To8(b >> 3);
      // Direct3D green is cut to 5 bits before it is widened to 6, while DirectDraw keeps 6 bits
      // from the start. Green 105 becomes 13 on the first path and 26 on the second, so one
      // expected value would not fit both back ends.
      g = GetParam().bUseD3D ? Widen6To8(Widen5To8(g >> 3) >> 2) : Widen6To8(g >> 2);
    }
    return 0xFF000000u | r << 16 | g << 8 | b;
  }
};

TEST_P(FrameTest, TheLayersOfAFrameOnEveryBackEnd) {
  cModeStage& mode = m_world->m_mode;
  WriteBmp("back.bmp", 64, 32, Back);
  LoadSlot(55, "back.bmp");
  g_PlayStage.m_BackLayers.assign(1, cBackData());
  g_PlayStage.m_BackLayers[0].m_bShown = 1;
  // With the scroll at (340, 320) the expected offset is (340 - 320) * 0.5 = 10 across and 0 down,
  // as the stage starts at world dot 320.
  g_PlayStage.m_BackLayers[0].m_dFactorX = 0.5;
  WriteBmp("block.bmp", 64, 480, [](int x, int y) { return x < 32 && y >= 32 && y < 64 ? 150 : 0; });
  LoadSlot(2, "block.bmp");
  // The grid has 10 blocks before the stage on each axis, so stage block (1, 1) is grid cell 11
  // and starts at world dot 11 * 32 = 352.
  cBlockData& cell = GridBlock(GridIndex(11, 11));  // stage block (1, 1)
  cell.m_sChip = 1;
  WriteBmp("status.bmp", 640, 20, [](int, int) { return 5; });
  LoadSlot(46, "status.bmp");
  WriteBmp("acc.bmp", 128, 176, [](int x, int y) { return y >= 32 && y < 48 && x < 16 ? 10 : 0; });
  LoadSlot(49, "acc.bmp");
  g_SystemData.m_Gauges.assign(5, cSystemGauge());
  g_SystemData.m_Gauges[0].m_bShown = 1;
  g_SystemData.m_Gauges[0].m_bIcon = 1;
  // An icon of 16 dots and four digits of 16 make the item 80 dots wide.
  g_SystemData.m_Gauges[0].m_nWidth = 4;
  mode.m_nStatusMode = 1;
  const cSafeVector<cEffectData> savedEffects = g_Database.m_Effect;
  // The two cells differ in colour, so drawing the second frame's picture by mistake would show
  // 170 instead of 160.
  WriteBmp("burst.bmp", 64, 32, [](int x, int) { return x < 32 ? 160 : 170; });
  g_Database.m_Effect.assign(2, cEffectData());
  g_Database.m_Effect[1].m_strFile = "burst.bmp";
  g_Database.m_Effect[1].m_Frames.assign(2, cEffectFrame());
  g_Database.m_Effect[1].m_Frames[1].m_nPicture = 1;
  // The step table is derived from the effect rows, so it is built again after each change to
  // them, here and when the saved rows return.
  BuildEffectFrameTable(g_EffectSteps);
  mode.LoadEffectBitmaps();
  mode.m_ScrollX.m_dPos = 340;
  mode.m_ScrollY.m_dPos = 320;
  mode.m_Effects.emplace_back(1, 420.0, 400.0, 32, 32, 0);

  // Each pass paints over the ones before it. The status bar comes last, which is why dot (0, 0)
  // shows its colour 5 and not the background.
  DrawBackLayers(mode, 0);
  DrawBlocks(mode, 0);
  DrawEffect(mode.m_Effects.back(), 0);
  DrawStatus(mode);
  const std::vector<uint32_t> f = Present();
  ASSERT_EQ(f.size(), 640u * 480u);
  auto at = [&](int x, int y) { return f[static_cast<size_t>(y) * 640 + x]; };
  EXPECT_EQ(at(300, 200), Shown(Back((300 + 10) % 64, 200 % 32))) << "background at its offset 10";
  EXPECT_EQ(at(0, 479), Shown(Back(10, 31)));
  EXPECT_EQ(at(12, 32), Shown(150)) << "block (1, 1) at 352 - 340, 352 - 320";
  // Last dot of the 32 x 32 block, 12 + 31 and 32 + 31. The next column must show the background
  // again.
  EXPECT_EQ(at(43, 63), Shown(150));
  EXPECT_EQ(at(44, 63), Shown(Back((44 + 10) % 64, 63 % 32)));
  EXPECT_EQ(at(80, 80), Shown(160)) << "the effect's first cell at 420 - 340, 400 - 320";
  EXPECT_EQ(at(111, 111), Shown(160));
  EXPECT_EQ(at(112, 80), Shown(Back((112 + 10) % 64, 80 % 32)));
  EXPECT_EQ(at(0, 0), Shown(5)) << "the status window";
  EXPECT_EQ(at(279, 3), Shown(10)) << "the icon after a gap of (638 - 80) / 2";

  // The effect leaves the world before its database row is replaced. The database, the layers and
  // the grid cell are globals and would carry over into the next flavour.
  mode.m_Effects.clear();
  g_Database.m_Effect = savedEffects;
  BuildEffectFrameTable(g_EffectSteps);
  g_PlayStage.m_BackLayers.clear();
  cell.m_sChip = 0;
}

// Adds DirectDraw at 16 bits to the shared list, the one flavour that takes the 6-bit green path
// in Shown.
const std::vector<Flavour>& AllFlavours() {
  static const std::vector<Flavour> all = {{"DD8", 0, 8, 0},     {"DD16", 0, 16, 0},   {"DD32", 0, 32, 1},
                                           {"D3D16", 1, 16, 0}, {"D3D32", 1, 32, 1}};
  return all;
}

INSTANTIATE_TEST_SUITE_P(Flavours, FrameTest, ::testing::ValuesIn(AllFlavours()), drawtest::FlavourName);

}  // namespace
