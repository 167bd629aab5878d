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

int CmdFlowOp(cCharaBase&, cCmdRun&) { return CmdNotYet(CMD_FLOW_OP, 0); }                     // "フローの操作"
int CmdStageClear(cCharaBase&, cFlowCmd&) { return CmdNotYet(CMD_STAGE_CLEAR, 1); }                // "ステージクリア"
int CmdGameWait(cCharaBase&, cFlowCmd&) { return CmdNotYet(CMD_GAME_WAIT, 0); }                  // "ゲームウエイト"
int CmdMessage(cCharaBase&, cFlowCmd&, int) { return CmdNotYet(CMD_MESSAGE, 0); }              // "メッセージ"
int CmdWarp(cCharaBase&, cFlowCmd&) { return CmdNotYet(CMD_WARP, 0); }                      // "ワープ"
int CmdSetTarget(cCharaBase&, cFlowCmd&) { return CmdNotYet(CMD_SET_TARGET, 0); }                 // "ターゲットの設定"
int CmdStatusOp2(cCharaBase&, cFlowCmd&) { return CmdNotYet(CMD_STATUS_OP2, 0); }                 // "ステータスの操作2"
int CmdVanish(cCharaBase&, cFlowCmd&) { return CmdNotYet(CMD_VANISH, 0); }                    // "消滅"
int CmdGetItem(cCharaBase&, cFlowCmd&) { return CmdNotYet(CMD_GET_ITEM, 0); }                   // "アイテムの取得"
int CmdChangeGraphic(cCharaBase&, cFlowCmd&) { return CmdNotYet(CMD_CHANGE_GRAPHIC, 0); }             // "グラフィックの変更"
int CmdChangeAnimeSet(cCharaBase&, cFlowCmd&) { return CmdNotYet(CMD_CHANGE_ANIME_SET, 0); }            // "基本アニメセットの変更"
int CmdRunAnime(cCharaBase&, cFlowCmd&) { return CmdNotYet(CMD_RUN_ANIME, 0); }                  // "アニメの実行"
