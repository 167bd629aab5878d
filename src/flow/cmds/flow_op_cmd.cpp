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
    for (size_t i = 0; i < c.m_FlowRuns.size(); ++i) {
      cFlowRun& r = c.m_FlowRuns[i];
      if (GroupOf(r) != group) continue;
      c.m_FlowOpMarks.Unmark(i);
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

// (index: where r stands in c's flows, for its restart mark; the running flow, which
// has none, is given without it)
constexpr size_t kNoIndex = SIZE_MAX;
void Apply(cCharaBase& c, cFlowRun& r, int op, bool bActor, size_t index) {
  if (index != kNoIndex) c.m_FlowOpMarks.Unmark(index);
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

// Whether the operation, done again now, would leave the flow it has just been done to
// as it is.  For a restart: one that runs at once has run in the run under way, or one
// back at its first command and not on the stack would write the id marks again (its
// end mark too, so it is taken only when this restart ended it as well).  The others
// each leave a flow where they would leave it again.
bool LeftAsItIs(int op, const cFlowRun& r, bool bWasRunning) {
  if (r.m_nExecuting > 0) return false;
  switch (op) {
    case FLOWOP_RESTART:
      if (r.m_pFlow && r.m_pFlow->m_cTrigger == TRIGGER_BEFORE_STAGE) return r.RanInThisRun();
      return r.m_bRunning && (bWasRunning || !r.m_pFlow || r.m_pFlow->m_cId == 0);
    case FLOWOP_STOP: return !r.m_bRunning;
    case FLOWOP_PAUSE: return r.m_bPaused != 0;
    case FLOWOP_RESUME: return !r.m_bPaused;
    case FLOWOP_END: return r.m_bTerminated != 0;
    case FLOWOP_DELETE: return true;
    default: return false;
  }
}

// Does the operation to every flow of c but the running one (group < 0), or to those
// of the letter, in their order; those that it would leave as they are are passed over.
void ApplyEach(cCharaBase& c, const cFlowRun* current, int group, int op, bool bActor) {
  std::vector<cFlowRun>& runs = c.m_FlowRuns;
  cFlowOpMarks& marks = c.m_FlowOpMarks;
  const auto picked = [&](size_t i) { return group < 0 ? &runs[i] != current : GroupOf(runs[i]) == group; };
  const auto byIndex = [&](size_t from) {
    for (size_t i = from; i < runs.size(); ++i)
      if (picked(i)) Apply(c, runs[i], op, bActor, i);
  };
  if (op < 0 || op >= kMarkedFlowOps || !marks.Sync(runs, c.m_nFlowLayout)) return byIndex(0);
  const auto next = [&](size_t i) {
    return group < 0 ? marks.NextUnmarked(op, i) : marks.NextUnmarkedOfGroup(op, group, i);
  };
  for (size_t i = next(0); i < runs.size(); i = next(i + 1)) {
    if (!picked(i)) continue;
    const bool wasRunning = runs[i].m_bRunning != 0;
    Apply(c, runs[i], op, bActor, i);
    // The flows changed under the operation (they do not while they step): the rest go
    // by index.
    if (!marks.Current(runs, c.m_nFlowLayout)) return byIndex(i + 1);
    if (LeftAsItIs(op, runs[i], wasRunning)) marks.Mark(op, i);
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
      if (current) Apply(chara, *current, op, true, kNoIndex);
      break;
    case SCOPE_OTHERS:
      ApplyEach(chara, current, -1, op, true);
      break;
    case SCOPE_GROUP: {
      const int group = ParamAt(cmd, 2);
      if (group == 0) break;
      const bool actor = object == &chara;
      if (op == FLOWOP_DELETE && !actor) {
        EraseGroup(*object, group);
        break;
      }
      ApplyEach(*object, current, group, op, actor);
      break;
    }
    default: break;
  }
  return 0;
}
