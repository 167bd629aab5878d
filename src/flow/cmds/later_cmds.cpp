// Stand-ins until the commands come.  Each goes through the one "not yet" executor,
// which writes one main-log line per kind the first time a kind runs, and keeps its
// usual result; the dispatcher ends such a command in the step it starts in.
#include "flow/cmds/later_cmds.h"

#include <atomic>

#include "data/tables/cmd_kinds.h"
#include "foundation/log.h"

namespace {
std::atomic<bool> g_Logged[CMD_KIND_COUNT];
}  // namespace

int CmdNotYet(int kind, int result) {
  if (kind >= 0 && kind < CMD_KIND_COUNT && !g_Logged[kind].exchange(true))
    WriteLog("flow command %d is not built yet: it does nothing", kind);
  return result;
}

void ResetNotYetLog() {
  for (std::atomic<bool>& f : g_Logged) f = false;
}

int CmdRunEffect(cCharaBase&, cFlowCmd&) { return CmdNotYet(CMD_RUN_EFFECT, 0); }                 // "エフェクトの実行"
int CmdRunCharaEffect(cCharaBase&, cFlowCmd&) { return CmdNotYet(CMD_RUN_CHARA_EFFECT, 0); }            // "キャラエフェクトの実行"
int CmdRunScreenEffect(cCharaBase&, cFlowCmd&) { return CmdNotYet(CMD_RUN_SCR_EFFECT, 0); }           // "画面エフェクトの実行"
int CmdShowPicture(cCharaBase&, cFlowCmd&) { return CmdNotYet(CMD_SHOW_PICTURE, 0); }               // "ピクチャーの表示"
int CmdScreenColor(cCharaBase&, cFlowCmd&) { return CmdNotYet(CMD_SCREEN_COLOR, 0); }               // "画面の色を変更"
int CmdChangeBackground(cCharaBase&, cFlowCmd&) { return CmdNotYet(CMD_CHANGE_BACKGROUND, 0); }          // "背景の変更"
int CmdPlaySound(cFlowCmd&, cCharaBase&) { return CmdNotYet(CMD_PLAY_SOUND, 0); }                 // "効果音の再生"
int CmdPlayBgm(cFlowCmd&) { return CmdNotYet(CMD_PLAY_BGM, 0); }                                // "BGMの再生"
int CmdRunCode(cCharaBase&, cFlowCmd&) { return CmdNotYet(CMD_RUN_CODE, 0); }                   // "コードの実行"
