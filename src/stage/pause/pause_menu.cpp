// The pause state: the in-stage command menu over the still stage (leave, resume,
// retry, back to the world map), entered with the pause key from play, the result and
// the game-over screen.
#include "data/project/system_data.h"
#include "data/project/world_map.h"
#include "draw/surface/surface.h"
#include "foundation/globals.h"
#include "foundation/request.h"
#include "platform/win/window.h"
#include "shell/game.h"
#include "stage/input/input.h"
#include "stage/mode/mode_progress.h"
#include "stage/mode/mode_stage.h"
#include "stage/mode/set_stage.h"
#include "stage/pause/menu.h"
#include "stage/replay/replay_request.h"

namespace {

// Each value is both an index into m_Cmds and an offset from kFirstCmdText, so settings texts 19
// to 22 must keep this order.
enum ePauseCmd : int { CMD_LEAVE = 0, CMD_RESUME = 1, CMD_RETRY = 2, CMD_WORLDMAP = 3, kPauseCmds = 4 };
constexpr int kFirstCmdText = 19;
constexpr int kMenuX = 320, kMenuY = 272;
constexpr int kSoundDecide = 1;
constexpr int kSoundCancel = 2;

// A missing link or a flag index outside the switch list counts as not cleared, which hides both
// retry and world map in a story game.
bool PointCleared(const cProgressData& p) {
  if (!p.m_pLink) return false;
  const int i = p.m_pLink->m_nClearFlag;
  return i >= 0 && i < static_cast<int>(p.m_MapSwitches.size()) && p.m_MapSwitches[i] != 0;
}

bool ChallengeCleared(const cProgressData& p) {
  // Stage numbers start at 1 here: stage 1 reads record 0, and stage 0 gives -1 and so false.
  const int i = p.m_nStageNo - 1;
  return i >= 0 && i < static_cast<int>(p.m_ChallengeRecords.size()) && p.m_ChallengeRecords[i].m_bCleared != 0;
}

}  // namespace

// Pause runs this on each frame that gets past the save keys. All four entries start shown and the
// game kind then hides some, but never leave or resume, so rows 0 and 1 are fixed and the menu is
// never empty.
void cModeStage::PreparePauseCmds() {
  m_Cmds.resize(kPauseCmds);
  for (int i = 0; i < kPauseCmds; ++i) {
    m_Cmds[i].m_bShown = 1;
    m_Cmds[i].m_strCaption = g_SystemData.m_Texts.At(kFirstCmdText + i);
  }
  const cSystemData& s = g_SystemData;
  const cProgressData& p = g_Progress;
  switch (g_Game.m_nGameKind) {
    case GAMEKIND_STORY:
      m_Cmds[CMD_RETRY].m_bShown = s.m_bStoryPauseRetry && PointCleared(p);
      m_Cmds[CMD_WORLDMAP].m_bShown = s.m_bStoryPauseMap && PointCleared(p);
      break;
    case GAMEKIND_CHALLENGE:
      m_Cmds[CMD_RETRY].m_bShown = s.m_bChallengePauseRetry && ChallengeCleared(p);
      m_Cmds[CMD_WORLDMAP].m_bShown = 0;
      break;
    case GAMEKIND_FREE_STAGE:
    case GAMEKIND_REPLAY:
      m_Cmds[CMD_WORLDMAP].m_bShown = 0;
      break;
    default:
      break;
  }
}

void cModeStage::Pause() {
  if (CheckReplaySaveKeys(InReplayPlayback())) return;
  PreparePauseCmds();
  if (m_nSubState == 0) {
    // An entry index serves as a row here, which holds only because leave, the one entry before
    // resume, is always shown.
    g_Cursor.Current().nRow = CMD_RESUME;
    m_nSubState = 1;
  }
  if (m_nSubState != 1) return;
  cInput& in = g_Inputs.At(0);
  in.LatchButtons(0);
  in.ApplyRepeat();
  const int x = GetCmdLeft(kMenuX, m_Cmds);
  MoveMenuCursor(x, kMenuY, GetCmdCount(m_Cmds));
  const auto resume = [this] {
    m_bButtonLock = 1;
    // Goes back to the saved state pair, which must therefore stay unchanged while the menu is
    // open.
    m_nState = m_nSavedState;
    m_nSubState = m_nSavedSubState;
  };
  if (in.m_wButtons & 1) {
    RequestSound(kSoundDecide);
    // The row has to be mapped first: in a story game with retry hidden and world map shown, row 2
    // means entry 3.
    switch (GetCmdNum(g_Cursor.Current().nRow, m_Cmds)) {
      case CMD_LEAVE:
        m_nState = STAGE_FADEOUT;
        if (g_bFreeStageStart) {
          PostMessage(g_hWndMain.load(), WM_CLOSE, 0, 0);
        } else {
          g_Game.m_nNextMode = GAMEMODE_TITLE;
          // The cursor is shared between menus, so its row is set to the game type before the
          // title mode takes over.
          g_Cursor.Current().nRow = g_Game.m_nGameType;
          m_nSubState = 0;
        }
        break;
      case CMD_RESUME:
        resume();
        break;
      case CMD_RETRY:
        m_bButtonLock = 1;
        // Rewinding comes first so that SetStage runs with the progress already put back.
        g_Progress.RewindStage(1, g_Game.m_nGameKind, g_bFreeStageStart);
        SetStage(1, 0);
        m_nState = STAGE_READY;
        m_nSubState = 0;
        break;
      case CMD_WORLDMAP:
        m_bButtonLock = 1;
        g_Progress.RewindStage(0, g_Game.m_nGameKind, g_bFreeStageStart);
        g_Progress.m_bBackToMap = 1;
        g_Game.m_nNextMode = GAMEMODE_WORLDMAP;
        m_nSubState = 0;
        m_nState = STAGE_FADEOUT;
        break;
    }
    return;
  }
  // Tested after button bit 0, so deciding wins when both are down in the same frame.
  if (in.m_wButtons & 2) {
    RequestSound(kSoundCancel);
    resume();
    return;
  }
  // Reached only while the menu stays open. The stage goes first because the box, and then the
  // cursor, are drawn over it.
  DrawStage(0, 1, 0, 1);
  DrawCmds(&BackBuffer, x, kMenuY, m_Cmds);
  DrawMenuCursor();
}
