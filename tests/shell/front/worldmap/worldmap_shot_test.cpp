// The world map's screen against a picture the test builds from the map itself: the
// background colour off the map, every cell's chip, the event icons of active links
// (cleared or not) and the walker in the middle.
#include <gtest/gtest.h>

#include "shell/front/front_fixture.h"
#include "shell/front/worldmap/mode_worldmap.h"

namespace {

class WorldMapShot : public fronttest::MenuModeTest {};

cWorldStageLink IconLink(int iconRow, int clearFlag, int condFlag) {
  cWorldStageLink link;
  link.m_nKind = kWorldLinkStage;
  link.m_nIconRow = iconRow;
  link.m_nClearFlag = clearFlag;
  link.m_nCondClearFlag = condFlag;
  link.m_bStop = 1;
  return link;
}

TEST_F(WorldMapShot, TheScreenShowsTheCellsEventsAndWalker) {
  cWorldMapData& map = g_WorldMap;
  map = cWorldMapData();
  map.m_nBackColor = 16;
  for (int y = 0; y < 15; ++y)
    for (int x = 0; x < 20; ++x) map.Cell(x, y) = 5 + (x + 2 * y) % 5;
  for (int k = 0; k < 10; ++k) map.m_CellKinds.At(k).m_nChip = 9 - k;
  struct Icon {
    int x, y;
    cWorldStageLink link;
  } icons[] = {{3, 3, IconLink(1, 1, 0)}, {2, 5, IconLink(0, 2, 0)}, {4, 4, IconLink(2, 3, 9)}};
  map.m_Events.clear();
  for (const Icon& i : icons) {
    cWorldEvent e;
    e.m_nX = i.x;
    e.m_nY = i.y;
    e.m_Links.clear();
    e.m_Links.push_back(i.link);
    map.m_Events.push_back(e);
  }
  g_Progress.m_MapSwitches.At(1) = 1;  // the first stage is cleared; flag 9 stays off
  g_Progress.m_nMapX = 2;
  g_Progress.m_nMapY = 3;
  g_Progress.m_nMapDir = 3;
  g_SystemData.m_bMapLives = 0;
  g_Game.m_nPrevMode = GAMEMODE_SAVEMENU;

  cModeWorldMap mode;
  ASSERT_TRUE(RunUntil(mode, cModeWorldMap::STATE_MOVE));
  Frame(mode);
  const std::vector<uint32_t> dots = BackBufferDots();
  ASSERT_EQ(dots.size(), 640u * 480u);

  // The expected palette index of each dot.
  const int viewX = 2 - 9, viewY = 3 - 7;
  auto expected = [&](int x, int y, int walkerTurn) {
    const int j = x / 32, i = y / 32, mx = viewX + j, my = viewY + i;
    if (j == 9 && i == 7) return 100 + (0 + walkerTurn + x % 32) / 16 + 8 * ((96 + y % 32) / 16);
    if (mx == 3 && my == 3) return 40 + 2 * 1 + 1;
    if (mx == 2 && my == 5) return 40;
    if (mx < 0 || my < 0 || mx >= 20 || my >= 15) return 16;
    return 20 + 9 - map.Cell(mx, my);
  };
  std::vector<uint32_t> pal(256);
  for (int i = 0; i < 256; ++i) pal[i] = PalPx(i);
  // The walker takes one of its two pictures.
  const int turn = dots[224 * 640 + 288] == pal[expected(288, 224, 0)] ? 0 : 32;
  int wrong = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      if (dots[y * 640 + x] == pal[expected(x, y, turn)]) continue;
      if (++wrong <= 5) ADD_FAILURE() << "dot " << x << ", " << y << " is not index " << expected(x, y, turn);
    }
  EXPECT_EQ(wrong, 0);
}

}  // namespace

namespace {

TEST_F(WorldMapShot, TheLivesBoxGrowsWithTheDigits) {
  g_WorldMap = cWorldMapData();
  g_SystemData.m_bMapLives = 1;
  g_Game.m_nPrevMode = GAMEMODE_SAVEMENU;
  const struct {
    int lives, x;
  } cases[] = {{5, 589}, {12, 573}, {999999, 589}, {123456, 509}};
  for (const auto& c : cases) {
    g_Progress.m_nLives = c.lives;
    cModeWorldMap mode;
    ASSERT_TRUE(RunUntil(mode, cModeWorldMap::STATE_MOVE));
    Frame(mode);
    const std::vector<uint32_t> dots = BackBufferDots();
    ASSERT_EQ(dots.size(), 640u * 480u);
    // The life icon (accessory sheet (0, 48), 16 x 16) at the box's left edge.
    int same = 0;
    for (int dy = 0; dy < 16; ++dy)
      for (int dx = 0; dx < 16; ++dx) same += dots[(19 + dy) * 640 + c.x + dx] == PalPx(100 + 8 * 3);
    EXPECT_EQ(same, 16 * 16) << c.lives;
  }
}

}  // namespace
