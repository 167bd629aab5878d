/*
 * Counts how many commands flows and items hold once their loops are unrolled, without building
 * the unrolled lists. Each count takes a limit and returns limit + 1 as soon as it would be
 * passed, so huge repeat numbers cost little. The stage count adds characters, items and palettes
 * first, then follows summons into the common palette through a list of pending command lists.
 */
#include "data/flow/flow_size.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "data/project/common_palette.h"
#include "data/project/stage_data.h"
#include "data/records/ed_shot.h"
#include "data/tables/cmd_kinds.h"

bool IsLoopFlowCmd(const cFlowCmd& c) {
  return (c.m_cGroup == CMDGROUP_FLOW && c.m_cKind == CMD_LOOP) ||
         (c.m_cGroup == CMDGROUP_ITEM && c.m_cKind == ITEMCMD_LOOP);
}

size_t UnrolledCmdCount(const cSafeVector<cFlowCmd>& cmds, size_t limit) {
  if (cmds.size() > limit) return limit + 1;
  if (std::none_of(cmds.begin(), cmds.end(), IsLoopFlowCmd)) return cmds.size();
  // ExpandLoops over the commands' indices: the commands still to look at wait in rest,
  // last first, and a loop puts its body's copies on top of it.
  std::vector<uint32_t> rest;
  rest.reserve(cmds.size());
  for (size_t i = cmds.size(); i-- > 0;) rest.push_back(static_cast<uint32_t>(i));
  size_t out = 0;
  while (!rest.empty()) {
    const cFlowCmd& c = cmds[rest.back()];
    rest.pop_back();
    if (!IsLoopFlowCmd(c)) {
      ++out;
      continue;
    }
    const int repeat = c.m_Params.empty() ? 0 : c.m_Params[0];
    // A loop without a second parameter encloses as many commands as it repeats; a count past the
    // end is cut to what is left.
    int enclosed = c.m_Params.size() > 1 ? c.m_Params[1] : repeat;
    if (enclosed > 0 && static_cast<size_t>(enclosed) > rest.size()) enclosed = static_cast<int>(rest.size());
    if (enclosed <= 0 || repeat <= 1) continue;
    const uint64_t copies = static_cast<uint64_t>(repeat - 1) * static_cast<uint64_t>(enclosed);
    // The commands counted and waiting never exceed limit, so the subtraction cannot wrap. With
    // limit 10, a loop of 3 over 2 commands followed by 2 more adds 4 copies, within the 6 left,
    // and the result is 8.
    if (copies > limit - out - rest.size()) return limit + 1;
    // Held as an index because push_back may move the storage.
    const size_t from = rest.size() - static_cast<size_t>(enclosed);
    for (int k = 1; k < repeat; ++k)
      for (size_t i = 0; i < static_cast<size_t>(enclosed); ++i) rest.push_back(rest[from + i]);
  }
  return out;
}

size_t UnrolledFlowsCount(const cSafeVector<cFlow>& flows, size_t limit) {
  size_t total = 0;
  for (const cFlow& f : flows) {
    total += UnrolledCmdCount(f.m_Cmds, limit - total);
    if (total > limit) return limit + 1;
  }
  return total;
}

namespace {
// Adds what one list holds to the stage's count; false once past the limit.
struct StageCount {
  size_t limit;
  size_t total = 0;
  std::set<std::pair<int, int>> charaRows, itemRows;  // (source, row) of summons seen
  std::vector<const cSafeVector<cFlowCmd>*> pending;  // lists whose summons are still to follow

  bool Add(size_t n, size_t times) {
    if (n > limit || times == 0) return n <= limit;
    // Dividing avoids an overflowing product: with 60 left and n of 7, times 8 passes and 9 fails.
    // A list's own over-limit answer is one more than what is left, so it is refused as well.
    if (n != 0 && times > (limit - total) / n) return false;
    total += n * times;
    return total <= limit;
  }
  bool AddFlows(const cSafeVector<cFlow>& flows, size_t times) {
    if (!Add(UnrolledFlowsCount(flows, limit - total), times)) return false;
    for (const cFlow& f : flows) pending.push_back(&f.m_Cmds);
    return true;
  }
  bool AddItem(const cItemData& item) {
    if (!Add(UnrolledCmdCount(item.m_Cmds, limit - total), 1)) return false;
    pending.push_back(&item.m_Cmds);
    return true;
  }
};
}  // namespace

size_t StageUnrolledCmdCount(const cStageData& stage, const cCommonPalette& common, size_t limit) {
  StageCount s{limit, 0, {}, {}, {}};
  for (const cCharaData& c : stage.m_Charas)
    if (!s.AddFlows(c.m_Flows, static_cast<size_t>(c.m_cCopies) + 1)) return limit + 1;
  for (const cItemData& i : stage.m_Items)
    if (!s.AddItem(i)) return limit + 1;
  for (const cCharaData& c : stage.m_CharaPalette)
    if (!s.AddFlows(c.m_Flows, 1)) return limit + 1;
  for (const cItemData& i : stage.m_ItemPalette)
    if (!s.AddItem(i)) return limit + 1;
  // The common-palette rows the stage's summons name, and theirs, once each.
  while (!s.pending.empty()) {
    // Refers to the list, not to the pending entry, so it outlives the pop and the pushes made
    // while it is read.
    const cSafeVector<cFlowCmd>& cmds = *s.pending.back();
    s.pending.pop_back();
    for (const cFlowCmd& cmd : cmds) {
      if (cmd.m_cGroup != CMDGROUP_FLOW || !cmd.m_pShot || cmd.m_pShot->m_cSummonPalette != 0) continue;
      const int row = cmd.m_pShot->m_sSummonNo;
      // The insert succeeds once per row, so characters that summon each other come to an end
      // instead of being followed forever.
      if (cmd.m_cKind == CMD_SUMMON_CHARA && row >= 0 && static_cast<size_t>(row) < common.m_Charas.size() &&
          s.charaRows.insert({0, row}).second) {
        if (!s.AddFlows(common.m_Charas[static_cast<size_t>(row)].m_Flows, 1)) return limit + 1;
      } else if (cmd.m_cKind == CMD_SUMMON_ITEM && row >= 0 && static_cast<size_t>(row) < common.m_Items.size() &&
                 s.itemRows.insert({0, row}).second) {
        if (!s.AddItem(common.m_Items[static_cast<size_t>(row)])) return limit + 1;
      }
    }
  }
  return s.total;
}
