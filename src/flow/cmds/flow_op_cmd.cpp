// "フローの操作": starts, stops, pauses, resumes, deletes or ends flows of the acting
// character or of a target.
#include <cstdint>
#include <vector>

#include "data/flow/cond.h"
#include "data/flow/flow.h"
#include "data/flow/flow_cmd.h"
#include "flow/cmds/record_cmds.h"
#include "flow/cmds/param_at.h"
#include "flow/run/flow_run.h"
#include "stage/activity/conditions.h"
#include "stage/chara/chara_base.h"
#include "stage/mode/mode_stage.h"

namespace {

enum eFlowOp { FLOWOP_RESTART = 0, FLOWOP_STOP = 1, FLOWOP_PAUSE = 2, FLOWOP_RESUME = 3, FLOWOP_DELETE = 4, FLOWOP_END = 5 };
enum eFlowOpScope { SCOPE_THIS = 0, SCOPE_OTHERS = 1, SCOPE_GROUP = 2 };

int GroupOf(const cFlowRun& r) { return r.m_pFlow ? r.m_pFlow->m_cGroup : 0; }

// Every flow of c in the group letter is erased at once (c is not the acting one); while
// a step of c's flows is under way they are stopped and erased when c's pass cleans up.
void EraseGroup(cCharaBase& c, int group) {
  if (FlowsExecuting(c)) {
    for (cFlowRun& r : c.m_FlowRuns) {
      if (GroupOf(r) != group) continue;
      r.Stop(&c);
      c.RemoveFlowAnimes(r.m_nSerial);
      r.m_bRemove = 1;
      r.m_bAbort = 1;
      c.m_bRemovalPending = 1;
    }
    return;
  }
  std::vector<uint8_t> marked(c.m_FlowRuns.size(), 0);
  for (size_t i = 0; i < marked.size(); ++i) marked[i] = GroupOf(c.m_FlowRuns[i]) == group;
  c.RemoveFlows(marked);
}

void Apply(cCharaBase& c, cFlowRun& r, int op, bool bActor) {
  switch (op) {
    case FLOWOP_RESTART:
      // Reached again by the run of "ステージ開始前" flows that ran it: served by that run
      // (a restart it asked of itself stays pending).
      if (r.RanInThisRun()) break;
      r.Stop(&c);
      c.RemoveFlowAnimes(r.m_nSerial);
      r.Start(&c);
      r.m_bAbort = 1;
      break;
    case FLOWOP_STOP:
      r.Stop(&c);
      c.RemoveFlowAnimes(r.m_nSerial);
      r.m_bAbort = 1;
      break;
    case FLOWOP_PAUSE:
      r.Pause();
      c.EndFlowAnimes(r.m_nSerial);
      r.m_bAbort = 1;
      break;
    case FLOWOP_RESUME:
      r.Resume();
      c.KeepFlowAnimes(r.m_nSerial);
      break;
    case FLOWOP_DELETE:
      if (bActor) {
        c.m_bRemovalPending = 1;
        r.m_bRemove = 1;
        r.m_bAbort = 1;
      }
      break;
    case FLOWOP_END:
      r.Terminate(&c);
      c.RemoveFlowAnimes(r.m_nSerial);
      r.m_bAbort = 1;
      break;
    default: break;
  }
}

}  // namespace

int CmdFlowOp(cCharaBase& chara, cCmdRun& run) {
  const cFlowCmd& cmd = *run.m_pCmd;
  if (cmd.m_pCondList && cmd.m_pCondList->m_cUse &&
      !CheckConditions(cmd.m_pCondList->m_Conds, cmd.m_pCondList->m_cCombine, &chara))
    return 0;
  const int objectNo = ParamAt(cmd, 3);
  cCharaBase* object = &chara;
  if (objectNo >= 1 && objectNo <= kTargetSlots) {
    object = chara.m_Targets.At(objectNo - 1);
    if (!object) return 0;
  }
  const int op = ParamAt(cmd, 0);
  cFlowRun* current = g_pModeStage ? g_pModeStage->m_pCurFlowRun : nullptr;
  switch (ParamAt(cmd, 1)) {
    case SCOPE_THIS:
      if (current) Apply(chara, *current, op, true);
      break;
    case SCOPE_OTHERS:
      for (cFlowRun& r : chara.m_FlowRuns)
        if (&r != current) Apply(chara, r, op, true);
      break;
    case SCOPE_GROUP: {
      const int group = ParamAt(cmd, 2);
      if (group == 0) break;
      const bool actor = object == &chara;
      if (op == FLOWOP_DELETE && !actor) {
        EraseGroup(*object, group);
        break;
      }
      for (cFlowRun& r : object->m_FlowRuns)
        if (GroupOf(r) == group) Apply(*object, r, op, actor);
      break;
    }
    default: break;
  }
  return 0;
}
