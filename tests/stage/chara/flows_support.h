// Flows built in code for the flow tests: commands with a label (their text) and a
// use time in sub-steps, a character that carries them, and an executor that records
// which commands ran in each sub-step.
#pragma once
#include <string>
#include <vector>

#include "data/flow/flow.h"
#include "data/tables/cmd_kinds.h"
#include "flow/run/flow_run.h"
#include "stage/stage_support.h"

namespace flowtest {

struct CmdSpec {
  std::string label;
  int steps = 1;  // use time in sub-steps
  int noWait = 0;
  int kind = CMD_WAIT;
};

inline cFlowCmd MakeCmd(int kind, const std::string& label = "") {
  cFlowCmd c;
  c.m_cKind = static_cast<uint8_t>(kind);
  c.Validate();
  c.m_strText = label;
  return c;
}

inline cFlow MakeFlow(const std::vector<CmdSpec>& cmds, int trigger = TRIGGER_NONE, int id = 0) {
  cFlow f;
  f.m_cTrigger = static_cast<uint8_t>(trigger);
  f.m_cId = static_cast<uint8_t>(id);
  for (const CmdSpec& s : cmds) {
    f.m_Cmds.push_back(MakeCmd(s.kind, s.label));
    f.m_Cmds.back().m_cNoWait = static_cast<uint8_t>(s.noWait);
  }
  return f;
}

// Sets up the character's flows and gives each command the use time of its spec.
inline void SetupWithSteps(cCharaBase& chara, const std::vector<std::vector<CmdSpec>>& specs) {
  chara.SetupFlows(chara.m_Data.m_Flows, false, 0);
  for (size_t f = 0; f < specs.size() && f < chara.m_FlowRuns.size(); ++f) {
    for (size_t c = 0; c < specs[f].size(); ++c) chara.m_FlowRuns[f].m_Cmds.at(c).m_nUseTime = specs[f][c].steps;
  }
}

// Records the label of every command executed; a command labelled "abort" sets the
// abort flag of the flow being stepped, as stopping that flow from inside does.
class ExecRecorder {
 public:
  ExecRecorder() : m_old(SetCmdExecOverride(&Exec)) { Log().clear(); }
  ~ExecRecorder() { SetCmdExecOverride(m_old); }
  ExecRecorder(const ExecRecorder&) = delete;
  ExecRecorder& operator=(const ExecRecorder&) = delete;

  static std::string& Log() {
    static std::string log;
    return log;
  }

 private:
  static int Exec(cCharaBase&, cCmdRun& run) {
    Log() += run.m_pCmd->m_strText;
    if (run.m_pCmd->m_strText == "abort") g_pModeStage->m_pCurFlowRun->m_bAbort = 1;
    return 0;
  }
  CmdExecFunc m_old;
};

// Starts the run and steps it until it finishes (then stops it, as the owner does) or
// maxSteps have passed; the labels executed, sub-steps separated by '|'.
inline std::string RunFlow(cCharaBase& chara, cFlowRun& run, int maxSteps = 50, int* steps = nullptr) {
  std::string& log = ExecRecorder::Log();
  log.clear();
  g_pModeStage->m_pCurChara = &chara;
  run.Start(&chara);
  int n = 0;
  while (n < maxSteps) {
    ++n;
    const int done = run.Step();
    log += '|';
    if (done) {
      run.Stop(&chara);
      break;
    }
  }
  if (steps) *steps = n;
  if (!log.empty()) log.pop_back();
  return log;
}

}  // namespace flowtest
