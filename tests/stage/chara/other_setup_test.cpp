// The other characters' set-up: the appearance-mode switches, the picture geometry
// from the stage's size settings, the boxes of block characters and the carried item.
#include <gtest/gtest.h>

#include <climits>

#include "stage/hero/hero_support.h"

using stagetest::Dot;
using stagetest::StageWorld;

TEST(OtherSetup, AppearanceModeChoosesTheLeftOutTests) {
  // Each row holds the expected m_bNoTestX, then m_bNoTestY. The mode works as two bits: bit 1
  // sets the X flag and bit 0 the Y flag, so mode 2 gives {1, 0}.
  const int expected[4][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
  for (int mode = 0; mode < 4; ++mode) {
    StageWorld w;
    herotest::WholeCellSizes();
    cCharaData data = herotest::Definition(OBJKIND_COMPUTER);
    data.m_cAppearRange = static_cast<uint8_t>(mode);
    cChara ch;
    ch.Setup(1, data, nullptr, 0, 0, 0, nullptr);
    EXPECT_EQ(ch.m_bNoTestX, expected[mode][0]) << mode;
    EXPECT_EQ(ch.m_bNoTestY, expected[mode][1]) << mode;
  }
}

// Setup takes the sizes from the global stage data, so each case writes them there first. For an
// ordinary character, scale 2 doubles offsets, sizes and boxes alike (4 to 8, 24 to 48, 7 to 14).
// A block character ignores the 24 x 30 setting and starts from a 32 x 32 box at offset 0.
TEST(OtherSetup, PictureGeometryAndBoxes) {
  const struct {
    bool block;
    int align;
    int scale;
    int offX, offY, w, h;
    int bodyW, shotW, shotX;
  } cases[] = {
      // 24 x 30 picture: bottom-aligned (4, 2), centred (4, 1); shot box 10 wide,
      // centred in the cell: 16 - 5 - 4.
      {false, BOXALIGN_BOTTOM, 1, 4, 2, 24, 30, 20, 10, 7},
      {false, BOXALIGN_CENTRE, 1, 4, 1, 24, 30, 20, 10, 7},
      {false, BOXALIGN_CENTRE, 2, 8, 2, 48, 60, 40, 20, 14},
      // A block character: the whole cell; its body box is empty until a scale
      // widens both boxes to the whole box.
      {true, BOXALIGN_BOTTOM, 1, 0, 0, 32, 32, 0, 32, 0},
      {true, BOXALIGN_BOTTOM, 2, 0, 0, 64, 64, 64, 64, 0},
  };
  for (const auto& c : cases) {
    StageWorld w;
    herotest::WholeCellSizes();
    cStageData& s = g_PlayStage;
    s.m_nOtherBlockW = 24;
    s.m_nOtherBlockH = 30;
    s.m_nOtherBlockAlign = c.align;
    s.m_nOtherCharaW = 20;
    s.m_nOtherShotW = 10;
    s.m_nOtherShotH = 10;
    cCharaData data = herotest::Definition(OBJKIND_COMPUTER);
    data.m_cBlockChara = c.block;
    data.m_cScale = static_cast<int8_t>(c.scale);
    cChara ch;
    ch.Setup(1, data, nullptr, 0, 0, 0, nullptr);
    EXPECT_EQ(ch.m_nPicOffX, c.offX);
    EXPECT_EQ(ch.m_nPicOffY, c.offY);
    EXPECT_EQ(ch.m_nWidth, c.w);
    EXPECT_EQ(ch.m_nHeight, c.h);
    EXPECT_EQ(ch.m_BodyBox.nW, c.bodyW);
    EXPECT_EQ(ch.m_ShotBox.nW, c.shotW);
    EXPECT_EQ(ch.m_ShotBox.nX, c.shotX);
    // The boxes follow the position.
    ch.m_dX = Dot(3) + 0.75;
    // The position's fraction is dropped, so the box edges land on whole dots. The right edge is
    // the last dot inside the box: in the first case it runs from Dot(3) + 7 to Dot(3) + 16, as 7
    // + 10 - 1 = 16.
    ch.AdjustX();
    EXPECT_EQ(ch.m_ShotBox.dLeft, Dot(3) + c.shotX);
    EXPECT_EQ(ch.m_ShotBox.dRight, Dot(3) + c.shotX + c.shotW - 1);
  }
}

// Picture sizes at the ends of int (a damaged or hostile stage file): the picture's
// offsets saturate instead of overflowing; the set-up completes.
TEST(OtherSetup, PictureSizesAtTheEndsOfIntSaturateTheOffsets) {
  // The exact value is halved before it is clamped: for INT_MIN + 1, 32 - size is 2147483679,
  // whose half 1073741839 fits, while the unhalved bottom-aligned offset is held at INT_MAX.
  // Clamping first would give 1073741823. Halves round down, also below zero: for INT_MAX,
  // -2147483615 / 2 becomes -1073741808.
  const struct {
    int size;
    int align;
    int offX, offY;
  } cases[] = {
      {INT_MIN + 1, BOXALIGN_BOTTOM, 1073741839, INT_MAX},
      {INT_MIN + 1, BOXALIGN_CENTRE, 1073741839, 1073741839},
      {INT_MIN, BOXALIGN_BOTTOM, 1073741840, INT_MAX},
      {INT_MAX, BOXALIGN_BOTTOM, -1073741808, -2147483615},
      {INT_MAX, BOXALIGN_CENTRE, -1073741808, -1073741808},
  };
  for (const auto& c : cases) {
    for (int body : {BODYBOX_CHARA, BODYBOX_32}) {
      SCOPED_TRACE(testing::Message() << "size " << c.size << ", align " << c.align << ", body box " << body);
      StageWorld w;
      herotest::WholeCellSizes();
      cStageData& s = g_PlayStage;
      s.m_nOtherBlockW = s.m_nOtherBlockH = c.size;
      s.m_nOtherBlockAlign = c.align;
      cCharaData data = herotest::Definition(OBJKIND_COMPUTER);
      data.m_cBodyBox = static_cast<uint8_t>(body);
      cChara ch;
      ch.Setup(1, data, nullptr, 0, 0, 0, nullptr);
      EXPECT_EQ(ch.m_nPicOffX, c.offX);
      EXPECT_EQ(ch.m_nPicOffY, c.offY);
      // Only the offsets are clamped; the width keeps the stage's value, even a negative one.
      EXPECT_EQ(ch.m_nWidth, c.size);
    }
  }
}

TEST(OtherSetup, GiantScaleZeroBecomesOneAndTheItemIsCopied) {
  StageWorld w;
  herotest::WholeCellSizes();
  cCharaData data = herotest::Definition(OBJKIND_COMPUTER, MOVETYPE_FLY_HIT);
  data.m_cScale = 0;
  cItem item;
  item.m_nPicture = 7;
  item.m_bCarried = 1;
  item.OwnData().m_sPicture = 7;
  cChara ch;
  ch.Setup(5, data, &item, 0, 0, 0, nullptr);
  // Setup writes the corrected scale back into the caller's definition, so the second Setup below
  // already starts from scale 1.
  EXPECT_EQ(data.m_cScale, 1);
  EXPECT_EQ(ch.m_nKey, 5);
  EXPECT_EQ(ch.GetItem()->m_bCarried, 1);
  EXPECT_EQ(ch.GetItem()->Data().m_sPicture, 7);
  EXPECT_EQ(ch.m_Anime.m_nSeq, 0);  // flying starts sequence 0
  cChara none;
  // Without an item, GetItem still returns an object that can be read, with no picture and not
  // carried.
  none.Setup(6, data, nullptr, 0, 0, 0, nullptr);
  EXPECT_EQ(none.GetItem()->m_bCarried, 0);
  EXPECT_EQ(none.GetItem()->m_nPicture, 0);
  EXPECT_EQ(none.m_bFlying, 1);
}

TEST(OtherSetup, PlaceAtCellPutsThePictureOnTheCell) {
  StageWorld w;
  herotest::WholeCellSizes();
  g_PlayStage.m_nOtherBlockW = 24;
  g_PlayStage.m_nOtherBlockH = 24;
  g_PlayStage.m_nOtherBlockAlign = BOXALIGN_BOTTOM;
  cCharaData data = herotest::Definition(OBJKIND_COMPUTER);
  cChara ch;
  ch.Setup(1, data, nullptr, 0, 0, 0, nullptr);
  ch.PlaceAtCell(3, 2);
  // The column comes first, then the row. A 24 x 24 picture is centred across the cell, (32 - 24)
  // / 2 = 4, and x alone gets an extra half dot.
  EXPECT_EQ(ch.m_dX, Dot(3) + 4 + 0.5);
  EXPECT_EQ(ch.m_dY, Dot(2) + 8);
  // The feet rest on the cell's last dot row: 8 + 24 - 1 = 31 below Dot(2), one above Dot(3).
  EXPECT_EQ(ch.m_dBottom, Dot(3) - 1);
}
