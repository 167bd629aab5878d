// Items on the stage: set-up from a definition, placement at a cell, scaling, copies.
#include "stage/object/item.h"

#include <gtest/gtest.h>

#include <climits>

#include "stage/stage_support.h"

using stagetest::StageWorld;

namespace {
cItemData Definition(int scale) {
  cItemData d;
  d.m_cScale = static_cast<int8_t>(scale);
  d.m_sPicture = 3;
  return d;
}
}  // namespace

TEST(Item, SetupFixesAScaleOf0InTheDefinition) {
  StageWorld w;  // item box 16 x 16
  cItemData d = Definition(0);
  cItem item;
  item.Setup(4, d, 0);
  EXPECT_EQ(d.m_cScale, 1);
  EXPECT_EQ(item.Data().m_cScale, 1);
  EXPECT_EQ(item.m_nKey, 4);
  EXPECT_EQ(item.m_nLife, INT_MAX);
  EXPECT_EQ(item.m_nPicture, 3);
  EXPECT_EQ(item.m_nWidth, 16);
  EXPECT_EQ(item.m_nPicOffX, 8);
  EXPECT_EQ(item.m_nPicW, 32);
  EXPECT_EQ(item.m_bFlying, 1);
  EXPECT_EQ(item.m_nBlockMode, 0);
  EXPECT_EQ(item.m_bActive, 0);
}

TEST(Item, PlacementAndScale) {
  StageWorld w;
  const struct {
    int scale, carried;
    double x, y;
    int width;
  } cases[] = {
      // Scale 1: the picture's corner on the cell's: x = 320 + 8 + 0.5, y = 320 + 8.
      {1, 0, 328.5, 328, 16},
      // Scale 2: 8 dots left (half the base width), 24 up (base height + offset).
      {2, 0, 320.5, 304, 32},
      // Carried: scale 1 whatever the definition says, and active.
      {3, 1, 328.5, 328, 16},
  };
  for (const auto& c : cases) {
    cItemData d = Definition(c.scale);
    cItem item;
    item.Setup(1, d, c.carried);
    if (c.carried) {
      // A carried item is not placed by cell; PlaceAtCell would scale it.
      EXPECT_EQ(item.m_bActive, 1);
      EXPECT_EQ(item.m_nWidth, c.width);
      continue;
    }
    item.PlaceAtCell(0, 0);
    EXPECT_DOUBLE_EQ(item.m_dX, c.x) << c.scale;
    EXPECT_DOUBLE_EQ(item.m_dY, c.y) << c.scale;
    EXPECT_EQ(item.m_nWidth, c.width) << c.scale;
    EXPECT_DOUBLE_EQ(item.m_dBottom, c.y + c.width - 1) << c.scale;
  }
  cItemData d = Definition(1);
  cItem item;
  item.Setup(1, d, 0);
  item.PlaceAtCell(2, 3);
  const double y = item.m_dY;
  item.OnScaleY(1, 1);
  EXPECT_EQ(item.m_dY, y);
  item.OnScaleY(2, 1);
  EXPECT_EQ(item.m_dY, y - 24);
}

TEST(Item, CopiesAreDeepAndTheAnimationAlternates) {
  StageWorld w;
  cItemData d = Definition(1);
  d.m_Cmds.emplace_back();
  cItem item;
  item.Setup(9, d, 0);
  item.PlaceAtCell(1, 1);
  cItem copy(item);
  EXPECT_EQ(copy.m_nKey, 9);
  EXPECT_EQ(copy.m_dX, item.m_dX);
  EXPECT_EQ(copy.Data().m_Cmds.size(), 1u);
  copy.OwnData().m_Cmds.clear();
  EXPECT_EQ(item.Data().m_Cmds.size(), 1u);

  int frames[32];
  for (int& f : frames) f = item.NextFrame(0);
  EXPECT_EQ(frames[0], 0);
  EXPECT_EQ(frames[13], 0);
  EXPECT_EQ(frames[14], 1);  // the 15th drawn frame shows the second picture
  EXPECT_EQ(frames[28], 1);
  EXPECT_EQ(frames[29], 0);
  const int still = item.NextFrame(1);
  item.Draw(nullptr, 1);
  EXPECT_EQ(item.NextFrame(1), still);
}
