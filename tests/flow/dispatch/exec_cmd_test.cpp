#include <gtest/gtest.h>

#include "flow/dispatch/flow_cmd_support.h"
#include "flow/dispatch/exec_cmd.h"
#include "flow/run/flow_run.h"
#include "data/tables/cmd_kinds.h"
#include "flow/cmds/later_cmds.h"
#include "foundation/log.h"
#include "support/test_support.h"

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
  EXPECT_EQ(ExecCmd(stage.m_hero, run), 1);
  EXPECT_EQ(stage.m_mode.m_nEndRequest, 1);
}

TEST(ExecCmd, CommandsWithoutAnExecutorDoNothing) {
  HeroStage stage;
  cCmdRun run;
  EXPECT_EQ(ExecCmd(stage.m_hero, run), 0);  // no command
  for (int kind : {0, 1, 39, 40, 255}) {
    cFlowCmd cmd = FlowCmd(kind);
    run.m_pCmd = &cmd;
    EXPECT_EQ(ExecCmd(stage.m_hero, run), 0) << "kind " << kind;
  }
  EXPECT_EQ(stage.m_mode.m_nEndRequest, 0);
}

// A command whose executor comes later logs once per kind and ends in the step it
// starts in, whatever its use time, so its flow runs on.
TEST(ExecCmd, CommandsOfLaterKindsEndAtOnceAndAreLoggedOnce) {
  testing_support::ScopedTempDir dir;
  ASSERT_EQ(1, OpenLog("Report_Game.txt"));
  ResetNotYetLog();
  HeroStage stage;
  for (int kind : {CMD_RUN_EFFECT, CMD_RUN_EFFECT, CMD_SHOW_PICTURE}) {
    cFlowCmd cmd = FlowCmd(kind);
    cCmdRun run;
    run.m_pCmd = &cmd;
    run.m_nCountdown = 60;
    EXPECT_EQ(ExecCmd(stage.m_hero, run), 0);
    EXPECT_EQ(run.m_nCountdown, 1) << "kind " << kind;
  }
  const std::string log = testing_support::ReadFileBytes(dir.path() + "/Report_Game.txt");
  EXPECT_EQ(log,
            "flow command 29 is not built yet: it does nothing\r\n"
            "flow command 32 is not built yet: it does nothing\r\n");
}
