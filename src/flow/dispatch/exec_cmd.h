// The command dispatcher: one executor per CmdType, each taking the acting character
// and the command's run state and returning an int (0 go on; item command lists stop
// on non-zero).
#pragma once

class cCharaBase;
class cCmdRun;

using FlowCmdFunc = int (*)(cCharaBase& chara, cCmdRun& run);
constexpr int kFlowCmdKinds = 40;
extern const FlowCmdFunc FlowCmdTable[kFlowCmdKinds];

// Calls FlowCmdTable[kind of run's command]; an unknown kind does nothing (0).
int ExecCmd(cCharaBase& chara, cCmdRun& run);
