// The movement commands on small stages: a straight move over several sub-steps, the
// target-point timing, the ground walker's turns, rush and homing against a target,
// the screen-edge avoidance and the motion stop.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "flow/cmds/cmd_support.h"
#include "flow/cmds/executors.h"

using cmdtest::Cmd;
using cmdtest::Step;
using stagetest::CharaSpec;
using stagetest::Dot;
using stagetest::PlainChara;
using stagetest::StageSpec;
using stagetest::StageWorld;

namespace {
CharaSpec Spec(int moveType) {
  CharaSpec s;
  s.moveType = moveType;
  return s;
}
// A character that turns with its movement.
void Free(PlainChara& c) { c.m_Data.m_cFacingSwitch = 0; }
}  // namespace

TEST(MoveCmds, LineMoveKeepsItsFirstVelocityOverEverySubStep) {
  const struct {
    int level;  // 12: N = 2
    int moveType, dir, right;
    int steps;
    double dx, dy;
    int dirAfter;
  } cases[] = {
      {12, MOVETYPE_FLY_THROUGH, MOVEDIR_FRONT, 1, 10, 20, 0, 1},
      {12, MOVETYPE_FLY_THROUGH, MOVEDIR_LEFT, 1, 6, -12, 0, 0},  // turns left with the motion
      {11, MOVETYPE_FLY_THROUGH, MOVEDIR_UP, 0, 5, 0, -10, 0},
      {11, MOVETYPE_WALK, MOVEDIR_UP, 0, 5, 0, 0, 0},              // a walker cannot go up
      {11, MOVETYPE_WALK, MOVEDIR_UP_LEFT, 1, 5, -10, 0, 0},       // full speed to the left
  };
  for (const auto& t : cases) {
    StageSpec spec;
    spec.hitLevel = t.level;
    spec.gravity = 0;
    StageWorld w(spec);
    PlainChara c(Spec(t.moveType));
    Free(c);
    c.m_nDir = t.right;
    c.Place(Dot(4), Dot(3));
    Cmd cmd(2, 2);
    cmd.run.m_nMoveDir = static_cast<uint8_t>(t.dir);
    for (int s = 0; s < t.steps; ++s) Step(c, w, CmdLineMove, cmd.run);
    EXPECT_DOUBLE_EQ(c.m_dX - Dot(4), t.dx) << "dir " << t.dir;
    EXPECT_DOUBLE_EQ(c.m_dY - Dot(3), t.dy) << "dir " << t.dir;
    EXPECT_EQ(c.m_nDir, t.dirAfter) << "dir " << t.dir;
  }
}

TEST(MoveCmds, LineMoveMirroredAngleOfAFlyerPlacedFacingRight) {
  StageSpec spec;
  spec.gravity = 0;
  StageWorld w(spec);
  PlainChara c(Spec(MOVETYPE_FLY_THROUGH));
  Free(c);
  c.m_Data.m_cFacing = 1;
  c.m_nDir = 1;
  Cmd cmd(2, 2);
  cmd.Move().m_sAngle = 30;  // mirror angle is on in a new record: 330
  cmd.run.m_nMoveDir = MOVEDIR_FRONT;
  CmdLineMove(c, cmd.run);
  // Base 180 + 330: along 150 degrees, right and up.
  EXPECT_NEAR(c.m_dSpeedX, 2 * 0.8660254037844387, 1e-12);
  EXPECT_NEAR(c.m_dSpeedY, -1, 1e-12);
}

TEST(MoveCmds, LineMoveFollowsAFixedFacingThatFlips) {
  StageSpec spec;
  spec.gravity = 0;
  StageWorld w(spec);
  PlainChara c(Spec(MOVETYPE_FLY_THROUGH));
  c.m_Data.m_cFacingSwitch = 1;  // fixed direction
  c.m_nDir = 1;
  Cmd cmd(2, 2);
  cmd.run.m_nMoveDir = MOVEDIR_FRONT;
  CmdLineMove(c, cmd.run);
  EXPECT_EQ(c.m_dSpeedX, 2);
  c.m_dSpeedX = 0;
  c.m_nDir = 0;  // a turn command flipped it
  CmdLineMove(c, cmd.run);
  EXPECT_EQ(c.m_dSpeedX, -2);
  c.m_dSpeedX = 0;
  CmdLineMove(c, cmd.run);
  EXPECT_EQ(c.m_dSpeedX, -2);
}

TEST(MoveCmds, TargetModeTimesTheCommandByTheDistance) {
  const struct {
    double speed;
    int countdown;
    double vx;
  } cases[] = {{2, 48, 2}, {0, 77, 0}, {5, 19, 5}};
  for (const auto& t : cases) {
    StageWorld w;
    PlainChara c(Spec(MOVETYPE_FLY_THROUGH));
    Free(c);
    c.m_Data.m_cFacing = 0;
    c.Place(Dot(2), Dot(2));
    c.UpdateScreenRect();
    Cmd cmd(2, t.speed);
    cmd.Move().m_cMode = MOVEMODE_TARGET;
    cmd.Move().m_cCoord = 1;  // from the current position
    cmd.Move().m_sTargetBlockX = 3;  // 96 dots right
    cmd.run.m_nCountdown = 77;
    CmdLineMove(c, cmd.run);
    EXPECT_EQ(cmd.run.m_nCountdown, t.countdown) << t.speed;
    EXPECT_DOUBLE_EQ(c.m_dSpeedX, t.vx) << t.speed;
    EXPECT_EQ(c.m_dSpeedY, 0);
  }
}

TEST(MoveCmds, GroundTurnAtAPlatformEndAndNeverOnAFlatFloor) {
  StageWorld w;
  w.Row(0, 4, 6);  // a platform of five blocks; the character stands on it (y 480)
  PlainChara c;
  Free(c);
  c.m_nDir = 1;
  c.Place(Dot(4) + 16, Dot(5));  // right foot over the empty cell
  Cmd cmd(3, 1);
  Step(c, w, CmdGroundTurnMove, cmd.run);
  EXPECT_EQ(c.m_nDir, 0);
  EXPECT_DOUBLE_EQ(c.m_dX, Dot(4) + 17);  // this step still went right
  Step(c, w, CmdGroundTurnMove, cmd.run);
  EXPECT_DOUBLE_EQ(c.m_dX, Dot(4) + 16);

  StageWorld flat;
  flat.Row(0, 9, 6);
  PlainChara d;
  Free(d);
  d.m_nDir = 1;
  d.Place(Dot(2), Dot(5));
  Cmd walk(3, 1);
  for (int s = 0; s < 40; ++s) Step(d, flat, CmdGroundTurnMove, walk.run);
  EXPECT_EQ(d.m_nDir, 1);
  EXPECT_DOUBLE_EQ(d.m_dX, Dot(2) + 40);
  // A turn request (pushed by a solid) reverses it once and is used up.
  d.m_bPressed = 1;
  Step(d, flat, CmdGroundTurnMove, walk.run);
  EXPECT_EQ(d.m_nDir, 0);
  EXPECT_EQ(d.m_bPressed, 0);
  EXPECT_DOUBLE_EQ(d.m_dX, Dot(2) + 39);
  // Flying characters do not walk.
  PlainChara f(Spec(MOVETYPE_FLY_THROUGH));
  f.m_dSpeedX = 0;
  CmdGroundTurnMove(f, walk.run);
  EXPECT_EQ(f.m_dSpeedX, 0);
}

TEST(MoveCmds, RushAtAGoneTargetStaysStill) {
  StageWorld w;
  w.Row(0, 9, 6);
  PlainChara target;
  target.Place(Dot(8), Dot(5));
  for (bool emptySlot : {false, true}) {
    PlainChara c;
    Free(c);
    c.Place(Dot(2), Dot(5));
    target.m_bRemoved = 1;  // died before the start
    c.m_Targets.At(0) = emptySlot ? nullptr : &target;
    Cmd cmd(5, 3);
    for (int s = 0; s < 10; ++s) Step(c, w, CmdRushMove, cmd.run);
    EXPECT_DOUBLE_EQ(c.m_dX, Dot(2)) << emptySlot;
    c.m_Targets.At(0) = nullptr;
  }
  // A live target: the walker runs toward where it was at the start.
  PlainChara c;
  Free(c);
  c.Place(Dot(2), Dot(5));
  target.m_bRemoved = 0;
  target.UpdateScreenRect();
  c.m_Targets.At(0) = &target;
  Cmd cmd(5, 3);
  Step(c, w, CmdRushMove, cmd.run);
  target.Place(Dot(0), Dot(5));  // it moves away behind; the rush goes on
  for (int s = 0; s < 4; ++s) Step(c, w, CmdRushMove, cmd.run);
  EXPECT_DOUBLE_EQ(c.m_dX, Dot(2) + 15);
  EXPECT_EQ(c.m_nDir, 1);
  c.m_Targets.At(0) = nullptr;
}

TEST(MoveCmds, HomingWithADelayChangesItsVelocityOnlyEveryDelaySteps) {
  StageSpec spec;
  spec.gravity = 0;
  spec.width = 30;
  spec.height = 20;
  StageWorld w(spec);
  PlainChara target(Spec(MOVETYPE_FLY_THROUGH));
  target.Place(Dot(12), Dot(3));
  PlainChara c(Spec(MOVETYPE_FLY_THROUGH));
  Free(c);
  c.Place(Dot(2), Dot(8));
  c.m_Targets.At(0) = &target;
  Cmd cmd(6, 1);
  RunHomingDelay(cmd.run) = 3;  // N = 1
  std::vector<double> vx, vy;
  for (int s = 0; s < 9; ++s) {
    target.Place(target.m_dX, target.m_dY + 7);  // the target drifts down
    target.UpdateScreenRect();
    Step(c, w, CmdHomingMove, cmd.run);
    vx.push_back(RunVX(cmd.run));
    vy.push_back(RunVY(cmd.run));
  }
  for (int s : {1, 2, 4, 5, 7, 8}) {
    const int from = s / 3 * 3;
    EXPECT_EQ(vx[s], vx[from]) << s;
    EXPECT_EQ(vy[s], vy[from]) << s;
  }
  EXPECT_NE(vy[6], vy[0]);  // at step 6 it aims where the target was at step 3
  EXPECT_EQ(RunCounter(cmd.run), 9);
  c.m_Targets.At(0) = nullptr;
}

TEST(MoveCmds, HomingWalkerWithLockXSkipsTheWholeStepAndBothLocksStillFollowX) {
  StageSpec spec;
  spec.gravity = 0;
  StageWorld w(spec);
  PlainChara target(Spec(MOVETYPE_FLY_THROUGH));
  target.Place(Dot(8), Dot(1));
  target.UpdateScreenRect();
  PlainChara walker;
  Free(walker);
  walker.Place(Dot(2), Dot(1));
  walker.m_Targets.At(0) = &target;
  Cmd cmd(6, 2);
  cmd.Move().m_cNoMoveX = 1;
  Step(walker, w, CmdHomingMove, cmd.run);
  EXPECT_EQ(RunCounter(cmd.run), 0);
  EXPECT_DOUBLE_EQ(walker.m_dX, Dot(2));
  walker.m_Targets.At(0) = nullptr;

  PlainChara flyer(Spec(MOVETYPE_FLY_THROUGH));
  Free(flyer);
  flyer.Place(Dot(2), Dot(5));
  flyer.m_Targets.At(0) = &target;
  cmd.Move().m_cNoMoveY = 1;
  for (int s = 0; s < 3; ++s) Step(flyer, w, CmdHomingMove, cmd.run);
  EXPECT_DOUBLE_EQ(flyer.m_dX, Dot(2) + 6);
  EXPECT_DOUBLE_EQ(flyer.m_dY, Dot(5));
  flyer.m_Targets.At(0) = nullptr;
}

TEST(MoveCmds, AvoidScreenEdgeWithoutAutoScroll) {
  StageWorld w;
  const struct {
    int dir, right;
    int left, top;
    double vx, vy;
  } cases[] = {
      {MOVEDIR_LEFT, 0, 620, 100, -3, 0}, {MOVEDIR_LEFT, 0, 600, 100, 0, 0},
      {MOVEDIR_FRONT, 1, -40, 100, 3, 0},  // front of a right-facer: back in from the left
      {MOVEDIR_UP_LEFT, 0, 620, 460, -3, -3}, {MOVEDIR_DOWN, 0, 100, -40, 0, 3},
      {MOVEDIR_INPUT, 0, 620, 460, 0, 0},
  };
  for (const auto& t : cases) {
    PlainChara c(Spec(MOVETYPE_FLY_THROUGH));
    c.m_nDir = t.right;
    c.m_rcScreen[0] = t.left;
    c.m_rcScreen[1] = t.top;
    c.m_rcScreen[2] = t.left + 31;
    c.m_rcScreen[3] = t.top + 31;
    Cmd cmd(7, 3);
    cmd.Move().m_cDir = static_cast<uint8_t>(t.dir);
    c.AvoidScreenEdge(cmd.run, cmd.Move());
    EXPECT_EQ(RunVX(cmd.run), t.vx) << t.dir << " at " << t.left;
    EXPECT_EQ(RunVY(cmd.run), t.vy) << t.dir << " at " << t.top;
  }
}

TEST(MoveCmds, DisableMoveStopsEveryMotion) {
  StageWorld w;
  PlainChara c;
  c.m_dForcedX = c.m_dForcedY = c.m_dAccelX = c.m_dAccelY = c.m_dSpeedX = c.m_dSpeedY = 3;
  c.m_bHoldScreenX = c.m_bHoldScreenY = 1;
  Cmd cmd(8);
  CmdDisableMove(c, cmd.run);
  for (double v : {c.m_dForcedX, c.m_dForcedY, c.m_dAccelX, c.m_dAccelY, c.m_dSpeedX, c.m_dSpeedY}) EXPECT_EQ(v, 0);
  EXPECT_EQ(c.m_bHoldScreenX + c.m_bHoldScreenY, 0);
  EXPECT_EQ(c.m_bHeld, 1);
}

TEST(MoveCmds, InertiaPushesTheAccelerationWithinTheSecondSpeed) {
  StageWorld w;  // N = 1
  PlainChara c;
  Free(c);
  Cmd cmd(2, 60);
  cmd.Move().m_cInertia = 1;
  cmd.Move().m_dReverseFactor = 2;
  cmd.run.m_dSpeed2 = 2.5;
  c.m_bDecelX = 1;
  c.ApplyCmdVelocity(60, 0, 0, cmd.run, cmd.Move(), 0);  // 60 per second: 1 per sub-step
  EXPECT_DOUBLE_EQ(c.m_dAccelX, 1);
  EXPECT_EQ(c.m_bDecelX, 0);
  c.ApplyCmdVelocity(120, 0, 0, cmd.run, cmd.Move(), 0);
  EXPECT_EQ(c.m_dAccelX, 2.5);  // held at the second speed
  c.ApplyCmdVelocity(-60, 0, 0, cmd.run, cmd.Move(), 0);  // against it: twice as hard
  EXPECT_DOUBLE_EQ(c.m_dAccelX, 0.5);
  EXPECT_EQ(c.m_dSpeedX, 0);
  EXPECT_EQ(c.m_bAnimeChosen, 1);
}

TEST(MoveCmds, CircleMoveGoesRoundAndComesBack) {
  StageSpec spec;
  spec.gravity = 0;
  spec.width = 20;
  spec.height = 20;
  StageWorld w(spec);  // N = 1
  PlainChara c(Spec(MOVETYPE_FLY_THROUGH));
  Free(c);
  const double x0 = Dot(8), y0 = Dot(8);
  c.Place(x0, y0);
  Cmd cmd(4, 1);  // one degree per step
  RunRadius(cmd.run) = 2 * 16;  // 2 half blocks at N = 1
  cmd.run.m_nMoveDir = 0;
  for (int s = 0; s < 90; ++s) Step(c, w, CmdCircleMove, cmd.run);
  EXPECT_NEAR(c.m_dX - x0, -32, 0.5);  // a quarter turn: the radius to the left
  EXPECT_NEAR(c.m_dY - y0, -32, 0.5);
  for (int s = 90; s < 360; ++s) Step(c, w, CmdCircleMove, cmd.run);
  EXPECT_NEAR(c.m_dX, x0, 1e-6);
  EXPECT_NEAR(c.m_dY, y0, 1e-6);
  // No radius: nothing moves.
  Cmd none(4, 1);
  Step(c, w, CmdCircleMove, none.run);
  EXPECT_NEAR(c.m_dX, x0, 1e-6);
}

TEST(MoveCmds, TargetPointByCoordinateKind) {
  StageWorld w;
  w.m_mode.m_ScrollX.m_dPos = 320;
  PlainChara c(Spec(MOVETYPE_FLY_THROUGH));
  Free(c);
  c.m_Data.m_cFacing = 0;
  c.Place(Dot(2), Dot(2));  // centre at stage x 400
  c.UpdateScreenRect();
  c.m_dHomeX = 500;
  const struct {
    int coord, dots, stop;
    double vx;
    int steps, facing;
  } cases[] = {
      {0, 96, 0, 2, 98, 2},   // from the placement point: 500 + 96 - 400
      {1, -96, 0, -2, 48, 1}, // from the current position
      {2, 96, 0, 2, 16, 2},   // stage coordinates: 320 + 96 + 16 - 400
      {3, 96, 0, 2, 16, 2},   // screen coordinates: 96 + 320 + 16 - 400
      {1, 1, 1, 0, 0, 0},     // closer than one step with stop at target: no motion
      {9, 96, 0, 0, 0, 0},    // an unknown kind: no distance
  };
  for (const auto& t : cases) {
    Cmd cmd(2, 2);
    cmd.Move().m_cMode = MOVEMODE_TARGET;
    cmd.Move().m_cCoord = static_cast<uint8_t>(t.coord);
    cmd.Move().m_sTargetDotX = static_cast<int16_t>(t.dots);
    cmd.Move().m_cAimY = 0;
    cmd.Move().m_cStopAtTarget = static_cast<uint8_t>(t.stop);
    c.CalcCmdTarget(cmd.run);
    double vx = 9, vy = 9;
    int facing = 9, steps = -1;
    c.CalcTargetVelocity(vx, vy, facing, 2, RunTargetX(cmd.run), RunTargetY(cmd.run), cmd.Move(), steps);
    EXPECT_DOUBLE_EQ(vx, t.vx) << "kind " << t.coord;
    EXPECT_EQ(vy, 0);
    EXPECT_EQ(steps, t.steps) << "kind " << t.coord;
    EXPECT_EQ(facing, t.facing) << "kind " << t.coord;
  }
}

TEST(MoveCmds, RushAngleTurnsTheDirectionByTheSettingsSwitch) {
  StageSpec spec;
  spec.gravity = 0;
  const struct {
    int compat;
    double vx, vy;
  } cases[] = {{0, 2.598076211353316, 1.5}, {1, -2.598076211353316, 1.5}};
  for (const auto& t : cases) {
    StageWorld w(spec);
    g_SystemData.m_bCompat728 = t.compat;
    PlainChara target(Spec(MOVETYPE_FLY_THROUGH));
    target.Place(Dot(8), Dot(3));
    target.UpdateScreenRect();
    PlainChara c(Spec(MOVETYPE_FLY_THROUGH));
    Free(c);
    c.m_Data.m_cFacing = 0;
    c.Place(Dot(2), Dot(3));
    c.UpdateScreenRect();
    c.m_Targets.At(0) = &target;
    Cmd cmd(5, 3);
    cmd.Move().m_sAngle = 30;
    CmdRushMove(c, cmd.run);
    EXPECT_NEAR(RunVX(cmd.run), t.vx, 1e-12) << t.compat;
    EXPECT_NEAR(RunVY(cmd.run), t.vy, 1e-12) << t.compat;
    c.m_Targets.At(0) = nullptr;
  }
}
