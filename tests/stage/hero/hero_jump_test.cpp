// The hero's key-controlled jump on a floor: the short jump when the key is let go
// early, the full rise when it is held, no jump from a key held since the air, the
// carrier jump in the last sub-step and the height chosen from the run speed.
#include <gtest/gtest.h>

#include <algorithm>

#include "stage/hero/hero_support.h"

using herotest::JumpCmd;
using herotest::JumpSubStep;
using stagetest::Dot;
using stagetest::StageSpec;
using stagetest::StageWorld;

namespace {
constexpr double kCarrierFactor = 1.0199999809265137;

// A floor on stage row 6 and the hero standing on it in column 2 (top y = Dot(5)).
struct HeroOnFloor {
  explicit HeroOnFloor(int hitLevel = 11, double startRow = 5) : w(Spec(hitLevel)) {
    herotest::WholeCellSizes();
    w.Row(0, 9, 6);
    g_Heroes.push_back(&hero);
    herotest::SetUpHero(hero, Dot(2), Dot(0) + startRow * 32);
  }
  static StageSpec Spec(int hitLevel) {
    StageSpec s;
    s.hitLevel = hitLevel;
    return s;
  }
  // Movement without a jump command until the hero stands.
  void Settle() {
    for (int k = 0; k < 40; ++k) {
      hero.ClearBlockContacts();
      hero.Fall();
      hero.MoveY();
      w.m_mode.HitBlocksY(hero);
    }
  }
  // The highest point (least y) of a jump whose key is held for `hold` sub-steps.
  double Peak(int hold, int param0 = 1) {
    JumpCmd jump({param0, 0, 0, 0, 0}, 12, hero.JumpSpeed(64));
    double top = hero.m_dY;
    for (int k = 0; k < 60; ++k) {
      JumpSubStep(w, hero, jump, k < hold);
      top = std::min(top, hero.m_dY);
    }
    return top;
  }
  StageWorld w;
  cHero hero;
};
}  // namespace

TEST(HeroJump, LettingGoEarlyCutsTheRiseOnce) {
  HeroOnFloor f;
  f.Settle();
  ASSERT_EQ(f.hero.m_dY, Dot(5));
  JumpCmd jump({1, 0, 0, 0, 0}, 12, f.hero.JumpSpeed(64));
  JumpSubStep(f.w, f.hero, jump, true);
  EXPECT_EQ(f.hero.m_bJumping, 1);
  EXPECT_EQ(JumpStartedFlag(jump.run), 1);
  JumpSubStep(f.w, f.hero, jump, true);
  const double rising = f.hero.m_dSpeedY;
  ASSERT_LT(rising, 0);
  f.hero.m_bJumpStepped = 0;
  f.hero.JumpWithKey(jump.run, false, true);
  EXPECT_DOUBLE_EQ(f.hero.m_dSpeedY, rising * 0.3);
  EXPECT_EQ(f.hero.m_bJumpStarted, 1);
  EXPECT_EQ(f.hero.m_nJumpHold, 0);
  // A second release leaves the speed alone.
  f.hero.m_bJumpStepped = 0;
  f.hero.JumpWithKey(jump.run, false, true);
  EXPECT_DOUBLE_EQ(f.hero.m_dSpeedY, rising * 0.3);
}

TEST(HeroJump, HoldingForTheUseTimeGivesTheFullHeight) {
  // Held for the whole use time (12) the rise is as high as with the key held all the
  // way or without key control; let go after 2 it is lower.
  double peaks[4];
  const int holds[4][2] = {{12, 1}, {60, 1}, {60, 0}, {2, 1}};
  for (int i = 0; i < 4; ++i) {
    HeroOnFloor f;
    f.Settle();
    peaks[i] = f.Peak(holds[i][0], holds[i][1]);
  }
  EXPECT_LT(peaks[0], Dot(5) - 32);
  EXPECT_DOUBLE_EQ(peaks[0], peaks[1]);
  EXPECT_DOUBLE_EQ(peaks[0], peaks[2]);
  EXPECT_GT(peaks[3], peaks[0] + 16);
}

TEST(HeroJump, KeyHeldSinceTheAirDoesNotJumpOnLanding) {
  HeroOnFloor f(11, 1);
  JumpCmd jump({1, 0, 0, 0, 0}, 12, f.hero.JumpSpeed(64));
  for (int k = 0; k < 40; ++k) {
    JumpSubStep(f.w, f.hero, jump, true);
    EXPECT_GE(f.hero.m_dSpeedY, 0) << k;
  }
  EXPECT_EQ(f.hero.m_dY, Dot(5));
  EXPECT_NE(jump.run.m_nCountdown, 0);  // still held: the command goes on
  JumpSubStep(f.w, f.hero, jump, false);
  EXPECT_EQ(jump.run.m_nCountdown, 0);  // let go on the ground: it ends
  // A fresh press jumps.
  JumpCmd again({1, 0, 0, 0, 0}, 12, f.hero.JumpSpeed(64));
  f.hero.m_bJumpStepped = 0;
  f.hero.JumpWithKey(again.run, true, true);
  EXPECT_DOUBLE_EQ(f.hero.m_dSpeedY, again.run.m_dSpeed);
}

TEST(HeroJump, CarrierJumpStartsInTheLastSubStepTwoPercentStronger) {
  HeroOnFloor f(12);  // N = 2
  f.Settle();
  JumpCmd jump({1, 0, 0, 0, 0}, 24, -8.0);
  cHero& h = f.hero;
  h.m_pFootBlock = nullptr;
  h.m_bOnChara = 1;
  h.m_dSpeedY = 0;
  f.w.m_mode.m_nSubStep = 1;
  h.m_bJumpStepped = 0;
  h.JumpWithKey(jump.run, true, true);
  EXPECT_EQ(h.m_dSpeedY, 0);
  EXPECT_EQ(h.m_bOnChara, 1);
  EXPECT_EQ(JumpStartedFlag(jump.run), 0);
  f.w.m_mode.m_nSubStep = 2;
  h.m_bJumpStepped = 0;
  h.JumpWithKey(jump.run, true, true);
  EXPECT_EQ(h.m_dSpeedY, -8.0 * kCarrierFactor);
  EXPECT_EQ(h.m_bOnChara, 0);
  EXPECT_EQ(JumpStartedFlag(jump.run), 1);

  // From the ground it starts in the first sub-step at the run's speed.
  HeroOnFloor g(12);
  g.Settle();
  JumpCmd ground({1, 0, 0, 0, 0}, 24, -8.0);
  g.w.m_mode.m_nSubStep = 1;
  g.hero.m_bJumpStepped = 0;
  g.hero.JumpWithKey(ground.run, true, true);
  EXPECT_EQ(g.hero.m_dSpeedY, -8.0);
}

TEST(HeroJump, HeightFromTheRunSpeed) {
  // P0 = 2, P1 = 30, P2 = 6, P3 = 10, P4 = 2, N = 1.
  const struct {
    double accel;
    int height;
  } cases[] = {{3.0, 6}, {-3.5, 6}, {2.0, 4}, {1.5, 4}, {1.0, 2}, {0.5, 2}, {0.0, 2}};
  for (const auto& c : cases) {
    HeroOnFloor f;
    f.Settle();
    JumpCmd jump({2, 30, 6, 10, 2}, 12, 0);
    f.hero.m_dAccelX = c.accel;
    f.hero.m_bJumpStepped = 0;
    f.hero.JumpWithKey(jump.run, true, true);
    EXPECT_EQ(jump.run.m_dSpeed, f.hero.JumpSpeed(c.height * 16.0)) << c.accel;
  }
}

TEST(HeroJump, JumpReadsTheKeyControlAndRunsOncePerSubStep) {
  // Without key control the key counts as held; with it, a flow without key steps
  // does not hold it; a flying hero and a second call in one sub-step do nothing.
  const struct {
    int param0;
    bool flying;
    bool stepped;
    bool jumps;
    int hold;
  } cases[] = {
      {0, false, false, true, 1},
      {1, false, false, false, 0},
      {0, true, false, false, 0},
      {0, false, true, false, 0},
  };
  for (const auto& c : cases) {
    HeroOnFloor f;
    f.Settle();
    if (c.flying) f.hero.ChangeMoveType(MOVETYPE_FLY_HIT, false);
    JumpCmd jump({c.param0, 0, 0, 0, 0}, 12, -5.0);
    f.w.m_mode.m_pCurFlowRun = nullptr;
    f.hero.m_bJumpStepped = c.stepped;
    f.hero.Jump(jump.run);
    EXPECT_EQ(f.hero.m_dSpeedY < 0, c.jumps) << c.param0 << c.flying << c.stepped;
    EXPECT_EQ(f.hero.m_nJumpHold, c.hold);
    EXPECT_EQ(f.hero.m_bJumpStepped, c.flying ? 0 : 1);
  }
}
