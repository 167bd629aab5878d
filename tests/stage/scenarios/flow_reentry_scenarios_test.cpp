// Flows that remove, restart or change what is running: a death flow that vanishes the
// character whose flow killed it, flows that restart themselves or each other, a
// neighbour's flow that changes or deletes the flows of the hero whose step started it,
// and a stage end found before the start.  None of them may step onto freed memory
// (the sanitizer build checks), recurse without end, or count a stage end twice.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "data/project/system_data.h"
#include "flow/status/status_op.h"
#include "stage/scenarios/play_scenario.h"

using scenariotest::Command;
using scenariotest::FlowOf;
using scenariotest::PlayScenario;

namespace {

constexpr int kOneSubStep = 1;  // hit level 1: N = 1
constexpr int kTargetById = 3;
constexpr int kTargetHero = 0;
constexpr int kScopeGroup = 2;  // "フローの操作" on the flows of a group letter
constexpr int kOpAdd = 1;

cFlowCmd Cmd(int kind, std::vector<int32_t> params, bool noWait = true) {
  return scenariotest::CommandWith(kind, std::move(params), noWait);
}

cFlowCmd AddScore(int points) {
  return Cmd(CMD_STATUS_OP, {STATUSORVAR_STATUS, 0, 0, CMDOBJ_SYSTEM, SYSVAL_SCORE, kOpAdd, OPERAND_CONST, points});
}
// Target 1 becomes the first character of the group.
cFlowCmd TargetFirstOfGroup(int group) { return Cmd(CMD_SET_TARGET, {0, kTargetById, group}); }
cFlowCmd TargetHero() { return Cmd(CMD_SET_TARGET, {0, kTargetHero}); }
cFlowCmd FlowOp(int op, int scope, int group = 0, int object = CMDOBJ_SELF) {
  return Cmd(CMD_FLOW_OP, {op, scope, group, object});
}
cFlow InGroup(cFlow f, int group) {
  f.m_cGroup = static_cast<uint8_t>(group);
  return f;
}

class FlowReentry : public testing::Test {
 protected:
  FlowReentry() {
    m_savedKillRule = g_SystemData.m_bKillRule;
    m_savedOrder = g_SystemData.m_bCompat697;
    g_SystemData.m_bCompat697 = 0;
  }
  ~FlowReentry() override {
    g_SystemData.m_bKillRule = m_savedKillRule;
    g_SystemData.m_bCompat697 = m_savedOrder;
  }

  // A character of group at cell (x, 7).
  static cCharaData& Place(PlayScenario& sc, int x, int group, std::vector<cFlow> flows, int hp = 5) {
    cCharaData& c = sc.Place(x, 7, MOVETYPE_FLY_THROUGH, std::move(flows));
    c.m_cGroup = static_cast<uint8_t>(group);
    c.m_nMaxHP = hp;
    return c;
  }
  static cHero& Hero() { return *static_cast<cHero*>(g_Heroes.At(0)); }
  static int Score() { return g_Progress.m_nStageScore; }
  static stagetest::StageSpec Stage() { return scenariotest::ViewSizedStage(kOneSubStep); }

  int m_savedKillRule = 0, m_savedOrder = 0;
};

// D (listed first, group 5) dies in the hit-point check that c's flow asks for, and
// D's death flow vanishes group 6, c: the check takes c off the stage while the walk of
// the play step is still at c.  With the death display on and off, c an ordinary or a
// block character.
TEST_F(FlowReentry, ADeathFlowVanishesTheCharacterWhoseFlowKilledIt) {
  struct Case {
    const char* what;
    int showDeaths, block;
  } cases[] = {
      {"death display on", 1, 0},
      {"death display off", 0, 0},
      {"a block character, display on", 1, 1},
      {"a block character, display off", 0, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    PlayScenario play(Stage());
    g_SystemData.m_bKillRule = k.showDeaths;
    Place(play, 8, 5, {FlowOf({Cmd(CMD_VANISH, {0, 6, 1})}, TRIGGER_DIED)});
    cFlowCmd hpDown = Cmd(CMD_STATUS_OP, {STATUSORVAR_STATUS, 0, 0, CMDOBJ_TARGET1, STATUS_HP, kOpAdd, OPERAND_CONST,
                                          -1000});
    cCharaData& c = Place(play, 12, 6, {FlowOf({TargetFirstOfGroup(5), hpDown})});
    c.m_cBlockChara = static_cast<uint8_t>(k.block);
    play.Start();
    ASSERT_EQ(g_Charas.size(), 2u);
    play.Frames(1);
    // The killed one's death display ended in the frame's drawing; the vanished one was
    // erased once no walk held it.
    EXPECT_TRUE(g_Charas.empty());
    play.Frames(3);
    EXPECT_TRUE(g_Charas.empty());
  }
}

// A "ステージ開始前" flow restarted from inside its own run runs again at its next step:
// once at the set-up, then once a sub-step (N = 1) while the character acts.  Two that
// restart each other run once each at the set-up: the restart of the first by the second
// reaches it while its own run (which ran the second) is under way, and that run serves
// it.
TEST_F(FlowReentry, ABeforeStageFlowThatRestartsItselfRunsOncePerStep) {
  struct Case {
    const char* what;
    std::vector<cFlow> flows;
    int atSetUp, perFrame;
  } cases[] = {
      {"this flow", {FlowOf({AddScore(1), FlowOp(FLOWOP_START, FLOWSCOPE_THIS)}, TRIGGER_BEFORE_STAGE)}, 1, 1},
      {"the group holding it",
       {InGroup(FlowOf({AddScore(1), FlowOp(FLOWOP_START, kScopeGroup, 1)}, TRIGGER_BEFORE_STAGE), 1)}, 1, 1},
      {"two restarting each other",
       {InGroup(FlowOf({AddScore(1), FlowOp(FLOWOP_START, kScopeGroup, 2)}, TRIGGER_BEFORE_STAGE), 1),
        InGroup(FlowOf({AddScore(1), FlowOp(FLOWOP_START, kScopeGroup, 1)}, TRIGGER_BEFORE_STAGE), 2)},
       2, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    PlayScenario play(Stage());
    Place(play, 10, 0, k.flows);
    play.Start();
    EXPECT_EQ(Score(), k.atSetUp);
    play.Frames(5);
    EXPECT_EQ(Score(), k.atSetUp + 5 * k.perFrame);
  }
}

// n "ステージ開始前" flows, each of which restarts all the others: the restarts reach
// every flow by many paths, and a run of them runs each flow once.  At the set-up each
// flow runs once and no restart is left pending; later frames run none of them.  One
// among them that restarts only itself runs on once a step.
TEST_F(FlowReentry, BeforeStageFlowsThatRestartEachOtherRunOnceEach) {
  struct Case {
    int flows;
    bool oneLoops;
    int atSetUp, perFrame;
  } cases[] = {{3, false, 3, 0}, {6, false, 6, 0}, {12, false, 12, 0}, {6, true, 6, 1}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.flows << " flows" << (k.oneLoops ? ", one restarting itself" : ""));
    PlayScenario play(Stage());
    std::vector<cFlow> flows;
    for (int i = 0; i < k.flows; ++i) {
      const bool loops = k.oneLoops && i == k.flows - 1;
      flows.push_back(FlowOf({AddScore(1), FlowOp(FLOWOP_START, loops ? FLOWSCOPE_THIS : FLOWSCOPE_OTHERS)},
                             TRIGGER_BEFORE_STAGE));
    }
    Place(play, 10, 0, flows);
    play.Start();
    EXPECT_EQ(Score(), k.atSetUp);
    play.Frames(3);
    EXPECT_EQ(Score(), k.atSetUp + 3 * k.perFrame);
    int pending = 0;
    for (const cFlowRun& r : play.Chara(0).m_FlowRuns) pending += r.m_bRestartPending;
    EXPECT_EQ(pending, k.oneLoops ? 1 : 0);
  }
}

// "開始" of this flow loops it: the flow begins again from its first command at its next
// step and runs no further command now.  [score +1, wait 6 sub-steps, restart]: one
// point every 7 sub-steps (the point with the wait's first step, its other five, the
// restart).
TEST_F(FlowReentry, StartingThisFlowLoopsIt) {
  PlayScenario sc(Stage());
  cFlowCmd wait = Cmd(CMD_WAIT, {}, false);
  // No trigger starts it again: it is started once, here.
  Place(sc, 10, 0, {FlowOf({AddScore(1), wait, FlowOp(FLOWOP_START, FLOWSCOPE_THIS)}, TRIGGER_NONE)});
  sc.Start();
  sc.SetUseTimes(0, 0, {-1, 6, -1});
  sc.Chara(0).m_FlowRuns.at(0).Start(&sc.Chara(0));
  sc.Frames(40);
  EXPECT_EQ(Score(), 6);
}

// The restart of the other flows runs a "ステージ開始前" flow at once; the restarting
// flow's own operations act on itself again afterwards: "永久停止" of this flow ends it
// before its last command.
TEST_F(FlowReentry, AfterRestartingABeforeStageFlowThisFlowIsItselfAgain) {
  PlayScenario sc(Stage());
  cFlowCmd wait = Cmd(CMD_WAIT, {}, false);
  Place(sc, 10, 0,
        {FlowOf({wait, FlowOp(FLOWOP_START, FLOWSCOPE_OTHERS), FlowOp(FLOWOP_STOP, FLOWSCOPE_THIS), AddScore(100)}),
         FlowOf({AddScore(1)}, TRIGGER_BEFORE_STAGE)});
  sc.Start();
  sc.SetUseTimes(0, 0, {6});
  EXPECT_EQ(Score(), 1) << "the set-up ran the before-stage flow";
  sc.Frames(60);
  EXPECT_EQ(Score(), 2) << "one restart of it, and the flow stopped for good";
  EXPECT_TRUE(sc.Chara(0).m_FlowRuns.at(0).m_bTerminated);
}

// The hero's flow restarts a neighbour's "ステージ開始前" flow (by group, on target 1);
// that flow changes or deletes the hero's flows while the hero's step is still under
// way.  The change waits for the end of the hero's pass; the hero's step is not cut
// short by the change, and is by the deletion.
TEST_F(FlowReentry, ANeighbourChangingTheFlowsOfTheHeroWhoseStepStartedIt) {
  struct Case {
    const char* what;
    bool deletes;
  } cases[] = {{"an item that replaces every flow", false}, {"a deletion by group", true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    PlayScenario play(Stage());
    // Stage item 0 does nothing; item 1 replaces every flow of the hero by one flow.
    g_PlayStage.m_ItemPalette.clear();
    g_PlayStage.m_ItemPalette.emplace_back();
    cItemData replacing;
    cFlowCmd change;
    change.m_cGroup = CMDGROUP_ITEM;
    change.m_cKind = ITEMCMD_FLOW_CHANGE;
    change.Validate();
    for (int32_t& p : change.m_Params) p = 0;
    change.m_Params.At(0) = 1;  // "変更", group 0: every flow
    change.m_Flows.push_back(InGroup(FlowOf({Cmd(CMD_WAIT, {}, false)}), 7));
    replacing.m_Cmds.push_back(change);
    g_PlayStage.m_ItemPalette.push_back(replacing);

    cFlow heroFlow = InGroup(
        FlowOf({TargetFirstOfGroup(3), FlowOp(FLOWOP_START, kScopeGroup, 1, CMDOBJ_TARGET1), AddScore(1)}), 1);
    g_PlayStage.m_Charas.at(0).m_Flows.push_back(heroFlow);
    // Set up harmless: the item that does nothing, the deletion of a group the hero has not.
    cFlow neighbour = InGroup(FlowOf({TargetHero(), k.deletes ? FlowOp(FLOWOP_DELETE, kScopeGroup, 9, CMDOBJ_TARGET1)
                                                              : Cmd(CMD_GET_ITEM, {1, 0})},
                                     TRIGGER_BEFORE_STAGE),
                              1);
    Place(play, 10, 3, {neighbour});
    play.Start();
    ASSERT_EQ(Hero().m_FlowRuns.size(), 1u);
    cFlowCmd& armed = *play.Chara(0).m_FlowRuns.at(0).m_Cmds.at(1).m_pCmd;
    if (k.deletes)
      armed.m_Params.At(2) = 1;
    else
      armed.m_Params.At(1) = 1;
    play.Frames(1);
    if (k.deletes) {
      EXPECT_TRUE(Hero().m_FlowRuns.empty()) << "erased when the hero's pass cleaned up";
      EXPECT_EQ(Score(), 0) << "the deleted flow ran no further command";
    } else {
      ASSERT_EQ(Hero().m_FlowRuns.size(), 1u);
      EXPECT_EQ(Hero().m_Data.m_Flows.at(0).m_cGroup, 7) << "replaced after the hero's pass";
      EXPECT_EQ(Score(), 1) << "the hero's step went on to its end";
    }
    play.Frames(2);
  }
}

// Characters that die before the start and whose death flows clear the stage: the stage
// ends once, on the first play frame, with its totals counted once.
TEST_F(FlowReentry, AStageEndFoundBeforeTheStartEndsTheStageOnce) {
  PlayScenario sc(Stage());
  for (int x : {6, 9, 12}) {
    cFlowCmd dies = Cmd(CMD_STATUS_OP, {STATUSORVAR_STATUS, 0, 0, CMDOBJ_SELF, STATUS_HP, kOpAdd, OPERAND_CONST, -100});
    Place(sc, x, 2, {FlowOf({dies}, TRIGGER_BEFORE_STAGE), FlowOf({Cmd(CMD_STAGE_CLEAR, {}, false)}, TRIGGER_DIED)});
  }
  g_Progress.m_nTotalHP = 0;
  sc.Start();
  EXPECT_TRUE(g_Charas.empty()) << "the three died before the start";
  EXPECT_EQ(g_Progress.m_nTotalHP, 0) << "nothing ended during the set-up";
  const int hp = Hero().m_nHP;
  ASSERT_GT(hp, 0);
  sc.Frames(1);
  EXPECT_EQ(sc.world.m_mode.m_nState, STAGE_RESULT);
  EXPECT_EQ(g_Progress.m_nTotalHP, hp) << "the totals were counted once";
  int ends = 0;
  for (int s : playtest::Sounds()) ends += s == 14;
  EXPECT_EQ(ends, 1);
}

}  // namespace
