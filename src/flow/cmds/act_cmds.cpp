// Placeholder: replaced by the turn, jump, shot, sword and summon commands.
#include "flow/cmds/executors.h"

int CmdTurn(cCharaBase&, cCmdRun&) { return 0; }
int CmdJump(cCharaBase&, cCmdRun&) { return 0; }
int CmdShot(cCharaBase&, cCmdRun&) { return 0; }
int CmdSword(cCharaBase&, cCmdRun&) { return 0; }
int CmdSummonBlock(cCharaBase&, cCmdRun&) { return 0; }
int CmdSummonChara(cCharaBase&, cCmdRun&) { return 0; }
int CmdSummonItem(cCharaBase&, cCmdRun&) { return 0; }
