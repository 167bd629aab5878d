/*
 * Checks the tables that arrangements look up by command kind: a row of descriptors with label and
 * range, plus a getter and a setter. The first test builds the descriptor table and compares its
 * shape and sample rows. The others call the accessors directly on commands from FlowCmd, so what
 * they see is the setter's own effect, without the clamping that ApplyArrange adds.
 */
#include <gtest/gtest.h>

#include "flow/dispatch/flow_cmd_support.h"
#include "flow/dispatch/cmd_params.h"

using flowtest::FlowCmd;

TEST(CmdParamTable, HasFortyRowsWithTheArrangeableKinds) {
  BuildCmdParamTable();
  // Fatal on a mismatch, because the loop below indexes rows 0 to 39.
  ASSERT_EQ(CmdParamTable.size(), 40u);
  // The position is the kind and the number its descriptor count: kind 11 has 29, so its valid
  // indexes run from 0 to 28.
  const int sizes[40] = {0, 0, 6, 0, 0, 6, 6, 0, 0, 0, 0, 29, 4, 6, 8, 7, 0, 5, 0, 5,
                         6, 3, 2, 0, 1, 0, 2, 0, 0, 5, 0, 0, 6, 4, 1, 0, 0, 0, 0, 0};
  for (int k = 0; k < 40; ++k) {
    EXPECT_EQ(static_cast<int>(CmdParamTable[k].size()), sizes[k]) << "kind " << k;
    // Rows with descriptors have both accessors; kinds 3, 4 and 7 have them too.
    const bool bAccess = sizes[k] > 0 || k == 3 || k == 4 || k == 7;
    EXPECT_EQ(CmdParamGetTable[k] != nullptr, bAccess) << "kind " << k;
    EXPECT_EQ(CmdParamSetTable[k] != nullptr, bAccess) << "kind " << k;
  }
  struct Row {
    int kind, index;
    const char* label;
    int lo, hi;
  } rows[] = {
      {2, 4, "角度", -7200, 7200},           {11, 27, "威力", -999999, 999999},
      {11, 28, "衝撃", -20, 20},             {14, 0, "存在時間(1/10s)", 1, 9999},
      {17, 2, "次のステージの初期位置Y(bl)", 0, 999}, {32, 0, "ピクチャーID", 0, 999},
      {34, 0, "背景番号", 1, 8},
  };
  for (const Row& r : rows) {
    const cCmdParamDesc& d = CmdParamTable[r.kind][r.index];
    EXPECT_EQ(d.m_strLabel, r.label);
    EXPECT_EQ(d.nMin, r.lo);
    EXPECT_EQ(d.nMax, r.hi);
  }
  // Building again gives the same table.
  BuildCmdParamTable();
  // A build that appended to the old rows would give 80 kinds, or 58 descriptors for kind 11.
  EXPECT_EQ(CmdParamTable.size(), 40u);
  EXPECT_EQ(CmdParamTable[11].size(), 29u);
}

// Each case writes a value through the setter and reads the field and the getter back:
// the field keeps the value cut to its width, the getter reads it sign-extended.
TEST(CmdParamAccess, WritesAtTheFieldWidthAndReadsSignExtended) {
  // 70000 lies outside the -7200 to 7200 of kind 2 index 4, yet the setter stores it cut to 16
  // bits: 70000 - 65536 = 4464. In a byte, 200 reads back as 200 - 256 = -56. An index is not a
  // position in m_Params: kind 17 index 1 lands in m_Params[6].
  struct Case {
    int kind, index, value, expectRead;
    int (*field)(const cFlowCmd&);
  } cases[] = {
      {2, 4, 70000, 4464, [](const cFlowCmd& c) { return int{c.m_pMove->m_sAngle}; }},
      {5, 1, -12, -12, [](const cFlowCmd& c) { return int{c.m_pMove->m_sTargetDotX}; }},
      {6, 0, 7, 7, [](const cFlowCmd& c) { return int{c.m_pMove->m_sRadius}; }},
      {11, 1, 200, -56, [](const cFlowCmd& c) { return int{c.m_pShot->m_cZ}; }},
      {11, 27, 999999, 999999, [](const cFlowCmd& c) { return c.m_pShot->m_nPower; }},
      {11, 28, -3, -3, [](const cFlowCmd& c) { return int{c.m_pShot->m_cImpact}; }},
      {11, 16, 9, 9, [](const cFlowCmd& c) { return int{c.m_pShot->m_sMoveParam[1]}; }},
      {12, 0, 5, 5, [](const cFlowCmd& c) { return int{c.m_pShot->m_cSide}; }},
      {13, 3, 127, 127, [](const cFlowCmd& c) { return int{c.m_pShot->m_cCount}; }},
      {14, 0, 300, 300, [](const cFlowCmd& c) { return int{c.m_pShot->m_sDistance}; }},
      {15, 6, -40, -40, [](const cFlowCmd& c) { return int{c.m_pShot->m_sOffsetY}; }},
      {17, 1, 77, 77, [](const cFlowCmd& c) { return c.m_Params[6]; }},
      {19, 0, 123, 123, [](const cFlowCmd& c) { return c.m_Params[13]; }},
      {20, 0, 33, 33, [](const cFlowCmd& c) { return int{c.m_pMove->m_sDistance}; }},
      {20, 5, -8, -8, [](const cFlowCmd& c) { return int{c.m_pMove->m_sTargetDotY}; }},
      {21, 1, 42, 42, [](const cFlowCmd& c) { return c.m_Params[10]; }},
      {32, 5, 250, 250, [](const cFlowCmd& c) { return c.m_Params[7]; }},
      {33, 3, 60, 60, [](const cFlowCmd& c) { return c.m_Params[3]; }},
  };
  for (const Case& t : cases) {
    cFlowCmd cmd = FlowCmd(t.kind);
    CmdParamSetTable[t.kind](t.value, t.index, cmd);
    // No case expects 0, so a getter that writes nothing fails here.
    int read = 0;
    CmdParamGetTable[t.kind](read, t.index, cmd);
    EXPECT_EQ(read, t.expectRead) << "kind " << t.kind << " index " << t.index;
    if (t.kind == 11 && t.index == 1) EXPECT_EQ(t.field(cmd), 200);  // the unsigned byte holds -56
    else EXPECT_EQ(t.field(cmd), t.expectRead) << "kind " << t.kind << " index " << t.index;
  }
}

TEST(CmdParamAccess, UnknownIndexAndMissingFieldsReadAndWriteNothing) {
  cFlowCmd cmd = FlowCmd(32);
  const cFlowCmd before = cmd;
  // A marker no setter call here writes; it must survive each getter call that finds no field.
  int value = 55;
  CmdParamGetTable[32](value, 0, cmd);  // the picture ID has no field
  EXPECT_EQ(value, 55);
  CmdParamSetTable[32](9, 0, cmd);
  // Kind 32 has six descriptors, so 6 is the first index past the row and -1 lies below it.
  CmdParamSetTable[32](9, 6, cmd);
  CmdParamSetTable[32](9, -1, cmd);
  EXPECT_EQ(cmd.m_Params, before.m_Params);

  cFlowCmd bare = FlowCmd(11);
  // Index 27 lives in the shot record, so with the record gone both accessors must return without
  // touching it.
  bare.m_pShot.reset();
  bare.m_Params.clear();
  CmdParamSetTable[11](3, 27, bare);
  CmdParamGetTable[11](value, 27, bare);
  EXPECT_EQ(value, 55);
  cFlowCmd shortList = FlowCmd(19);
  shortList.m_Params.assign(2, 0);
  CmdParamSetTable[19](8, 0, shortList);  // param 13 is past the list
  // The size shows that the setter does not grow a short list to reach its parameter.
  EXPECT_EQ(shortList.m_Params.size(), 2u);
}
