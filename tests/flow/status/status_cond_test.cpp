/*
 * Checks how a status condition is decided, from picking the left value, through working out the
 * right one, to the comparison that gives 1 or 0. The tests build a condition against a constant,
 * adjust single fields and pass it to CheckStatusCond with the actor of a StatusStage, whose
 * variables, targets and progress they fill in first. Conditions are often reused from one check
 * to the next, and a check may write the right value back into the condition, so the order of the
 * steps matters. The last test goes through CheckConditions, which takes a whole list.
 */
#include "flow/status/status_cond.h"

#include <gtest/gtest.h>

#include "data/flow/cond.h"
#include "data/tables/cmd_kinds.h"
#include "flow/status/status_support.h"
#include "stage/activity/conditions.h"

using statustest::StatusStage;

namespace {

// A status condition on the actor's status kind against a constant.
cCond StatusCond(int object, int kind, int op, int value) {
  // Object 0 is the actor, 1 and up are its target slots, and CMDOBJ_SYSTEM makes the index a
  // system value instead of a status kind. Scope, percent and variable fields keep their defaults
  // until a test sets them.
  cCond c;
  c.m_cKind = COND_STATUS;
  c.m_cLeftKind = STATUSORVAR_STATUS;
  c.m_cObject = static_cast<uint8_t>(object);
  c.m_sIndex = static_cast<int16_t>(kind);
  c.m_cOperator = static_cast<uint8_t>(op);
  c.m_cRightSource = OPERAND_CONST;
  c.m_nValue = value;
  return c;
}

}  // namespace

// Every status kind of the left side reads its member; the byte kinds compare the
// right value cut to 8 bits, mark and stop cut to 16.
TEST(StatusCond, LeftStatusKinds) {
  StatusStage s;
  cCharaBase& a = s.m_actor;
  cCharaData& d = a.m_Data;
  a.m_Vars[3] = -4;
  a.m_nHP = 7;
  a.m_nSP = 6;
  d.m_nMaxHP = 50;
  d.m_nMaxSP = 40;
  d.m_cId = 44;
  d.m_cZ = 3;
  d.m_sMark = 100;
  d.m_cSight = 12;
  d.m_nPower = -30;
  d.m_cImpact = -5;
  d.m_nDefence = 8;
  d.m_cImpactResist = 9;
  d.m_sStop = 150;
  d.m_nScore = 1000;
  // The large numbers show the cut: 300 is 44 at 8 bits, 259 is 3 and 251 is -5, while 65636 is
  // 100 at 16 bits. The differing value for stop, 65687, is 151 after the cut and so misses 150 by
  // one.
  const int cases[][3] = {
      // kind, value compared equal, another value that must differ
      {STATUS_CHARA_VAR, -4, 0},
      {STATUS_HP, 7, 8},
      {STATUS_SP, 6, 7},
      {STATUS_MAX_HP, 50, 49},
      {STATUS_MAX_SP, 40, 41},
      {STATUS_CHARA_ID, 300, 45},
      {STATUS_Z, 259, 4},
      {STATUS_MARK, 65636, 101},
      {STATUS_SIGHT, 12, 13},
      {STATUS_POWER, -30, 30},
      {STATUS_IMPACT, 251, 5},
      {STATUS_DEFENCE, 8, 9},
      {STATUS_IMPACT_RESIST, 9, 0},
      {STATUS_STOP, 150, 65686 + 1},
      {STATUS_SCORE, 1000, 1001},
  };
  for (const auto& t : cases) {
    cCond c = StatusCond(0, t[0], CMP_EQUAL, t[1]);
    // Picks m_Vars[3], the one set to -4; it matters to the character variable row only.
    c.m_sVariable = 3;
    EXPECT_EQ(CheckStatusCond(c, a), 1) << "kind " << t[0];
    c.m_nValue = t[2];
    EXPECT_EQ(CheckStatusCond(c, a), 0) << "kind " << t[0];
  }
  cCond unlisted = StatusCond(0, STATUS_KIND_COUNT, CMP_EQUAL, 12345);
  EXPECT_EQ(CheckStatusCond(unlisted, a), 1) << "an unlisted left status holds";
  // The empty slot decides before the kind does: the same unlisted status that held for the actor
  // now fails.
  unlisted.m_cObject = 1;  // an empty target slot
  EXPECT_EQ(CheckStatusCond(unlisted, a), 0);
  // Object 1 is the first target slot, index 0 of m_Targets.
  a.m_Targets[0] = &s.m_hero;
  cCond onTarget = StatusCond(1, STATUS_HP, CMP_EQUAL, 10);
  EXPECT_EQ(CheckStatusCond(onTarget, a), 1);
}

TEST(StatusCond, LeftSystemValuesAndVariables) {
  StatusStage s;
  cCharaBase& a = s.m_actor;
  g_PlayStage.m_nAutoScrollX = -30;
  g_Progress.m_nStageScore = 500;
  s.m_common[4] = 11;
  s.Mode().m_StageVars[4] = 12;
  // Unlike an unlisted status, an unlisted system value fails, even when compared with 0.
  struct Case {
    int value, compare, expect;
  } system[] = {{SYSVAL_TIME, 999, 1},  // the counter itself, even without a time limit
                {SYSVAL_SCROLL_X, -30, 1}, {SYSVAL_SCROLL_Y, 0, 1},  {SYSVAL_SCORE, 500, 1},
                {SYSVAL_LIVES, 3, 1},      {SYSVAL_KIND_COUNT, 0, 0}};
  for (const Case& t : system) {
    cCond c = StatusCond(CMDOBJ_SYSTEM, t.value, CMP_EQUAL, t.compare);
    EXPECT_EQ(CheckStatusCond(c, a), t.expect) << "system value " << t.value;
  }
  // Compared as a plain number, the unlimited marker would differ from 5 and the condition would
  // hold, so the 0 shows that it is handled before the comparison.
  g_Progress.m_nLives = kUnlimitedLives;
  cCond lives = StatusCond(CMDOBJ_SYSTEM, SYSVAL_LIVES, CMP_NOT_EQUAL, 5);
  EXPECT_EQ(CheckStatusCond(lives, a), 0) << "unlimited lives make any condition false";
  // The stage data is global, so the scroll speed is put back for later tests.
  g_PlayStage.m_nAutoScrollX = 0;

  // With the default scope, index 4 reads the common variable, 11; the stage scope reads 12 from
  // the same index. The object and kind given to StatusCond play no part for a variable.
  cCond var = StatusCond(0, 0, CMP_EQUAL, 11);
  var.m_cLeftKind = STATUSORVAR_VAR;
  var.m_sVariable = 4;
  EXPECT_EQ(CheckStatusCond(var, a), 1);
  var.m_cLeftScope = VARSCOPE_STAGE;
  var.m_nValue = 12;
  EXPECT_EQ(CheckStatusCond(var, a), 1);
  var.m_cLeftScope = VARSCOPE_CHARA;  // not a scope of this condition
  EXPECT_EQ(CheckStatusCond(var, a), 0);
  var.m_cLeftKind = 2;
  EXPECT_EQ(CheckStatusCond(var, a), 0);
  EXPECT_EQ(s.Log(), "");
}

// The right value by its source; it is written into the condition's value.
TEST(StatusCond, RightSources) {
  StatusStage s;
  cCharaBase& a = s.m_actor;
  a.m_Vars[2] = 10;
  cCond c = StatusCond(0, STATUS_CHARA_VAR, CMP_EQUAL, 0);
  c.m_sVariable = 2;
  // The bounds are given in reverse, and the draw still falls within 1 to 5. It comes out as 2,
  // which differs from the variable's 10 and stays in the condition's value.
  c.m_cRightSource = OPERAND_RANDOM;
  c.m_nRandLow = 5;
  c.m_nRandHigh = 1;
  SeedRandom(1);  // 1 + 41 % 5
  EXPECT_EQ(CheckStatusCond(c, a), 0);
  EXPECT_EQ(c.m_nValue, 2);

  s.m_common[7] = 10;
  c.m_cRightSource = OPERAND_VAR;
  c.m_sRightVariable = 7;
  EXPECT_EQ(CheckStatusCond(c, a), 1);
  c.m_cRightScope = 2;  // another scope reads 0
  EXPECT_EQ(CheckStatusCond(c, a), 0);
  // The value left by the previous check has been overwritten, so the 0 comes from this
  // evaluation.
  EXPECT_EQ(c.m_nValue, 0);

  c.m_cRightSource = OPERAND_STATUS;
  c.m_cRightObject = 0;
  c.m_cRightStatus = STATUS_HP;
  EXPECT_EQ(CheckStatusCond(c, a), 1);  // HP 10
  c.m_cRightObject = 2;                 // target slot 2 is empty
  EXPECT_EQ(CheckStatusCond(c, a), 0);
  // Right object 2 is index 1 of m_Targets. Filling the slot lets the same object number read the
  // hero's variable.
  a.m_Targets[1] = &s.m_hero;
  s.m_hero.m_Vars[6] = 10;
  c.m_cRightStatus = STATUS_CHARA_VAR;
  c.m_sRightVariable = 6;
  EXPECT_EQ(CheckStatusCond(c, a), 1);
  c.m_cRightObject = 9;  // any other object: the actor
  c.m_sRightVariable = 2;
  EXPECT_EQ(CheckStatusCond(c, a), 1);
  c.m_cRightObject = 0;
  c.m_cRightStatus = STATUS_SIGHT;  // the actor is not on the hero side
  // The left variable goes to 0 here and stays there for the next check, where an unlisted kind
  // reading 0 makes the condition hold.
  a.m_Vars[2] = 0;
  EXPECT_EQ(CheckStatusCond(c, a), 0);
  c.m_cRightStatus = STATUS_KIND_COUNT;  // an unlisted right kind reads 0
  EXPECT_EQ(CheckStatusCond(c, a), 1);
  c.m_cRightStatus = STATUS_STOP;
  a.m_Data.m_sStop = 100;
  // Zeroed first so that the recomputed deceleration can be seen: testing the condition changes
  // the actor here.
  a.m_dDecel = 0;
  a.m_Vars[2] = 100;
  EXPECT_EQ(CheckStatusCond(c, a), 1);
  EXPECT_DOUBLE_EQ(a.m_dDecel, StopToDecel(100)) << "reading the stop status recomputes the deceleration";

  // System values on the right: no time limit and unlimited lives read 0.
  c.m_cRightObject = CMDOBJ_SYSTEM;
  // With the left side at 0, a result of 1 means that the right side read 0. This differs from the
  // left side, where the time is the counter itself and unlimited lives make the condition false.
  a.m_Vars[2] = 0;
  for (int value : std::initializer_list<int>{SYSVAL_TIME, SYSVAL_LIVES, 7}) {
    if (value == SYSVAL_LIVES) g_Progress.m_nLives = kUnlimitedLives;
    c.m_cRightStatus = static_cast<uint8_t>(value);
    EXPECT_EQ(CheckStatusCond(c, a), 1) << "system value " << value;
  }
  // Once the limit is on, the same system value reads the mode's counter, 90.
  g_PlayStage.m_bTimeLimit = 1;
  s.Mode().m_nTimeLimit = 90;
  a.m_Vars[2] = 90;
  c.m_cRightStatus = SYSVAL_TIME;
  EXPECT_EQ(CheckStatusCond(c, a), 1);
  g_PlayStage.m_bTimeLimit = 0;
}

TEST(StatusCond, PercentOfTheMaximum) {
  StatusStage s;
  cCharaBase& a = s.m_actor;
  a.m_Data.m_nMaxHP = 80;
  a.m_nHP = 40;
  // The constant is now a percentage: 50 % of the maximum of 80 is 40, which 40 HP reaches and 39
  // does not.
  cCond hp = StatusCond(0, STATUS_HP, CMP_GREATER_EQ, 50);
  hp.m_cPercent = 1;
  EXPECT_EQ(CheckStatusCond(hp, a), 1);  // HP against 40
  a.m_nHP = 39;
  EXPECT_EQ(CheckStatusCond(hp, a), 0);
  a.m_Data.m_nDefence = 0;
  // Compared as a plain 50, a defence of 0 would fail; the percentage brings the right side down
  // to 0.
  cCond def = StatusCond(0, STATUS_DEFENCE, CMP_EQUAL, 50);
  def.m_cPercent = 1;
  EXPECT_EQ(CheckStatusCond(def, a), 1);  // against 0
  cCond z = StatusCond(0, STATUS_Z, CMP_EQUAL, 50);
  z.m_cPercent = 1;
  a.m_Data.m_cZ = 0;
  EXPECT_EQ(CheckStatusCond(z, a), 1);
}

TEST(StatusCond, ConditionListsUseIt) {
  StatusStage s;
  cSafeVector<cCond> list;
  // The actor starts with 10 HP, so the list holds at first, and changing the entry in place to 9
  // makes the same list fail.
  list.push_back(StatusCond(0, STATUS_HP, CMP_EQUAL, 10));
  EXPECT_EQ(CheckConditions(list, CONDCOMBINE_ALL, &s.m_actor), 1);
  list[0].m_nValue = 9;
  EXPECT_EQ(CheckConditions(list, CONDCOMBINE_ALL, &s.m_actor), 0);
  EXPECT_EQ(CheckConditions(list, CONDCOMBINE_ALL, nullptr), 0);
}
