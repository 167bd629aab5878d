// The flow command executors of the movement, turn, jump, shot, sword and summon
// commands (FlowCmdTable entries 2 to 15).  Each takes the acting character and the
// command's run state.
#pragma once

class cCharaBase;
class cCmdRun;

int CmdLineMove(cCharaBase& chara, cCmdRun& run);
int CmdGroundTurnMove(cCharaBase& chara, cCmdRun& run);
int CmdCircleMove(cCharaBase& chara, cCmdRun& run);
int CmdRushMove(cCharaBase& chara, cCmdRun& run);
int CmdHomingMove(cCharaBase& chara, cCmdRun& run);
int CmdAvoidMove(cCharaBase& chara, cCmdRun& run);
int CmdDisableMove(cCharaBase& chara, cCmdRun& run);
int CmdTurn(cCharaBase& chara, cCmdRun& run);
int CmdJump(cCharaBase& chara, cCmdRun& run);
int CmdShot(cCharaBase& chara, cCmdRun& run);
int CmdSword(cCharaBase& chara, cCmdRun& run);
int CmdSummonBlock(cCharaBase& chara, cCmdRun& run);
int CmdSummonChara(cCharaBase& chara, cCmdRun& run);
int CmdSummonItem(cCharaBase& chara, cCmdRun& run);
