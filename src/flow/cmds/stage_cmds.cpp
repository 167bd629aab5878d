// "ステージクリア" and "ゲームウエイト": the stage ends with a choice of the next one, or
// the game stands still for a while.
#include <algorithm>
#include <string>

#include "data/flow/flow_cmd.h"
#include "data/project/world_map.h"
#include "data/save/progress_data.h"
#include "flow/cmds/record_cmds.h"
#include "flow/cmds/param_at.h"
#include "flow/cmds/pause_hook.h"
#include "foundation/log.h"
#include "foundation/path.h"
#include "stage/chara/chara_base.h"
#include "stage/chara/hero.h"
#include "stage/message/message.h"
#include "stage/mode/mode_progress.h"
#include "stage/mode/mode_stage.h"
#include "foundation/sat_math.h"

namespace {

enum eNextStage { NEXT_FOLLOWING = 0, NEXT_BY_NUMBER = 1, NEXT_BY_PATH = 2, NEXT_WORLD_CLEAR = 3 };
constexpr int kFacingAsNow = 2;

void SetNext(int number, const std::string& name) {
  g_pModeStage->m_nNextSubStage = number;
  g_pModeStage->m_NextStageName = name;
}

}  // namespace

int CmdStageClear(cCharaBase&, cFlowCmd& cmd) {
  if (!g_pModeStage) return 1;
  cProgressData& pr = g_Progress;
  switch (ParamAt(cmd, 0)) {
    case NEXT_FOLLOWING: SetNext(pr.m_nSubStage + 1, ""); break;
    case NEXT_BY_NUMBER: SetNext(ParamAt(cmd, 1), ""); break;
    case NEXT_BY_PATH:
      if (!cmd.m_strText.empty()) {
        // The command keeps the "name." form, so running it again gives the same name.
        RemoveExtStr(cmd.m_strText);
        cmd.m_strText += ".";
        SetNext(pr.m_nSubStage, cmd.m_strText);
      } else {
        ErrorBoxF("ステージファイル %s が不正です。\nステージファイルとして認識できません。", "");
        SetNext(pr.m_nSubStage, "");
      }
      break;
    case NEXT_WORLD_CLEAR: SetNext(0, ""); break;
    default: break;
  }
  if (ParamAt(cmd, 2)) {
    pr.m_nMapX = std::min(ParamAt(cmd, 3), g_WorldMap.LastColumn());
    pr.m_nMapY = std::min(ParamAt(cmd, 4), g_WorldMap.LastRow());
    pr.m_nMapDir = 0;
  }
  if (ParamAt(cmd, 5)) {
    int facing = ParamAt(cmd, 8);
    if (facing == kFacingAsNow) {
      const cHero* hero = FirstHero();
      facing = hero && hero->m_nDir != 0 ? 1 : 0;
    }
    pr.m_bStartPos = 1;
    pr.m_nStartX = ParamAt(cmd, 6);
    pr.m_nStartY = ParamAt(cmd, 7);
    pr.m_nStartFacing = facing;
  } else {
    pr.m_bStartPos = 0;
  }
  return 1;
}

// A wait while the stage closes waits nothing: item lists that hold many waits would
// otherwise start a waiting loop for each and hold the close back by all of them.
int CmdGameWait(cCharaBase&, cFlowCmd& cmd) {
  if (!g_pModeStage || g_pModeStage->m_bQuit) return 0;
  cModeStage& mode = *g_pModeStage;
  const int frames = TenthsToFrames(ParamAt(cmd, 0));
  mode.m_Messages.emplace_back();
  auto timer = std::prev(mode.m_Messages.end());
  timer->Setup(0, nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, frames, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  PAUSEWAITREQUEST wait;
  wait.nDuration = frames;
  wait.bNoDelay = 1;
  WaitInPauseLoop(wait);
  mode.m_Messages.erase(timer);
  return 0;
}
