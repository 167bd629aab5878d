// The block under the hero: its effects and the item it hands out.
#include <gtest/gtest.h>

#include "data/project/common_palette.h"
#include "stage/chara/hero.h"
#include "stage/stage_support.h"

using stagetest::StageWorld;

namespace {

// A hero of scale 1 standing on stage block (2, 3) of a stage with 2 sub-steps a frame.
struct HeroOnBlock {
  HeroOnBlock() : w(Spec()) {
    cCharaData data;
    data.Register(kDataVersion);
    data.SetDefault();
    data.m_cSide = OBJKIND_PLAYER;
    hero.InitState(&data, 0, 0, 0);
    hero.cStageObj::Setup(1, OBJKIND_PLAYER, 0, 0, 1, nullptr, 0, 0, 0, 32, 32, 32, 32, 1, MOVETYPE_WALK, 0);
    g_Heroes.push_back(&hero);
    block = &w.Put(2, 3);
    hero.m_pFootBlock = hero.m_pLastFootBlock = hero.m_pPrevFootBlock = block;
    hero.m_bFalling = 0;  // standing on it
  }
  static stagetest::StageSpec Spec() {
    stagetest::StageSpec s;
    s.hitLevel = 2;
    return s;
  }
  int N() const { return g_PlayStage.m_nSubSteps; }
  StageWorld w;
  cHero hero;
  cBlockData* block = nullptr;
};

}  // namespace

TEST(BlockEffects, SpeedEffectsOnTheHero) {
  struct Case {
    int effect, value;
    double speedX, accelX;
    double expectSpeedX, expectAccelX;  // after one sub-step
  } const cases[] = {
      {BLOCKEFFECT_SPEED, 50, 4, 0, 2, 0},
      {BLOCKEFFECT_RIGHT, 10, 1, -0.5, 1 + 10 * 0.1 / 2, 0},
      {BLOCKEFFECT_RIGHT, 10, 1, 0.5, 1 + 10 * 0.1 / 2, 0.5},
      {BLOCKEFFECT_LEFT, 10, 1, 0.5, 1 - 10 * 0.1 / 2, 0},
      {BLOCKEFFECT_LEFT, 10, 1, -0.5, 1 - 10 * 0.1 / 2, -0.5},
  };
  for (const Case& c : cases) {
    HeroOnBlock f;
    ASSERT_EQ(f.N(), 2);
    f.block->m_cEffect = static_cast<uint8_t>(c.effect);
    f.block->m_nEffectValue = c.value;
    f.hero.m_dSpeedX = c.speedX;
    f.hero.m_dAccelX = c.accelX;
    f.hero.m_bNoJump = 1;
    EXPECT_EQ(f.w.m_mode.ApplyBlockEffect(f.hero), 0);
    EXPECT_DOUBLE_EQ(f.hero.m_dSpeedX, c.expectSpeedX) << c.effect;
    EXPECT_DOUBLE_EQ(f.hero.m_dAccelX, c.expectAccelX) << c.effect;
    EXPECT_EQ(f.hero.m_nBlockSteps, 1);
    EXPECT_EQ(f.hero.m_bNoJump, 0);
    // The last sub-step of the frame ends the effect and presses the hero down.
    f.hero.m_pFootBlock = nullptr;
    f.w.m_mode.ApplyBlockEffect(f.hero);
    EXPECT_EQ(f.hero.m_nBlockSteps, 0);
    EXPECT_DOUBLE_EQ(f.hero.m_dSpeedY, 1.0);
  }
}

TEST(BlockEffects, SpringNoJumpAndFlyingHero) {
  HeroOnBlock f;
  f.block->m_cEffect = BLOCKEFFECT_JUMP;
  f.block->m_nEffectValue = 256 + 3;  // taken as a signed byte: 3
  f.w.m_mode.ApplyBlockEffect(f.hero);
  EXPECT_DOUBLE_EQ(f.hero.m_dSpeedY, f.hero.JumpSpeedForHbl(3));
  EXPECT_LT(f.hero.m_dSpeedY, 0);
  EXPECT_EQ(f.hero.m_bJumping, 1);
  EXPECT_EQ(f.hero.m_bJumpStarted, 1);
  EXPECT_EQ(f.hero.m_bJumpReady, 0);
  EXPECT_EQ(f.hero.m_nJumpHold, f.hero.JumpTime(f.hero.m_dSpeedY));

  f.block->m_cEffect = BLOCKEFFECT_NO_JUMP;
  f.w.m_mode.ApplyBlockEffect(f.hero);
  EXPECT_EQ(f.hero.m_bNoJump, 1);
  f.block->m_cEffect = BLOCKEFFECT_NONE;
  f.w.m_mode.ApplyBlockEffect(f.hero);
  EXPECT_EQ(f.hero.m_bNoJump, 0);

  // A block that is not solid for the hero, and a flying hero, do nothing.
  f.block->m_cEffect = BLOCKEFFECT_JUMP;
  f.hero.m_dSpeedY = 0;
  f.block->m_cPassKind = static_cast<int8_t>(f.hero.m_nBlockKind);
  f.w.m_mode.ApplyBlockEffect(f.hero);
  EXPECT_DOUBLE_EQ(f.hero.m_dSpeedY, 0);
  f.block->m_cPassKind = -1;
  f.hero.m_bFlying = 1;
  f.w.m_mode.ApplyBlockEffect(f.hero);
  EXPECT_DOUBLE_EQ(f.hero.m_dSpeedY, 0);
}

TEST(BlockItems, OncePerSixtyFramesAndAtOnceOnANewCell) {
  HeroOnBlock f;
  cSafeVector<cItemData> saved = g_CommonPalette.m_Items;
  g_CommonPalette.m_Items.assign(2, cItemData());
  f.block->m_cItemSource = 1;
  f.block->m_sItemIndex = 1;
  const int period = 60 * f.N();
  // A give restarts the cooldown, which is 60 x N - 1 once the sub-step is over.
  int gives = 0;
  for (int step = 0; step < 3 * period; ++step) {
    const int before = f.hero.m_nBlockWork;
    ASSERT_EQ(f.w.m_mode.TakeBlockItem(f.hero), 0);
    if (f.hero.m_nBlockWork > before) ++gives;
  }
  EXPECT_EQ(gives, 3);
  EXPECT_EQ(f.hero.m_nBlockWork, 0);

  // Stepping onto the next item block ends the cooldown at once; the next sub-step gives.
  f.w.m_mode.TakeBlockItem(f.hero);
  ASSERT_EQ(f.hero.m_nBlockWork, period - 1);
  cBlockData& next = f.w.Put(3, 3);
  next = *f.block;
  f.hero.m_pFootBlock = f.hero.m_pLastFootBlock = &next;
  f.w.m_mode.TakeBlockItem(f.hero);
  EXPECT_EQ(f.hero.m_nBlockWork, 0);
  EXPECT_DOUBLE_EQ(f.hero.m_dSpeedY, 1.0);
  f.hero.m_pPrevFootBlock = &next;
  f.w.m_mode.TakeBlockItem(f.hero);
  EXPECT_EQ(f.hero.m_nBlockWork, period - 1);

  // Between two landings (no foot block, not jumping) the cooldown runs on; in the air
  // (jumping or falling) it ends; a flying hero takes nothing.
  f.hero.m_pFootBlock = nullptr;
  f.w.m_mode.TakeBlockItem(f.hero);
  EXPECT_EQ(f.hero.m_nBlockWork, period - 2);
  for (int* air : {&f.hero.m_bJumping, &f.hero.m_bFalling}) {
    f.hero.m_nBlockWork = period;
    *air = 1;
    f.w.m_mode.TakeBlockItem(f.hero);
    EXPECT_EQ(f.hero.m_nBlockWork, 0);
    *air = 0;
  }
  f.hero.m_pFootBlock = &next;
  f.hero.m_bFlying = 1;
  f.w.m_mode.TakeBlockItem(f.hero);
  EXPECT_EQ(f.hero.m_nBlockWork, 0);
  g_CommonPalette.m_Items = saved;
}

TEST(BlockItems, ItemResultEndsTheSubStep) {
  HeroOnBlock f;
  cSafeVector<cItemData> saved = g_CommonPalette.m_Items;
  g_CommonPalette.m_Items.assign(1, cItemData());
  g_CommonPalette.m_Items[0].m_sPicture = 1;  // an item without a picture is never given
  cFlowCmd clear;
  clear.m_cKind = 2;  // stage clear
  g_CommonPalette.m_Items[0].m_Cmds.assign(1, clear);
  f.block->m_cItemSource = 1;
  f.block->m_sItemIndex = 0;
  const int r = f.w.m_mode.TakeBlockItem(f.hero);
  g_CommonPalette.m_Items = saved;
  EXPECT_EQ(r, 1);
  EXPECT_EQ(f.hero.m_nBlockWork, 0);
}
