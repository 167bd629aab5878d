#include <gtest/gtest.h>

#include "flow/dispatch/flow_cmd_support.h"
#include "flow/dispatch/arrange.h"
#include "flow/dispatch/cmd_params.h"
#include "flow/dispatch/exec_cmd.h"
#include "flow/run/flow_run.h"
#include "support/test_support.h"

using flowtest::ArrangeCmd;
using flowtest::FlowCmd;
using flowtest::HeroStage;
using flowtest::ItemCmd;

namespace {

enum { OP_SET = 0, OP_ADD = 1, OP_SUB = 2, OP_MUL = 3, OP_DIV = 4, OP_MOD = 5, OP_PCT = 6 };
enum { SRC_COMMON = 0, SRC_STAGE = 1, SRC_CHARA = 2 };

class ArrangeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BuildCmdParamTable();
    m_common.assign(10, 0);
    g_pFlowCommonVars = &m_common;
  }
  void TearDown() override { g_pFlowCommonVars = nullptr; }

  HeroStage m_stage;
  cSafeVector<int32_t> m_common;
};

}  // namespace

// One arrangement from character variable 1 on one field; the table gives the field's
// start value, the operand and the value it must end with.
TEST_F(ArrangeTest, OperatorsClampToTheParameterRange) {
  struct Case {
    int kind, index, op, start, operand, expect;
    int16_t* (*field16)(cFlowCmd&);
  } cases[] = {
      {2, 4, OP_PCT, 45, 50, 23, [](cFlowCmd& c) { return &c.m_pMove->m_sAngle; }},
      {2, 4, OP_PCT, -45, 50, -23, [](cFlowCmd& c) { return &c.m_pMove->m_sAngle; }},
      {2, 4, OP_ADD, 7000, 500, 7200, [](cFlowCmd& c) { return &c.m_pMove->m_sAngle; }},
      {11, 18, OP_MUL, -200, 200, -200, [](cFlowCmd& c) { return &c.m_pShot->m_sSpeed; }},
      {11, 18, OP_DIV, 100, 0, 100, [](cFlowCmd& c) { return &c.m_pShot->m_sSpeed; }},
      {11, 18, OP_MOD, -7, 4, -3, [](cFlowCmd& c) { return &c.m_pShot->m_sSpeed; }},
      {11, 18, OP_MOD, 300, 0, 200, [](cFlowCmd& c) { return &c.m_pShot->m_sSpeed; }},  // unchanged, then clamped
      {11, 18, OP_SUB, 10, 30, -20, [](cFlowCmd& c) { return &c.m_pShot->m_sSpeed; }},
      {11, 18, 9, 50, 30, 50, [](cFlowCmd& c) { return &c.m_pShot->m_sSpeed; }},  // unknown operator
      {20, 0, OP_SET, 0, 99, 64, [](cFlowCmd& c) { return &c.m_pMove->m_sDistance; }},
  };
  for (const Case& t : cases) {
    cFlowCmd cmd = FlowCmd(t.kind);
    *t.field16(cmd) = static_cast<int16_t>(t.start);
    m_stage.m_hero.m_Vars[1] = t.operand;
    ApplyArrange(cmd, {t.kind, t.index, t.op, SRC_CHARA, 1}, m_stage.m_hero);
    EXPECT_EQ(*t.field16(cmd), t.expect) << "kind " << t.kind << " op " << t.op << " start " << t.start;
  }
  // 999999 x 3 does not pass the 32-bit range: clamped to the parameter's maximum; a
  // product past 32 bits is held at the range's end, not wrapped.
  cFlowCmd shot = FlowCmd(11);
  shot.m_pShot->m_nPower = 999999;
  m_stage.m_hero.m_Vars[1] = 3;
  ApplyArrange(shot, {11, 27, OP_MUL, SRC_CHARA, 1}, m_stage.m_hero);
  EXPECT_EQ(shot.m_pShot->m_nPower, 999999);
  shot.m_pShot->m_nPower = -65536;
  m_stage.m_hero.m_Vars[1] = 65537;
  ApplyArrange(shot, {11, 27, OP_MUL, SRC_CHARA, 1}, m_stage.m_hero);
  EXPECT_EQ(shot.m_pShot->m_nPower, -999999);
}

TEST_F(ArrangeTest, FormationAndMovementValuesTakeTheirOwnRanges) {
  struct Case {
    int kind, index, formation, movement, value, expect;
  } cases[] = {
      {11, 2, FORMATION_BURST, 0, 25, 0},       // "爆発" has no values
      {14, 3, FORMATION_LIGHTNING, 0, 80, 50},  // "列の数" of "落雷": [1, 50]
      {14, 3, FORMATION_LIGHTNING, 0, 0, 1},
      {13, 0, FORMATION_SPREAD, 0, 500, 180},   // "角度" of "拡散"
      {15, 1, FORMATION_SURROUND, 0, 12, 12},
      {11, 17, 0, SHOTMOVE_WAVE, 500, 359},     // "開始角度" of "ウェーブ"
      {11, 16, 0, SHOTMOVE_STRAIGHT, 5, 0},
  };
  for (const Case& t : cases) {
    cFlowCmd cmd = FlowCmd(t.kind);
    cmd.m_pShot->m_cFormation = static_cast<uint8_t>(t.formation);
    cmd.m_pShot->m_cMovement = static_cast<uint8_t>(t.movement);
    m_stage.m_hero.m_Vars[0] = t.value;
    ApplyArrange(cmd, {t.kind, t.index, OP_SET, SRC_CHARA, 0}, m_stage.m_hero);
    int read = -1;
    CmdParamGetTable[t.kind](read, t.index, cmd);
    EXPECT_EQ(read, t.expect) << "kind " << t.kind << " index " << t.index;
  }
}

TEST_F(ArrangeTest, SourcesAndKindsThatChangeNothing) {
  m_common[0] = 5;
  m_common[3] = 4;
  m_stage.m_mode.m_StageVars[2] = 6;
  m_stage.m_hero.m_Vars[0] = 7;
  struct Case {
    std::vector<int32_t> a;
    int expect;
  } cases[] = {
      {{2, 4, OP_ADD, SRC_COMMON, 3}, 14},   // common variable 3
      {{2, 4, OP_ADD, SRC_COMMON, 0}, 10},   // common variable 0 is not a source
      {{2, 4, OP_ADD, SRC_COMMON, 10}, 10},  // past the variables
      {{2, 4, OP_ADD, SRC_STAGE, 2}, 16},
      {{2, 4, OP_ADD, SRC_STAGE, 0}, 10},
      {{2, 4, OP_ADD, SRC_CHARA, 0}, 17},   // character variable 0 is one
      {{2, 4, OP_ADD, SRC_CHARA, 10}, 10},
      {{2, 4, OP_ADD, 3, 1}, 10},           // no such source
      {{5, 4, OP_ADD, SRC_CHARA, 0}, 10},   // aimed at another kind
      {{2, 4, OP_ADD}, 10},                 // not a whole arrangement
  };
  for (const Case& t : cases) {
    cFlowCmd cmd = FlowCmd(2);
    cmd.m_pMove->m_sAngle = 10;
    ApplyArrange(cmd, t.a, m_stage.m_hero);
    EXPECT_EQ(cmd.m_pMove->m_sAngle, t.expect) << t.a[0] << " " << t.a[3];
  }
  // Kinds with empty accessors and no descriptors, and kinds without accessors.
  for (int kind : {3, 4, 7, 9, 16}) {
    cFlowCmd cmd = FlowCmd(kind);
    const cFlowCmd before = cmd;
    ApplyArrange(cmd, {kind, 0, OP_SET, SRC_CHARA, 0}, m_stage.m_hero);
    EXPECT_EQ(cmd.m_Params, before.m_Params);
    EXPECT_EQ(cmd.m_pMove->m_sAngle, before.m_pMove->m_sAngle);
  }
}

TEST_F(ArrangeTest, AnIndexPastTheRowIsACheckedAccessFailure) {
  testing_support::RecordingMainWindow window;
  cFlowCmd cmd = FlowCmd(12);
  const cFlowCmd before = cmd;
  ApplyArrange(cmd, {12, 4, OP_SET, SRC_CHARA, 0}, m_stage.m_hero);
  EXPECT_EQ(window.CountCloses(), 1);
  EXPECT_EQ(cmd.m_pShot->m_nPower, before.m_pShot->m_nPower);
  EXPECT_EQ(cmd.m_pShot->m_cImpact, before.m_pShot->m_cImpact);
}

// Item commands count as their flow kind: "画面の色を変更" (item kind 18) is kind 33.
TEST_F(ArrangeTest, ItemCommandsAreArrangedAsTheirFlowKind) {
  cFlowCmd cmd = ItemCmd(18);
  m_stage.m_hero.m_Vars[0] = 128;
  ApplyArrange(cmd, {33, 1, OP_SET, SRC_CHARA, 0}, m_stage.m_hero);
  EXPECT_EQ(cmd.m_Params[1], 128);
  ApplyArrange(cmd, {18, 1, OP_SET, SRC_CHARA, 0}, m_stage.m_hero);
  EXPECT_EQ(cmd.m_Params[1], 128);
}

// Two "アレンジ" commands run in a flow queue on its run state; both apply, in order, to
// the next command, and the change stays in the command record.
TEST_F(ArrangeTest, QueuedFlowArrangementsApplyInOrderAndPersist) {
  cFlowRun run;
  m_stage.m_mode.m_pCurFlowRun = &run;
  m_stage.m_hero.m_Vars[1] = 10;
  m_stage.m_hero.m_Vars[2] = 3;
  cFlowCmd add = ArrangeCmd(CMDGROUP_FLOW, {2, 4, OP_ADD, SRC_CHARA, 1});
  cFlowCmd mul = ArrangeCmd(CMDGROUP_FLOW, {2, 4, OP_MUL, SRC_CHARA, 2});
  for (cFlowCmd* c : {&add, &mul}) {
    cCmdRun cmdRun;
    cmdRun.m_pCmd = c;
    EXPECT_EQ(ExecCmd(m_stage.m_hero, cmdRun), 0);
  }
  ASSERT_EQ(run.m_Arranges.size(), 2u);
  cFlowCmd move = FlowCmd(2);
  move.m_pMove->m_sAngle = 5;
  ApplyFlowArranges(move, m_stage.m_hero, &run);
  EXPECT_EQ(move.m_pMove->m_sAngle, 45);  // (5 + 10) x 3
  run.m_Arranges.clear();
  ApplyFlowArranges(move, m_stage.m_hero, &run);
  EXPECT_EQ(move.m_pMove->m_sAngle, 45);
  ApplyFlowArranges(move, m_stage.m_hero, nullptr);
  EXPECT_EQ(move.m_pMove->m_sAngle, 45);

  // Without a current flow run a flow "アレンジ" queues nothing; an item one queues on
  // the first hero.
  m_stage.m_mode.m_pCurFlowRun = nullptr;
  EXPECT_EQ(CmdArrange(m_stage.m_hero, add), 0);
  EXPECT_TRUE(run.m_Arranges.empty());
  EXPECT_TRUE(m_stage.m_hero.m_Arranges.empty());
  cFlowCmd itemAdd = ArrangeCmd(CMDGROUP_ITEM, {33, 0, OP_ADD, SRC_CHARA, 1});
  CmdArrange(m_stage.m_hero, itemAdd);
  ASSERT_EQ(m_stage.m_hero.m_Arranges.size(), 1u);
  EXPECT_EQ(m_stage.m_hero.m_Arranges.front(), (std::vector<int32_t>{33, 0, OP_ADD, SRC_CHARA, 1}));
  cFlowCmd colour = ItemCmd(18);
  ApplyCharaArranges(colour, m_stage.m_hero);
  EXPECT_EQ(colour.m_Params[0], 10);
}
