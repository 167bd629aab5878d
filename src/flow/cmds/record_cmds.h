// The flow command implementations that the dispatcher and the item command lists
// share.  Except "フローの操作" (an executor of a running flow) they take the command
// record itself, so item command lists call them directly.
#pragma once

class cCharaBase;
class cCmdRun;
class cFlowCmd;

int CmdFlowOp(cCharaBase& chara, cCmdRun& run);
int CmdStageClear(cCharaBase& chara, cFlowCmd& cmd);
int CmdGameWait(cCharaBase& chara, cFlowCmd& cmd);
int CmdMessage(cCharaBase& chara, cFlowCmd& cmd, int bContinue);
int CmdWarp(cCharaBase& chara, cFlowCmd& cmd);
int CmdSetTarget(cCharaBase& chara, cFlowCmd& cmd);
int CmdStatusOp(cCharaBase& chara, cFlowCmd& cmd);  // flow/status/status_op.h
int CmdStatusOp2(cCharaBase& chara, cFlowCmd& cmd);
int CmdVanish(cCharaBase& chara, cFlowCmd& cmd);
int CmdGetItem(cCharaBase& chara, cFlowCmd& cmd);
int CmdChangeGraphic(cCharaBase& chara, cFlowCmd& cmd);
int CmdChangeAnimeSet(cCharaBase& chara, cFlowCmd& cmd);
int CmdRunAnime(cCharaBase& chara, cFlowCmd& cmd);
int CmdRunEffect(cCharaBase& chara, cFlowCmd& cmd);
int CmdRunCharaEffect(cCharaBase& chara, cFlowCmd& cmd);
int CmdRunScreenEffect(cCharaBase& chara, cFlowCmd& cmd);
int CmdShowPicture(cCharaBase& chara, cFlowCmd& cmd);
int CmdScreenColor(cCharaBase& chara, cFlowCmd& cmd);
int CmdChangeBackground(cCharaBase& chara, cFlowCmd& cmd);
int CmdPlaySound(cFlowCmd& cmd, cCharaBase& chara);
int CmdPlayBgm(cFlowCmd& cmd);
int CmdRunCode(cCharaBase& chara, cFlowCmd& cmd);
