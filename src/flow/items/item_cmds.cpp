#include "flow/items/item_cmds.h"

#include "data/flow/flow_cmd.h"
#include "data/flow/flow_size.h"
#include "data/tables/cmd_kinds.h"
#include "flow/cmds/record_cmds.h"
#include "flow/dispatch/arrange.h"
#include "foundation/log.h"
#include "stage/chara/chara_base.h"
#include "stage/chara/hero.h"
#include "stage/mode/mode_stage.h"
#include "flow/run/flow_run.h"

namespace {
bool StepHoldsCmds(size_t count);

int ItemNone(cCharaBase&, cFlowCmd&) { return 0; }
// The flows a change brings count in the step's commands as the lists' own do: lists
// that add a large flow, take it away and add it again would copy it once a command.
int ItemFlowChange(cCharaBase& chara, cFlowCmd& cmd) {
  size_t brought = 0;
  for (const cFlow& f : cmd.m_Flows) brought += f.m_Cmds.size();
  if (StepHoldsCmds(brought)) CmdFlowChange(chara, cmd, 0);
  return 0;
}
int ItemStageClear(cCharaBase& chara, cFlowCmd& cmd) { return CmdStageClear(chara, cmd); }
// The first message of a list opens a new message, the following ones continue it.
int ItemMessage(cCharaBase& chara, cFlowCmd& cmd) {
  CmdMessage(chara, cmd, g_pModeStage ? g_pModeStage->m_bMessageChain : 0);
  if (g_pModeStage) g_pModeStage->m_bMessageChain = 1;
  return 0;
}
template <int (*Impl)(cCharaBase&, cFlowCmd&)>
int Item(cCharaBase& chara, cFlowCmd& cmd) {
  Impl(chara, cmd);
  return 0;
}
int ItemPlaySound(cCharaBase& chara, cFlowCmd& cmd) {
  CmdPlaySound(cmd, chara);
  return 0;
}
int ItemPlayBgm(cCharaBase&, cFlowCmd& cmd) {
  CmdPlayBgm(cmd);
  return 0;
}

int Param(const cFlowCmd& cmd, int index) {
  return static_cast<size_t>(index) < cmd.m_Params.size() ? cmd.m_Params[static_cast<size_t>(index)] : 0;
}

}  // namespace

const char* const FlowChangeModeLabels[4] = {"追加", "変更", "削除", ""};
const char* const FlowGroupLabels[28] = {"全て削除", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                         "N",        "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z", ""};

const ItemCmdFunc ItemCmdTable[kItemCmdKinds] = {
    ItemNone,                        // 0
    ItemFlowChange,                  // 1 "フローの変更"
    ItemStageClear,                  // 2 "ステージクリア"
    Item<CmdGameWait>,               // 3 "ゲームウエイト"
    ItemMessage,                     // 4 "メッセージ"
    Item<CmdWarp>,                   // 5 "ワープ"
    Item<CmdSetTarget>,              // 6 "ターゲットの設定"
    Item<CmdStatusOp>,               // 7 "ステータスの操作"
    Item<CmdStatusOp2>,              // 8 "ステータスの操作2"
    Item<CmdVanish>,                 // 9 "消滅"
    Item<CmdGetItem>,                // 10 "アイテムの取得"
    Item<CmdChangeGraphic>,          // 11 "グラフィックの変更"
    Item<CmdChangeAnimeSet>,         // 12 "基本アニメセットの変更"
    Item<CmdRunAnime>,               // 13 "アニメの実行"
    Item<CmdRunEffect>,              // 14 "エフェクトの実行"
    Item<CmdRunCharaEffect>,         // 15 "キャラエフェクトの実行"
    Item<CmdRunScreenEffect>,        // 16 "画面エフェクトの実行"
    Item<CmdShowPicture>,            // 17 "ピクチャーの表示"
    Item<CmdScreenColor>,            // 18 "画面の色を変更"
    Item<CmdChangeBackground>,       // 19 "背景の変更"
    ItemPlaySound,                   // 20 "効果音の再生"
    ItemPlayBgm,                     // 21 "BGMの再生"
    Item<CmdRunCode>,                // 22 "コードの実行"
    Item<CmdArrange>,                // 23 "アレンジ"
    ItemNone,                        // 24 "ループ"
};

namespace {
// Item command lists nest through "アイテムの取得". A list given again while it runs (an
// item that gives itself, directly or through other items) does not run a second time:
// the item is taken once, its commands once. Deeper than kItemListDepth distinct lists a
// list does nothing, so that the stack holds.
constexpr int kItemListDepth = 1000;
thread_local int t_nItemListDepth = 0;
thread_local const cSafeVector<cFlowCmd>* t_RunningLists[kItemListDepth];

bool ListRunning(const cSafeVector<cFlowCmd>& cmds) {
  for (int i = 0; i < t_nItemListDepth; ++i)
    if (t_RunningLists[i] == &cmds) return true;
  return false;
}

// The commands the item lists of one step may run, over all of them: lists that each give
// the next one twice would otherwise double the step's work with every level.  A list
// runs whole or not at all; past the bound, the out-of-memory box and the stage's end, as
// for the flows in play (the box once).
thread_local size_t t_nStepItemCmds = 0;

bool StepHoldsCmds(size_t count) {
  if (count <= kMaxStageFlowCmds - t_nStepItemCmds) {
    t_nStepItemCmds += count;
    return true;
  }
  if (g_pModeStage && g_pModeStage->m_bQuit) return false;
  OutOfMemory();
  if (g_pModeStage) g_pModeStage->m_bQuit = 1;
  return false;
}

struct cDepth {
  explicit cDepth(const cSafeVector<cFlowCmd>& cmds) { t_RunningLists[t_nItemListDepth++] = &cmds; }
  ~cDepth() { --t_nItemListDepth; }
};
}  // namespace

int cCharaBase::RunItemCmds(cSafeVector<cFlowCmd>& cmds) {
  if (t_nItemListDepth >= kItemListDepth || ListRunning(cmds) || !StepHoldsCmds(cmds.size())) return 0;
  const cDepth depth(cmds);
  if (g_pModeStage) g_pModeStage->m_bMessageChain = 0;
  for (cFlowCmd& cmd : cmds) {
    const int kind = cmd.m_cKind;
    // A kind past the table cannot come from a valid file: skipped.
    if (kind < kItemCmdKinds) {
      if (kind != ITEMCMD_ARRANGE) {
        ApplyCharaArranges(cmd, *this);
        m_Arranges.clear();
      }
      const int result = ItemCmdTable[kind](*this, cmd);
      if (m_nHP <= 0) return 2;
      if (result != 0) return result;
    } else if (m_nHP <= 0) {
      return 2;
    }
  }
  return m_nHP <= 0 ? 2 : 0;
}

void StartItemListStep() { t_nStepItemCmds = 0; }
size_t ItemListCmdsThisStep() { return t_nStepItemCmds; }

FLOWCHANGE FlowChangeOf(const cFlowCmd& cmd) {
  return FLOWCHANGE{Param(cmd, 0), static_cast<int8_t>(Param(cmd, 1) & 0xff), &cmd.m_Flows};
}

int CmdFlowChange(cCharaBase& chara, cFlowCmd& cmd, int bDeferred) {
  cHero* hero = FirstHero();
  // The hero's flows change after its pass: while the hero acts, or while a step of its
  // flows is under way further up (a flow it started gave the item).
  if (!bDeferred && hero && g_pModeStage &&
      (g_pModeStage->m_pCurChara == hero || (&chara == hero && FlowsExecuting(*hero)))) {
    hero->QueueFlowChange(cmd);
    return 0;
  }
  const FLOWCHANGE change = FlowChangeOf(cmd);
  switch (change.nMode) {
    case FLOWCHANGE_ADD: chara.SetupFlows(cmd.m_Flows, true, -1); break;
    case FLOWCHANGE_REPLACE: chara.ReplaceFlowGroup(change.cGroup, cmd.m_Flows); break;
    case FLOWCHANGE_DELETE: chara.RemoveFlowGroup(change.cGroup); break;
    default: break;
  }
  return 0;
}
