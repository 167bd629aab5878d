// The flow run time: which commands run in each sub-step, how long they last, the
// message-continues flag, aborting a pass, the arrangement queue, stopping and the
// before-the-stage run.
#include "flow/run/flow_run.h"

#include <gtest/gtest.h>

#include "data/project/system_data.h"
#include "stage/chara/flows_support.h"

using flowtest::CmdSpec;
using flowtest::ExecRecorder;
using flowtest::MakeFlow;
using flowtest::RunFlow;
using flowtest::SetupWithSteps;
using stagetest::PlainChara;
using stagetest::StageWorld;

namespace {
struct FlowFixture {
  StageWorld world;
  PlainChara chara;
  ExecRecorder rec;

  cFlowRun& Build(const std::vector<CmdSpec>& cmds, int trigger = TRIGGER_NONE, int id = 0) {
    chara.m_Data.m_Flows.clear();
    chara.m_Data.m_Flows.push_back(MakeFlow(cmds, trigger, id));
    SetupWithSteps(chara, {cmds});
    return chara.m_FlowRuns.at(0);
  }
};
}  // namespace

TEST(FlowRun, CommandsPerSubStep) {
  const struct {
    std::vector<CmdSpec> cmds;
    const char* expected;
  } cases[] = {
      // Waiting commands of use time 0 (or below) take one sub-step each.
      {{{"A", 0}, {"B", 0}, {"C", -6}}, "A|B|C"},
      // The last command ends the flow and cuts off the no-wait command before it.
      {{{"A", 10, 1}, {"B", 1}}, "AB"},
      // A waiting command blocks the rest; a no-wait one starts its follower at once.
      {{{"A", 3}, {"B", 1, 1}, {"C", 2}}, "A|A|A|BC|C"},
      // A no-wait command keeps running beside the commands after it until it ends.
      {{{"A", 3, 1}, {"B", 1}, {"C", 5}}, "AB|AC|AC|C|C|C"},
      // A no-wait last command still running lets the flow go on until it ends.
      {{{"A", 1}, {"B", 3, 1}}, "A|B|B|B"},
  };
  for (const auto& c : cases) {
    FlowFixture f;
    cFlowRun& run = f.Build(c.cmds);
    EXPECT_EQ(RunFlow(f.chara, run), c.expected);
    EXPECT_EQ(run.m_bRunning, 0);
  }
}

TEST(FlowRun, StepCountAndCountdowns) {
  FlowFixture f;
  cFlowRun& run = f.Build({{"A", 3}, {"B", 2}});
  g_pModeStage->m_pCurChara = &f.chara;
  run.Start(&f.chara);
  EXPECT_EQ(run.Step(), 0);
  EXPECT_EQ(run.Step(), 0);
  EXPECT_EQ(run.m_nSteps, 2);
  EXPECT_EQ(run.m_Cmds[0].m_nCountdown, 1);
  // Pausing changes nothing of the position: the command goes on after Resume.
  run.Pause();
  EXPECT_EQ(run.m_bPaused, 1);
  run.Resume();
  EXPECT_EQ(run.Step(), 0);
  EXPECT_EQ(run.m_Cmds[0].m_bDone, 1);
  EXPECT_EQ(run.m_nIndex, 1);
  EXPECT_EQ(run.Step(), 0);
  EXPECT_EQ(run.Step(), 1);
  // The finishing step does not count.
  EXPECT_EQ(run.m_nSteps, 4);
}

TEST(FlowRun, AbortEndsThePassAtOnce) {
  const struct {
    std::vector<CmdSpec> cmds;
    const char* expected;
    int steps;
  } cases[] = {
      {{{"abort", 5, 1}, {"B", 1}}, "abort", 0},
      {{{"abort", 5}, {"B", 1}}, "abort", 0},
      // A waiting command that finishes ends the pass as usual.
      {{{"abort", 1}, {"B", 3}}, "abort", 1},
  };
  for (const auto& c : cases) {
    FlowFixture f;
    cFlowRun& run = f.Build(c.cmds);
    ExecRecorder::Log().clear();
    g_pModeStage->m_pCurChara = &f.chara;
    run.Start(&f.chara);
    EXPECT_EQ(run.Step(), 0);
    EXPECT_EQ(ExecRecorder::Log(), c.expected);
    EXPECT_EQ(run.m_nSteps, c.steps);
  }
}

TEST(FlowRun, UseTimeAndSpeedAtSetUp) {
  EXPECT_EQ(CmdUseTime(5, 2, 3, 2), 132);
  EXPECT_EQ(CmdUseTime(0, -1, 2, 1), -12);
  stagetest::StageSpec spec;
  spec.hitLevel = 12;  // N = 2
  StageWorld w(spec);
  PlainChara c;
  c.m_nClone = 3;
  cFlow flow = MakeFlow({{"move", 1, 0, CMD_LINE_MOVE}});
  cFlowCmd& cmd = flow.m_Cmds[0];
  cmd.m_sUseTime = 5;
  cmd.m_sUseTimeClone = 2;
  CreateEdMove(cmd.m_pMove);
  cmd.m_pMove->m_sSpeed = 30;
  cmd.m_pMove->m_sSpeedClone = 0;
  cmd.m_pMove->m_cInertia = 1;
  cmd.m_pMove->m_sInertiaSpeed = 50;
  cmd.m_pMove->m_cDir = MOVEDIR_UP;
  cmd.m_pMove->m_cTimingMode = 0;
  c.m_Data.m_Flows.push_back(flow);
  c.SetupFlows(c.m_Data.m_Flows, false, 0);
  const cCmdRun& run = c.m_FlowRuns.at(0).m_Cmds.at(0);
  EXPECT_EQ(run.m_nUseTime, 132);
  EXPECT_DOUBLE_EQ(run.m_dSpeed, 1.5);
  EXPECT_DOUBLE_EQ(run.m_dSpeed2, 2.5);
  EXPECT_EQ(run.m_nMoveDir, MOVEDIR_UP);
}

TEST(FlowRun, MessageContinuesIntoTheNextCommand) {
  const struct {
    std::vector<CmdSpec> cmds;
    int closeParam;  // -1 none
    int after1, after2;
  } cases[] = {
      // The flag rises when the message ends; a no-wait command starting keeps it.
      {{{"M", 1, 0, CMD_MESSAGE}, {"N", 2, 1}}, -1, 1, 1},
      // A waiting command starting clears it.
      {{{"M", 1, 0, CMD_MESSAGE}, {"W", 2}}, -1, 1, 0},
      // A message that closes itself (parameter 6 or 15 set) raises nothing.
      {{{"M", 1, 0, CMD_MESSAGE}, {"N", 2, 1}}, 6, 0, 0},
      {{{"M", 1, 0, CMD_MESSAGE}, {"N", 2, 1}}, 15, 0, 0},
      // A continuing message as a no-wait command raises nothing either.
      {{{"M", 1, 1, CMD_MESSAGE}, {"N", 2, 1}}, -1, 0, 0},
  };
  for (const auto& c : cases) {
    FlowFixture f;
    cFlowRun& run = f.Build(c.cmds);
    if (c.closeParam >= 0) run.m_Cmds[0].m_pCmd->m_Params.At(c.closeParam) = 1;
    g_pModeStage->m_pCurChara = &f.chara;
    run.Start(&f.chara);
    run.Step();
    EXPECT_EQ(run.m_bMsgContinue, c.after1) << c.closeParam;
    run.Step();
    EXPECT_EQ(run.m_bMsgContinue, c.after2) << c.closeParam;
  }
}

TEST(FlowRun, ArrangementsReachOnlyTheNextStartingCommand) {
  FlowFixture f;
  cFlowRun& run = f.Build({{"R", 2, 0, CMD_ARRANGE}, {"B", 1}});
  run.m_Arranges.push_back({1, 2, 3, 4, 5});
  g_pModeStage->m_pCurChara = &f.chara;
  run.Start(&f.chara);
  // The arrangement command's own start keeps the queue; the next command's start
  // empties it, whatever its kind.
  run.Step();
  EXPECT_EQ(run.m_Arranges.size(), 1u);
  run.Step();
  EXPECT_EQ(run.m_Arranges.size(), 1u);
  run.Step();
  EXPECT_TRUE(run.m_Arranges.empty());
}

TEST(FlowRun, StopAndTerminate) {
  FlowFixture f;
  cFlowRun& run = f.Build({{"A", 5}}, TRIGGER_ALWAYS, 3);
  // Stopping an idle flow changes nothing.
  run.m_Arranges.push_back({0, 0, 0, 0, 0});
  run.Stop(&f.chara);
  EXPECT_EQ(f.chara.m_IdEnded.At(3), 0);
  EXPECT_EQ(run.m_Arranges.size(), 1u);

  g_pModeStage->m_pCurChara = &f.chara;
  run.Start(&f.chara);
  EXPECT_EQ(f.chara.m_IdRunning.At(3), 1);
  EXPECT_EQ(f.chara.m_IdStarted.At(3), 1);
  EXPECT_EQ(run.m_bStarted, 1);
  run.Step();
  run.Stop(&f.chara);
  EXPECT_EQ(run.m_bRunning, 0);
  EXPECT_EQ(run.m_Cmds[0].m_nCountdown, 0);
  EXPECT_TRUE(run.m_Arranges.empty());
  EXPECT_EQ(f.chara.m_IdEnded.At(3), 1);
  EXPECT_EQ(f.chara.m_bAnyIdEnded, 1);

  f.chara.m_IdEnded.At(3) = 0;
  run.Start(&f.chara);
  run.Step();
  run.Terminate(&f.chara);
  EXPECT_EQ(run.m_bTerminated, 1);
  EXPECT_EQ(run.m_bRunning, 1);
  EXPECT_EQ(run.m_Cmds[0].m_nCountdown, 0);
  EXPECT_EQ(f.chara.m_IdEnded.At(3), 1);
}

TEST(FlowRun, BeforeTheStageRunsItsNoWaitCommandsAtOnce) {
  FlowFixture f;
  cFlowRun& run = f.Build({{"w", 1, 1, CMD_WAIT},
                           {"op", 1, 0, CMD_FLOW_OP},
                           {"m", 1, 1, CMD_MESSAGE},
                           {"s", 30, 1, CMD_PLAY_SOUND},
                           {"t", 0, 0, CMD_STAGE_CLEAR}},
                          TRIGGER_BEFORE_STAGE);
  ExecRecorder::Log().clear();
  g_pModeStage->m_pCurChara = &f.chara;
  cFlowRun caller;  // the flow whose command started this one
  g_pModeStage->m_pCurFlowRun = &caller;
  run.Start(&f.chara);
  EXPECT_EQ(ExecRecorder::Log(), "ms");
  EXPECT_EQ(run.m_bRunning, 0);
  EXPECT_EQ(run.m_Cmds[2].m_bDone, 1);
  // Done even though its time was not spent; cut off by the stop.
  EXPECT_EQ(run.m_Cmds[3].m_bDone, 1);
  EXPECT_EQ(run.m_Cmds[3].m_nCountdown, 0);
  EXPECT_EQ(run.m_Cmds[1].m_bDone, 0);
  EXPECT_EQ(g_pModeStage->m_pCurFlowRun, &caller) << "the caller's flow runs on as itself";
  EXPECT_EQ(g_pModeStage->m_pCurChara, &f.chara);
}

TEST(FlowRun, CalcMoveRate) {
  StageWorld w;
  const struct {
    int mode, unit, distance, perClone, clone, compat;
    int useTime;
    double speed;
    int expectedTime;
    double expectedSpeed;
  } cases[] = {
      {1, 1, 30, 0, 0, 0, 10, 0, 10, 3.0},        // dots
      {1, 0, 2, 1, 2, 0, 16, 0, 16, 4.0},         // (2 + 2) half blocks = 64 dots
      {1, 1, 30, 0, 0, 0, 0, 7.5, 0, 7.5},        // no use time: the speed stays
      {2, 1, 25, 0, 0, 0, 0, 2.0, 12, 2.0},       // truncated toward zero
      {2, 1, -25, 0, 0, 0, 0, 2.0, 12, 2.0},      // negative time negated
      {2, 1, -25, 0, 0, 1, 0, 2.0, -12, 2.0},     // the signed switch keeps it
      {2, 1, 25, 0, 0, 0, 9, 0, 9, 0},            // no speed: the time stays
      {0, 1, 25, 0, 0, 0, 9, 1.0, 9, 1.0},        // other modes change nothing
  };
  for (const auto& c : cases) {
    g_SystemData.m_bCompat695 = c.compat;
    cFlowCmd cmd = flowtest::MakeCmd(CMD_LINE_MOVE);
    CreateEdMove(cmd.m_pMove);
    cmd.m_pMove->m_cTimingMode = static_cast<uint8_t>(c.mode);
    cmd.m_pMove->m_cDistUnit = static_cast<uint8_t>(c.unit);
    cmd.m_pMove->m_sDistance = static_cast<int16_t>(c.distance);
    cmd.m_pMove->m_sDistanceClone = static_cast<int16_t>(c.perClone);
    cCmdRun run;
    run.m_nUseTime = c.useTime;
    run.m_dSpeed = c.speed;
    CalcMoveRate(run, cmd, static_cast<int16_t>(c.clone));
    EXPECT_EQ(run.m_nUseTime, c.expectedTime) << c.distance;
    EXPECT_DOUBLE_EQ(run.m_dSpeed, c.expectedSpeed) << c.distance;
  }
}
