// Flow operations, the stage clear, the game wait, messages and the warp, on small
// stages and characters built in code.
#include <gtest/gtest.h>

#include <climits>
#include <initializer_list>
#include <string>

#include "data/project/world_map.h"
#include "flow/cmds/record_cmds.h"
#include "flow/cmds/pause_hook.h"
#include "flow/dispatch/exec_cmd.h"
#include "flow/cmds/param_cmd.h"
#include "flow/dispatch/flow_cmd_support.h"
#include "stage/chara/flows_support.h"
#include "stage/message/message.h"
#include "stage/mode/mode_progress.h"

using flowtest::CmdSpec;
constexpr auto Cmd = &flowtest::ParamCmd;
using flowtest::FlowCmd;
using flowtest::MakeFlow;
using stagetest::Dot;
using stagetest::PlainChara;
using stagetest::StageWorld;

namespace {

// A character with flows of the given group letters, all running.
void GiveFlows(PlainChara& c, std::initializer_list<int> groups) {
  c.m_Data.m_Flows.clear();
  for (int g : groups) {
    c.m_Data.m_Flows.push_back(MakeFlow({{"a", 5}, {"b", 5}}));
    c.m_Data.m_Flows.back().m_cGroup = static_cast<uint8_t>(g);
  }
  c.SetupFlows(c.m_Data.m_Flows, false, 0);
  for (cFlowRun& r : c.m_FlowRuns) r.Start(&c);
}

int RunFlowOp(PlainChara& c, cFlowRun* current, std::initializer_list<std::pair<int, int>> params) {
  cFlowCmd cmd = Cmd(16, params);
  cCmdRun run;
  run.m_pCmd = &cmd;
  g_pModeStage->m_pCurFlowRun = current;
  return CmdFlowOp(c, run);
}

struct ProgressGuard {
  ProgressGuard() : saved(g_Progress) {}
  ~ProgressGuard() { g_Progress = saved; }
  cProgressData saved;
};

}  // namespace

TEST(FlowOpCmd, ScopesAndOperations) {
  StageWorld w;
  PlainChara c, other;
  GiveFlows(c, {1, 2, 2});
  RunFlowOp(c, &c.m_FlowRuns[0], {{0, 1}, {1, 1}});  // stop every other flow
  EXPECT_EQ(c.m_FlowRuns[0].m_bRunning, 1);
  EXPECT_EQ(c.m_FlowRuns[1].m_bRunning + c.m_FlowRuns[2].m_bRunning, 0);
  EXPECT_EQ(c.m_FlowRuns[0].m_bAbort, 0);
  RunFlowOp(c, &c.m_FlowRuns[0], {{0, 1}, {1, 1}, {3, 2}});  // empty object slot: nothing, any scope
  RunFlowOp(c, &c.m_FlowRuns[0], {{0, 0}, {1, 1}, {3, 2}});
  EXPECT_EQ(c.m_FlowRuns[1].m_bRunning, 0);
  RunFlowOp(c, &c.m_FlowRuns[0], {{0, 0}, {1, 2}, {2, 2}});  // restart group B: idle flows start
  EXPECT_EQ(c.m_FlowRuns[1].m_bRunning + c.m_FlowRuns[2].m_bRunning, 2);
  c.m_FlowRuns[0].m_nIndex = 1;
  RunFlowOp(c, &c.m_FlowRuns[0], {{0, 0}, {1, 0}});  // restart this flow: from its first command, pass ends
  EXPECT_EQ(c.m_FlowRuns[0].m_nIndex, 0);
  EXPECT_EQ(c.m_FlowRuns[0].m_bAbort, 1);
  RunFlowOp(c, &c.m_FlowRuns[0], {{0, 2}, {1, 0}});
  EXPECT_EQ(c.m_FlowRuns[0].m_bPaused, 1);
  RunFlowOp(c, &c.m_FlowRuns[0], {{0, 3}, {1, 0}});
  EXPECT_EQ(c.m_FlowRuns[0].m_bPaused, 0);
  RunFlowOp(c, &c.m_FlowRuns[0], {{0, 5}, {1, 0}});
  EXPECT_EQ(c.m_FlowRuns[0].m_bTerminated, 1);
  // Deleting its own flows only marks them; the pass erases them afterwards.
  RunFlowOp(c, &c.m_FlowRuns[0], {{0, 4}, {1, 2}, {2, 1}});
  EXPECT_EQ(c.m_FlowRuns.size(), 3u);
  EXPECT_EQ(c.m_FlowRuns[0].m_bRemove, 1);
  EXPECT_EQ(c.m_bRemovalPending, 1);
  // On another character every flow of the group goes at once, neighbours included.
  GiveFlows(other, {1, 3, 3, 2});
  c.m_Targets.At(0) = &other;
  RunFlowOp(c, &c.m_FlowRuns[0], {{0, 4}, {1, 2}, {2, 3}, {3, 1}});
  ASSERT_EQ(other.m_FlowRuns.size(), 2u);
  EXPECT_EQ(other.m_Data.m_Flows.At(0).m_cGroup, 1);
  EXPECT_EQ(other.m_Data.m_Flows.At(1).m_cGroup, 2);
  c.m_Targets.At(0) = nullptr;
}

// Restarting a flow of a target marks the target, whose flow it is: its one-flow-per-ID
// guard holds, and the acting character's own flows of that ID may still start.  A
// flow that runs before the stage starts acts on its owner too.
cCharaBase* g_pRanOn = nullptr;
int RecordActor(cCharaBase& chara, cCmdRun&) {
  g_pRanOn = &chara;
  return 0;
}

TEST(FlowOpCmd, RestartingAnotherCharactersFlowMarksItsOwner) {
  StageWorld w;
  PlainChara actor, target;
  GiveFlows(actor, {0});
  target.m_Data.m_Flows.clear();
  target.m_Data.m_Flows.push_back(MakeFlow({{"a", 5}}, TRIGGER_ALWAYS, 3));
  target.m_Data.m_Flows.back().m_cGroup = 2;
  target.m_Data.m_Flows.push_back(MakeFlow({{"b", 1, 1, CMD_WARP}}, TRIGGER_BEFORE_STAGE, 0));
  target.m_Data.m_Flows.back().m_cGroup = 2;
  target.SetupFlows(target.m_Data.m_Flows, false, 0);
  actor.m_Targets.At(0) = &target;
  w.m_mode.m_pCurChara = &actor;
  const CmdExecFunc old = SetCmdExecOverride(&RecordActor);
  RunFlowOp(actor, &actor.m_FlowRuns[0], {{0, 0}, {1, 2}, {2, 2}, {3, 1}});  // restart group B of target 1
  SetCmdExecOverride(old);
  EXPECT_EQ(target.m_FlowRuns[0].m_bRunning, 1);
  EXPECT_EQ(target.m_IdRunning.At(3), 1);
  EXPECT_EQ(target.m_IdStarted.At(3), 1);
  EXPECT_EQ(actor.m_IdRunning.At(3), 0);
  EXPECT_EQ(actor.m_IdStarted.At(3), 0);
  EXPECT_EQ(g_pRanOn, &target) << "the before-start flow ran on its owner";
  EXPECT_EQ(target.m_FlowRuns[1].m_bRunning, 0) << "and ended at once";
  EXPECT_EQ(w.m_mode.m_pCurChara, &actor);
  actor.m_Targets.At(0) = nullptr;
}

TEST(FlowOpCmd, ConditionListThatFailsDoesNothing) {
  StageWorld w;
  PlainChara c;
  GiveFlows(c, {0, 0});
  cFlowCmd cmd = Cmd(16, {{0, 1}, {1, 1}});
  CreateCondList(cmd.m_pCondList);
  cmd.m_pCondList->m_cUse = 1;
  cmd.m_pCondList->m_cCombine = 1;  // some condition must hold: an empty list fails
  cCmdRun run;
  run.m_pCmd = &cmd;
  w.m_mode.m_pCurFlowRun = &c.m_FlowRuns[0];
  CmdFlowOp(c, run);
  EXPECT_EQ(c.m_FlowRuns[1].m_bRunning, 1);
}

TEST(StageClearCmd, NextStageChoices) {
  StageWorld w;
  ProgressGuard guard;
  PlainChara c;
  g_Progress.m_nSubStage = 4;
  g_Progress.m_nStageNo = 7;  // the world-map switch or challenge index has no part in it
  const struct {
    int next, number;
    const char* text;
    int expectNumber;
    const char* expectName;
  } cases[] = {
      {0, 9, "", 5, ""}, {1, 9, "", 9, ""}, {2, 9, "stage3.stgz", 4, "stage3."}, {2, 9, "stage3.", 4, "stage3."},
      {3, 9, "", 0, ""},
  };
  for (const auto& t : cases) {
    cFlowCmd cmd = Cmd(17, {{0, t.next}, {1, t.number}});
    cmd.m_strText = t.text;
    EXPECT_EQ(CmdStageClear(c, cmd), 1);
    EXPECT_EQ(w.m_mode.m_nNextSubStage, t.expectNumber) << t.next;
    EXPECT_EQ(w.m_mode.m_NextStageName, t.expectName) << t.next;
    if (t.next == 2) {
      EXPECT_EQ(cmd.m_strText, "stage3.");  // rewritten in the command
    }
  }
}

TEST(StageClearCmd, MapPositionAndStartRecord) {
  StageWorld w;
  ProgressGuard guard;
  flowtest::HeroStage heroes;
  g_pModeStage = &w.m_mode;
  const int width = g_WorldMap.m_nWidth, height = g_WorldMap.m_nHeight;
  g_WorldMap.m_nWidth = 20;
  g_WorldMap.m_nHeight = 15;
  heroes.m_hero.m_nDir = 1;
  cFlowCmd cmd = Cmd(17, {{0, 0}, {2, 1}, {3, 500}, {4, 500}, {5, 1}, {6, 7}, {7, 8}, {8, 2}});
  CmdStageClear(heroes.m_hero, cmd);
  EXPECT_EQ(g_Progress.m_nMapX, 19);
  EXPECT_EQ(g_Progress.m_nMapY, 14);
  EXPECT_EQ(g_Progress.m_bStartPos, 1);
  EXPECT_EQ(g_Progress.m_nStartX, 7);
  EXPECT_EQ(g_Progress.m_nStartY, 8);
  EXPECT_EQ(g_Progress.m_nStartFacing, 1);  // as the hero faces now
  cmd.m_Params.At(5) = 0;
  CmdStageClear(heroes.m_hero, cmd);
  EXPECT_EQ(g_Progress.m_bStartPos, 0);
  // From a flow the result becomes the end request.
  cCmdRun run;
  run.m_pCmd = &cmd;
  EXPECT_EQ(ExecCmd(heroes.m_hero, run), 1);
  EXPECT_EQ(w.m_mode.m_nEndRequest, 1);
  g_WorldMap.m_nWidth = width;
  g_WorldMap.m_nHeight = height;
}

TEST(GameWaitCmd, WaitsInThePauseLoopAndLeavesNoTimerAndNoneWhileClosing) {
  StageWorld w;
  PlainChara c;
  ResetPauseWaits();
  cFlowCmd cmd = Cmd(18, {{0, 5}});
  CmdGameWait(c, cmd);
  EXPECT_EQ(PauseWaitCount(), 1);
  EXPECT_EQ(LastPauseWait().nMode, 0);
  EXPECT_EQ(LastPauseWait().nDuration, 30);
  EXPECT_EQ(LastPauseWait().bButton, 0);
  EXPECT_TRUE(w.m_mode.m_Messages.empty());
  // While the stage closes a wait starts no waiting loop and leaves no timer.
  w.m_mode.m_bQuit = 1;
  CmdGameWait(c, cmd);
  EXPECT_EQ(PauseWaitCount(), 1);
  EXPECT_TRUE(w.m_mode.m_Messages.empty());
}

TEST(MessageCmd, WaitsByDurationKindAndErasesById) {
  StageWorld w;
  PlainChara c;
  ResetPauseWaits();
  cFlowCmd shown = Cmd(19, {{6, 1}, {12, 1}, {13, 5}});
  CmdMessage(c, shown, 0);  // no wait: it stays in the list
  EXPECT_EQ(w.m_mode.m_Messages.size(), 1u);
  cFlowCmd untilEnd = Cmd(19, {{6, 1}, {8, 1}});
  CmdMessage(c, untilEnd, 0);  // "until the stage ends" never holds the game
  EXPECT_EQ(PauseWaitCount(), 0);
  EXPECT_EQ(w.m_mode.m_Messages.size(), 2u);
  cFlowCmd key = Cmd(19, {{6, 0}, {8, 1}});
  CmdMessage(c, key, 0);
  EXPECT_EQ(PauseWaitCount(), 1);
  EXPECT_EQ(LastPauseWait().nMode, 1);
  EXPECT_EQ(LastPauseWait().bButton, 1);
  EXPECT_EQ(LastPauseWait().bNoDelay, 0);
  cFlowCmd timed = Cmd(19, {{6, 2}, {7, 3}, {8, 1}});
  CmdMessage(c, timed, 1);
  EXPECT_EQ(LastPauseWait().bButton, 0);
  EXPECT_EQ(LastPauseWait().nDuration, 18);
  EXPECT_EQ(w.m_mode.m_Messages.size(), 2u);  // a waiting message goes when the wait ends
  cFlowCmd erase = Cmd(19, {{12, 1}, {13, 5}, {15, 1}});
  CmdMessage(c, erase, 0);
  ASSERT_EQ(w.m_mode.m_Messages.size(), 1u);
  EXPECT_EQ(w.m_mode.m_Messages.front().m_bHasId, 0);
  w.m_mode.m_bQuit = 1;
  CmdMessage(c, shown, 0);
  EXPECT_EQ(w.m_mode.m_Messages.size(), 1u);
  for (cMessage& m : w.m_mode.m_Messages) m.RemoveSurface();
}

// Times in tenths at the ends of int become frames saturated, not wrapped: a wait of
// 1,000,000,000 tenths waits the longest it can, one below 0 none.
TEST(GameWaitCmd, TimesPastIntSaturate) {
  struct CASE {
    int tenths, frames;
  } cases[] = {{1000000000, INT_MAX}, {INT_MAX, INT_MAX}, {INT_MIN, INT_MIN}, {357913941, 2147483646}};
  for (const CASE& t : cases) {
    SCOPED_TRACE(t.tenths);
    StageWorld w;
    PlainChara c;
    ResetPauseWaits();
    cFlowCmd wait = Cmd(18, {{0, t.tenths}});
    CmdGameWait(c, wait);
    EXPECT_EQ(LastPauseWait().nDuration, t.frames);
    cFlowCmd timed = Cmd(19, {{6, 2}, {7, t.tenths}, {8, 1}});
    CmdMessage(c, timed, 1);
    EXPECT_EQ(LastPauseWait().nDuration, t.frames);
    for (cMessage& m : w.m_mode.m_Messages) m.RemoveSurface();
  }
}

TEST(WarpCmd, MovesOrIsRefused) {
  StageWorld w;
  w.Put(5, 3);
  PlainChara c;
  c.m_bFlying = 1;
  cFlowCmd cmd = FlowCmd(20);
  cEdMove& m = *cmd.m_pMove;
  const struct {
    int mode, dir, dist, coord, bx, by, dx, dy;
    double x, y;  // where it starts
    double ex, ey;  // where it ends
  } cases[] = {
      {0, MOVEDIR_RIGHT, 2, 0, 0, 0, 0, 0, Dot(1), Dot(3), Dot(2), Dot(3)},
      {0, MOVEDIR_DOWN, 4, 0, 0, 0, 0, 0, Dot(1), Dot(1), Dot(1), Dot(3)},
      {0, MOVEDIR_RIGHT, 8, 0, 0, 0, 0, 0, Dot(1), Dot(3), Dot(1), Dot(3)},  // into the wall: refused
      {5, 0, 0, 0, 2, 1, 4, 0, Dot(1), Dot(1), Dot(3) + 4, Dot(2)},
      {5, 0, 0, 1, 6, 2, 0, 0, Dot(1), Dot(1), Dot(6), Dot(2)},
      {5, 0, 0, 0, -3, 0, 0, 0, Dot(1), Dot(1), Dot(1), Dot(1)},  // out of the stage: refused
  };
  for (const auto& t : cases) {
    c.Place(t.x, t.y);
    m.m_cMode = static_cast<uint8_t>(t.mode);
    m.m_cDir = static_cast<uint8_t>(t.dir);
    m.m_sDistance = static_cast<int16_t>(t.dist);
    m.m_cCoord = static_cast<uint8_t>(t.coord);
    m.m_sTargetBlockX = static_cast<int16_t>(t.bx);
    m.m_sTargetBlockY = static_cast<int16_t>(t.by);
    m.m_sTargetDotX = static_cast<int16_t>(t.dx);
    m.m_sTargetDotY = static_cast<int16_t>(t.dy);
    CmdWarp(c, cmd);
    EXPECT_NEAR(c.m_dX, t.ex, 0.5) << t.mode << " " << t.dir << " " << t.dist << " " << t.bx;
    EXPECT_NEAR(c.m_dY, t.ey, 0.5) << t.mode << " " << t.dir << " " << t.dist << " " << t.bx;
  }
  m.m_cMode = 5;
  m.m_cCoord = 2;
  m.m_sTargetBlockX = 3;
  m.m_sTargetBlockY = 2;
  CmdWarp(c, cmd);  // screen coordinates: held at that screen point
  EXPECT_EQ(c.m_bHoldScreenX + c.m_bHoldScreenY, 2);
  EXPECT_EQ(c.m_nHoldScreenX, c.m_rcScreen[0]);
}
