// Appearance conditions and activity through the play step, two sub-steps a frame:
// characters, flows, items and blocks come and go with a stage variable, and
// characters act only in view unless a partner raises their shared switch.  A moving
// character goes one dot a sub-step (two a frame) while it acts.
#include <gtest/gtest.h>

#include <vector>

#include "stage/scenarios/play_scenario.h"

using scenariotest::FlowOf;
using scenariotest::Movement;
using scenariotest::PlayScenario;
using stagetest::Dot;

namespace {

constexpr int kTwoSubSteps = 12;
constexpr int kFloorRow = 12;

cCond StageVarIs(int index, int value) {
  cCond c;
  c.m_cKind = COND_STAGE_VAR;
  c.m_sVariable = static_cast<int16_t>(index);
  c.m_cOperator = 0;  // equal
  c.m_nValue = value;
  return c;
}

cFlow RightForever() {
  cFlow f = FlowOf({Movement(CMD_LINE_MOVE, MOVEDIR_RIGHT, 20)});
  f.m_Cmds.At(0).m_sUseTime = 1000;
  return f;
}

struct Scene {
  Scene() : play(scenariotest::ViewSizedStage(kTwoSubSteps), 2, kFloorRow - 1) {}
  void Start() {
    play.Start();
    play.world.Row(0, 19, kFloorRow);
  }
  int& Var(int i) { return play.world.m_mode.m_StageVars.At(i); }
  PlayScenario play;
};

}  // namespace

// Three rounds of three frames with stage variable 0 at 0, 1, 0: what a character
// whose own conditions, or whose flow's conditions, ask for variable 0 = 1 moves in
// each round.  A flow's conditions decide only its start.
TEST(AppearScenario, CharactersAndFlowsFollowTheirConditions) {
  const struct Case {
    const char* name;
    bool onFlow, latch;
    double moved[3];
  } cases[] = {
      {"character conditions", false, false, {0, 6, 0}},
      {"character conditions held once", false, true, {0, 6, 6}},
      {"flow conditions", true, false, {0, 6, 6}},
  };
  for (const Case& c : cases) {
    Scene s;
    cFlow flow = RightForever();
    if (c.onFlow) flow.m_Conds.push_back(StageVarIs(0, 1));
    cCharaData& placed = s.play.Place(10, 5, MOVETYPE_FLY_THROUGH, {flow});
    if (!c.onFlow) {
      placed.m_Conds.push_back(StageVarIs(0, 1));
      placed.m_cCondLatch = c.latch ? 1 : 0;
    }
    s.Start();
    cCharaBase& chara = s.play.Chara(0);
    const int values[3] = {0, 1, 0};
    for (int round = 0; round < 3; ++round) {
      s.Var(0) = values[round];
      const double x = chara.m_dX;
      s.play.Frames(3);
      EXPECT_DOUBLE_EQ(chara.m_dX - x, c.moved[round]) << c.name << ", round " << round;
      EXPECT_EQ(chara.m_bActive != 0, c.onFlow || c.moved[round] != 0) << c.name << ", round " << round;
    }
  }
}

// A bat out of view (cell 30 of a 40-block stage) acts only when a partner in view
// shares its switch, even though it comes first in the list; a lone one waits.
TEST(AppearScenario, OutOfViewCharactersActWithAPartnerInView) {
  stagetest::StageSpec spec = scenariotest::ViewSizedStage(kTwoSubSteps);
  spec.width = 40;
  PlayScenario play(spec, 2, kFloorRow - 1);
  const struct {
    int x, link;
    double moved;
  } bats[] = {{30, 3, 6}, {10, 3, 6}, {32, 0, 0}};
  for (const auto& b : bats) {
    cCharaData& c = play.Place(b.x, 5, MOVETYPE_FLY_THROUGH, {RightForever()});
    c.m_cActivation = ACTIVATION_RANGE_OR_GROUP;
    c.m_cLink = b.link ? 1 : 0;
    c.m_sLinkSwitch = static_cast<int16_t>(b.link);
  }
  play.Start();
  play.world.Row(0, 39, kFloorRow);
  ASSERT_EQ(play.world.m_mode.m_ScrollX.m_dPos, 320);
  std::vector<double> x0;
  for (int k = 0; k < 3; ++k) x0.push_back(play.Chara(k).m_dX);
  play.Frames(3);
  for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(play.Chara(k).m_dX - x0[k], bats[k].moved) << "bat " << k;
}

// An item under the hero is taken only once its conditions hold; a wall whose
// conditions fail lets a bat through, and stops it flush when they hold.
TEST(AppearScenario, ItemsAndBlocksFollowTheirConditions) {
  {
    Scene s;
    cItemData item;
    item.m_sPicture = 1;
    item.m_wX = 2;
    item.m_wY = kFloorRow - 1;
    item.m_Conds.push_back(StageVarIs(1, 1));
    g_PlayStage.m_Items.push_back(item);
    s.Start();
    ASSERT_EQ(g_Items.size(), 1u);
    s.play.Frames(5);
    EXPECT_EQ(g_Items.size(), 1u) << "not taken while its conditions fail";
    EXPECT_EQ(g_Items.front().m_bActive, 0);
    s.Var(1) = 1;
    s.play.Frames(1);
    EXPECT_TRUE(g_Items.empty()) << "taken in the first frame its conditions hold";
  }
  for (int wallThere : {0, 1}) {
    Scene s;
    s.play.Place(8, 5, MOVETYPE_FLY_HIT, {RightForever()});
    s.Start();
    s.play.world.Put(12, 5).m_Conds.push_back(StageVarIs(2, 1));
    s.Var(2) = wallThere;
    cCharaBase& bat = s.play.Chara(0);
    const double x0 = bat.m_dX;
    s.play.Frames(60);
    if (wallThere) {
      EXPECT_LT(bat.m_dRight, Dot(12)) << "stopped by the wall";
      EXPECT_GE(bat.m_dRight, Dot(12) - 1) << "flush against it";
    } else {
      EXPECT_DOUBLE_EQ(bat.m_dX - x0, 120) << "through the missing wall";
    }
  }
}
