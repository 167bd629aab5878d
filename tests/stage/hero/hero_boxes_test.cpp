// The hero's picture and boxes from the stage's size settings, the change of move
// type, the box-display rectangles, the contact list and the screen rectangle.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>

#include "draw/surface/surface.h"
#include "stage/hero/hero_support.h"

using stagetest::Dot;
using stagetest::StageWorld;

TEST(HeroBoxes, GetBoxSizeCentresOrBottomAligns) {
  const struct {
    bool flying;
    int align;
    int offX, offY, w, h;
  } cases[] = {
      {false, BOXALIGN_BOTTOM, 4, 2, 24, 30},
      {false, BOXALIGN_CENTRE, 4, 1, 24, 30},
      {true, BOXALIGN_BOTTOM, 6, 12, 20, 20},
      {true, BOXALIGN_CENTRE, 6, 6, 20, 20},
  };
  for (const auto& c : cases) {
    StageWorld w;
    herotest::WholeCellSizes();
    cStageData& s = g_PlayStage;
    s.m_nHeroBlockW = 24;
    s.m_nHeroBlockH = 30;
    s.m_nHeroBlockAlign = c.flying ? BOXALIGN_CENTRE : c.align;
    s.m_nHeroBlockFlyW = s.m_nHeroBlockFlyH = 20;
    s.m_nHeroBlockFlyAlign = c.flying ? c.align : BOXALIGN_CENTRE;
    cHero hero;
    hero.m_bFlying = c.flying;
    int offX = -1, offY = -1, bw = -1, bh = -1;
    hero.GetBoxSize(offX, offY, bw, bh);
    EXPECT_EQ(offX, c.offX);
    EXPECT_EQ(offY, c.offY);
    EXPECT_EQ(bw, c.w);
    EXPECT_EQ(bh, c.h);
  }
}

// A damaged stage's box sizes at the ends of the int range are brought within 16 M dots
// (beyond any stage), so that nothing worked out from them overflows.
TEST(HeroBoxes, GetBoxSizeOfSizesAtTheEndsOfTheIntRange) {
  constexpr int kMost = 1 << 24;
  const struct {
    int size, align, off, h;
  } cases[] = {
      {INT_MIN, BOXALIGN_BOTTOM, 32 + kMost, -kMost},
      {INT_MIN, BOXALIGN_CENTRE, (32 + kMost) >> 1, -kMost},
      {INT_MAX, BOXALIGN_BOTTOM, 32 - kMost, kMost},
      {INT_MAX, BOXALIGN_CENTRE, (32 - kMost) >> 1, kMost},
  };
  for (const auto& c : cases) {
    StageWorld w;
    herotest::WholeCellSizes();
    cStageData& s = g_PlayStage;
    s.m_nHeroBlockW = s.m_nHeroBlockH = c.size;
    s.m_nHeroBlockAlign = c.align;
    cHero hero;
    hero.m_bFlying = false;
    int offX = 0, offY = 0, bw = 0, bh = 0;
    hero.GetBoxSize(offX, offY, bw, bh);
    EXPECT_EQ(offY, c.off) << c.size << " " << c.align;
    EXPECT_EQ(bh, c.h);
    EXPECT_EQ(bw, c.h);
  }
}

TEST(HeroBoxes, ChangeMoveTypeCountsDownAndRebuildsTheBoxes) {
  StageWorld w;
  herotest::WholeCellSizes();
  cStageData& s = g_PlayStage;
  s.m_nHeroBlockFlyW = 20;
  s.m_nHeroBlockFlyH = 24;
  s.m_nHeroShotW = 10;
  s.m_nHeroShotH = 12;
  s.m_nHeroPickW = 8;
  s.m_nHeroPickH = 6;
  s.m_nHeroCharaFlyW = 16;
  s.m_nHeroCharaFlyH = 16;
  s.m_nHeroCharaFlyAlign = BOXALIGN_BOTTOM;
  cHero hero;
  herotest::SetUpHero(hero, Dot(2), Dot(2));
  EXPECT_EQ(hero.m_nMoveTypeWait, 0);
  hero.m_dSpeedX = hero.m_dSpeedY = hero.m_dAccelX = hero.m_dAccelY = 1.5;
  hero.ChangeMoveType(MOVETYPE_FLY_HIT, false);
  EXPECT_EQ(hero.m_nMoveTypeWait, 2);
  EXPECT_EQ(hero.m_Data.m_cFlying, MOVETYPE_FLY_HIT);
  EXPECT_EQ(hero.m_dSpeedX, 1.5);  // walking to flying keeps the motion
  EXPECT_EQ(hero.m_nWidth, 20);
  EXPECT_EQ(hero.m_nHeight, 24);
  EXPECT_EQ(hero.m_nPicOffX, 6);
  EXPECT_EQ(hero.m_nPicOffY, 4);
  // Body box: 16 x 16 bottom-aligned in the cell; shot and pick-up boxes centred.
  EXPECT_EQ(hero.m_BodyBox.nX, 16 - 6 - 8);
  EXPECT_EQ(hero.m_BodyBox.nY, 32 - 4 - 16);
  EXPECT_EQ(hero.m_ShotBox.nX, 16 - 5 - 6);
  EXPECT_EQ(hero.m_ShotBox.nY, 16 - 6 - 4);
  EXPECT_EQ(hero.m_PickBox.nX, 16 - 4 - 6);
  EXPECT_EQ(hero.m_PickBox.nY, 16 - 3 - 4);
  EXPECT_EQ(hero.m_PickBox.nW, 8);

  // Two Updates count the countdown down; a change to the same state keeps it 0.
  hero.Update(0);
  hero.Update(0);
  EXPECT_EQ(hero.m_nMoveTypeWait, 0);
  hero.ChangeMoveType(MOVETYPE_FLY_THROUGH, false);
  EXPECT_EQ(hero.m_nMoveTypeWait, 0);
  // Flying to walking stops it.
  hero.ChangeMoveType(MOVETYPE_WALK, false);
  EXPECT_EQ(hero.m_nMoveTypeWait, 2);
  EXPECT_EQ(hero.m_dSpeedX, 0);
  EXPECT_EQ(hero.m_dSpeedY, 0);
  EXPECT_EQ(hero.m_dAccelX, 0);
  EXPECT_EQ(hero.m_dAccelY, 0);
}

TEST(HeroBoxes, ChangeMoveTypeWithScaleKeepsTheBaseForLaterScaleChanges) {
  StageWorld w;
  herotest::WholeCellSizes();
  g_PlayStage.m_nHeroShotW = g_PlayStage.m_nHeroShotH = 10;
  cHero hero;
  herotest::SetUpHero(hero, Dot(2), Dot(2));
  hero.m_Data.m_cScale = 2;
  hero.ChangeMoveType(MOVETYPE_FLY_HIT, true);
  EXPECT_EQ(hero.m_nWidth, 64);
  EXPECT_EQ(hero.m_nBaseWidth, 32);
  EXPECT_EQ(hero.m_ShotBox.nW, 20);
  EXPECT_EQ(hero.m_ShotBox.nX, 2 * 11);
  EXPECT_EQ(hero.m_ShotBox.nBaseW, 10);
  hero.SetScale(3, 2);
  EXPECT_EQ(hero.m_nWidth, 96);
  EXPECT_EQ(hero.m_ShotBox.nW, 30);
}

TEST(HeroBoxes, RectanglesLargestFirstEqualAreasInListOrder) {
  StageWorld w;
  herotest::WholeCellSizes();
  cStageData& s = g_PlayStage;
  s.m_nShowBlockBox = BOXSHOW_FRAME;
  s.m_nBlockBoxColor = 3;
  s.m_nShowShotBox = BOXSHOW_FILLED;
  s.m_nShotBoxColor = 1;
  const struct {
    int pickW, pickH, bodyW, bodyH, shotW, shotH;
    int order[4];
  } cases[] = {
      // All 32 x 32: picture, pick-up, body, shot.
      {32, 32, 32, 32, 32, 32, {0, 2, 1, 3}},
      // Shot 40 x 40 first; pick-up 8 x 32 and body 16 x 16 of equal area keep order.
      {8, 32, 16, 16, 40, 40, {3, 0, 2, 1}},
      {4, 4, 8, 8, 2, 2, {0, 1, 2, 3}},
  };
  for (const auto& c : cases) {
    s.m_nHeroPickW = c.pickW;
    s.m_nHeroPickH = c.pickH;
    s.m_nHeroCharaW = c.bodyW;
    s.m_nHeroCharaH = c.bodyH;
    s.m_nHeroShotW = c.shotW;
    s.m_nHeroShotH = c.shotH;
    cHero hero;
    herotest::SetUpHero(hero, Dot(2), Dot(2));
    ASSERT_EQ(hero.m_Rects.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(hero.m_Rects[i].nType, c.order[i]) << i;
    for (const HERORECT& r : hero.m_Rects) {
      if (r.nType == 0) {
        EXPECT_EQ(r.nMode, BOXSHOW_FRAME);
        EXPECT_EQ(r.nColor, 220);
      } else if (r.nType == 3) {
        EXPECT_EQ(r.nMode, BOXSHOW_FILLED);
        EXPECT_EQ(r.nColor, 212);
      } else {
        EXPECT_EQ(r.nMode, BOXSHOW_NONE);
      }
    }
  }
}

TEST(HeroBoxes, ContactListRemovesEveryEntryOfAKey) {
  cHero hero;
  hero.m_Contacts = {4, 7, 4, 9};
  EXPECT_FALSE(hero.NotInContactList(4));
  EXPECT_TRUE(hero.NotInContactList(5));
  hero.RemoveContact(4);
  EXPECT_TRUE(hero.NotInContactList(4));
  EXPECT_EQ(hero.m_Contacts, (std::list<int>{7, 9}));

  cHero copy;
  copy = hero;
  EXPECT_EQ(copy.m_Contacts, hero.m_Contacts);
}

TEST(HeroBoxes, ScreenRectTruncatesApartOnAnAutoScrollAxis) {
  // x 100.5 with the view at 110: -9.5 truncates to -9, but 100 - 110 gives -10.
  for (int autoScroll : {0, 1}) {
    StageWorld w;
    cHero hero;
    hero.m_nPicW = hero.m_nPicH = 32;
    hero.m_dX = 100.5;
    hero.m_dY = 50.25;
    w.m_mode.m_ScrollX.m_dPos = 110.75;
    w.m_mode.m_ScrollY.m_dPos = 10.5;
    w.m_mode.m_ScrollX.m_bAuto = autoScroll;
    hero.UpdateScreenRectInt();
    EXPECT_EQ(hero.m_rcScreen[0], autoScroll ? -10 : -9);
    EXPECT_EQ(hero.m_rcScreen[1], 40);
    EXPECT_EQ(hero.m_rcScreen[2], hero.m_rcScreen[0] + 31);
  }
}

// A damaged stage's colour numbers beyond the eight are drawn (as colour 0 past the
// palette) without the arithmetic overflowing.
TEST(HeroBoxes, ColourNumbersBeyondTheEightWrap) {
  StageWorld w;
  herotest::WholeCellSizes();
  cStageData& s = g_PlayStage;
  const cStageData saved = s;
  s.m_nShowBlockBox = s.m_nShowCharaBox = s.m_nShowShotBox = s.m_nShowPickBox = BOXSHOW_FILLED;
  s.m_nBlockBoxColor = 1073741824;
  s.m_nCharaBoxColor = INT32_MAX;
  s.m_nShotBoxColor = INT32_MIN;
  s.m_nPickBoxColor = -1;
  cHero hero;
  herotest::SetUpHero(hero, Dot(2), Dot(2));
  hero.UpdateScreenRect();
  for (const HERORECT& r : hero.m_Rects) {
    const int colour = r.nType == 0 ? s.m_nBlockBoxColor : r.nType == 1 ? s.m_nCharaBoxColor
                       : r.nType == 3 ? s.m_nShotBoxColor : s.m_nPickBoxColor;
    EXPECT_EQ(static_cast<uint32_t>(r.nColor), 208u + 4u * static_cast<uint32_t>(colour)) << r.nType;
  }
  DDSURFACEDATA target{};
  for (int k = 0; k < 32; ++k) hero.Draw(&target, 0);
  s = saved;
}

TEST(HeroBoxes, DrawPlacesTheShownRectanglesOnTheirBoxesAndCyclesTheTick) {
  StageWorld w;
  herotest::WholeCellSizes();
  cStageData& s = g_PlayStage;
  s.m_nHeroBlockW = 24;
  s.m_nHeroBlockH = 28;
  s.m_nHeroShotW = s.m_nHeroShotH = 10;
  s.m_nHeroPickW = s.m_nHeroPickH = 8;
  s.m_nShowBlockBox = BOXSHOW_FRAME;
  s.m_nShowShotBox = BOXSHOW_FILLED;
  s.m_nShowPickBox = BOXSHOW_FILLED;
  cHero hero;
  herotest::SetUpHero(hero, Dot(2) + 4, Dot(2) + 2);
  hero.UpdateScreenRect();
  DDSURFACEDATA target{};  // no drawing layer: the fills go nowhere
  hero.Draw(&target, 0);
  const int left = hero.m_rcScreen[0] + hero.m_nPicOffX, top = hero.m_rcScreen[1] + hero.m_nPicOffY;
  for (const HERORECT& r : hero.m_Rects) {
    if (r.nMode == BOXSHOW_NONE) {
      EXPECT_EQ(r.nTick, 0);
      continue;
    }
    const HITBOX* box = r.nType == 3 ? &hero.m_ShotBox : r.nType == 2 ? &hero.m_PickBox : nullptr;
    EXPECT_EQ(r.nX, left + (box ? box->nX : 0)) << r.nType;
    EXPECT_EQ(r.nY, top + (box ? box->nY : 0)) << r.nType;
    EXPECT_EQ(r.nTick, 1);
  }
  for (int k = 1; k < 32; ++k) hero.Draw(&target, 0);
  for (const HERORECT& r : hero.m_Rects) EXPECT_EQ(r.nTick, 0);
}

// A box whose offset a damaged stage left at the end of the int range is placed far off
// the stage, not wrapped round to the other side.
TEST(HeroBoxes, AnOffsetAtTheEndOfTheIntRangePlacesTheBoxFarOff) {
  for (const int offset : {INT_MAX, INT_MIN}) {
    HITBOX box;
    charapass::SetBox(box, offset, offset, 4, 4);
    charapass::PlaceBoxX(box, 680.5);
    charapass::PlaceBoxY(box, -680.5);
    EXPECT_EQ(box.dLeft, 680.0 + offset);
    EXPECT_EQ(box.dRight, 683.0 + offset);
    EXPECT_EQ(box.dTop, -680.0 + offset);
    EXPECT_EQ(box.dBottom, -677.0 + offset);
  }
}

// A picture offset near the end of the int range centres a box far off, and scaling it
// keeps it there, without an integer overflow.
TEST(HeroBoxes, ABoxFarOffCentresAndScalesWithinTheIntRange) {
  for (const int offset : {INT_MAX, INT_MIN, INT_MAX - 20, INT_MIN + 25}) {
    HITBOX box;
    charapass::SetCentredBox(box, 8, 8, offset, -offset / 2);
    EXPECT_EQ(box.nBaseX, std::clamp<int64_t>(int64_t{12} - offset, INT_MIN, INT_MAX)) << offset;
    EXPECT_EQ(box.nBaseY, int64_t{12} + offset / 2) << offset;
    charapass::ScaleBox(box, 2);
    EXPECT_EQ(box.nX, std::clamp<int64_t>(2 * int64_t{box.nBaseX}, INT_MIN, INT_MAX)) << offset;
    EXPECT_EQ(box.nY, std::clamp<int64_t>(2 * int64_t{box.nBaseY}, INT_MIN, INT_MAX)) << offset;
    EXPECT_EQ(box.nW, 16);
  }
}
