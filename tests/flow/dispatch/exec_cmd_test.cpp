/*
 * Runs single commands through ExecCmd on a HeroStage and checks the returned result together with
 * the end request left in the stage mode.
 */
#include <gtest/gtest.h>

#include "flow/dispatch/flow_cmd_support.h"
#include "flow/dispatch/exec_cmd.h"
#include "flow/run/flow_run.h"
#include "data/tables/cmd_kinds.h"

using flowtest::FlowCmd;
using flowtest::HeroStage;

TEST(ExecCmd, EveryKindHasAnEntry) {
  for (int k = 0; k < kFlowCmdKinds; ++k) EXPECT_NE(FlowCmdTable[k], nullptr) << "kind " << k;
}

TEST(ExecCmd, StageClearStoresItsResultAsTheEndRequest) {
  HeroStage stage;
  cFlowCmd cmd = FlowCmd(17);
  cCmdRun run;
  run.m_pCmd = &cmd;
  // The same 1 must come back to the caller and be stored in the mode.
  EXPECT_EQ(ExecCmd(stage.m_hero, run), 1);
  EXPECT_EQ(stage.m_mode.m_nEndRequest, 1);
}

TEST(ExecCmd, CommandsWithoutAnExecutorDoNothing) {
  HeroStage stage;
  cCmdRun run;
  EXPECT_EQ(ExecCmd(stage.m_hero, run), 0);  // no command
  // 255 is the largest kind the command's byte can hold.
  for (int kind : {0, 1, 39, 40, 255}) {
    cFlowCmd cmd = FlowCmd(kind);
    run.m_pCmd = &cmd;
    EXPECT_EQ(ExecCmd(stage.m_hero, run), 0) << "kind " << kind;
  }
  EXPECT_EQ(stage.m_mode.m_nEndRequest, 0);
}
