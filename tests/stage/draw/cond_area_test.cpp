// The areas of distance conditions drawn on the screen: a circle of radius 65 or more
// on DirectDraw is a radius-64 circle drawn into the scratch surface and stretched over
// the whole area.
#include <gtest/gtest.h>

#include "data/flow/cond.h"
#include "shell/globals/bitmap_table.h"
#include "stage/draw/draw_stage_support.h"

namespace {

constexpr int kScratchSlot = 68;
constexpr int kColour = 208 + 4 * 3;  // colour number 3; an 8-bit palette project does not cycle it

class CondAreaTest : public drawtest::StageDrawTest {
 protected:
  void SetUp() override {
    StageDrawTest::SetUp();
    MakeSlot(kScratchSlot, 200, 200, 7);
    m_world->m_mode.m_pScratch = &g_SurfaceTable[kScratchSlot];
    m_chara.m_bActive = 1;
    m_chara.m_nPicW = m_chara.m_nPicH = 32;
    m_chara.Place(m_world->m_mode.m_ScrollX.m_dPos + 304, m_world->m_mode.m_ScrollY.m_dPos + 224);
    m_chara.UpdateScreenRect();
  }
  // The area of a circle condition of radius dots around the character.
  void DrawCircle(int dots) {
    cCond cond;
    cond.m_cKind = COND_DISTANCE;
    cond.m_cLeftKind = CONDSHOW_SHOWN;
    cond.m_cRightSource = cond.m_cRightObject = 1;
    cond.m_cShape = CONDAREA_CIRCLE;
    cond.m_sIndex = 3;
    cond.m_nValue = dots / 16;
    cond.m_sRightVariable = static_cast<int16_t>(dots % 16);
    m_chara.DrawCondArea(&BackBuffer, cond, 0);
  }
  int CentreX() const { return (m_chara.m_rcScreen[0] + m_chara.m_rcScreen[2]) / 2; }
  int CentreY() const { return (m_chara.m_rcScreen[1] + m_chara.m_rcScreen[3]) / 2; }
  // Whether the colour shows within one dot of (x, y).
  bool Near(int x, int y) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (Screen(x + dx, y + dy) == kColour) return true;
    return false;
  }
  stagetest::PlainChara m_chara;
};

TEST_F(CondAreaTest, ACircleUpTo64DotsIsDrawnDirectly) {
  DrawCircle(64);
  EXPECT_EQ(Screen(CentreX(), CentreY() - 64), static_cast<uint32_t>(kColour));
  EXPECT_EQ(Screen(CentreX() + 64, CentreY()), static_cast<uint32_t>(kColour));
  EXPECT_EQ(Px(&g_SurfaceTable[kScratchSlot], 64, 0), 7u) << "the scratch surface is not used";
}

TEST_F(CondAreaTest, ABiggerCircleIsStretchedFromTheScratchSurface) {
  DrawCircle(100);
  DDSURFACEDATA* scratch = &g_SurfaceTable[kScratchSlot];
  EXPECT_EQ(Px(scratch, 64, 0), static_cast<uint32_t>(kColour)) << "the radius-64 circle";
  EXPECT_EQ(Px(scratch, 128, 64), static_cast<uint32_t>(kColour));
  EXPECT_EQ(Px(scratch, 64, 64), 0u) << "cleared to the transparent colour";
  EXPECT_EQ(Px(scratch, 150, 150), 7u) << "outside the 129 x 129 dots";
  EXPECT_TRUE(Near(CentreX(), CentreY() - 100));
  EXPECT_TRUE(Near(CentreX() + 100, CentreY()));
  EXPECT_TRUE(Near(CentreX(), CentreY() + 100));
  EXPECT_NE(Screen(CentreX(), CentreY()), static_cast<uint32_t>(kColour));
}

}  // namespace
