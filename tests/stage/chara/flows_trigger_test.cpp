// Character flows: which flows a trigger starts, the once-per-frame marks, the
// per-ID flags and the collision target.
#include <gtest/gtest.h>

#include "stage/chara/chara_flows.h"
#include "stage/chara/flows_support.h"
#include "stage/input/input.h"

using flowtest::MakeFlow;
using stagetest::PlainChara;
using stagetest::StageWorld;

namespace {
// A stage with one input object and a character carrying the given flows.
struct TriggerFixture {
  StageWorld world;
  PlainChara chara;
  flowtest::ExecRecorder rec;

  TriggerFixture() { CreateInputs(2); }
  ~TriggerFixture() { CreateInputs(0); }

  cFlow& Add(int trigger, int id = 0, int group = 0) {
    chara.m_Data.m_Flows.push_back(MakeFlow({{"x", 3}}, trigger, id));
    chara.m_Data.m_Flows.back().m_cGroup = static_cast<uint8_t>(group);
    return chara.m_Data.m_Flows.back();
  }
  void Setup() { chara.SetupFlows(chara.m_Data.m_Flows, false, 0); }
  cFlowRun& Run(int i) { return chara.m_FlowRuns.at(static_cast<size_t>(i)); }
};

// A start condition the stage cannot satisfy until the condition tests come.
void AddFailingCond(cFlow& flow) { flow.m_Conds.emplace_back(); }
}  // namespace

TEST(FlowTrigger, OncePerFrameUntilTheMarksAreReset) {
  TriggerFixture f;
  f.Add(TRIGGER_HIT_BLOCK);
  f.Setup();
  f.chara.RaiseTrigger(TRIGGER_HIT_BLOCK);
  EXPECT_EQ(f.Run(0).m_bRunning, 1);
  f.Run(0).Stop(&f.chara);
  f.chara.RaiseTrigger(TRIGGER_HIT_BLOCK);
  EXPECT_EQ(f.Run(0).m_bRunning, 0);
  f.chara.ResetTriggerMarks();
  EXPECT_EQ(f.Run(0).m_bTriggered, 0);
  EXPECT_EQ(f.Run(0).m_bStarted, 0);
  f.chara.RaiseTrigger(TRIGGER_HIT_BLOCK);
  EXPECT_EQ(f.Run(0).m_bRunning, 1);
  // Other triggers never start it; the scene pointers are cleared afterwards.
  f.Run(0).Stop(&f.chara);
  f.chara.ResetTriggerMarks();
  f.chara.RaiseTrigger(TRIGGER_BLOCK_LEFT);
  EXPECT_EQ(f.Run(0).m_bRunning, 0);
  EXPECT_EQ(g_pModeStage->m_pCurChara, nullptr);
  EXPECT_EQ(g_pModeStage->m_pCurFlowRun, nullptr);
  EXPECT_EQ(g_pModeStage->m_pCurCmdRun, nullptr);
}

TEST(FlowTrigger, WhenTheMarkIsTaken) {
  const struct {
    int compat525, compat744, running, failing;
    int triggered, started;
  } cases[] = {
      {0, 0, 0, 1, 1, 0},  // taken before the conditions: a failed start uses it up
      {1, 0, 0, 1, 0, 0},  // no marks at all
      {0, 0, 1, 0, 0, 0},  // a running flow is skipped before the mark
      {0, 1, 1, 0, 1, 0},  // the old order takes it first
      {1, 1, 1, 0, 0, 0},
      {0, 0, 0, 0, 1, 1},
  };
  for (const auto& c : cases) {
    TriggerFixture f;
    g_SystemData.m_bCompat525 = c.compat525;
    g_SystemData.m_bCompat744 = c.compat744;
    cFlow& flow = f.Add(TRIGGER_DAMAGED);
    if (c.failing) AddFailingCond(flow);
    f.Setup();
    if (c.running) f.Run(0).m_bRunning = 1;
    f.chara.RaiseTrigger(TRIGGER_DAMAGED);
    EXPECT_EQ(f.Run(0).m_bTriggered, c.triggered) << c.compat525 << c.compat744 << c.running << c.failing;
    EXPECT_EQ(f.Run(0).m_bStarted, c.started) << c.compat525 << c.compat744 << c.running << c.failing;
  }
}

TEST(FlowTrigger, PausedTerminatedAndFilteredFlowsStayIdle) {
  TriggerFixture f;
  f.Add(TRIGGER_HIT_BLOCK);
  f.Add(TRIGGER_HIT_BLOCK);
  f.Add(TRIGGER_HIT_BLOCK, 0, 2);
  f.Add(TRIGGER_HIT_BLOCK, 0, 3);
  f.Setup();
  f.Run(0).Pause();
  f.Run(1).Terminate(&f.chara);
  f.chara.StartFlowsByTrigger(TRIGGER_HIT_BLOCK, nullptr, 3);
  EXPECT_EQ(f.Run(0).m_bRunning, 0);
  EXPECT_EQ(f.Run(1).m_bRunning, 0);
  EXPECT_EQ(f.Run(2).m_bRunning, 0);
  EXPECT_EQ(f.Run(3).m_bRunning, 1);
  f.chara.RaiseTrigger(TRIGGER_HIT_BLOCK);
  EXPECT_EQ(f.Run(2).m_bRunning, 1);
  EXPECT_EQ(f.Run(0).m_bRunning, 0);
}

TEST(FlowTrigger, AlwaysFlowsOfOneIdRunOneAtATime) {
  TriggerFixture f;
  f.Add(TRIGGER_ALWAYS, 2);
  f.Add(TRIGGER_ALWAYS, 2);
  f.Add(TRIGGER_ALWAYS, 0);
  f.Add(TRIGGER_ALWAYS, 0);
  f.Setup();
  f.chara.RaiseTrigger(TRIGGER_ALWAYS);
  EXPECT_EQ(f.Run(0).m_bRunning, 1);
  EXPECT_EQ(f.Run(1).m_bRunning, 0);
  EXPECT_EQ(f.Run(2).m_bRunning, 1);
  EXPECT_EQ(f.Run(3).m_bRunning, 1);
  // The first ends; while the ID's running flag stays, the other still waits.
  f.Run(0).Stop(&f.chara);
  f.chara.ResetTriggerMarks();
  f.chara.RaiseTrigger(TRIGGER_ALWAYS);
  EXPECT_EQ(f.Run(1).m_bRunning, 0);
  f.chara.m_IdRunning.At(2) = 0;
  f.chara.ResetTriggerMarks();
  f.chara.RaiseTrigger(TRIGGER_ALWAYS);
  EXPECT_EQ(f.Run(0).m_bRunning, 1);
  EXPECT_EQ(f.Run(1).m_bRunning, 0);
}

TEST(FlowTrigger, CollisionTargetKeptOnlyWhenTheFlowStarts) {
  for (int failing : {0, 1}) {
    TriggerFixture f;
    PlainChara other({}, 2);
    PlainChara old({}, 3);
    cFlow& flow = f.Add(TRIGGER_HIT_CHARA);
    flow.m_cHitTarget = 1;
    flow.m_cHitTargetSlot = 2;
    if (failing) AddFailingCond(flow);
    f.Setup();
    f.chara.m_Targets.At(2) = &old;
    old.m_BackLinks.push_back({&f.chara, 2});
    f.chara.StartFlowsByTrigger(TRIGGER_HIT_CHARA, &other, 0);
    cCharaBase* const expected = failing ? static_cast<cCharaBase*>(&old) : &other;
    EXPECT_EQ(f.chara.m_Targets.At(2), expected);
    EXPECT_EQ(f.Run(0).m_bRunning, failing ? 0 : 1);
    // Only the character in the slot names it among its back-links.
    EXPECT_EQ(old.m_BackLinks.size(), failing ? 1u : 0u);
    EXPECT_EQ(other.m_BackLinks.size(), failing ? 0u : 1u);
    f.chara.UnlinkRefs();
    other.UnlinkRefs();
    old.UnlinkRefs();
  }
}

TEST(FlowTrigger, StartDirectionFromTheInput) {
  const struct {
    int objKind, player, row;
    int expected;
  } cases[] = {
      {OBJKIND_COMPUTER, 1, 4, 4},  // the computer's flows read input 0
      {OBJKIND_PLAYER, 1, 4, 0},    // a hero reads its own player's input
      {OBJKIND_PLAYER, 0, 7, 7},
      {OBJKIND_COMPUTER, 0, -1, 0},
  };
  for (const auto& c : cases) {
    TriggerFixture f;
    f.Add(TRIGGER_HIT_BLOCK);
    f.Setup();
    f.chara.m_nObjKind = c.objKind;
    f.chara.m_nPlayer = c.player;
    // Every direction row released (the no-direction row too), then one held.
    for (cInput& in : g_Inputs) {
      in.TrimEdgeLists();
      for (cEdgeRow& row : in.m_DirEdges) row.assign(kEdgeRowLength, INPUTEDGE{0, 1});
    }
    if (c.row >= 0) g_Inputs.At(0).m_DirEdges.At(c.row).front().nState = 1;
    f.chara.RaiseTrigger(TRIGGER_HIT_BLOCK);
    EXPECT_EQ(f.Run(0).m_nStartDir, c.expected) << c.row;
  }
}

TEST(FlowTrigger, BeforeTheStageFlowsEndWithinTheTrigger) {
  TriggerFixture f;
  f.chara.m_Data.m_Flows.push_back(MakeFlow({{"m", 1, 1, CMD_MESSAGE}}, TRIGGER_BEFORE_STAGE, 5));
  f.Setup();
  f.chara.RaiseTrigger(TRIGGER_BEFORE_STAGE);
  EXPECT_EQ(flowtest::ExecRecorder::Log(), "m");
  EXPECT_EQ(f.Run(0).m_bRunning, 0);
  EXPECT_EQ(f.chara.m_IdEnded.At(5), 1);
}
