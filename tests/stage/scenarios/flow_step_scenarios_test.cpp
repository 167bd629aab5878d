// Flows stepped by the play step, frame by frame on a stage of two sub-steps a frame:
// a flying character's movement flow moves it one dot per sub-step of each running
// movement command, so its position after each frame shows which commands ran in
// which sub-step.  A waiting command blocks the ones after it and hands over in the
// next sub-step; a no-wait command runs beside the later ones until the flow's last
// command ends it; an "always" flow starts again at most once a frame (the trigger
// marks are reset once a frame); an arrangement changes the movement that follows it,
// and its change stays in the command for the next round.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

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

// "アレンジ": stage variable 0 added to the angle of the next straight movement.
cFlowCmd AddAngleFromStageVar0() {
  cFlowCmd c = Command(CMD_ARRANGE);
  c.m_Params.assign({CMD_LINE_MOVE, 4, 1, 1, 0});  // kind, field "角度", add, stage variable, index 0
  return c;
}

}  // namespace

TEST(FlowStepScenario, CommandsRunOncePerSubStepThroughThePlayStep) {
  const struct Case {
    const char* name;
    std::vector<Step> flow;
    std::vector<std::pair<double, double>> offsets;  // after frames 1, 2, ...
  } cases[] = {
      // Steps 1-3, then the flow ends in the first sub-step of frame 2 and cannot start
      // again before frame 3.
      // 0.1 s is 6 x N sub-steps: the command ends with frame 6 and starts again with 7.
      {"use time from the data", {{MOVEDIR_RIGHT, -1}}, {{2, 0}, {4, 0}, {6, 0}, {8, 0}, {10, 0}, {12, 0}, {14, 0}}},
      {"one command of three sub-steps", {{MOVEDIR_RIGHT, 3}}, {{2, 0}, {3, 0}, {5, 0}, {6, 0}}},
      {"waiting commands in turn",
       {{MOVEDIR_RIGHT, 1}, {MOVEDIR_DOWN, 1}, {MOVEDIR_LEFT, 1}},
       {{1, 1}, {0, 1}, {1, 2}, {0, 2}}},
      // Right for two sub-steps; then the no-wait "down" and the waiting "left" start in
      // the same sub-step; left ends the flow after three and cuts "down" off.
      {"no-wait command beside the next one",
       {{MOVEDIR_RIGHT, 2}, {MOVEDIR_DOWN, 4, true}, {MOVEDIR_LEFT, 3}},
       {{2, 0}, {0, 2}, {-1, 3}, {1, 3}}},
      // Each round adds 90 degrees to the leftward movement: up, then right, then down.
      {"arrangement turns the movement after it",
       {{-1, 1}, {MOVEDIR_LEFT, 2}},
       {{0, -1}, {0, -2}, {1, -2}, {2, -2}, {2, -1}, {2, 0}}},
  };
  for (const Case& c : cases) {
    PlayScenario play(scenariotest::ViewSizedStage(kTwoSubSteps, 0));
    std::vector<cFlowCmd> cmds;
    std::vector<int> steps;
    for (const Step& s : c.flow) {
      cmds.push_back(s.kind < 0 ? AddAngleFromStageVar0() : Movement(CMD_LINE_MOVE, s.kind, kOneDot, s.noWait));
      if (s.steps < 0) cmds.back().m_sUseTime = static_cast<int16_t>(-s.steps);
      steps.push_back(s.steps);
    }
    play.Place(10, 6, MOVETYPE_FLY_THROUGH, {FlowOf(cmds)}).m_cFacing = 0;
    play.Start();
    ASSERT_EQ(g_PlayStage.m_nSubSteps, 2);
    ASSERT_EQ(g_Charas.size(), 1u);
    play.world.m_mode.m_StageVars.At(0) = 90;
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
