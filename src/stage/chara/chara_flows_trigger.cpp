// Character flows: which flows a trigger starts, and the once-per-frame marks.
#include <algorithm>

#include "data/flow/flow.h"
#include "data/project/system_data.h"
#include "flow/cmds/target_link.h"
#include "stage/chara/chara_base.h"
#include "stage/chara/chara_flows.h"
#include "stage/input/input.h"
#include "stage/mode/mode_stage.h"

namespace {
// The start conditions and the key sequence of the flow.
bool FlowMayStart(cCharaBase& chara, cFlowRun& run) {
  return g_pModeStage->CheckFlowConditions(chara, run) && chara.CheckKeyConds(run);
}

// Takes the once-per-frame mark: false when it was already taken.
bool TakeTriggerMark(cFlowRun& run) {
  if (run.m_bTriggered) return false;
  run.m_bTriggered = 1;
  return true;
}
}  // namespace

// A result of 0 can also mean that row 0 is held; callers cannot tell the two apart.
int FirstActiveSlot(const cInput& input) {
  const int rows = std::min<int>(kDirEdgeRows, static_cast<int>(input.m_DirEdges.size()));
  for (int r = 0; r < rows; ++r) {
    const cEdgeRow& row = input.m_DirEdges[static_cast<size_t>(r)];
    if (!row.empty() && row.front().nState == 1) return r;
  }
  return 0;
}

void cCharaBase::StartFlowsByTrigger(int8_t trigger, cCharaBase* other, int8_t group) {
  if (!g_pModeStage) return;
  g_pModeStage->m_pCurChara = this;
  const bool marks = g_SystemData.m_bCompat525 == 0;
  // Taken first, the mark is spent even when the flow is already running or fails the id or group
  // test. Taken later, only flows past those tests spend it. Either way, a failed start condition
  // does not give it back.
  const bool marksFirst = marks && g_SystemData.m_bCompat744 != 0;
  // A started flow may add or remove flows: the vector is indexed afresh each time.
  for (size_t i = 0; i < m_FlowRuns.size(); ++i) {
    cFlowRun& run = m_FlowRuns[i];
    const cFlow* flow = run.m_pFlow;
    if (!flow || static_cast<int8_t>(flow->m_cTrigger) != trigger) continue;
    if (marksFirst && !TakeTriggerMark(run)) continue;
    if (run.m_bRunning || run.m_bPaused || run.m_bTerminated || run.m_bStarted) continue;
    // Flows with id 0 are exempt; for other ids, either id mark keeps the flow from starting.
    if (trigger == TRIGGER_ALWAYS && flow->m_cId != 0 &&
        (m_IdRunning.At(flow->m_cId) || m_IdStarted.At(flow->m_cId)))
      continue;
    if (group >= 1 && static_cast<int8_t>(flow->m_cGroup) != group) continue;
    if (marks && !marksFirst && !TakeTriggerMark(run)) continue;
    // The target is linked before the test so that the conditions are checked with it in place. A
    // failed test puts the saved link back; a passed one keeps the new link.
    if (flow->m_cHitTarget && other) {
      const int slot = flow->m_cHitTargetSlot;
      cCharaBase* saved = m_Targets.At(slot);
      LinkTarget(*this, slot, other, true);
      if (!FlowMayStart(*this, run)) {
        LinkTarget(*this, slot, saved, true);
        continue;
      }
    } else if (!FlowMayStart(*this, run)) {
      continue;
    }
    // Objects of a kind other than 0 take their start direction from player 0's input.
    const int player = m_nObjKind == 0 ? m_nPlayer : 0;
    run.m_nStartDir = FirstActiveSlot(g_Inputs.At(player));
    m_FlowOpMarks.Unmark(i);
    // Start comes last because it can change m_FlowRuns, which may leave the run reference
    // dangling.
    run.Start(this);
  }
  g_pModeStage->m_pCurChara = nullptr;
  g_pModeStage->m_pCurFlowRun = nullptr;
  g_pModeStage->m_pCurCmdRun = nullptr;
}

// Running ids are left alone here; CleanUpFlows clears those once they are marked as ended.
void cCharaBase::ResetTriggerMarks() {
  m_FlowOpMarks.Clear();
  for (cFlowRun& run : m_FlowRuns) {
    run.m_bTriggered = 0;
    run.m_bStarted = 0;
  }
  m_IdStarted.Fill(0);
}
