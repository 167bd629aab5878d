// "フローの操作": starts, stops, pauses, resumes, deletes or ends flows of the acting
// character or of a target.
#include <array>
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

// Does the operation to r; the number of r's overlays it changed.
int Apply(cCharaBase& c, cFlowRun& r, int op, bool bActor) {
  int overlays = 0;
  switch (op) {
    case FLOWOP_RESTART:
      // Reached again by the run of "ステージ開始前" flows that ran it: served by that run
      // (a restart it asked of itself stays pending).
      if (r.RanInThisRun()) break;
      r.Stop(&c);
      overlays = c.RemoveFlowAnimes(r.m_nSerial);
      r.Start(&c);
      r.m_bAbort = 1;
      break;
    case FLOWOP_STOP:
      r.Stop(&c);
      overlays = c.RemoveFlowAnimes(r.m_nSerial);
      r.m_bAbort = 1;
      break;
    case FLOWOP_PAUSE:
      r.Pause();
      overlays = c.EndFlowAnimes(r.m_nSerial);
      r.m_bAbort = 1;
      break;
    case FLOWOP_RESUME:
      r.Resume();
      overlays = c.KeepFlowAnimes(r.m_nSerial);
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
      overlays = c.RemoveFlowAnimes(r.m_nSerial);
      r.m_bAbort = 1;
      break;
    default: break;
  }
  return overlays;
}

// What a flow operation can change of a flow and of its character's marks: one that
// leaves all of it as it was leaves the marks of the others standing.
class cRunLook {
 public:
  cRunLook(const cCharaBase& c, const cFlowRun& r)
      : m_Flags{r.m_bRunning,  r.m_bPaused,  r.m_bTerminated, r.m_bRemove,         r.m_bRestartPending,
                r.m_nIndex,    r.m_nSteps,   r.m_bStarted,    r.m_bMsgContinue,    r.m_bAbort,
                r.m_bRestarted, c.m_bAnyIdEnded, c.m_bRemovalPending},
        m_nArranges(r.m_Arranges.size()),
        m_nRun(r.m_nBeforeStageRun),
        m_nOverlays(c.m_Overlays.size()) {
    const int id = r.m_pFlow ? r.m_pFlow->m_cId : 0;
    if (id != 0) m_Ids = {c.m_IdRunning.At(id), c.m_IdEnded.At(id), c.m_IdStarted.At(id)};
    m_Cmds.reserve(r.m_Cmds.size() * 2);
    for (const cCmdRun& k : r.m_Cmds) {
      m_Cmds.push_back(k.m_nCountdown);
      m_Cmds.push_back(k.m_bDone);
    }
  }
  bool operator==(const cRunLook& o) const {
    return m_Flags == o.m_Flags && m_nArranges == o.m_nArranges && m_nRun == o.m_nRun &&
           m_nOverlays == o.m_nOverlays && m_Ids == o.m_Ids && m_Cmds == o.m_Cmds;
  }

 private:
  std::array<int, 13> m_Flags;
  size_t m_nArranges;
  unsigned m_nRun;
  size_t m_nOverlays;
  std::array<uint8_t, 3> m_Ids{};
  std::vector<int> m_Cmds;
};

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
      if (picked(i)) Apply(c, runs[i], op, bActor);
  };
  if (op < 0 || op >= kMarkedFlowOps || !marks.Sync(runs, c.m_nFlowLayout)) return byIndex(0);
  const auto next = [&](size_t i) {
    return group < 0 ? marks.NextUnmarked(op, i) : marks.NextUnmarkedOfGroup(op, group, i);
  };
  for (size_t i = next(0); i < runs.size(); i = next(i + 1)) {
    if (!picked(i)) continue;
    const bool wasRunning = runs[i].m_bRunning != 0;
    const cRunLook before(c, runs[i]);
    const int overlays = Apply(c, runs[i], op, bActor);
    // The flows changed under the operation (they do not while they step): the rest go
    // by index.
    if (!marks.Current(runs, c.m_nFlowLayout)) return byIndex(i + 1);
    if (overlays != 0 || !(cRunLook(c, runs[i]) == before)) marks.Unmark(i);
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
      if (current) Apply(chara, *current, op, true);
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
