// "flow" and "flowcmd": a file holding one flow or one command as its root record.
// Flows and commands live inside stage and palette files; these kinds show a single
// one (a fixture, or a body cut out of a larger file) with all its lists and
// sub-records.  No file name selects them; use --kind.
#include "data/flow/flow.h"
#include "kinds.h"
#include "nesting.h"

namespace {
bool DumpFlow(const char* path, cRecordDumper& out) {
  cFlow flow;
  if (!RecdumpRead(path, flow) || !RecdumpNestingFits(path, CmdNesting(flow.m_Cmds))) return false;
  out.Record(flow);
  return true;
}

bool DumpFlowCmd(const char* path, cRecordDumper& out) {
  cFlowCmd cmd;
  if (!RecdumpRead(path, cmd)) return false;
  const int nesting = cmd.m_Flows.empty() ? 0 : 1 + FlowNesting(cmd.m_Flows);
  if (!RecdumpNestingFits(path, nesting)) return false;
  out.Record(cmd);
  return true;
}

const RecdumpKindRegistrar regFlow({"flow", nullptr, DumpFlow, RecdumpWriteRoot<cFlow>});
const RecdumpKindRegistrar regFlowCmd({"flowcmd", nullptr, DumpFlowCmd, RecdumpWriteRoot<cFlowCmd>});
}  // namespace
