// Flow commands built in code by the programs that change the sample's stages: the sample
// changers of the benchmarks, the flow fuzzer's growth changes and the tests that play
// such stages in the player.
#pragma once
#include <cstdint>

#include "data/flow/flow_cmd.h"
#include "data/records/ed_shot.h"
#include "data/tables/cmd_kinds.h"

namespace sample_cmds {

// A command of the group and kind with all its parameters 0.
inline cFlowCmd Blank(int group, int kind) {
  cFlowCmd c;
  c.m_cGroup = static_cast<uint8_t>(group);
  c.m_cKind = static_cast<uint8_t>(kind);
  c.Validate();
  for (int32_t& p : c.m_Params) p = 0;
  return c;
}

// An item list's "アイテムの取得" of the stage palette's item `index` (its other
// parameters 0).
inline cFlowCmd GetItem(int index) {
  cFlowCmd c = Blank(CMDGROUP_ITEM, ITEMCMD_GET_ITEM);
  c.m_Params.At(0) = CMDPALETTE_STAGE;
  c.m_Params.At(1) = index;
  return c;
}

// A summon of one character of the stage palette's row `row`, where the summoner stands
// and on its side, without waiting and without a use time.
inline cFlowCmd SummonRow(int row) {
  cFlowCmd c = Blank(CMDGROUP_FLOW, CMD_SUMMON_CHARA);
  c.m_cNoWait = 1;
  c.m_sUseTime = 0;
  CreateEdShot(c.m_pShot);
  cEdShot& s = *c.m_pShot;
  s.m_cCount = 1;
  s.m_cScale = 1;
  s.m_cDir = MOVEDIR_FRONT;
  s.m_cOwnerSide = 1;
  s.m_cSummonPalette = CMDPALETTE_STAGE;
  s.m_sSummonNo = static_cast<int16_t>(row);
  s.m_cSideRule = PALETTERULE_SUMMONER;
  return c;
}

}  // namespace sample_cmds
