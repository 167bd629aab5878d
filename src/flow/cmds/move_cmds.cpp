// Placeholder: replaced by the movement commands.
#include "flow/cmds/executors.h"
#include "stage/hooks/later_parts.h"

int CmdLineMove(cCharaBase&, cCmdRun&) { return 0; }
int CmdGroundTurnMove(cCharaBase&, cCmdRun&) { return 0; }
int CmdCircleMove(cCharaBase&, cCmdRun&) { return 0; }
int CmdRushMove(cCharaBase&, cCmdRun&) { return 0; }
int CmdHomingMove(cCharaBase&, cCmdRun&) { return 0; }
int CmdAvoidMove(cCharaBase&, cCmdRun&) { return 0; }
int CmdDisableMove(cCharaBase&, cCmdRun&) { return 0; }
void ClearRunVelocity(cCmdRun&, int) {}
