#include "flow/run/flow_run.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <vector>

#include "data/flow/flow.h"
#include "data/project/system_data.h"
#include "data/tables/cmd_kinds.h"
#include "flow/dispatch/exec_cmd.h"
#include "flow/dispatch/arrange.h"
#include "foundation/log.h"
#include "stage/chara/chara_base.h"
#include "stage/mode/mode_stage.h"

namespace {
CmdExecFunc g_pExecOverride = nullptr;

bool IsNoWait(const cCmdRun& c) { return c.m_pCmd && c.m_pCmd->m_cNoWait != 0; }
int KindOf(const cCmdRun& c) { return c.m_pCmd ? static_cast<int>(c.m_pCmd->m_cKind) : static_cast<int>(CMD_NONE); }

// A message that stays on screen into the next command: parameters 6 and 15 both 0.
bool IsContinuingMessage(const cCmdRun& c) {
  if (KindOf(c) != CMD_MESSAGE) return false;
  return c.m_pCmd->m_Params.At(6) == 0 && c.m_pCmd->m_Params.At(15) == 0;
}

void MarkIdEnded(cCharaBase* chara, const cFlow* flow) {
  if (!chara || !flow || flow->m_cId == 0) return;
  chara->m_IdEnded.At(flow->m_cId) = 1;
  chara->m_bAnyIdEnded = 1;
}

void ClearCountdowns(std::vector<cCmdRun>& cmds) {
  for (cCmdRun& c : cmds) c.m_nCountdown = 0;
}

// The runs whose steps are under way on the stack, innermost last: whether a
// character's flows are stepping is read from them, without a walk of its flows.
thread_local std::vector<const cFlowRun*> t_Executing;

// Counts a step of the run as under way for as long as it lives.
class cExecuting {
 public:
  explicit cExecuting(cFlowRun& run) : m_run(run) {
    ++m_run.m_nExecuting;
    t_Executing.push_back(&run);
  }
  ~cExecuting() {
    --m_run.m_nExecuting;
    t_Executing.pop_back();
  }
  cExecuting(const cExecuting&) = delete;
  cExecuting& operator=(const cExecuting&) = delete;

 private:
  cFlowRun& m_run;
};

// Runs of "ステージ開始前" flows under way on the stack, and the number of the outermost
// one: a flow that a run reached once (restarts of each other reach a flow by many
// paths) is not run by it again.
int g_nBeforeStageDepth = 0;
unsigned g_nBeforeStageRun = 0;
constexpr int kMostNestedRuns = 256;

int ToIntTrunc(double v) {
  if (!(v == v)) return 0;
  if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(v);
}
}  // namespace

cBeforeStageRun::cBeforeStageRun() {
  if (g_nBeforeStageDepth++ == 0) ++g_nBeforeStageRun;
}

cBeforeStageRun::~cBeforeStageRun() { --g_nBeforeStageDepth; }

unsigned CurrentBeforeStageRun() { return g_nBeforeStageDepth > 0 ? g_nBeforeStageRun : 0; }

CmdExecFunc SetCmdExecOverride(CmdExecFunc func) {
  CmdExecFunc old = g_pExecOverride;
  g_pExecOverride = func;
  return old;
}

int CmdUseTime(int16_t base, int16_t increase, int16_t clone, int subSteps) {
  const uint32_t tenths = static_cast<uint32_t>(base) + static_cast<uint32_t>(increase) * static_cast<uint32_t>(clone);
  return static_cast<int32_t>(tenths * static_cast<uint32_t>(subSteps) * 6u);
}

void cCmdRun::Reset() {
  m_nCountdown = m_nUseTime;
  m_bDone = 0;
  m_nWork0 = m_nWork1 = 0;
  m_dWork0 = m_dWork1 = 0;
  if (!g_pModeStage || !m_pCmd || m_pCmd->m_cKind == CMD_ARRANGE) return;
  cFlowRun* run = g_pModeStage->m_pCurFlowRun;
  cCharaBase* chara = g_pModeStage->m_pCurChara;
  if (!run || run->m_Arranges.empty()) return;
  if (chara) ApplyFlowArranges(*m_pCmd, *chara, run);
  run->m_Arranges.clear();
}

int cCmdRun::Step() {
  cCharaBase* chara = nullptr;
  if (g_pModeStage) {
    g_pModeStage->m_pCurCmdRun = this;
    chara = g_pModeStage->m_pCurChara;
  }
  // Without an acting character (a trigger raised inside the pass cleared the scene)
  // there is nothing to act on; the command's time still runs.
  if (chara && m_pCmd) {
    if (g_pExecOverride)
      g_pExecOverride(*chara, *this);
    else
      ExecCmd(*chara, *this);
  }
  --m_nCountdown;
  if (m_nCountdown > 0) return 0;
  m_nCountdown = 0;
  return 1;
}

void CalcMoveRate(cCmdRun& run, const cFlowCmd& cmd, int16_t clone) {
  const cEdMove* mv = cmd.m_pMove.get();
  if (!mv) return;
  int d = mv->m_sDistance;
  if (mv->m_sDistanceClone != 0) d += clone * mv->m_sDistanceClone;
  if (mv->m_cDistUnit != 1) d *= 16;
  if (mv->m_cTimingMode == MOVETIMING_TIME_DISTANCE) {
    if (run.m_nUseTime != 0) run.m_dSpeed = static_cast<double>(d) / run.m_nUseTime;
  } else if (mv->m_cTimingMode == MOVETIMING_SPEED_DISTANCE) {
    if (run.m_dSpeed == 0) return;
    int t = ToIntTrunc(d / run.m_dSpeed);
    if (g_SystemData.m_bCompat695 == 0 && t < 0) t = t == INT_MIN ? INT_MAX : -t;
    run.m_nUseTime = t;
  }
}

bool FlowsExecuting(const cCharaBase& chara) {
  const std::less<const cFlowRun*> before;
  const cFlowRun* first = chara.m_FlowRuns.data();
  const cFlowRun* end = first + chara.m_FlowRuns.size();
  return std::any_of(t_Executing.begin(), t_Executing.end(), [&](const cFlowRun* run) {
    return !before(run, first) && before(run, end);
  });
}

void cFlowRun::Start(cCharaBase* owner) {
  const bool beforeStage = m_pFlow && m_pFlow->m_cTrigger == TRIGGER_BEFORE_STAGE;
  if (m_nExecuting > 0) {
    // Started from inside its own step: that step ends here.  A flow that runs to its
    // end at once and started itself does so at its next step, not inside itself; one
    // started again by a flow that its own run started is served by that run.
    m_bRestarted = 1;
    m_bAbort = 1;
    if (beforeStage) {
      if (g_pModeStage && g_pModeStage->m_pCurFlowRun == this) m_bRestartPending = 1;
      return;
    }
  }
  if (RanInThisRun()) return;
  m_bRunning = 1;
  m_nIndex = 0;
  m_nSteps = 0;
  m_bMsgContinue = 0;
  for (cCmdRun& c : m_Cmds) c.m_bDone = 0;
  m_bStarted = 1;
  if (!m_pFlow) return;
  if (m_pFlow->m_cTrigger == TRIGGER_ALWAYS && m_pFlow->m_cId != 0 && owner) {
    owner->m_IdRunning.At(m_pFlow->m_cId) = 1;
    owner->m_IdStarted.At(m_pFlow->m_cId) = 1;
  }
  if (m_Cmds.empty() || !beforeStage || !g_pModeStage) return;
  // Runs inside runs nest on the stack: past a depth no game's flows reach, the flow runs
  // at its next step instead, as one that started itself does, and the run under way
  // counts it as reached.
  if (g_nBeforeStageDepth >= kMostNestedRuns) {
    Stop(owner);
    m_bRestartPending = 1;
    m_nBeforeStageRun = g_nBeforeStageRun;
    return;
  }
  // Before the stage starts the flow runs to its end at once: only its no-wait commands
  // of the flow-operation kind and above, one step each, on the owner.  The acting
  // character and the running flow and command of the caller are theirs again after.
  cModeStage& mode = *g_pModeStage;
  cCharaBase* const actor = mode.m_pCurChara;
  cFlowRun* const callerRun = mode.m_pCurFlowRun;
  cCmdRun* const callerCmd = mode.m_pCurCmdRun;
  mode.m_pCurChara = owner;
  mode.m_pCurFlowRun = this;
  m_bAbort = 0;
  m_bRestarted = 0;
  // This run serves a restart left for the flow's next step.
  m_bRestartPending = 0;
  {
    const cBeforeStageRun inRun;
    m_nBeforeStageRun = g_nBeforeStageRun;
    const cExecuting executing(*this);
    for (int p = 0; p < static_cast<int>(m_Cmds.size()); ++p) {
      m_nIndex = p;
      cCmdRun& c = m_Cmds[static_cast<size_t>(p)];
      if (KindOf(c) < CMD_FLOW_OP || !IsNoWait(c)) continue;
      c.Reset();
      if (!c.Step()) DebugBoxF("使用時間0なので、ここにくることはあり得ないはず！");
      if (m_bAbort) break;
      c.m_bDone = 1;
    }
  }
  m_bRestarted = 0;
  const int pending = m_bRestartPending;
  Stop(owner);
  m_bRestartPending = pending;
  mode.m_pCurChara = actor;
  mode.m_pCurFlowRun = callerRun;
  mode.m_pCurCmdRun = callerCmd;
}

bool cFlowRun::RanInThisRun() const {
  return m_nExecuting == 0 && m_pFlow && m_pFlow->m_cTrigger == TRIGGER_BEFORE_STAGE && g_nBeforeStageDepth > 0 &&
         m_nBeforeStageRun == g_nBeforeStageRun;
}

void cFlowRun::Stop(cCharaBase* character) {
  m_bRestartPending = 0;
  if (!m_bRunning) return;
  m_bRunning = 0;
  m_Arranges.clear();
  ClearCountdowns(m_Cmds);
  MarkIdEnded(character, m_pFlow);
}

void cFlowRun::Terminate(cCharaBase* character) {
  m_bTerminated = 1;
  if (!m_bRunning) return;
  ClearCountdowns(m_Cmds);
  MarkIdEnded(character, m_pFlow);
}

int cFlowRun::Step() {
  if (g_pModeStage) g_pModeStage->m_pCurFlowRun = this;
  const cExecuting executing(*this);
  m_bAbort = 0;
  m_bRestarted = 0;
  const int last = static_cast<int>(m_Cmds.size()) - 1;
  for (int i = 0; i <= m_nIndex; ++i) {
    if (i > last) continue;
    cCmdRun& c = m_Cmds[static_cast<size_t>(i)];
    if (c.m_bDone) continue;
    if (c.m_nCountdown == 0) {
      c.Reset();
      if (!IsContinuingMessage(c) && !IsNoWait(c)) m_bMsgContinue = 0;
    }
    const int finished = c.Step();
    // Started again by the command (or by a flow it started): the flow begins from its
    // first command at its next step, and nothing of this one is kept.
    if (m_bRestarted) {
      m_bRestarted = 0;
      return 0;
    }
    if (IsNoWait(c)) {
      if (finished) {
        c.m_bDone = 1;
        if (i == last) return 1;
      }
      if (i == m_nIndex) ++m_nIndex;
      if (m_bAbort) return 0;
      continue;
    }
    if (!finished) {
      if (m_bAbort) return 0;
      continue;
    }
    c.m_bDone = 1;
    if (IsContinuingMessage(c)) m_bMsgContinue = 1;
    if (i == last) return 1;
    ++m_nIndex;
    break;
  }
  if (last >= 0 && m_Cmds.back().m_bDone) return 1;
  ++m_nSteps;
  return 0;
}
