// Placeholder: replaced by the command dispatcher.
#include "flow/dispatch/exec_cmd.h"

const FlowCmdFunc FlowCmdTable[kFlowCmdKinds] = {};
int ExecCmd(cCharaBase&, cCmdRun&) { return 0; }
