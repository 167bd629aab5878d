// The movement commands worked through the play step: one character with one
// movement flow on a floor, two sub-steps a frame, and where it stands after a number
// of frames.  Speeds of 20 tenths a frame are one dot a sub-step (40: two).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "stage/scenarios/play_scenario.h"

using scenariotest::Command;
using scenariotest::FlowOf;
using scenariotest::Movement;
using scenariotest::PlayScenario;

namespace {

constexpr int kTwoSubSteps = 12;  // hit level 12: N = 2
constexpr int kFloorRow = 12;
const double kCos30 = std::sqrt(3.0) / 2;

struct Worked {
  const char* name;
  int moveType;
  int facing;  // placed facing: 0 left, 1 right
  int cellX;
  std::vector<cFlowCmd> cmds;
  std::vector<int> steps;  // use times in sub-steps
  int frames;
  double dx, dy, tolerance;
};

cFlowCmd Line(int dir, int speed = 20, int angle = 0, bool noWait = false) {
  cFlowCmd c = Movement(CMD_LINE_MOVE, dir, speed, noWait);
  c.m_pMove->m_sAngle = static_cast<int16_t>(angle);
  return c;
}

// "目標座標で指定" from the current position, timed by the distance.
cFlowCmd ToPointRight(int dots, int speed) {
  cFlowCmd c = Line(MOVEDIR_FRONT, speed);
  c.m_pMove->m_cMode = MOVEMODE_TARGET;
  c.m_pMove->m_cCoord = 1;
  c.m_pMove->m_sTargetDotX = static_cast<int16_t>(dots);
  c.m_pMove->m_cAimX = 1;
  c.m_pMove->m_cAimY = 0;
  c.m_pMove->m_cTimeFromDist = 1;
  c.m_pMove->m_cMirrorTargetX = 0;
  return c;
}

cFlowCmd Circle(int radiusHbl, int speed) {
  cFlowCmd c = Movement(CMD_CIRCLE_MOVE, 0, speed);
  c.m_pMove->m_sRadius = static_cast<int16_t>(radiusHbl);
  return c;
}

cFlowCmd TargetTheHero() { return Command(CMD_SET_TARGET); }  // slot 1, the hero

}  // namespace

TEST(MoveWorked, PositionsAfterFramesOfPlay) {
  const int fly = MOVETYPE_FLY_THROUGH, walk = MOVETYPE_WALK;
  const Worked cases[] = {
      {"straight front, facing left", fly, 0, 10, {Line(MOVEDIR_FRONT)}, {100}, 3, -6, 0, 1e-9},
      {"straight up on the ground: no motion", walk, 0, 10, {Line(MOVEDIR_UP)}, {100}, 3, 0, 0, 1e-9},
      {"straight up-left on the ground: full speed left", walk, 0, 10, {Line(MOVEDIR_UP_LEFT)}, {100}, 3, -6, 0, 1e-9},
      {"front at 30 degrees, facing left", fly, 0, 10, {Line(MOVEDIR_FRONT, 20, 30)}, {100}, 3, -6 * kCos30, -3, 1e-9},
      // Placed facing right with the mirrored angle: 180 + 330, along 150 degrees.
      {"front at 30 degrees, placed facing right", fly, 1, 10, {Line(MOVEDIR_FRONT, 20, 30)}, {100}, 3, 6 * kCos30, -3,
       1e-9},
      // 96 dots at two a sub-step: 48 sub-steps (24 frames) whatever the use time; then
      // the flow starts again for another two sub-steps in frame 25.
      {"target point timed by its distance", fly, 0, 4, {ToPointRight(96, 40)}, {1000}, 24, 96, 0, 1e-9},
      {"target point, one frame more", fly, 0, 4, {ToPointRight(96, 40)}, {1000}, 25, 100, 0, 1e-9},
      // One degree of the circle per sub-step: round once in 360 sub-steps.
      {"circle, a full turn", fly, 0, 10, {Circle(2, 20)}, {1000}, 180, 0, 0, 1e-6},
      // The target is set in the first sub-step; the rush and the homing walk start in
      // the second, toward the hero on the left.
      {"rush at the hero", walk, 0, 12, {TargetTheHero(), Movement(CMD_RUSH_MOVE, 0, 20)}, {1, 100}, 3, -5, 0, 1e-9},
      {"homing on the hero", walk, 0, 12, {TargetTheHero(), Movement(CMD_HOMING_MOVE, 0, 20)}, {1, 100}, 3, -5, 0,
       1e-9},
      // A no-wait movement goes on beside a wait, but the stop command cancels it.
      {"no-wait movement beside a wait", walk, 0, 10,
       {Line(MOVEDIR_RIGHT, 20, 0, true), Command(CMD_WAIT)}, {100, 100}, 3, 6, 0, 1e-9},
      {"stop command beside a movement", walk, 0, 10,
       {Line(MOVEDIR_RIGHT, 20, 0, true), Movement(CMD_DISABLE_MOVE, 0, 0)}, {100, 100}, 3, 0, 0, 1e-9},
  };
  for (const Worked& w : cases) {
    PlayScenario play(scenariotest::ViewSizedStage(kTwoSubSteps), 2, kFloorRow - 1);
    cCharaData& placed = play.Place(w.cellX, w.moveType == fly ? 6 : kFloorRow - 1, w.moveType, {FlowOf(w.cmds)});
    placed.m_cFacing = static_cast<uint8_t>(w.facing);
    play.Start();
    play.world.Row(0, 19, kFloorRow);
    ASSERT_EQ(g_PlayStage.m_nSubSteps, 2);
    play.SetUseTimes(0, 0, w.steps);
    cCharaBase& c = play.Chara(0);
    const double x0 = c.m_dX, y0 = c.m_dY;
    play.Frames(w.frames);
    EXPECT_NEAR(c.m_dX - x0, w.dx, w.tolerance) << w.name;
    if (w.moveType == fly) {
      EXPECT_NEAR(c.m_dY - y0, w.dy, w.tolerance) << w.name;
    } else {  // on the floor: its bottom in the row above the floor's top
      EXPECT_LT(c.m_dBottom, stagetest::Dot(kFloorRow)) << w.name;
      EXPECT_GE(c.m_dBottom, stagetest::Dot(kFloorRow) - 1) << w.name;
    }
  }
}

// "画面外回避移動" to the left: a bat flies out past the screen's right part, then the
// avoidance brings it back one dot a sub-step until its screen left is 608.
TEST(MoveWorked, AvoidanceBringsABatBackIntoView) {
  PlayScenario play(scenariotest::ViewSizedStage(kTwoSubSteps), 2, kFloorRow - 1);
  play.Place(18, 6, MOVETYPE_FLY_THROUGH,
             {FlowOf({Line(MOVEDIR_RIGHT), Movement(CMD_AVOID_MOVE, MOVEDIR_LEFT, 20)})});
  play.Start();
  play.world.Row(0, 19, kFloorRow);
  play.SetUseTimes(0, 0, {40, 100});
  cCharaBase& c = play.Chara(0);
  const double x0 = c.m_dX;
  play.Frames(20);  // the 40 sub-steps to the right
  EXPECT_DOUBLE_EQ(c.m_dX - x0, 40);
  const int left = c.m_rcScreen[0];  // the picture's screen left, in whole dots
  ASSERT_GT(left, 608);
  ASSERT_LT(left, 640);
  play.Frames(30);
  EXPECT_DOUBLE_EQ(c.m_dX - x0, 40 - (left - 608)) << "back until its screen left is 608";
  EXPECT_DOUBLE_EQ(play.world.m_mode.m_ScrollX.m_dPos, 320);
}
