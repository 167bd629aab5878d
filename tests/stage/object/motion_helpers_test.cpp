// The motion helpers of stage objects: the speed conversion, the wave helpers, the
// homing and axis speeds with their arrival tests and scroll compensation, the target
// point of a movement command, and the span tests.
#include <gtest/gtest.h>

#include <cmath>

#include "data/flow/flow_cmd.h"
#include "stage/object/motion.h"
#include "stage/stage_support.h"

using stagetest::PlainChara;
using stagetest::StageSpec;
using stagetest::StageWorld;

namespace {
StageSpec Level(int hitLevel) {
  StageSpec s;
  s.hitLevel = hitLevel;
  return s;
}
}  // namespace

TEST(MotionHelpers, PerSecondToStepDividesBySubStepsThenTakesOneSixtieth) {
  const struct {
    int level;  // 11: N = 1, 12: N = 2
    double v, step;
  } cases[] = {
      {11, 23, 0.3833333333333333},  // not v / N / 60, which gives ...36
      {11, 60, 1.0},
      {12, 60, 0.5},
      {12, -120, -1.0},
  };
  for (const auto& c : cases) {
    StageWorld w(Level(c.level));
    EXPECT_EQ(PerSecondToStep(c.v), c.step) << c.v;
  }
  EXPECT_EQ(g_dDiagonal, 0.7071067811865475);
}

TEST(MotionHelpers, WaveSpeedUsesThePhaseBeforeItsAdvanceAndWrapsOnce) {
  StageWorld w;  // N = 1
  double phase = 0;
  EXPECT_EQ(cStageObj::WaveSpeed(10, 1, phase, 1, 0), 0.17453292519943295);
  EXPECT_EQ(phase, 1);
  phase = 90;  // cos 90 degrees: nearly 0; the acceleration is at its most
  EXPECT_NEAR(cStageObj::WaveSpeed(10, 1, phase, 1, 0), 0, 1e-15);
  phase = 90;
  EXPECT_NEAR(cStageObj::WaveAccel(10, 1, phase, 1, 0), -0.017453292519943295 * 0.017453292519943295 * 10, 1e-17);
  phase = 359.5;
  cStageObj::WaveSpeed(10, 1, phase, 1, 0);
  EXPECT_EQ(phase, 0.5);
  phase = 359.5;
  cStageObj::WaveAccel(10, 1, phase, 1000, 0);  // reduced once only
  EXPECT_EQ(phase, 999.5);
}

TEST(MotionHelpers, FleeIsAlwaysDiagonalAndGoesRightOrDownOnEqualCoordinates) {
  StageWorld w;
  PlainChara me;
  const struct {
    double fromX, fromY, toX, toY;
    double vx, vy;
    int facing;
  } cases[] = {
      {100, 100, 100, 50, 1.414213562373095, 1.414213562373095, 2},  // target straight above
      {100, 100, 150, 150, -1.414213562373095, -1.414213562373095, 1},
      {100, 100, 50, 100, 1.414213562373095, 1.414213562373095, 2},
  };
  for (const auto& c : cases) {
    double vx = 9, vy = 9;
    int facing = 9;
    EXPECT_EQ(me.CalcHomingSpeed(vx, vy, facing, nullptr, c.fromX, c.fromY, c.toX, c.toY, -2, 0, 0, 1), 0);
    EXPECT_DOUBLE_EQ(vx, c.vx);
    EXPECT_DOUBLE_EQ(vy, c.vy);
    EXPECT_EQ(facing, c.facing);
  }
  // With noFlee a negative speed goes straight away along the line.
  double vx = 0, vy = 0;
  int facing = 0;
  me.CalcHomingSpeed(vx, vy, facing, nullptr, 100, 100, 100, 50, -2, 0, 1, 0);
  EXPECT_EQ(vx, 0);
  EXPECT_EQ(vy, 2);
}

TEST(MotionHelpers, ArrivalTestsAreStrict) {
  StageWorld w;
  PlainChara me;
  double vx = 0, vy = 0;
  int facing = 0;
  // Homing: both distances below |speed|.
  EXPECT_EQ(me.CalcHomingSpeed(vx, vy, facing, nullptr, 0, 0, 2, 1, 2, 0, 0, 1), 0);
  EXPECT_EQ(me.CalcHomingSpeed(vx, vy, facing, nullptr, 0, 0, 1.5, -1.5, 2, 0, 0, 1), 1);
  EXPECT_EQ(me.CalcHomingSpeed(vx, vy, facing, nullptr, 0, 0, 1.5, -1.5, 2, 0, 0, 0), 0);  // no arrive flag
  // One axis: |speed| greater than the distance.
  EXPECT_EQ(me.CalcSpeedX(vx, vy, facing, nullptr, 10, 12, 2, 0, 1), 0);
  EXPECT_EQ(me.CalcSpeedX(vx, vy, facing, nullptr, 10, 11.5, 2, 0, 1), 1);
  EXPECT_EQ(me.CalcSpeedY(vx, vy, facing, nullptr, 10, 8, 2, 0, 1), 0);
  EXPECT_EQ(me.CalcSpeedY(vx, vy, facing, nullptr, 10, 8.5, 2, 0, 1), 1);
}

TEST(MotionHelpers, AxisSpeedsPickTheirSignAndFacing) {
  StageWorld w;
  PlainChara me;
  const struct {
    bool y;
    double from, to;
    double v;
    int facing;
  } cases[] = {
      {false, 10, 20, 3, 2}, {false, 20, 10, -3, 1}, {false, 10, 10, -3, 1},  // equal: left
      {true, 10, 20, 3, 0},  {true, 20, 10, -3, 0},
  };
  for (const auto& c : cases) {
    double vx = 7, vy = 7;
    int facing = 7;
    if (c.y) {
      me.CalcSpeedY(vx, vy, facing, nullptr, c.from, c.to, 3, 0, 0);
      EXPECT_EQ(vy, c.v);
      EXPECT_EQ(vx, 0);
    } else {
      me.CalcSpeedX(vx, vy, facing, nullptr, c.from, c.to, 3, 0, 0);
      EXPECT_EQ(vx, c.v);
      EXPECT_EQ(vy, 0);
    }
    EXPECT_EQ(facing, c.facing) << c.from << " " << c.to;
  }
}

TEST(MotionHelpers, ScrollCompensationFollowsTheSyncRulesOrTheOldAddition) {
  StageSpec spec;
  spec.autoScrollX = 20;  // 2 dots per sub-step at N = 1
  StageWorld w(spec);
  ASSERT_EQ(w.m_mode.m_ScrollX.m_dSpeed, 2);
  w.m_mode.m_ScrollX.m_bAtLimit = 0;
  PlainChara me, target;
  const struct {
    int compat214, moverSync, targetSync;
    double vx;  // toward a point 100 dots right at speed 3
  } cases[] = {
      {0, 1, 1, 3},   // both move with the scroll: the plain velocity
      {0, 1, 0, 1},   // the mover alone: the scroll's speed taken off
      {0, 0, 0, 1},
      {1, 1, 1, 5},   // older data: the scroll's speed added whatever the syncs
      {1, 0, 1, 5},
  };
  for (const auto& c : cases) {
    g_SystemData.m_bCompat214 = c.compat214;
    target.m_bScrollSync = c.targetSync;
    double vx = 0, vy = 0;
    int facing = 0;
    me.CalcHomingSpeed(vx, vy, facing, &target, 0, 0, 100, 0, 3, c.moverSync, 0, 0);
    EXPECT_DOUBLE_EQ(vx, c.vx) << c.compat214 << c.moverSync << c.targetSync;
  }
  // A target carried by the scroll is met where it will be: the intercept keeps the
  // mover's speed and leads the target.
  g_SystemData.m_bCompat214 = 0;
  target.m_bScrollSync = 1;
  double vx = 0, vy = 0;
  int facing = 0;
  me.CalcHomingSpeed(vx, vy, facing, &target, 0, 0, 0, 100, 3, 0, 0, 0);
  EXPECT_NEAR(vx * vx + vy * vy, 9, 1e-9);
  EXPECT_GT(vx, 0);
  EXPECT_GT(vy, 0);
  me.CalcHomingSpeed(vx, vy, facing, &target, 0, 0, 100, 50, 3, 0, 0, 0);  // the longer distance along x
  EXPECT_NEAR(vx * vx + vy * vy, 9, 1e-9);
  EXPECT_GT(vy, 0);
  // No meeting possible (the target outruns the mover): the result stays finite.
  me.CalcHomingSpeed(vx, vy, facing, &target, 0, 0, 0, 100, 1, 0, 0, 0);
  EXPECT_TRUE(std::isfinite(vx) && std::isfinite(vy));
  // The axis speed adds the scroll only for older data.
  me.CalcSpeedX(vx, vy, facing, &target, 0, 100, 3, 0, 0);
  EXPECT_EQ(vx, 3);
  g_SystemData.m_bCompat214 = 1;
  me.CalcSpeedX(vx, vy, facing, &target, 0, 100, 3, 0, 0);
  EXPECT_EQ(vx, 5);
}

TEST(MotionHelpers, MoveTargetWritesOnlyTheAxesTheLocksAllow) {
  StageWorld w;
  PlainChara t;
  t.m_rcScreen[0] = 100;
  t.m_rcScreen[1] = 200;
  t.m_nPicW = t.m_nPicH = 33;  // centre (116, 216)
  cFlowCmd cmd;
  CreateEdMove(cmd.m_pMove);
  cCmdRun run;
  run.m_pCmd = &cmd;
  RunTargetX(run) = 4;
  RunTargetY(run) = -6;
  const struct {
    int lockX, lockY;
    double x, y;
  } cases[] = {{0, 0, 120, 210}, {1, 0, -1, 210}, {0, 1, 120, -1}, {1, 1, 120, -1}};
  for (const auto& c : cases) {
    cmd.m_pMove->m_cNoMoveX = static_cast<uint8_t>(c.lockX);
    cmd.m_pMove->m_cNoMoveY = static_cast<uint8_t>(c.lockY);
    double x = -1, y = -1;
    t.GetMoveTarget(x, y, run);
    EXPECT_EQ(x, c.x) << c.lockX << c.lockY;
    EXPECT_EQ(y, c.y) << c.lockX << c.lockY;
  }
}

TEST(MotionHelpers, SpansExtendByBackAndFrontAndOverlapNarrowsTheOther) {
  const struct {
    int pos, size, back, front, both;
    int lo, hi;
  } spans[] = {
      {100, 32, 0, 0, 0, 116, 116},   // neither side: the centre alone
      {100, 32, 10, 0, 0, 90, 116},   // back: half a picture and the extension
      {100, 32, 0, 10, 0, 116, 142},
      {100, 32, 0, 0, 1, 100, 132},   // both sides without extensions: the picture
      {100, 31, 5, 5, 1, 95, 135},
  };
  for (const auto& s : spans) {
    int lo = 0, hi = 0;
    cStageObj::SpanOnAxis(lo, hi, s.pos, s.size, s.back, s.front, s.both);
    EXPECT_EQ(lo, s.lo) << s.pos << " " << s.back << " " << s.front;
    EXPECT_EQ(hi, s.hi);
  }
  StageWorld w;
  g_SystemData.m_bCompat733 = 1;
  // Span [90, 116] against [110, 200] narrowed by 6 at both ends: 110 + 6 <= 116.
  EXPECT_TRUE(cStageObj::OverlapOnAxis(100, 32, 110, 200, 6, 10, 0, 0, 0, nullptr));
  EXPECT_FALSE(cStageObj::OverlapOnAxis(100, 32, 111, 200, 6, 10, 0, 0, 0, nullptr));
  // The far end: [200, 226] against [100, 204] with inset 6 misses ...
  PlainChara other;
  other.Place(0, 0);
  other.m_nPicH = 32;  // its box reaches the bottom of its picture
  EXPECT_FALSE(cStageObj::OverlapOnAxis(210, 32, 100, 204, 6, 10, 0, 0, 1, &other));
  // ... unless newer data keeps the far end of a box at the picture's bottom whole.
  g_SystemData.m_bCompat733 = 0;
  EXPECT_TRUE(cStageObj::OverlapOnAxis(210, 32, 100, 204, 6, 10, 0, 0, 1, &other));
  EXPECT_FALSE(cStageObj::OverlapOnAxis(210, 32, 100, 204, 6, 10, 0, 0, 0, &other));  // not vertical
}
