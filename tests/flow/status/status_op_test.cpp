/*
 * Runs single status commands through CmdStatusOp and checks the numbers they leave in characters,
 * variables, stage and progress. StatusOp builds a command whose other parameters are 0, and a
 * test then overwrites the ones it is about. Each test has its own StatusStage, but the commands
 * within a test share it, so an expectation often rests on what an earlier command left. Object 0
 * is the acting character, object 1 is m_Targets[0], object 4 is m_Targets[3], and CMDOBJ_SYSTEM
 * addresses system values.
 */
#include "flow/status/status_op.h"

#include <gtest/gtest.h>

#include <functional>

#include "data/flow/flow_cmd.h"
#include "data/tables/cmd_kinds.h"
#include "flow/dispatch/calc_op.h"
#include "flow/dispatch/exec_cmd.h"
#include "flow/items/item_cmds.h"
#include "flow/run/flow_run.h"
#include "flow/status/status_support.h"

using statustest::StatusStage;

namespace {

// "ステータスの操作" on status kind of object with a constant operand.
cFlowCmd StatusOp(int object, int kind, int op, int constant) {
  cFlowCmd cmd;
  cmd.m_cKind = CMD_STATUS_OP;
  // Zeros select what the tests lean on: a status rather than a variable, the constant as operand,
  // no percentage and no gauge.
  cmd.m_Params.assign(18, 0);
  cmd.m_Params[STATUSOP_OBJECT] = object;
  cmd.m_Params[STATUSOP_KIND] = kind;
  cmd.m_Params[STATUSOP_OP] = op;
  cmd.m_Params[STATUSOP_CONST] = constant;
  return cmd;
}

// A member of the character's definition read and set through an int.
struct Member {
  // Type-erased, because the case table below mixes fields of different integer types.
  std::function<int(const cCharaData&)> get;
  std::function<void(cCharaData&, int)> set;
};
template <class T>
Member MemberOf(T cCharaData::*m) {
  // Both lambdas keep only the member pointer, so a Member works on any character's data; set
  // narrows the value to the field's type.
  return {[m](const cCharaData& d) { return static_cast<int>(d.*m); },
          [m](cCharaData& d, int v) { d.*m = static_cast<T>(v); }};
}

}  // namespace

// Each status kind of the actor: start value, operator and operand, the value after.
TEST(StatusOp, StatusKindsClampAtTheirWidths) {
  StatusStage s;
  cCharaBase& a = s.m_actor;
  a.m_Vars[4] = 5;
  // 5 x 999999 is 4999995, which is held at 999999.
  cFlowCmd var = StatusOp(0, STATUS_CHARA_VAR, CALC_MUL, 999999);
  var.m_Params[STATUSOP_INDEX] = 4;
  EXPECT_EQ(CmdStatusOp(a, var), 0);
  EXPECT_EQ(a.m_Vars[4], 999999);
  struct Case {
    int kind, start, op, operand, expect;
    Member member;
  };
  // Results are held to the range of their kind: 10 - 20 gives 0 for max HP, 50 + 60 gives 99 for
  // the character id, 5 x -10 gives -20 for the impact. Division by 0 leaves the 10 alone, and 7 %
  // -4 is 3 because the remainder takes the sign of the dividend. The mark narrows its operand to
  // 16 bits first, so 65541 adds only 5.
  const std::vector<Case> cases = {
      {STATUS_MAX_HP, 10, CALC_SUB, 20, 0, MemberOf(&cCharaData::m_nMaxHP)},
      {STATUS_MAX_SP, 10, CALC_ADD, 5, 15, MemberOf(&cCharaData::m_nMaxSP)},
      {STATUS_POWER, 10, CALC_SUB, 2000000, -999999, MemberOf(&cCharaData::m_nPower)},
      {STATUS_DEFENCE, 10, CALC_DIV, 0, 10, MemberOf(&cCharaData::m_nDefence)},
      {STATUS_SCORE, 7, CALC_MOD, -4, 3, MemberOf(&cCharaData::m_nScore)},
      {STATUS_CHARA_ID, 50, CALC_ADD, 60, 99, MemberOf(&cCharaData::m_cId)},
      {STATUS_Z, 3, CALC_ADD, 200, 0, MemberOf(&cCharaData::m_cZ)},  // 200 is -56 at 8 bits
      {STATUS_Z, 3, CALC_ADD, 7, 7, MemberOf(&cCharaData::m_cZ)},
      {STATUS_MARK, 100, CALC_ADD, 65536 + 5, 105, MemberOf(&cCharaData::m_sMark)},
      {STATUS_IMPACT, 5, CALC_MUL, -10, -20, MemberOf(&cCharaData::m_cImpact)},
      {STATUS_IMPACT_RESIST, 5, CALC_ASSIGN, -1, 0, MemberOf(&cCharaData::m_cImpactResist)},
      {STATUS_STOP, 10, CALC_PERCENT, 250, 25, MemberOf(&cCharaData::m_sStop)},
  };
  for (const Case& t : cases) {
    t.member.set(a.m_Data, t.start);
    cFlowCmd cmd = StatusOp(0, t.kind, t.op, t.operand);
    CmdStatusOp(a, cmd);
    EXPECT_EQ(t.member.get(a.m_Data), t.expect) << "kind " << t.kind << " from " << t.start;
  }
  // The last case left the stop status at 25, hence the argument.
  EXPECT_DOUBLE_EQ(a.m_dDecel, StopToDecel(25)) << "the stop status sets the deceleration";
  // The percentage flag takes the operand as a percentage of the current value first.
  a.m_Data.m_nPower = 200;
  // 50 % of 200 is 100, and that amount is then added: 200 + 100 = 300.
  cFlowCmd pct = StatusOp(0, STATUS_POWER, CALC_ADD, 50);
  pct.m_Params[STATUSOP_PERCENT] = 1;
  CmdStatusOp(a, pct);
  EXPECT_EQ(a.m_Data.m_nPower, 300);
  // An unlisted kind changes nothing.
  cFlowCmd unlisted = StatusOp(0, STATUS_KIND_COUNT, CALC_ASSIGN, 5);
  EXPECT_EQ(CmdStatusOp(a, unlisted), 0);
}

TEST(StatusOp, HitAndSkillPoints) {
  StatusStage s;
  cCharaBase& a = s.m_actor;
  a.m_Data.m_nMaxHP = 300;
  a.m_nHP = 200;
  cFlowCmd hp = StatusOp(0, STATUS_HP, CALC_ADD, -50);
  // The base is the maximum, not the current 200, so HP becomes 200 - 150 = 50.
  hp.m_Params[STATUSOP_CALC_MODE] = CALCMODE_PERCENT_OF_MAX;
  hp.m_Params[STATUSOP_GAUGE] = 1;
  CmdStatusOp(a, hp);
  EXPECT_EQ(a.m_nHP, 50);  // -50 % of 300
  EXPECT_EQ(a.m_HPGauge.nFrames, 120);
  hp.m_Params[STATUSOP_CALC_MODE] = CALCMODE_PERCENT_OF_CURRENT;  // -50 % of 50
  CmdStatusOp(a, hp);
  EXPECT_EQ(a.m_nHP, 25);
  hp.m_Params[STATUSOP_CALC_MODE] = 3;
  CmdStatusOp(a, hp);
  EXPECT_EQ(a.m_nHP, 25) << "an unknown mode changes nothing";
  // Forced through invincibility unless the command skips invincible targets.
  a.m_Data.m_cInvincible = INVINCIBLE_SHOT_HITS;
  cFlowCmd set = StatusOp(0, STATUS_HP, CALC_ASSIGN, 999999);
  CmdStatusOp(a, set);
  EXPECT_EQ(a.m_nHP, 300);
  // The operand changes to 1 so that a skipped command, which leaves 300, can be told from one
  // that ran.
  set.m_Params[STATUSOP_CONST] = 1;
  set.m_Params[STATUSOP_SKIP_INVINCIBLE] = 1;
  CmdStatusOp(a, set);
  EXPECT_EQ(a.m_nHP, 300);
  set.m_Params[STATUSOP_SKIP_INVINCIBLE] = 0;
  CmdStatusOp(a, set);
  EXPECT_EQ(a.m_nHP, 1);
  EXPECT_EQ(s.Mode().m_bCheckHitPoints, 0);

  // A target at 0 asks for the hit-point check; the actor does not.
  a.m_Targets[0] = &s.m_hero;
  cFlowCmd kill = StatusOp(1, STATUS_HP, CALC_ASSIGN, 0);
  CmdStatusOp(a, kill);
  EXPECT_EQ(s.m_hero.m_nHP, 0);
  EXPECT_EQ(s.Mode().m_bCheckHitPoints, 1);
  // Cleared by hand so that the next checks see only what the max HP commands request.
  s.Mode().m_bCheckHitPoints = 0;
  s.m_hero.m_nHP = 10;
  // A maximum of 4 pulls HP from 10 to 4, which is above 0 and requests no check; the maximum of 0
  // further down takes HP to 0 and does.
  cFlowCmd maxHp = StatusOp(1, STATUS_MAX_HP, CALC_ASSIGN, 4);
  CmdStatusOp(a, maxHp);
  EXPECT_EQ(s.m_hero.m_nHP, 4) << "HP follows a lower max HP";
  EXPECT_EQ(s.Mode().m_bCheckHitPoints, 0);
  maxHp.m_Params[STATUSOP_CONST] = 0;
  CmdStatusOp(a, maxHp);
  EXPECT_EQ(s.m_hero.m_nHP, 0);
  EXPECT_EQ(s.Mode().m_bCheckHitPoints, 1);

  a.m_Data.m_nMaxSP = 20;
  a.m_nSP = 20;
  cFlowCmd sp = StatusOp(0, STATUS_SP, CALC_SUB, 25);
  sp.m_Params[STATUSOP_CALC_MODE] = CALCMODE_PERCENT_OF_MAX;
  CmdStatusOp(a, sp);
  EXPECT_EQ(a.m_nSP, 15);
  EXPECT_EQ(a.m_SPGauge.nFrames, 0) << "no gauge unless asked";
  cFlowCmd maxSp = StatusOp(0, STATUS_MAX_SP, CALC_ASSIGN, 3);
  CmdStatusOp(a, maxSp);
  EXPECT_EQ(a.m_nSP, 3);
}

TEST(StatusOp, OperandSources) {
  StatusStage s;
  cCharaBase& a = s.m_actor;
  cFlowCmd cmd = StatusOp(0, STATUS_CHARA_VAR, CALC_ASSIGN, 0);
  cmd.m_Params[STATUSOP_INDEX] = 1;
  cmd.m_Params[STATUSOP_SOURCE] = OPERAND_RANDOM;
  // The bounds come larger first; the draw still starts at the smaller one and covers the 5 values
  // from 1 to 5.
  cmd.m_Params[STATUSOP_RAND_A] = 5;
  cmd.m_Params[STATUSOP_RAND_B] = 1;
  SeedRandom(1);
  CmdStatusOp(a, cmd);
  EXPECT_EQ(a.m_Vars[1], 2);  // 1 + 41 % 5

  s.Mode().m_StageVars[3] = 33;
  cmd.m_Params[STATUSOP_SOURCE] = OPERAND_VAR;
  cmd.m_Params[STATUSOP_SRC_SCOPE] = VARSCOPE_STAGE;
  cmd.m_Params[STATUSOP_SRC_INDEX] = 3;
  CmdStatusOp(a, cmd);
  EXPECT_EQ(a.m_Vars[1], 33);

  cmd.m_Params[STATUSOP_SOURCE] = OPERAND_STATUS;
  cmd.m_Params[STATUSOP_SRC_OBJECT] = 2;  // empty slot: nothing happens
  cmd.m_Params[STATUSOP_SRC_KIND] = STATUS_HP;
  // An operand that cannot be read cancels the whole command, so the variable keeps 33 instead of
  // being assigned 0.
  CmdStatusOp(a, cmd);
  EXPECT_EQ(a.m_Vars[1], 33);
  cmd.m_Params[STATUSOP_SRC_OBJECT] = 0;
  cmd.m_Params[STATUSOP_SRC_KIND] = STATUS_SIGHT;  // the actor is not on the hero side
  CmdStatusOp(a, cmd);
  EXPECT_EQ(a.m_Vars[1], 33);
  cmd.m_Params[STATUSOP_SRC_KIND] = STATUS_SP;
  CmdStatusOp(a, cmd);
  EXPECT_EQ(a.m_Vars[1], 10);
  g_Progress.m_nLives = kUnlimitedLives;
  cmd.m_Params[STATUSOP_SRC_OBJECT] = CMDOBJ_SYSTEM;
  cmd.m_Params[STATUSOP_SRC_KIND] = SYSVAL_LIVES;
  CmdStatusOp(a, cmd);
  EXPECT_EQ(a.m_Vars[1], 0) << "unlimited lives read 0";
  cmd.m_Params[STATUSOP_SOURCE] = 9;  // another source: 0
  // The previous step already left 0, so a nonzero start is needed to show that an unknown source
  // assigns 0, unlike an unreadable object, which assigns nothing.
  a.m_Vars[1] = 5;
  CmdStatusOp(a, cmd);
  EXPECT_EQ(a.m_Vars[1], 0);
}

TEST(StatusOp, VariablesAndSystemValues) {
  StatusStage s;
  cCharaBase& a = s.m_actor;
  cFlowCmd var = StatusOp(0, 0, CALC_ADD, 5);
  var.m_Params[STATUSOP_TYPE] = STATUSORVAR_VAR;
  var.m_Params[STATUSOP_INDEX] = 12;
  s.m_common[12] = 999998;
  CmdStatusOp(a, var);
  EXPECT_EQ(s.m_common[12], 999999);
  var.m_Params[STATUSOP_SCOPE] = VARSCOPE_STAGE;
  var.m_Params[STATUSOP_PERCENT] = 1;  // 5 % of 40
  s.Mode().m_StageVars[12] = 40;
  CmdStatusOp(a, var);
  EXPECT_EQ(s.Mode().m_StageVars[12], 42);
  var.m_Params[STATUSOP_SCOPE] = VARSCOPE_CHARA;  // not a scope of this command
  // No check follows directly, but an error line or close request from this command would upset
  // the exact log and count compared below.
  CmdStatusOp(a, var);
  var.m_Params[STATUSOP_SCOPE] = VARSCOPE_COMMON;
  var.m_Params[STATUSOP_PERCENT] = 0;
  // The variables run from 0 to 1000, so 1001 is the first index outside; the logged numbers are
  // the index, the count and the element size of 4 bytes.
  var.m_Params[STATUSOP_INDEX] = 1001;  // reported; variable 0 keeps its value
  s.m_common[0] = 6;
  CmdStatusOp(a, var);
  EXPECT_EQ(s.m_common[0], 6);
  EXPECT_EQ(s.Log(), "err V[1001] ( 1001 , 4 )\r\n");
  EXPECT_EQ(s.Closes(), 1);

  // The field pointer leads to the live value, so each case starts from what is stored there: a
  // time of 999 + 5 stays 999, a score of 400000 x 3 is held at 999999, and 3 + 200 lives stop at
  // 99.
  struct Case {
    int value, op, operand, expect;
    int* field;
  } system[] = {
      {SYSVAL_TIME, CALC_ADD, 5, 999, &s.Mode().m_nTimeLimit},
      {SYSVAL_SCORE, CALC_MUL, 3, 999999, &g_Progress.m_nStageScore},
      {SYSVAL_LIVES, CALC_ADD, 200, 99, &g_Progress.m_nLives},
      {SYSVAL_SCROLL_Y, CALC_SUB, 500, -480, &g_PlayStage.m_nAutoScrollY},
  };
  g_Progress.m_nStageScore = 400000;
  for (const Case& t : system) {
    cFlowCmd cmd = StatusOp(CMDOBJ_SYSTEM, t.value, t.op, t.operand);
    CmdStatusOp(a, cmd);
    EXPECT_EQ(*t.field, t.expect) << "system value " << t.value;
  }
  EXPECT_EQ(s.Mode().m_ScrollY.m_bAuto, 0) << "the stage's switch stays off";
  // With automatic scrolling chosen, the assignment also switches the stage's scroll on; the value
  // 100 becomes a speed of 10.0 divided by the sub-steps.
  g_PlayStage.m_nScrollModeX = SCROLL_AUTO;
  cFlowCmd scroll = StatusOp(CMDOBJ_SYSTEM, SYSVAL_SCROLL_X, CALC_ASSIGN, 100);
  CmdStatusOp(a, scroll);
  EXPECT_EQ(s.Mode().m_ScrollX.m_bAuto, 1);
  EXPECT_DOUBLE_EQ(s.Mode().m_ScrollX.m_dSpeed, 10.0 / g_PlayStage.m_dSubSteps);
  // g_PlayStage is global and StatusStage does not restore it, so the scroll fields are set back
  // here for later tests.
  g_PlayStage.m_nScrollModeX = SCROLL_FOLLOW_HERO;
  g_PlayStage.m_nAutoScrollX = g_PlayStage.m_nAutoScrollY = 0;
  g_Progress.m_nLives = kUnlimitedLives;
  cFlowCmd lives = StatusOp(CMDOBJ_SYSTEM, SYSVAL_LIVES, CALC_ASSIGN, 3);
  CmdStatusOp(a, lives);
  EXPECT_EQ(g_Progress.m_nLives, kUnlimitedLives);
}

TEST(StatusOp, SightTargetsAndBadObjects) {
  StatusStage s;
  cCharaBase& a = s.m_actor;
  a.m_Data.m_cSight = 3;
  cFlowCmd sight = StatusOp(0, STATUS_SIGHT, CALC_ASSIGN, 5);
  CmdStatusOp(a, sight);
  EXPECT_EQ(a.m_Data.m_cSight, 3) << "only a hero-side character has sight";
  a.m_Targets[3] = &s.m_hero;
  sight.m_Params[STATUSOP_OBJECT] = 4;
  CmdStatusOp(a, sight);
  EXPECT_EQ(s.m_hero.m_Data.m_cSight, 5);
  // A sight of 5 gives 80, which is 16 for each unit.
  EXPECT_EQ(s.m_hero.m_nSightPx, 80);

  a.m_Vars[2] = 1;
  // Object 3 means m_Targets[2], which nothing has filled.
  for (int object : {3, 6, 255}) {  // an empty slot, objects outside the table
    cFlowCmd cmd = StatusOp(object, STATUS_CHARA_VAR, CALC_ASSIGN, 9);
    cmd.m_Params[STATUSOP_INDEX] = 2;
    CmdStatusOp(a, cmd);
    EXPECT_EQ(a.m_Vars[2], 1) << "object " << object;
  }
  cFlowCmd badType = StatusOp(0, STATUS_CHARA_VAR, CALC_ASSIGN, 9);
  badType.m_Params[STATUSOP_TYPE] = 2;
  badType.m_Params[STATUSOP_INDEX] = 2;
  CmdStatusOp(a, badType);
  EXPECT_EQ(a.m_Vars[2], 1);
}

// The flow command and the item command both reach the executor.
TEST(StatusOp, FlowAndItemCommandsRunIt) {
  StatusStage s;
  cFlowCmd cmd = StatusOp(0, STATUS_CHARA_VAR, CALC_ADD, 4);
  cmd.m_Params[STATUSOP_INDEX] = 1;
  cCmdRun run;
  run.m_pCmd = &cmd;
  run.m_nCountdown = 5;
  EXPECT_EQ(ExecCmd(s.m_actor, run), 0);
  EXPECT_EQ(s.m_actor.m_Vars[1], 4);
  EXPECT_EQ(run.m_nCountdown, 5) << "the command lasts its use time";
  cFlowCmd item = cmd;
  item.m_cGroup = CMDGROUP_ITEM;
  item.m_cKind = 7;
  cSafeVector<cFlowCmd> list;
  list.push_back(item);
  // Object 0 is now the hero, because RunItemCmds acts on the character it is called on; the 4
  // lands in the hero's own variable.
  EXPECT_EQ(s.m_hero.RunItemCmds(list), 0);
  EXPECT_EQ(s.m_hero.m_Vars[1], 4);
}
