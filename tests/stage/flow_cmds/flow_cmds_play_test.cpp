// The stage and relation commands inside real stage play: a flow of the hero runs the
// command during the play step and its effect shows on the stage.
#include <gtest/gtest.h>

#include <initializer_list>

#include "data/flow/flow.h"
#include "stage/mode/play_support.h"
#include "stage/mode/set_stage.h"

using playtest::PlayWorld;

namespace {

stagetest::StageSpec Spec() {
  stagetest::StageSpec s;
  s.width = 30;
  s.height = 12;
  return s;
}

// A flow that always runs, of one command with the given parameters.
cFlow OneCommandFlow(int kind, std::initializer_list<std::pair<int, int>> params) {
  cFlow f;
  f.m_cTrigger = TRIGGER_ALWAYS;
  cFlowCmd cmd;
  cmd.m_cKind = static_cast<uint8_t>(kind);
  cmd.Validate();
  for (const auto& [i, v] : params) cmd.m_Params.At(i) = v;
  f.m_Cmds.push_back(cmd);
  return f;
}

}  // namespace

TEST(FlowCmdsPlay, StageClearFromAHeroFlowNamesTheNextStage) {
  PlayWorld world(Spec());
  cModeStage& m = world.m_mode;
  g_PlayStage.m_Charas[0].m_Flows.push_back(OneCommandFlow(17, {{0, 1}, {1, 7}}));
  m.SetStage(0, 1);
  world.Row(0, 29, 3);
  m.m_nState = STAGE_PLAY;
  for (int f = 0; f < 3 && m.m_nEndRequest == 0; ++f) m.Play();
  EXPECT_EQ(m.m_nEndRequest, 1);
  EXPECT_EQ(m.m_nNextSubStage, 7);
  EXPECT_EQ(m.m_NextStageName, "");
}

TEST(FlowCmdsPlay, VanishFromAHeroFlowKillsTheGroupOnScreen) {
  PlayWorld world(Spec());
  cModeStage& m = world.m_mode;
  cCharaData enemy = PlayWorld::Placement(5, 2, OBJKIND_COMPUTER);
  enemy.m_cGroup = 3;
  g_PlayStage.m_Charas.push_back(enemy);
  g_PlayStage.m_Charas[0].m_Flows.push_back(OneCommandFlow(24, {{0, 0}, {1, 3}}));
  m.SetStage(0, 1);
  world.Row(0, 29, 3);
  m.m_nState = STAGE_PLAY;
  ASSERT_EQ(g_Charas.size(), 1u);
  for (int f = 0; f < 5; ++f) m.Play();
  const bool gone = g_Charas.empty() || g_Charas.front()->m_bVanished || g_Charas.front()->m_bRemoved;
  EXPECT_TRUE(gone);
}
