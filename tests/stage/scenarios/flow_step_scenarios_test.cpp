// Flows stepped by the play step, frame by frame on a stage of two sub-steps a frame:
// a flying character's movement flow moves it one dot per sub-step of each running
// movement command, so its position after each frame shows which commands ran in
// which sub-step.  A waiting command blocks the ones after it and hands over in the
// next sub-step; a no-wait command runs beside the later ones until the flow's last
// command ends it; an "always" flow starts again at most once a frame (the trigger
// marks are reset once a frame, so a flow that started in this frame waits for the
// next); an arrangement changes the movement that follows it, and its change stays in
// the command for the next round.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "flow/dispatch/cmd_params.h"
#include "stage/scenarios/play_scenario.h"

using scenariotest::Command;
using scenariotest::FlowOf;
using scenariotest::Movement;
using scenariotest::PlayScenario;

namespace {

constexpr int kTwoSubSteps = 12;  // hit level 12: N = 2
constexpr int kOneDot = 20;       // 20 tenths a frame at N = 2: one dot a sub-step

struct Step {
  int kind;  // a movement direction, or -1 for the arrangement
  int steps;  // sub-steps; -t: t tenths of a second in the data
  bool noWait = false;
};

// "アレンジ": stage variable 1 added to the angle of the next straight movement.
cFlowCmd AddAngleFromStageVar1() {
  cFlowCmd c = Command(CMD_ARRANGE);
  c.m_Params.assign({CMD_LINE_MOVE, 4, 1, 1, 1});  // kind, field "角度", add, stage variable, number 1
  return c;
}

}  // namespace

TEST(FlowStepScenario, CommandsRunOncePerSubStepThroughThePlayStep) {
  const struct Case {
    const char* name;
    std::vector<Step> flow;
    std::vector<std::pair<double, double>> offsets;  // after frames 1, 2, ...
  } cases[] = {
      // Started and ended in the first sub-step: it starts again only in the next frame.
      {"a flow of one sub-step", {{MOVEDIR_RIGHT, 1}}, {{1, 0}, {2, 0}, {3, 0}, {4, 0}}},
      // Ends in the first sub-step of frame 2; it started in frame 1, so it starts again
      // in the second.
      {"one command of three sub-steps", {{MOVEDIR_RIGHT, 3}}, {{2, 0}, {4, 0}, {6, 0}, {8, 0}}},
      // Right, down, left; again from the second sub-step of frame 2 (the flow started in
      // frame 1); that round ends with frame 3 and the next one starts with frame 4.
      {"waiting commands in turn",
       {{MOVEDIR_RIGHT, 1}, {MOVEDIR_DOWN, 1}, {MOVEDIR_LEFT, 1}},
       {{1, 1}, {1, 1}, {0, 2}, {1, 3}}},
      // Right for two sub-steps; then the no-wait "down" and the waiting "left" start in
      // the same sub-step; left ends the flow after three and cuts "down" off.
      {"no-wait command beside the next one",
       {{MOVEDIR_RIGHT, 2}, {MOVEDIR_DOWN, 4, true}, {MOVEDIR_LEFT, 3}},
       {{2, 0}, {0, 2}, {0, 3}, {0, 4}}},
      // Each round adds 90 degrees to the leftward movement: up, right, down, left again.
      {"arrangement turns the movement after it",
       {{-1, 1}, {MOVEDIR_LEFT, 2}},
       {{0, -1}, {0, -2}, {2, -2}, {2, -1}, {2, 0}, {0, 0}}},
  };
  BuildCmdParamTable();  // as start-up does
  for (const Case& c : cases) {
    PlayScenario play(scenariotest::ViewSizedStage(kTwoSubSteps, 0));
    std::vector<cFlowCmd> cmds;
    std::vector<int> steps;
    for (const Step& s : c.flow) {
      cmds.push_back(s.kind < 0 ? AddAngleFromStageVar1() : Movement(CMD_LINE_MOVE, s.kind, kOneDot, s.noWait));
      if (s.steps < 0) cmds.back().m_sUseTime = static_cast<int16_t>(-s.steps);
      steps.push_back(s.steps);
    }
    play.Place(10, 6, MOVETYPE_FLY_THROUGH, {FlowOf(cmds)}).m_cFacing = 0;
    play.Start();
    ASSERT_EQ(g_PlayStage.m_nSubSteps, 2);
    ASSERT_EQ(g_Charas.size(), 1u);
    play.world.m_mode.m_StageVars.At(1) = 90;
    play.SetUseTimes(0, 0, steps);
    cCharaBase& chara = play.Chara(0);
    const double x0 = chara.m_dX, y0 = chara.m_dY;
    for (size_t f = 0; f < c.offsets.size(); ++f) {
      play.Frames(1);
      EXPECT_NEAR(chara.m_dX - x0, c.offsets[f].first, 1e-9) << c.name << ", frame " << f + 1;
      EXPECT_NEAR(chara.m_dY - y0, c.offsets[f].second, 1e-9) << c.name << ", frame " << f + 1;
    }
  }
}
