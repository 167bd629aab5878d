// The other characters in a sub-step: appearance and activity, movement results, the
// flow pass's speeds, result and idle animation, and the jump command's step.
#include <gtest/gtest.h>

#include "stage/hero/hero_support.h"

using herotest::JumpCmd;
using stagetest::Dot;
using stagetest::StageSpec;
using stagetest::StageWorld;

namespace {
// A character of group 3 set up in stage cell (2, 2) of a 40 x 30 stage.
struct OtherWorld {
  OtherWorld() : w(Spec()) {
    herotest::WholeCellSizes();
    data = herotest::Definition(OBJKIND_COMPUTER);
    data.m_sLinkSwitch = 3;
  }
  static StageSpec Spec() {
    StageSpec s;
    s.width = 40;
    s.height = 30;
    return s;
  }
  void SetUp(cChara& ch) {
    ch.Setup(1, data, nullptr, 0, 0, 0, nullptr);
    ch.PlaceAtCell(2, 2);
  }
  StageWorld w;
  cCharaData data;
};
}  // namespace

TEST(OtherActive, CheckActiveTable) {
  // Inactive only when unseen (and no group flag) and settled (flying, or on the
  // ground neither jumping nor falling after having been active).
  const struct {
    int seen, link, flag, flying, jumping, activated, falling;
    bool active;
  } cases[] = {
      {1, 0, 0, 0, 0, 0, 0, true},  {0, 0, 0, 0, 0, 0, 0, false}, {0, 1, 1, 0, 0, 0, 0, true},
      {0, 1, 0, 0, 0, 0, 0, false}, {0, 0, 1, 0, 0, 0, 0, false}, {0, 0, 0, 0, 1, 0, 0, true},
      {0, 0, 0, 0, 0, 1, 1, true},  {0, 0, 0, 0, 0, 0, 1, false}, {0, 0, 0, 1, 1, 1, 1, false},
  };
  for (const auto& c : cases) {
    OtherWorld o;
    o.data.m_cLink = static_cast<uint8_t>(c.link);
    cChara ch;
    o.SetUp(ch);
    cSafeVector<uint8_t> flags(8, 0);
    flags[3] = static_cast<uint8_t>(c.flag);
    ch.m_bSeen = c.seen;
    ch.m_bFlying = c.flying;
    ch.m_bJumping = c.jumping;
    ch.m_bActivated = c.activated;
    ch.m_bFalling = c.falling;
    EXPECT_EQ(ch.CheckActive(flags), c.active) << c.seen << c.link << c.flag << c.flying << c.jumping
                                                << c.activated << c.falling;
    EXPECT_EQ(ch.m_bActivated, c.active || c.activated ? 1 : 0);
  }
}

TEST(OtherActive, SeenGroupMemberRaisesItsFlagAndActivityModeOneStaysActive) {
  OtherWorld o;
  o.data.m_cLink = 1;
  o.data.m_cActivation = ACTIVATION_ONCE;
  cChara ch;
  o.SetUp(ch);
  cSafeVector<uint8_t> flags(8, 0);
  o.w.m_mode.m_ScrollX.m_dPos = o.w.m_mode.m_ScrollX.m_nMin;
  o.w.m_mode.m_ScrollY.m_dPos = o.w.m_mode.m_ScrollY.m_nMin;
  EXPECT_TRUE(ch.CheckAppear(flags));
  EXPECT_EQ(flags[3], 1);
  EXPECT_TRUE(ch.CheckActive(flags));
  EXPECT_EQ(ch.m_bNoTestX + ch.m_bNoTestY, 2);
  // Far away from the view it still appears (both tests left out).
  o.w.m_mode.m_ScrollX.m_dPos = Dot(30);
  flags.assign(8, 0);
  EXPECT_TRUE(ch.CheckAppear(flags));

  // Without the activity mode a ground character out of view stops acting.
  OtherWorld p;
  cChara other;
  p.SetUp(other);
  other.m_bFalling = 0;
  p.w.m_mode.m_ScrollX.m_dPos = Dot(30);
  EXPECT_FALSE(other.CheckAppear(flags));
  EXPECT_FALSE(other.CheckActive(flags));
}

TEST(OtherMove, ResultCodes) {
  // x at the edge of the whole area: 4 (not 3); flying at the top: 8; on the ground
  // below the stage: 7.
  OtherWorld o;
  cChara ch;
  o.SetUp(ch);
  ch.m_dX = 2;
  ch.m_dSpeedX = -5;
  EXPECT_EQ(ch.MoveX(), 4);
  EXPECT_EQ(ch.m_dX, 0);

  cChara flyer;
  o.data.m_cFlying = MOVETYPE_FLY_THROUGH;
  o.SetUp(flyer);
  flyer.m_dY = 3;
  flyer.m_dSpeedY = -5;
  EXPECT_EQ(flyer.MoveY(), 8);
  const int bottom = o.w.m_mode.m_ScrollY.m_nObjLimit;
  flyer.m_dY = bottom - 33;
  flyer.m_dSpeedY = 5;
  EXPECT_EQ(flyer.MoveY(), 8);

  ch.m_dY = Dot(29) + 10;
  ch.m_dSpeedY = 10;
  EXPECT_EQ(ch.MoveY(), 7);
  ch.m_dY = Dot(10);
  ch.m_dSpeedY = 1;
  EXPECT_EQ(ch.MoveY(), 0);
}

TEST(OtherUpdate, FlowPassSpeedsResultAndIdleAnimation) {
  OtherWorld o;
  cChara ch;
  o.SetUp(ch);
  // Sequence 3 of the idle check: the definition's anime set has one sequence, so
  // give it four to see the change.
  ch.m_Anime.m_Seqs.resize(4);
  for (auto& seq : ch.m_Anime.m_Seqs) seq.assign({{1, 6, 0}, {-2, 0, 0}});
  ch.m_nMoveTypeWait = 2;
  ch.m_dSpeedX = 4;
  ch.m_bDecelX = 0;
  cFlowRun& empty = ch.m_FlowRuns.emplace_back();
  empty.m_bRunning = 1;  // running without commands: stopped
  EXPECT_EQ(ch.Update(0), 0);
  EXPECT_EQ(empty.m_bRunning, 0);
  EXPECT_EQ(ch.m_nMoveTypeWait, 1);
  EXPECT_EQ(ch.m_dSpeedX, 0);
  EXPECT_EQ(ch.m_bDecelX, 1);
  EXPECT_EQ(ch.m_Anime.m_nSeq, 0);
  EXPECT_EQ(o.w.m_mode.m_pCurChara, nullptr);

  // Accelerating: the animation stays; flying idle is sequence 2.
  ch.m_Anime.Set(3, 1);
  ch.m_dAccelX = 1;
  ch.Update(0);
  EXPECT_EQ(ch.m_Anime.m_nSeq, 3);
  ch.m_dAccelX = 0;
  ch.m_bFlying = 1;
  ch.Update(0);
  EXPECT_EQ(ch.m_Anime.m_nSeq, 2);

  ch.m_nHP = 0;
  EXPECT_EQ(ch.Update(0), 1);
}

TEST(OtherJump, StartsOnTheGroundWaitsFourFramesInTheAir) {
  const struct {
    int compat;
    bool grounded;
    int level;
  } cases[] = {{0, true, 11}, {0, false, 11}, {0, false, 13}, {1, false, 11}, {1, true, 11}};
  for (const auto& c : cases) {
    StageSpec spec;
    spec.hitLevel = c.level;
    StageWorld w(spec);
    herotest::WholeCellSizes();
    g_SystemData.m_bCompat749 = c.compat;
    cCharaData data = herotest::Definition(OBJKIND_COMPUTER);
    cChara ch;
    ch.Setup(1, data, nullptr, 0, 0, 0, nullptr);
    ch.PlaceAtCell(2, 2);
    ch.m_bFalling = c.grounded ? 0 : 1;
    JumpCmd jump({0, 0, 4, 0, 0}, 100, -7.0);
    const int n = g_PlayStage.m_nSubSteps;
    int ended = -1;
    for (int k = 0; k < 10 * n && ended < 0; ++k) {
      ch.Jump(jump.run);
      ++JumpStepCount(jump.run);
      if (jump.run.m_nCountdown == 0) ended = k;
      if (c.grounded) break;
    }
    if (c.grounded) {
      EXPECT_EQ(ch.m_dSpeedY, -7.0);
      EXPECT_EQ(ch.m_bJumping, 1);
      EXPECT_EQ(JumpStartedFlag(jump.run), 1);
    } else {
      EXPECT_EQ(ch.m_dSpeedY, 0);
      EXPECT_EQ(ended, c.compat ? -1 : 4 * n) << c.level;
    }
  }
}

TEST(OtherJump, EndsWhenItLandsAfterTheStart) {
  StageWorld w;
  herotest::WholeCellSizes();
  w.Row(0, 9, 6);
  cCharaData data = herotest::Definition(OBJKIND_COMPUTER);
  cChara ch;
  ch.Setup(1, data, nullptr, 0, 0, 0, nullptr);
  ch.PlaceAtCell(2, 5);
  ch.m_bFalling = 0;
  JumpCmd jump({0, 0, 4, 0, 0}, 100, -7.0);
  ch.Jump(jump.run);
  EXPECT_EQ(jump.run.m_nCountdown, 100);
  ch.m_pFootBlock = &GridBlock(GridIndex(2 + kStageMargin, 6 + kStageMargin));
  ch.m_bCeilingHit = ch.m_bKnockedBack = 1;
  ch.Jump(jump.run);
  EXPECT_EQ(jump.run.m_nCountdown, 0);
  EXPECT_EQ(ch.m_bCeilingHit + ch.m_bKnockedBack, 0);
}
