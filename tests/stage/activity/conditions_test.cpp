// Appearance conditions: comparisons, list modes and the latches of their owners.
#include <gtest/gtest.h>

#include "data/flow/cond.h"
#include "stage/activity/conditions.h"
#include "stage/activity/block_conditions.h"
#include "stage/stage_support.h"

using stagetest::StageWorld;

namespace {

// Builds a condition that compares the stage variable at index with value. The index is narrowed
// to 16 bits and the operator to 8, so both must fit.
cCond StageVarCond(int index, int op, int value) {
  cCond c;
  c.m_cKind = COND_STAGE_VAR;
  c.m_sVariable = static_cast<int16_t>(index);
  c.m_cOperator = static_cast<uint8_t>(op);
  c.m_nValue = value;
  return c;
}

}  // namespace

// Zero as the divisor counts as a multiple: 7 against 0 gives 1, and the negated operator gives 0.
// INT32_MIN against -1 must give 1 without evaluating the remainder, which overflows in C++. An
// operator outside the table, here 8, fails even for equal values.
TEST(Conditions, CompareOpTable) {
  StageWorld w;
  w.m_mode.m_StageVars.assign(4, 0);
  struct Case {
    int op, left, right, expect;
  } const cases[] = {
      {CMP_EQUAL, 5, 5, 1},        {CMP_EQUAL, 5, 4, 0},       {CMP_NOT_EQUAL, 5, 4, 1},
      {CMP_GREATER_EQ, 5, 5, 1},   {CMP_GREATER_EQ, 4, 5, 0},  {CMP_LESS_EQ, 5, 5, 1},
      {CMP_LESS_EQ, 6, 5, 0},      {CMP_GREATER, 5, 5, 0},     {CMP_GREATER, 6, 5, 1},
      {CMP_LESS, 4, 5, 1},         {CMP_LESS, 5, 5, 0},        {CMP_MULTIPLE, -6, 3, 1},
      {CMP_MULTIPLE, 7, 3, 0},     {CMP_MULTIPLE, 7, 0, 1},    {CMP_NOT_MULTIPLE, 7, 0, 0},
      {CMP_NOT_MULTIPLE, -7, 3, 1}, {CMP_NOT_MULTIPLE, -6, 3, 0}, {8, 5, 5, 0},
      {CMP_MULTIPLE, INT32_MIN, -1, 1},
  };
  for (const Case& c : cases) {
    w.m_mode.m_StageVars[1] = c.left;
    // No owner is needed for a stage variable, so null is passed.
    EXPECT_EQ(CheckCondition(StageVarCond(1, c.op, c.right), nullptr), c.expect) << c.op << " " << c.left << " " << c.right;
  }
  cCond unknown = StageVarCond(1, CMP_EQUAL, 0);
  unknown.m_cKind = 9;
  EXPECT_EQ(CheckCondition(unknown, nullptr), 0);
}

// An empty list holds under ALL and fails under ANY. A mode that is neither gives 0 even when its
// one condition holds.
TEST(Conditions, ListModes) {
  StageWorld w;
  w.m_mode.m_StageVars.assign(4, 0);
  w.m_mode.m_StageVars[1] = 1;
  const cCond yes = StageVarCond(1, CMP_EQUAL, 1), no = StageVarCond(1, CMP_EQUAL, 2);
  struct Case {
    std::vector<cCond> list;
    int mode, expect;
  } const cases[] = {{{}, CONDCOMBINE_ALL, 1}, {{}, CONDCOMBINE_ANY, 0},      {{yes, no}, CONDCOMBINE_ALL, 0},
                     {{yes, yes}, CONDCOMBINE_ALL, 1}, {{no, yes}, CONDCOMBINE_ANY, 1}, {{no}, CONDCOMBINE_ANY, 0},
                     {{yes}, 2, 0}};
  for (const Case& c : cases) {
    cSafeVector<cCond> list;
    list.assign(c.list.begin(), c.list.end());
    EXPECT_EQ(CheckConditions(list, c.mode, nullptr), c.expect) << c.list.size() << " " << c.mode;
  }
}

// The variable goes 0, 1, 0. Without the switch the owner follows it back to 0; with the switch,
// having held once keeps the result at 1. Characters and blocks must agree at each step.
TEST(Conditions, OnceSwitchKeepsTheOwnerOnAfterItHeld) {
  StageWorld w;
  w.m_mode.m_StageVars.assign(4, 0);
  for (int once : {0, 1}) {
    stagetest::PlainChara chara;
    chara.m_Data.m_Conds.assign(1, StageVarCond(2, CMP_EQUAL, 1));
    chara.m_Data.m_cCondLatch = static_cast<uint8_t>(once);
    // This is a copy of the cell, not a reference, so the latched state gathers in the local block
    // and the one in the stage stays as it was put.
    cBlockData block = w.Put(1, 1);
    block.m_Conds = chara.m_Data.m_Conds;
    block.m_cCondLatch = static_cast<uint8_t>(once);
    w.m_mode.m_StageVars[2] = 0;
    EXPECT_EQ(CheckCharaConditions(chara), 0);
    EXPECT_EQ(CheckBlockConditions(block), 0);
    w.m_mode.m_StageVars[2] = 1;
    EXPECT_EQ(CheckCharaConditions(chara), 1);
    EXPECT_EQ(CheckBlockConditions(block), 1);
    w.m_mode.m_StageVars[2] = 0;
    EXPECT_EQ(CheckCharaConditions(chara), once) << once;
    EXPECT_EQ(CheckBlockConditions(block), once) << once;
    // A block put into a cell comes without the latch.
    block = w.Put(1, 1);
    block.m_Conds = chara.m_Data.m_Conds;
    // This field is the switch, not the remembered state. The variable is still 0 here, so a
    // result of 0 shows that assigning a new block dropped the earlier hold.
    block.m_cCondLatch = 1;
    EXPECT_EQ(CheckBlockConditions(block), 0);
  }
  cBlockData any;
  // The block check differs from the plain list check, where an empty list under ANY gives 0. A
  // block without conditions must appear whatever its mode says.
  any.m_cCondCombine = CONDCOMBINE_ANY;  // an empty list holds before the mode is asked
  EXPECT_EQ(CheckBlockConditions(any), 1);
}
