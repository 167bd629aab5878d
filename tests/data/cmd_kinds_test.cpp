/*
 * Pins the contents of the constant tables that describe flow commands, item commands, statuses,
 * system values and status flags, so that a changed name, count or range fails here. Each table is
 * first checked for its size and then read through At with the kind as index, which makes the
 * order of the rows part of what is tested. The item table is compared with the flow table for its
 * shared rows instead of with literals. The last test keeps two sets of palette numbers from being
 * taken for each other.
 */
#include "data/tables/cmd_kinds.h"
#include "data/records/def_frame.h"
#include "data/flow/flow_refs.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CmdKinds, FlowKindTableHasFortyKindsWithTheirParameterCounts) {
  const int expected[CMD_KIND_COUNT] = {0, 0,  0,  0, 0, 0, 0, 0, 0, 1, 5, 0, 0,  0, 0, 0, 4, 9, 1, 18,
                                        0, 16, 18, 3, 3, 2, 3, 1, 1, 8, 3, 3, 15, 8, 2, 1, 2, 0, 5, 2};
  ASSERT_EQ(CmdKindTable.size(), 40u);
  for (int k = 0; k < CMD_KIND_COUNT; ++k) EXPECT_EQ(CmdKindTable.At(k).m_nParams, expected[k]) << "kind " << k;
  EXPECT_STREQ(CmdKindTable.At(CMD_NONE).m_strName, "");
  EXPECT_STREQ(CmdKindTable.At(CMD_WAIT).m_strName, "ウエイト");
  EXPECT_STREQ(CmdKindTable.At(CMD_VANISH).m_strName, "消滅");
  EXPECT_STREQ(CmdKindTable.At(CMD_LOOP).m_strName, "ループ");
}

TEST(CmdKinds, ItemKindsRepeatTheFlowKindsFifteenUp) {
  ASSERT_EQ(ItemCmdKindTable.size(), 25u);
  EXPECT_STREQ(ItemCmdKindTable.At(ITEMCMD_NONE).m_strName, "");
  EXPECT_EQ(ItemCmdKindTable.At(ITEMCMD_NONE).m_nParams, 0);
  EXPECT_STREQ(ItemCmdKindTable.At(ITEMCMD_FLOW_CHANGE).m_strName, "フローの変更");
  EXPECT_EQ(ItemCmdKindTable.At(ITEMCMD_FLOW_CHANGE).m_nParams, 2);
  // Item kind 2 is compared with flow kind 17, which has 9 parameters, and item kind 24 with flow
  // kind 39, the last one, which has 2. Kinds 0 and 1 fall outside this shift and are checked by
  // hand above.
  for (int k = 2; k < ITEMCMD_KIND_COUNT; ++k) {
    EXPECT_STREQ(ItemCmdKindTable.At(k).m_strName, CmdKindTable.At(k + 15).m_strName) << "item kind " << k;
    EXPECT_EQ(ItemCmdKindTable.At(k).m_nParams, CmdKindTable.At(k + 15).m_nParams) << "item kind " << k;
  }
  EXPECT_EQ(ItemCmdKindTable.At(ITEMCMD_STAGE_CLEAR).m_nParams, 9);
  EXPECT_EQ(ItemCmdKindTable.At(ITEMCMD_LOOP).m_nParams, 2);
}

TEST(CmdKinds, StatusTablesHoldTheirRanges) {
  ASSERT_EQ(StatusKindTable.size(), 15u);
  ASSERT_EQ(SysValueKindTable.size(), 5u);
  ASSERT_EQ(StatusFlagTable.size(), 7u);
  const cStatusInfo& mark = StatusKindTable.At(STATUS_MARK);
  EXPECT_STREQ(mark.m_strName, "マーク番号");
  EXPECT_EQ(mark.m_nMin, 0);
  EXPECT_EQ(mark.m_nMax, 119);
  EXPECT_EQ(mark.m_nOpMin, -121);
  EXPECT_EQ(mark.m_nOpMax, 119);
  EXPECT_EQ(StatusKindTable.At(STATUS_CHARA_VAR).m_nMin, -999999);
  EXPECT_EQ(StatusKindTable.At(STATUS_STOP).m_nMax, 200);
  EXPECT_EQ(SysValueKindTable.At(SYSVAL_SCROLL_X).m_nMin, -480);
  EXPECT_EQ(SysValueKindTable.At(SYSVAL_LIVES).m_nMax, 99);
  for (int k = 0; k < STATUS_KIND_COUNT; ++k) {
    const cStatusInfo& s = StatusKindTable.At(k);
    EXPECT_EQ(s.m_bPercent, (k == STATUS_HP || k == STATUS_SP) ? 1 : 0) << k;
    EXPECT_EQ(s.m_bFlag2, (k == STATUS_CHARA_ID || k == STATUS_Z || k == STATUS_MARK) ? 0 : 1) << k;
    EXPECT_EQ(s.m_nReserved, 0);
  }
  const cStatusFlagInfo& giant = StatusFlagTable.At(STATUSFLAG_GIANT);
  EXPECT_EQ(giant.m_nMin, 1);
  EXPECT_EQ(giant.m_nMax, 10);
  EXPECT_EQ(giant.m_nDefault, 1);
  // The range 1 to 10 needs ten value names. The size is asserted first because back() on an empty
  // list is undefined.
  ASSERT_EQ(giant.m_ValueNames.size(), 10u);
  EXPECT_STREQ(giant.m_ValueNames.back(), "×100");
  EXPECT_EQ(StatusFlagTable.At(STATUSFLAG_FLYING).m_ValueNames.size(), 4u);
}

}  // namespace

// The definitions and the command tables are included together by every stage and flow
// source; their two palette numberings keep apart.
TEST(CmdKinds, PaletteNumberingsOfDefinitionsAndCommandsKeepApart) {
  // The two numberings differ by one: 1 is the common palette in a definition but the stage
  // palette in a command, so a number must not pass from one to the other unconverted.
  static_assert(PALETTE_NONE == 0 && PALETTE_COMMON == 1 && PALETTE_STAGE == 2);
  static_assert(CMDPALETTE_COMMON == 0 && CMDPALETTE_STAGE == 1);
  EXPECT_NE(static_cast<int>(PALETTE_COMMON), static_cast<int>(CMDPALETTE_COMMON));
}
