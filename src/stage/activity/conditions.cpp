/*
 * Decides whether condition lists hold. CheckCondition tests one entry by its kind and
 * CheckConditions joins the entries by the list's mode. The owner checks hand their list, mode,
 * once switch and latch to CheckLatchedConditions, which calls back into CheckConditions.
 */
#include "stage/activity/conditions.h"

#include "data/flow/cond.h"
#include "flow/dispatch/arrange.h"
#include "flow/dispatch/calc_op.h"
#include "flow/status/status_cond.h"
#include "stage/chara/chara_base.h"
#include "stage/chara/hero.h"
#include "stage/mode/mode_stage.h"
#include "stage/object/item.h"

namespace {

// The variable a condition of kinds 1 to 3 reads; false when there is no such vector.
bool ReadCondVariable(const cCond& cond, cCharaBase* subject, int32_t& value) {
  cSafeVector<int32_t>* vars = nullptr;
  switch (cond.m_cKind) {
    case COND_COMMON_VAR: vars = g_pFlowCommonVars; break;
    case COND_STAGE_VAR: vars = g_pModeStage ? &g_pModeStage->m_StageVars : nullptr; break;
    case COND_CHARA_VAR: vars = subject ? &subject->m_Vars : nullptr; break;
    default: break;
  }
  if (!vars) return false;
  value = vars->At(cond.m_sVariable);
  return true;
}

}  // namespace

int CheckCondition(const cCond& cond, cCharaBase* subject) {
  switch (cond.m_cKind) {
    case COND_COMMON_VAR:
    case COND_STAGE_VAR:
    case COND_CHARA_VAR: {
      int32_t value = 0;
      // A variable that cannot be read fails the condition whatever the operator; it is not
      // compared as 0.
      if (!ReadCondVariable(cond, subject, value)) return 0;
      return CompareByOp(value, cond.m_nValue, cond.m_cOperator);
    }
    // The status condition writes the right value it computed back into the condition.
    case COND_STATUS: return subject ? CheckStatusCond(const_cast<cCond&>(cond), *subject) : 0;
    case COND_STATUS2: return subject && subject->CheckFlagCond(cond) ? 1 : 0;
    case COND_STATUS3: return subject && subject->CheckStateCond(cond) ? 1 : 0;
    case COND_DISTANCE: return subject && subject->CheckDistanceCond(cond) ? 1 : 0;
    // An unknown kind fails, so it blocks a list in ALL mode and is passed over in ANY mode.
    default: return 0;
  }
}

int CheckConditions(const cSafeVector<cCond>& list, int mode, cCharaBase* subject) {
  if (mode == CONDCOMBINE_ALL) {
    for (const cCond& cond : list)
      if (!CheckCondition(cond, subject)) return 0;
    return 1;
  }
  if (mode == CONDCOMBINE_ANY) {
    for (const cCond& cond : list)
      if (CheckCondition(cond, subject)) return 1;
    // An empty list gives 0 here, yet owners with an empty list still hold, because
    // CheckLatchedConditions answers before calling this.
    return 0;
  }
  return 0;
}

// The latch is set whenever a non-empty list holds, but it is read only with the once switch on.
int CheckCharaConditions(cCharaBase& chara) {
  const cCharaData& data = chara.m_Data;
  return CheckLatchedConditions(data.m_Conds, data.m_cCondCombine, data.m_cCondLatch, chara.m_bAppeared, &chara);
}

int CheckItemConditions(cItem& item) {
  const cItemData& data = item.Data();
  return CheckLatchedConditions(data.m_Conds, data.m_cCondCombine, data.m_cCondLatch, item.m_bAppeared, FirstHero());
}

// The latch lies in the run, not in the flow, so each run of the same flow latches for itself.
bool cModeStage::CheckFlowConditions(cCharaBase& chara, cFlowRun& run) {
  if (!run.m_pFlow) return true;
  const cFlow& flow = *run.m_pFlow;
  return CheckLatchedConditions(flow.m_Conds, flow.m_cCondMode, flow.m_cCondLatch, run.m_bCondLatched, &chara) != 0;
}
