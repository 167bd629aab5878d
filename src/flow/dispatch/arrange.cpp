/*
 * Turns a queued set of five ints into a changed field of a command record. CmdArrange only stores
 * a copy; the work is done later, when one of the two list functions hands each entry to
 * ApplyArrange. That reads the current value through the getter table, fetches the operand from a
 * variable list, calculates within the parameter's range and writes back through the setter table.
 * An entry meant for another kind, or whose operand is missing, leaves the command untouched.
 */
#include "flow/dispatch/arrange.h"

#include "data/flow/flow_cmd.h"
#include "data/records/ed_shot.h"
#include "data/tables/cmd_kinds.h"
#include "flow/dispatch/calc_op.h"
#include "flow/dispatch/cmd_params.h"
#include "flow/run/flow_run.h"
#include "stage/chara/chara_base.h"
#include "stage/chara/hero.h"
#include "stage/mode/mode_progress.h"
#include "stage/mode/mode_stage.h"

cSafeVector<int32_t>* g_pFlowCommonVars = &g_Progress.m_Variables;

namespace {

enum eArrangeField { ARR_KIND = 0, ARR_INDEX = 1, ARR_OP = 2, ARR_SOURCE = 3, ARR_NUMBER = 4, ARR_COUNT = 5 };

// The operand of an arrangement; false when the source has none.
bool FetchOperand(int source, int n, cCharaBase& chara, int& value) {
  const cSafeVector<int32_t>* vars = nullptr;
  // Common and stage variables are numbered from 1, so number 0 is refused for them; character
  // variables start at 0.
  int first = 1;
  if (source == 0) {
    vars = g_pFlowCommonVars;
  } else if (source == 1) {
    vars = g_pModeStage ? &g_pModeStage->m_StageVars : nullptr;
  } else if (source == 2) {
    vars = &chara.m_Vars;
    first = 0;
  }
  // An unknown source also ends here, because vars is still null.
  if (!vars || n < first || n >= static_cast<int>(vars->size())) return false;
  value = (*vars)[static_cast<size_t>(n)];
  return true;
}

// The range of the formation or shot-movement value that index names, when it names
// one (the tables of the command's current formation and movement).
const cEffectParamInfo* OverrideRange(int kind, int index, const cFlowCmd& cmd) {
  if (!cmd.m_pShot) return nullptr;
  // The index of the first of the three formation rows in the kind's table in cmd_params.cpp; it
  // must follow a change of row order there.
  int formFirst = -1;
  if (kind == 11 || kind == 14) formFirst = 2;
  if (kind == 13) formFirst = 0;
  if (kind == 15) formFirst = 1;
  const cEdShot& shot = *cmd.m_pShot;
  if (formFirst >= 0 && index >= formFirst && index <= formFirst + 2) {
    int f = shot.m_cFormation;
    if (f >= FORMATION_COUNT) {
      ReportBadIndex('V', f, FORMATION_COUNT, static_cast<int>(sizeof(cEffectParamInfo) * 3));
      f = 0;
    }
    // For a shot, index 3 gives 3 - 2 = 1, the second range of its formation.
    return &ShotFormationParamTable[f][index - formFirst];
  }
  if (kind == 11 && index >= 15 && index <= 17) {
    int m = shot.m_cMovement;
    if (m >= SHOTMOVE_COUNT) {
      ReportBadIndex('V', m, SHOTMOVE_COUNT, static_cast<int>(sizeof(cEffectParamInfo) * 3));
      m = 0;
    }
    return &ShotMovementParamTable[m][index - 15];
  }
  return nullptr;
}

}  // namespace

int CmdArrange(cCharaBase&, cFlowCmd& cmd) {
  std::vector<int32_t> copy(cmd.m_Params.begin(), cmd.m_Params.end());
  if (cmd.m_cGroup == CMDGROUP_ITEM) {
    if (cHero* hero = FirstHero()) hero->m_Arranges.push_back(std::move(copy));
    return 0;
  }
  if (g_pModeStage && g_pModeStage->m_pCurFlowRun) g_pModeStage->m_pCurFlowRun->m_Arranges.push_back(std::move(copy));
  return 0;
}

void ApplyArrange(cFlowCmd& cmd, const std::vector<int32_t>& a, cCharaBase& chara) {
  if (a.size() < ARR_COUNT) return;
  // Item commands have their own kind numbers; the offset moves them into the numbering that the
  // parameter tables share.
  const int k = cmd.m_cKind + (cmd.m_cGroup == CMDGROUP_ITEM ? kItemCmdKindOffset : 0);
  if (a[ARR_KIND] != k || k >= kCmdParamKinds || !CmdParamSetTable[k]) return;
  const int index = a[ARR_INDEX];
  int cur = 0;
  CmdParamGetTable[k](cur, index, cmd);
  int operand = 0;
  if (!FetchOperand(a[ARR_SOURCE], a[ARR_NUMBER], chara, operand)) return;
  // Kinds whose accessors do nothing have no descriptors either: nothing to change.
  if (static_cast<size_t>(k) >= CmdParamTable.size() || CmdParamTable[static_cast<size_t>(k)].empty()) return;
  const cSafeVector<cCmdParamDesc>& row = CmdParamTable[static_cast<size_t>(k)];
  if (index < 0 || index >= static_cast<int>(row.size())) {
    ReportBadIndex('V', index, static_cast<int>(row.size()), static_cast<int>(sizeof(cCmdParamDesc)));
    return;
  }
  int lo = row[static_cast<size_t>(index)].nMin;
  int hi = row[static_cast<size_t>(index)].nMax;
  if (const cEffectParamInfo* range = OverrideRange(k, index, cmd)) {
    lo = range->m_sMin;
    hi = range->m_sMax;
  }
  const int before = cur;
  ApplyCalcOp32(&cur, operand, a[ARR_OP], lo, hi);
  // Leaving here spares the records a needless copy.
  if (cur == before) return;
  // The movement and shot records may be shared with the definition the command was
  // copied from and with other characters' copies: the change goes into its own.
  cmd.EditMove();
  cmd.EditShot();
  // The setter locates the field afresh, so it follows the record pointers as the two Edit calls
  // left them.
  CmdParamSetTable[k](cur, index, cmd);
}

void ApplyFlowArranges(cFlowCmd& cmd, cCharaBase& chara, cFlowRun* run) {
  if (!run) return;
  // Order matters: on a value of 10, adding 5 and then multiplying by 2 gives 30, the reverse
  // gives 25.
  for (const std::vector<int32_t>& a : run->m_Arranges) ApplyArrange(cmd, a, chara);
}

void ApplyCharaArranges(cFlowCmd& cmd, cCharaBase& hero) {
  for (const std::vector<int32_t>& a : hero.m_Arranges) ApplyArrange(cmd, a, hero);
}
