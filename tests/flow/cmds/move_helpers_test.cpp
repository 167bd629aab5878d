// The helpers of the movement commands: direction codes, velocities by direction and
// angle, the command angle and the target offset.
#include <gtest/gtest.h>

#include <cmath>

#include "flow/cmds/cmd_support.h"
#include "stage/mode/mode_stage.h"

using stagetest::CharaSpec;
using stagetest::PlainChara;
using stagetest::StageWorld;

namespace {
// These tests drive the direction, angle and target helpers of PlainChara through tables of inputs
// and expected results. Flyer builds a flying or walking character that lets movement set its
// facing. A StageWorld stands first in each test, and where a direction comes from the start slot,
// the flow run holding that slot is made current before the helper is called. The angle and target
// tests reuse one command for all rows, so each result must be worked out afresh from the
// command's fields.
PlainChara Flyer(bool fly) {
  CharaSpec spec;
  spec.moveType = fly ? MOVETYPE_FLY_THROUGH : MOVETYPE_WALK;
  PlainChara c(spec);
  c.m_Data.m_cFacingSwitch = 0;  // turns with its movement
  return c;
}
// Cosine and sine of 45 degrees: a flyer's diagonal at speed 2 moves 2 * k, about 1.414, on each
// axis, so its total speed stays 2.
constexpr double k = 0.7071067811865475;
}  // namespace

// Results are absolute direction codes, with 2 as left and 3 as right. Front and back depend on
// m_nDir, so code 0 gives 2 or 3. Without diag a diagonal falls back to its horizontal half: start
// slot 7 gives 10 with diag and 3 without it.
TEST(MoveHelpers, ResolveCmdDirectionTable) {
  StageWorld w;
  cFlowRun flow;
  w.m_mode.m_pCurFlowRun = &flow;
  PlainChara c;
  const struct {
    int code, right, diag, startSlot, result;
  } cases[] = {
      {0, 0, 0, 0, 2},  {0, 1, 0, 0, 3},  {1, 0, 0, 0, 3},  {1, 1, 0, 0, 2},   // front, back
      {4, 0, 0, 0, 6},  {4, 1, 0, 0, 7},  {5, 0, 0, 0, 7},  {5, 1, 0, 0, 6},   // front Y, back Y
      {8, 0, 0, 0, 2},  {9, 1, 0, 0, 2},  {10, 0, 0, 0, 3}, {11, 0, 0, 0, 3},  // walkers: no diagonals
      {8, 0, 1, 0, 8},  {11, 1, 1, 0, 11}, {6, 0, 0, 0, 6}, {13, 0, 0, 0, 13},
      {12, 1, 0, 0, 3},  // input slot 0: the front
      {12, 0, 1, 1, 2},  {12, 0, 1, 4, 7}, {12, 0, 1, 7, 10}, {12, 0, 0, 7, 3},
      {12, 0, 1, 9, 0},  // slot 9: no direction
  };
  for (const auto& t : cases) {
    c.m_nDir = t.right;
    flow.m_nStartDir = t.startSlot;
    EXPECT_EQ(c.ResolveCmdDirection(t.code, 0, t.diag), t.result)
        << "code " << t.code << " right " << t.right << " slot " << t.startSlot;
  }
}

TEST(MoveHelpers, DirToVelocityTable) {
  StageWorld w;
  const struct {
    int code, fly;
    double vx, vy;
    int facing;  // 9: untouched
  } cases[] = {
      {2, 0, -2, 0, 1},        {3, 0, 2, 0, 2},         {6, 0, 0, 0, 0},  {6, 1, 0, -2, 0},
      {7, 1, 0, 2, 0},         {8, 0, -2, 0, 1},  // a walker's diagonal: full speed sideways
      {8, 1, -2 * k, -2 * k, 1}, {9, 1, -2 * k, 2 * k, 1}, {10, 1, 2 * k, -2 * k, 2},
      {11, 1, 2 * k, 2 * k, 2}, {12, 1, 0, 0, 9},  // slot 9 of the start direction: no motion
  };
  cFlowRun flow;
  flow.m_nStartDir = 9;
  w.m_mode.m_pCurFlowRun = &flow;
  for (const auto& t : cases) {
    PlainChara c = Flyer(t.fly);
    // Nonzero starting values show that the helper writes both components even when the result is
    // no motion.
    double vx = 5, vy = 5;
    int facing = 9;
    c.DirToVelocity(vx, vy, facing, 2, t.code);
    EXPECT_DOUBLE_EQ(vx, t.vx) << t.code << " fly " << t.fly;
    EXPECT_DOUBLE_EQ(vy, t.vy) << t.code << " fly " << t.fly;
    EXPECT_EQ(facing, t.facing) << t.code;
    // A character with a fixed direction gets no facing result.
    c.m_Data.m_cFacingSwitch = 1;
    facing = 9;
    c.DirToVelocity(vx, vy, facing, 2, t.code);
    EXPECT_EQ(facing, 9);
  }
}

// Degrees run from 0 at left through 90 up and 180 right to 270 down, hence the minus signs on
// both cosine and sine. Code 10, up-right, has base 135, so angle 10 gives 145; code 9 has base
// 315, and -15 gives 300.
TEST(MoveHelpers, DirAngleToVelocityTurnsFromTheBaseAngle) {
  StageWorld w;
  const double r = 0.017453292519943295;
  const struct {
    int code, fly;
    double angle;
    double degrees;  // direction of motion
    int facing;
  } cases[] = {
      {2, 1, 0, 0, 1},    {2, 1, 30, 30, 1},  // angle 30 of a left mover: up-left
      {3, 1, 0, 180, 2},  {10, 1, 10, 145, 2}, {9, 1, -15, 300, 1}, {7, 1, 0, 270, 0},
      {2, 0, 30, 30, 1},  // a walker keeps only the horizontal part
  };
  for (const auto& t : cases) {
    PlainChara c = Flyer(t.fly);
    double vx = 0, vy = 0;
    int facing = 9;
    c.DirAngleToVelocity(vx, vy, facing, 2, t.code, t.angle);
    EXPECT_NEAR(vx, -std::cos(t.degrees * r) * 2, 1e-12) << t.code << " " << t.angle;
    EXPECT_NEAR(vy, t.fly ? -std::sin(t.degrees * r) * 2 : 0, 1e-12) << t.code << " " << t.angle;
    EXPECT_EQ(facing, t.facing);
  }
}

// The clone number times the step is added first: 100 + 3 * 100 = 400, which wraps to 40.
// Mirroring takes the angle from 360, so 30 becomes 330 and -30 becomes 390, then 30. Mirrored 0
// shows that exactly 360 wraps too, while an unmirrored -30 stays negative.
TEST(MoveHelpers, CommandAngleMirrorsForPlacedRightAndWrapsDownOnly) {
  StageWorld w;
  cmdtest::Cmd cmd(2, 1);
  const struct {
    int angle, step, clone, mirror, placedRight, result;
  } cases[] = {
      {30, 0, 0, 1, 1, 330}, {30, 0, 0, 1, 0, 30}, {30, 0, 0, 0, 1, 30}, {400, 0, 0, 0, 0, 40},
      {100, 100, 3, 0, 0, 40}, {-30, 0, 0, 0, 0, -30}, {0, 0, 0, 1, 1, 0}, {-30, 0, 0, 1, 1, 30},
      {1000, 0, 0, 0, 0, 280},
  };
  for (const auto& t : cases) {
    PlainChara c;
    c.m_nClone = static_cast<int16_t>(t.clone);
    c.m_Data.m_cFacing = static_cast<uint8_t>(t.placedRight);
    cmd.Move().m_sAngle = static_cast<int16_t>(t.angle);
    cmd.Move().m_sAngleClone = static_cast<int16_t>(t.step);
    cmd.Move().m_cMirrorAngle = static_cast<uint8_t>(t.mirror);
    c.CalcCmdAngle(cmd.run);
    EXPECT_EQ(RunAngle(cmd.run), t.result) << t.angle << " clone " << t.clone;
  }
}

// A block is 32 dots, so x is 2 * 32 + 5 = 69 and y is -1 * 32 + 3 = -29. Mirroring negates the
// whole sum, not just the block part, and the flags have no effect unless the character was placed
// facing right.
TEST(MoveHelpers, CommandTargetMirrorsTheFlaggedAxesForPlacedRight) {
  StageWorld w;
  cmdtest::Cmd cmd(2, 1);
  cmd.Move().m_sTargetBlockX = 2;
  cmd.Move().m_sTargetDotX = 5;
  cmd.Move().m_sTargetBlockY = -1;
  cmd.Move().m_sTargetDotY = 3;
  const struct {
    int placedRight, mirrorX, mirrorY, x, y;
  } cases[] = {{0, 1, 1, 69, -29}, {1, 1, 0, -69, -29}, {1, 0, 1, 69, 29}, {1, 1, 1, -69, 29}};
  for (const auto& t : cases) {
    PlainChara c;
    c.m_Data.m_cFacing = static_cast<uint8_t>(t.placedRight);
    cmd.Move().m_cMirrorTargetX = static_cast<uint8_t>(t.mirrorX);
    cmd.Move().m_cMirrorTargetY = static_cast<uint8_t>(t.mirrorY);
    c.CalcCmdTarget(cmd.run);
    EXPECT_EQ(RunTargetX(cmd.run), t.x);
    EXPECT_EQ(RunTargetY(cmd.run), t.y);
  }
}
