#include "flow/dispatch/exec_cmd.h"

#include "data/flow/flow_cmd.h"
#include "flow/cmds/executors.h"
#include "flow/cmds/record_cmds.h"
#include "flow/dispatch/arrange.h"
#include "flow/run/flow_run.h"
#include "flow/status/status_op.h"
#include "stage/mode/mode_stage.h"

namespace {

// "ウエイト" only occupies its use time; "ループ" was unrolled when the flows were set up.
int CmdEmpty(cCharaBase&, cCmdRun&) { return 0; }

// Entries that hand the command record to the implementation the item lists share.
template <int (*Impl)(cCharaBase&, cFlowCmd&)>
int Forward(cCharaBase& chara, cCmdRun& run) {
  return Impl(chara, *run.m_pCmd);
}

int ForwardStageClear(cCharaBase& chara, cCmdRun& run) {
  const int result = CmdStageClear(chara, *run.m_pCmd);
  if (g_pModeStage) g_pModeStage->m_nEndRequest = result;
  return result;
}

int ForwardMessage(cCharaBase& chara, cCmdRun& run) {
  const cFlowRun* flow = g_pModeStage ? g_pModeStage->m_pCurFlowRun : nullptr;
  return CmdMessage(chara, *run.m_pCmd, flow ? flow->m_bMsgContinue : 0);
}

int ForwardPlaySound(cCharaBase& chara, cCmdRun& run) { return CmdPlaySound(*run.m_pCmd, chara); }
int ForwardPlayBgm(cCharaBase&, cCmdRun& run) { return CmdPlayBgm(*run.m_pCmd); }

}  // namespace

const FlowCmdFunc FlowCmdTable[kFlowCmdKinds] = {
    CmdEmpty,                            // 0
    CmdEmpty,                            // 1 "ウエイト"
    CmdLineMove,                         // 2 "直線移動"
    CmdGroundTurnMove,                   // 3 "地上折り返し移動"
    CmdCircleMove,                       // 4 "円移動"
    CmdRushMove,                         // 5 "突撃移動"
    CmdHomingMove,                       // 6 "誘導移動"
    CmdAvoidMove,                        // 7 "画面外回避移動"
    CmdDisableMove,                      // 8 "移動の無効化"
    CmdTurn,                             // 9 "向き変更"
    CmdJump,                             // 10 "ジャンプ"
    CmdShot,                             // 11 "ショット"
    CmdSword,                            // 12 "ソード"
    CmdSummonBlock,                      // 13 "ブロック召喚"
    CmdSummonChara,                      // 14 "キャラ召喚"
    CmdSummonItem,                       // 15 "アイテム召喚"
    CmdFlowOp,                           // 16 "フローの操作"
    ForwardStageClear,                   // 17 "ステージクリア"
    Forward<CmdGameWait>,                // 18 "ゲームウエイト"
    ForwardMessage,                      // 19 "メッセージ"
    Forward<CmdWarp>,                    // 20 "ワープ"
    Forward<CmdSetTarget>,               // 21 "ターゲットの設定"
    Forward<CmdStatusOp>,                // 22 "ステータスの操作"
    Forward<CmdStatusOp2>,               // 23 "ステータスの操作2"
    Forward<CmdVanish>,                  // 24 "消滅"
    Forward<CmdGetItem>,                 // 25 "アイテムの取得"
    Forward<CmdChangeGraphic>,           // 26 "グラフィックの変更"
    Forward<CmdChangeAnimeSet>,          // 27 "基本アニメセットの変更"
    Forward<CmdRunAnime>,                // 28 "アニメの実行"
    Forward<CmdRunEffect>,               // 29 "エフェクトの実行"
    Forward<CmdRunCharaEffect>,          // 30 "キャラエフェクトの実行"
    Forward<CmdRunScreenEffect>,         // 31 "画面エフェクトの実行"
    Forward<CmdShowPicture>,             // 32 "ピクチャーの表示"
    Forward<CmdScreenColor>,             // 33 "画面の色を変更"
    Forward<CmdChangeBackground>,        // 34 "背景の変更"
    ForwardPlaySound,                    // 35 "効果音の再生"
    ForwardPlayBgm,                      // 36 "BGMの再生"
    Forward<CmdRunCode>,                 // 37 "コードの実行"
    Forward<CmdArrange>,                 // 38 "アレンジ"
    CmdEmpty,                            // 39 "ループ"
};

int ExecCmd(cCharaBase& chara, cCmdRun& run) {
  if (!run.m_pCmd) return 0;
  const int kind = run.m_pCmd->FlowKind();
  if (kind < 0 || kind >= kFlowCmdKinds) return 0;
  return FlowCmdTable[kind](chara, run);
}
