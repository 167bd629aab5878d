// The hero's camera and movement: the view follows it within the scroll limits, a
// ground hero keeps inside the stage and a flying one inside the view; the block
// acceleration effect, the speed limit and the fall out of the stage; the flow pass's
// speeds, resets and result.
#include <gtest/gtest.h>

#include "stage/hero/hero_support.h"

using stagetest::Dot;
using stagetest::StageSpec;
using stagetest::StageWorld;

namespace {
StageSpec Wide() {
  StageSpec s;
  s.width = 60;
  s.height = 30;
  return s;
}
}  // namespace

TEST(HeroCamera, FollowsTheHeroWithinTheLimits) {
  StageWorld w(Wide());
  herotest::WholeCellSizes();
  cScrollAxis& ax = w.m_mode.m_ScrollX;
  cScrollAxis& ay = w.m_mode.m_ScrollY;
  cHero hero;
  herotest::SetUpHero(hero, Dot(30), Dot(20));
  EXPECT_EQ(ax.m_dPos, Dot(30) - (320 - 16));
  EXPECT_EQ(ay.m_dPos, Dot(20) - (240 - 16));
  // Near the right and bottom ends the view stops at the limits.
  hero.m_dX = Dot(59);
  hero.m_dY = Dot(29);
  hero.AdjustX();
  hero.AdjustY();
  EXPECT_EQ(ax.m_dPos, ax.m_nMax - 640);
  EXPECT_EQ(ay.m_dPos, ay.m_nMax - 480);
}

TEST(HeroCamera, AScrollWindowSmallerThanTheViewKeepsTheViewAtItsMinimum) {
  // Limits on columns 0 and 10 (352 dots wide) and on rows 0 and 5 (192 dots high):
  // wherever the hero goes, the view shows the window from its first cell.
  for (int axis : {0, 1}) {
    SCOPED_TRACE(axis == 0 ? "narrow" : "short");
    StageWorld w(Wide());
    herotest::WholeCellSizes();
    cScrollAxis& ax = w.m_mode.m_ScrollX;
    cScrollAxis& ay = w.m_mode.m_ScrollY;
    (axis == 0 ? ax : ay).SetBounds(0, axis == 0 ? 10 : 5, 1, 1);
    cHero hero;
    herotest::SetUpHero(hero, Dot(1), Dot(1));
    for (int block = 1; block < 29; ++block) {
      if (axis == 0) {
        hero.m_dX = Dot(block);
        hero.AdjustX();
        EXPECT_EQ(ax.m_dPos, ax.m_nMin) << "hero at column " << block;
      } else {
        hero.m_dY = Dot(block);
        hero.AdjustY();
        EXPECT_EQ(ay.m_dPos, ay.m_nMin) << "hero at row " << block;
      }
    }
  }
}

TEST(HeroCamera, AtTheLeftLimitTheHeroIsClampedNotTheView) {
  // Ground: the stage's left edge; flying: the view's left edge (here the same limit
  // but with the view pushed right by the limit switch).
  for (int flying : {0, 1}) {
    StageWorld w(Wide());
    herotest::WholeCellSizes();
    cScrollAxis& ax = w.m_mode.m_ScrollX;
    cHero hero;
    herotest::SetUpHero(hero, Dot(1), Dot(20), flying ? MOVETYPE_FLY_THROUGH : MOVETYPE_WALK);
    ASSERT_EQ(ax.m_dPos, ax.m_nMin);
    ax.m_nMin = Dot(0) + 16;  // a left limit inside the stage
    for (int k = 0; k < 20; ++k) {
      hero.m_dSpeedX = 0;
      hero.m_dAccelX = -4;
      hero.MoveX();
      EXPECT_EQ(ax.m_dPos, ax.m_nMin) << k;
    }
    EXPECT_EQ(hero.m_dX, flying ? Dot(0) + 16 : Dot(0)) << flying;
  }
}

TEST(HeroCamera, AutoScrollKeepsTheViewWhereItIs) {
  StageSpec spec = Wide();
  spec.autoScrollX = 10;
  StageWorld w(spec);
  herotest::WholeCellSizes();
  w.m_mode.m_ScrollX.m_dPos = Dot(5);
  cHero hero;
  herotest::SetUpHero(hero, Dot(30), Dot(20));
  EXPECT_EQ(w.m_mode.m_ScrollX.m_dPos, Dot(5));
}

TEST(HeroMove, BlockAccelerationLimitAndFallingOut) {
  StageWorld w(Wide());
  herotest::WholeCellSizes();
  cHero hero;
  herotest::SetUpHero(hero, Dot(30), Dot(20));
  EXPECT_EQ(hero.m_dBlockAccelBase, 4.0);
  // Factor 3 on a positive acceleration: + 4 / 1 / 60 x 2; factor 0 pulls toward 0
  // and stops at 0 instead of crossing it.
  const struct {
    double accel, factor, after;
  } cases[] = {{0.5, 3.0, 0.5 + 4.0 / 60 * 2}, {-0.5, 3.0, -0.5 - 4.0 / 60 * 2}, {0.05, 0.0, 0.0},
               {-0.05, 0.0, 0.0}};
  for (const auto& c : cases) {
    hero.m_dX = Dot(30);
    hero.m_dSpeedX = 0;
    hero.m_dAccelX = c.accel;
    hero.m_nBlockEffect = 3;
    hero.m_nBlockSteps = 5;
    hero.m_dBlockFactor = c.factor;
    EXPECT_EQ(hero.MoveX(), 0);
    EXPECT_DOUBLE_EQ(hero.m_dAccelX, c.after) << c.accel << " " << c.factor;
    EXPECT_DOUBLE_EQ(hero.m_dX, Dot(30) + c.after);
  }
  hero.m_nBlockSteps = 0;
  hero.m_dSpeedX = 1000;
  hero.m_dAccelX = 0;
  hero.m_dX = Dot(30);
  hero.MoveX();
  EXPECT_EQ(hero.m_dSpeedX, g_PlayStage.m_dSpeedLimitStep);
  // A ground hero below the stage reports 7.
  hero.m_dY = Dot(29) + 20;
  hero.m_dSpeedY = 20;
  EXPECT_EQ(hero.MoveY(), 7);
}

TEST(HeroUpdate, ResetsTheSubStepStateAndReportsTheHitPoints) {
  StageWorld w(Wide());
  herotest::WholeCellSizes();
  cHero hero;
  herotest::SetUpHero(hero, Dot(30), Dot(20));
  hero.m_nJumpHold = 5;
  hero.m_bJumpReady = 0;
  hero.m_bCeilingHit = 1;
  hero.m_bDropDirKeys = hero.m_bDropButtons = 1;
  hero.m_dSpeedX = 3;
  hero.m_nHP = 1;
  w.m_mode.m_pCurFlowRun = &hero.m_FlowRuns.emplace_back();
  hero.m_PendingChanges.resize(2);  // deferred flow changes run after the pass
  EXPECT_EQ(hero.Update(0), 0);
  EXPECT_TRUE(hero.m_PendingChanges.empty());
  EXPECT_EQ(hero.m_nJumpHold, 0);
  EXPECT_EQ(hero.m_bJumpReady, 1);
  EXPECT_EQ(hero.m_bCeilingHit, 0);
  EXPECT_EQ(hero.m_bDropDirKeys + hero.m_bDropButtons, 0);
  EXPECT_EQ(hero.m_dSpeedX, 0);
  EXPECT_EQ(hero.m_nHeroSteps, 1);
  EXPECT_EQ(w.m_mode.m_pCurChara, nullptr);
  EXPECT_EQ(w.m_mode.m_pCurFlowRun, nullptr);
  hero.m_nHP = 0;
  EXPECT_EQ(hero.Update(0), 1);
}

// The flow changes queued while the hero acted are carried out after its pass as flow
// changes alone: the item lists' message chain and the hero's arrangement queue stay.
// A pass that ends early (the hit points ran out) carries them out all the same.
TEST(HeroUpdate, QueuedFlowChangesRunAfterEveryPass) {
  for (int early : {0, 1}) {
    SCOPED_TRACE(early ? "the pass ended early" : "a full pass");
    StageWorld w(Wide());
    herotest::WholeCellSizes();
    cHero hero;
    herotest::SetUpHero(hero, Dot(30), Dot(20));
    hero.m_nHP = 1;
    if (early) {
      cFlowRun& dying = hero.m_FlowRuns.emplace_back();
      dying.m_Cmds.resize(1);
      dying.m_Cmds[0].m_nUseTime = 5;
      dying.m_bRunning = 1;
      hero.m_nHP = 0;
    }
    const size_t flows = hero.m_Data.m_Flows.size();
    cFlowCmd add;
    add.m_cGroup = CMDGROUP_ITEM;
    add.m_cKind = 1;  // "フローの変更": "追加"
    add.m_Params = {0, 0};
    add.m_Flows.push_back(cFlow());
    hero.QueueFlowChange(add);
    hero.m_Arranges.push_back({20, 0, 1, 2, 1});
    w.m_mode.m_bMessageChain = 1;
    EXPECT_EQ(hero.Update(0), early);
    EXPECT_TRUE(hero.m_PendingChanges.empty());
    EXPECT_EQ(hero.m_Data.m_Flows.size(), flows + 1) << "the flow was added";
    EXPECT_EQ(hero.m_Arranges.size(), 1u);
    EXPECT_EQ(w.m_mode.m_bMessageChain, 1);
  }
}

TEST(HeroUpdate, SpeedsFromTheScrollAxes) {
  // Old data: a flying hero moves with both axes, a ground hero stops across; new
  // data: only with scroll sync, and across only.
  const struct {
    int compat, sync, flying;
    double vx, vy;
  } cases[] = {
      {1, 0, 1, 0.5, 0.25}, {1, 0, 0, 0, 9}, {0, 1, 0, 0.5, 9}, {0, 1, 1, 0.5, 0.25}, {0, 0, 1, 0, 0},
  };
  for (const auto& c : cases) {
    StageWorld w(Wide());
    herotest::WholeCellSizes();
    cHero hero;
    herotest::SetUpHero(hero, Dot(30), Dot(20), c.flying ? MOVETYPE_FLY_THROUGH : MOVETYPE_WALK);
    g_SystemData.m_bCompat214 = c.compat;
    hero.m_bScrollSync = c.sync;
    w.m_mode.m_ScrollX.m_dSpeed = 0.5;
    w.m_mode.m_ScrollY.m_dSpeed = 0.25;
    hero.m_dSpeedY = 9;
    hero.Update(0);
    EXPECT_EQ(hero.m_dSpeedX, c.vx) << c.compat << c.sync << c.flying;
    EXPECT_EQ(hero.m_dSpeedY, c.vy) << c.compat << c.sync << c.flying;
    w.m_mode.m_ScrollX.m_bAtLimit = 1;
    hero.Update(0);
    EXPECT_EQ(hero.m_dSpeedX, 0);
  }
}
