// Character flows: run states built at set-up, the animation schedule of commands,
// movement preparation, and flows inserted and removed while the stage runs.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include "stage/chara/chara_flows.h"
#include "stage/chara/flows_support.h"

using flowtest::CmdSpec;
using flowtest::MakeCmd;
using flowtest::MakeFlow;
using stagetest::PlainChara;
using stagetest::StageSpec;
using stagetest::StageWorld;

namespace {
// Anime row 1: frames of 2 and 3 tenths before the hold frame (30 frames), then two more.
class AnimeRows {
 public:
  AnimeRows() : m_saved(g_Database.m_Anime) {
    g_Database.m_Anime.resize(2);
    cAnimeFrameList& frames = g_Database.m_Anime[1].m_Frames;
    frames.assign(4, cAnimeFrame());
    const int durations[4] = {2, 3, 1, 1};
    for (int i = 0; i < 4; ++i) {
      frames[i].m_nPicture = 10 + i;
      frames[i].m_nDuration = durations[i];
    }
    frames[2].m_bHold = 1;
  }
  ~AnimeRows() { g_Database.m_Anime = m_saved; }

 private:
  cSafeVector<cAnimeData> m_saved;
};

cFlowCmd TimedCmd(int kind, int tenths, int noWait = 0, int anime = 0) {
  cFlowCmd c = MakeCmd(kind);
  c.m_sUseTime = static_cast<int16_t>(tenths);
  c.m_cNoWait = static_cast<uint8_t>(noWait);
  c.m_sLeadAnime = static_cast<int16_t>(anime);
  return c;
}
}  // namespace

TEST(FlowSetup, AnimationScheduleReachesTheHoldFrameAsTheCommandStarts) {
  AnimeRows rows;
  const struct {
    int hitLevel;
    std::vector<int> before;  // tenths of the commands before; negative: a no-wait command
    int kind;
    int start, skip, length, hold;
  } cases[] = {
      {11, {}, CMD_WAIT, 0, 30, 0, 1},
      {11, {2}, CMD_WAIT, 0, 18, 12, 1},
      {11, {7}, CMD_WAIT, 12, 0, 30, 1},
      {11, {3, -20, 4}, CMD_WAIT, 12, 0, 30, 1},
      {12, {2}, CMD_SWORD, 0, 18, 12, 0},
      {12, {7}, CMD_WAIT, 24, 0, 30, 1},
      {12, {5}, CMD_WAIT, 0, 0, 30, 1},
  };
  for (const auto& c : cases) {
    StageSpec spec;
    spec.hitLevel = c.hitLevel;
    StageWorld w(spec);
    PlainChara ch;
    cFlow flow;
    for (int t : c.before) flow.m_Cmds.push_back(TimedCmd(CMD_WAIT, t < 0 ? -t : t, t < 0));
    flow.m_Cmds.push_back(TimedCmd(c.kind, 3, 0, 1));
    ch.m_Data.m_Flows.push_back(flow);
    ch.SetupFlows(ch.m_Data.m_Flows, false, 0);
    const auto& schedule = ch.m_FlowRuns.at(0).m_AnimeSchedule;
    ASSERT_EQ(schedule.size(), 1u);
    const ANIMESCHEDULE& e = schedule[0];
    EXPECT_EQ(e.nStart, c.start) << c.hitLevel << " " << c.before.size();
    EXPECT_EQ(e.sSkip, c.skip) << c.hitLevel << " " << c.before.size();
    EXPECT_EQ(e.sLength, c.length) << c.hitLevel << " " << c.before.size();
    EXPECT_EQ(e.sAnime, 1);
    EXPECT_EQ(e.sCmdFrames, 18);
    EXPECT_EQ(e.bHold, c.hold);
  }
}

// Use times summed past int: the start saturates, and so does the command's own frames
// (32,767 tenths are 196,602 frames, more than the schedule's 16-bit field holds).
TEST(FlowSetup, AnimationScheduleSaturatesLongFlows) {
  AnimeRows rows;
  StageWorld w;
  PlainChara ch;
  cFlow flow;
  flow.m_Cmds.assign(11000, TimedCmd(CMD_WAIT, 32767));  // 11,000 x 196,602 sub-steps
  flow.m_Cmds.push_back(TimedCmd(CMD_WAIT, 32767, 0, 1));
  ch.m_Data.m_Flows.push_back(flow);
  ch.SetupFlows(ch.m_Data.m_Flows, false, 0);
  const auto& schedule = ch.m_FlowRuns.at(0).m_AnimeSchedule;
  ASSERT_EQ(schedule.size(), 1u);
  EXPECT_EQ(schedule[0].nStart, INT_MAX);
  EXPECT_EQ(schedule[0].sCmdFrames, INT16_MAX);
  EXPECT_EQ(schedule[0].sLength, 30);
}

TEST(FlowSetup, CircleMovement) {
  const struct {
    int facing, mirror1, mirror2, dir;
    int radius, expectedDir, extra;
  } cases[] = {
      {0, 1, 1, 0, 3, 0, 0},   // facing left: the mirror switches do nothing
      {1, 1, 0, 0, 3, 1, 180}, // the first switch turns by 180 and flips the sense
      {1, 1, 1, 1, 25, 1, 180}, // both flip it twice; the radius is held at 20
      {1, 0, 1, 2, -2, 2, 0},  // senses 2 and 3 do not flip; the radius is at least 0
  };
  for (const auto& c : cases) {
    StageWorld w;
    PlainChara ch;
    ch.m_Data.m_cFacing = static_cast<uint8_t>(c.facing);
    cFlowCmd cmd = TimedCmd(CMD_CIRCLE_MOVE, 2);
    CreateEdMove(cmd.m_pMove);
    cEdMove& mv = *cmd.m_pMove;
    mv.m_cMirrorTargetX = static_cast<uint8_t>(c.mirror1);
    mv.m_cMirrorTargetY = static_cast<uint8_t>(c.mirror2);
    mv.m_cDir = static_cast<uint8_t>(c.dir);
    mv.m_sRadius = static_cast<int16_t>(c.radius);
    mv.m_sAngle = 90;
    mv.m_sDistance = 30;  // the end angle, below the start: span = start - end
    mv.m_cTimingMode = 0;
    cFlow flow;
    flow.m_Cmds.push_back(cmd);
    ch.m_Data.m_Flows.push_back(flow);
    ch.SetupFlows(ch.m_Data.m_Flows, false, 0);
    const cCmdRun& run = ch.m_FlowRuns.at(0).m_Cmds.at(0);
    EXPECT_EQ(run.m_nMoveDir, c.expectedDir);
    EXPECT_EQ(run.m_nMoveWork[MOVEWORK_RADIUS], std::clamp(c.radius, 0, 20) * 16);
    EXPECT_EQ(run.m_nMoveWork[MOVEWORK_START_ANGLE], 90 + c.extra);
    EXPECT_EQ(run.m_nMoveWork[MOVEWORK_END_ANGLE], 30 + c.extra);
    EXPECT_DOUBLE_EQ(run.m_dSpeed, 60.0 / 12);
  }
}

TEST(FlowSetup, HomingAndJumpPreparation) {
  StageSpec spec;
  spec.hitLevel = 12;  // N = 2
  StageWorld w(spec);
  PlainChara ch;
  ch.m_nClone = 2;
  cFlowCmd homing = TimedCmd(CMD_HOMING_MOVE, 1);
  CreateEdMove(homing.m_pMove);
  homing.m_pMove->m_sRadius = 3;
  homing.m_pMove->m_sRadiusClone = 1;
  homing.m_pMove->m_cTimingMode = MOVETIMING_TIME_DISTANCE;
  homing.m_pMove->m_cDistUnit = 1;
  homing.m_pMove->m_sDistance = 24;
  cFlowCmd jump = TimedCmd(CMD_JUMP, 9);
  jump.m_Params.At(2) = 4;
  cFlow flow;
  flow.m_Cmds.push_back(homing);
  flow.m_Cmds.push_back(jump);
  ch.m_Data.m_Flows.push_back(flow);
  ch.SetupFlows(ch.m_Data.m_Flows, false, 0);
  const cFlowRun& run = ch.m_FlowRuns.at(0);
  EXPECT_EQ(run.m_Cmds[0].m_nMoveWork[MOVEWORK_HOMING_DELAY], 10);
  EXPECT_DOUBLE_EQ(run.m_Cmds[0].m_dSpeed, 24.0 / 12);
  EXPECT_DOUBLE_EQ(run.m_Cmds[1].m_dSpeed, ch.JumpSpeedForHbl(4));
  EXPECT_EQ(ch.m_Data.m_Flows[0].m_Cmds[1].m_sUseTime, ch.JumpFrames(4));
  EXPECT_EQ(run.m_Cmds[1].m_nUseTime, ch.JumpFrames(4) * 12);
}

TEST(FlowSetup, InsertRemoveAndBind) {
  StageWorld w;
  PlainChara ch;
  const int groups[3] = {1, 2, 1};
  for (int g : groups) {
    cFlow f = MakeFlow({{"x", 1}});
    f.m_cGroup = static_cast<uint8_t>(g);
    ch.m_Data.m_Flows.push_back(f);
  }
  EXPECT_EQ(ch.SetupFlows(ch.m_Data.m_Flows, false, 0), 3);
  EXPECT_EQ(ch.m_FlowRuns.size(), 3u);
  EXPECT_EQ(ch.m_FlowRuns[2].m_nSerial, 2);
  EXPECT_EQ(ch.m_FlowRuns[2].m_bKeyHeld, 0);
  ch.m_Overlays.emplace_back();
  ch.m_Overlays.back().m_nSerial = 0;

  EXPECT_EQ(ch.RemoveFlowGroup(5), -1);
  EXPECT_EQ(ch.RemoveFlowGroup(1), 0);
  ASSERT_EQ(ch.m_FlowRuns.size(), 1u);
  EXPECT_EQ(ch.m_Data.m_Flows.size(), 1u);
  EXPECT_EQ(ch.m_FlowRuns[0].m_pFlow, &ch.m_Data.m_Flows[0]);
  EXPECT_EQ(ch.m_FlowRuns[0].m_pFlow->m_cGroup, 2);
  EXPECT_EQ(ch.m_FlowRuns[0].m_nSerial, 1);
  EXPECT_TRUE(ch.m_Overlays.empty());

  // The item's flows go in before the remaining one, each with a new serial.
  cSafeVector<cFlow> added;
  added.push_back(MakeFlow({{"y", 1}, {"z", 1}}));
  added.push_back(MakeFlow({{"y", 1}}));
  added[1].m_cKeyRepeat = 1;
  EXPECT_EQ(ch.SetupFlows(added, true, 0), 2);
  ASSERT_EQ(ch.m_FlowRuns.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    const cFlowRun& r = ch.m_FlowRuns[i];
    EXPECT_EQ(r.m_nFlowIndex, i);
    EXPECT_EQ(r.m_pFlow, &ch.m_Data.m_Flows[i]);
    for (size_t c = 0; c < r.m_Cmds.size(); ++c) EXPECT_EQ(r.m_Cmds[c].m_pCmd, &ch.m_Data.m_Flows[i].m_Cmds[c]);
  }
  EXPECT_EQ(ch.m_FlowRuns[0].m_nSerial, 3);
  EXPECT_EQ(ch.m_FlowRuns[1].m_nSerial, 4);
  EXPECT_EQ(ch.m_FlowRuns[0].m_bKeyHeld, 1);
  EXPECT_EQ(ch.m_FlowRuns[1].m_bKeyHeld, 0);
  EXPECT_EQ(ch.m_FlowRuns[2].m_pFlow->m_cGroup, 2);
  // Past the end (and -1) appends.
  ch.SetupFlows(added, true, 9);
  EXPECT_EQ(ch.m_FlowRuns.size(), 5u);
  EXPECT_EQ(ch.m_FlowRuns[4].m_nFlowIndex, 4);

  // Removing a running flow of an ID stops it first.
  ch.m_Data.m_Flows[1].m_cId = 4;
  g_pModeStage->m_pCurChara = &ch;
  ch.m_FlowRuns[1].Start(&ch);
  ch.RemoveFlow(1);
  EXPECT_EQ(ch.m_IdEnded.At(4), 1);
  ASSERT_EQ(ch.m_FlowRuns.size(), 4u);
  EXPECT_EQ(ch.m_FlowRuns[1].m_pFlow, &ch.m_Data.m_Flows[1]);
  EXPECT_EQ(ch.m_FlowRuns[1].m_pFlow->m_cGroup, 2);

  EXPECT_EQ(ch.RemoveFlowGroup(0), 0);
  EXPECT_TRUE(ch.m_FlowRuns.empty());
  EXPECT_TRUE(ch.m_Data.m_Flows.empty());
}

TEST(FlowSetup, CopiedRunStatesPointAtTheirOwnFlows) {
  StageWorld w;
  PlainChara a, b;
  a.m_Data.m_Flows.push_back(MakeFlow({{"x", 1}, {"y", 1}}));
  a.SetupFlows(a.m_Data.m_Flows, false, 0);
  b.m_Data.m_Flows = a.m_Data.m_Flows;
  b.CopyRunStates(a.m_FlowRuns);
  EXPECT_EQ(b.m_FlowRuns[0].m_pFlow, &b.m_Data.m_Flows[0]);
  EXPECT_EQ(b.m_FlowRuns[0].m_Cmds[1].m_pCmd, &b.m_Data.m_Flows[0].m_Cmds[1]);
}

// Flows removed by marks that lie apart, in one pass: those left keep their order, run
// states and serials and are bound to their own flows; the overlays of the removed
// ones go; the stage's running total of live commands drops by their commands.
TEST(FlowSetup, MarkedFlowsAreRemovedInOnePass) {
  StageWorld w;
  PlainChara ch;
  for (int i = 0; i < 6; ++i) {
    cFlow f = MakeFlow({{"x", 1}, {"y", 1}});
    f.m_cId = static_cast<uint8_t>(i + 1);
    ch.m_Data.m_Flows.push_back(f);
  }
  ch.SetupFlows(ch.m_Data.m_Flows, false, 0);
  const size_t live = LiveFlowCmds();
  for (int serial : {0, 1, 2, 4}) {
    ch.m_Overlays.emplace_back();
    ch.m_Overlays.back().m_nSerial = serial;
  }
  EXPECT_EQ(ch.RemoveFlows({1, 0, 1, 1, 0, 0}), 0);
  ASSERT_EQ(ch.m_FlowRuns.size(), 3u);
  ASSERT_EQ(ch.m_Data.m_Flows.size(), 3u);
  const int ids[3] = {2, 5, 6};
  for (size_t i = 0; i < 3; ++i) {
    const cFlowRun& r = ch.m_FlowRuns[i];
    EXPECT_EQ(r.m_nFlowIndex, static_cast<int>(i));
    EXPECT_EQ(r.m_pFlow, &ch.m_Data.m_Flows[i]);
    EXPECT_EQ(r.m_pFlow->m_cId, ids[i]);
    EXPECT_EQ(r.m_nSerial, ids[i] - 1);
    for (size_t c = 0; c < r.m_Cmds.size(); ++c) EXPECT_EQ(r.m_Cmds[c].m_pCmd, &ch.m_Data.m_Flows[i].m_Cmds[c]);
  }
  ASSERT_EQ(ch.m_Overlays.size(), 2u);
  EXPECT_EQ(ch.m_Overlays.front().m_nSerial, 1);
  EXPECT_EQ(ch.m_Overlays.back().m_nSerial, 4);
  EXPECT_EQ(LiveFlowCmds(), live - 6);
  EXPECT_EQ(ch.RemoveFlows({0, 0, 0}), -1);
  EXPECT_EQ(ch.m_FlowRuns.size(), 3u);
  // Flows added at the end are counted as they join, and bound with the others.
  cSafeVector<cFlow> added;
  added.push_back(MakeFlow({{"z", 1}}));
  for (int k = 0; k < 40; ++k) ch.SetupFlows(added, true, -1);
  EXPECT_EQ(LiveFlowCmds(), live - 6 + 40);
  for (size_t i = 0; i < ch.m_FlowRuns.size(); ++i) {
    EXPECT_EQ(ch.m_FlowRuns[i].m_nFlowIndex, static_cast<int>(i));
    EXPECT_EQ(ch.m_FlowRuns[i].m_pFlow, &ch.m_Data.m_Flows[i]);
    EXPECT_EQ(ch.m_FlowRuns[i].m_Cmds[0].m_pCmd, &ch.m_Data.m_Flows[i].m_Cmds[0]);
  }
}
