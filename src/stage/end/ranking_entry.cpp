// The ranking entry after a stage: the player's name (fixed by the options or asked
// for in the name dialog), the new entries and their file, and the ranking pages shown
// on thRanking while the game thread waits.
#include "data/project/system_data.h"
#include "data/save/option_data.h"
#include "foundation/globals.h"
#include "foundation/request.h"
#include "foundation/thread.h"
#include "platform/win/clock.h"
#include "platform/win/msgqueue.h"
#include "platform/win/thread.h"
#include "platform/win/window.h"
#include "shell/game.h"
#include "shell/globals/shell_globals.h"
#include "shell/main_window/main_window.h"
#include "shell/startup/shell_state.h"
#include "stage/end/ranking_hooks.h"
#include "stage/input/input.h"
#include "stage/mode/mode_progress.h"
#include "stage/mode/mode_stage.h"
#include "stage/end/ranking_entry.h"
#include "stage/pause/wait_helpers.h"

namespace {

constexpr int kSoundDecide = 1;
constexpr int kSoundGenre = 6;
constexpr int kSoundRankEntry = 16;
constexpr int kGenreButton = 8;  // button 4
constexpr int kTableX = 184, kTableY = 64;

bool FixedName(int mode) { return mode == 1 || mode == 3; }

// One frame of the ranking pages; false once the player has left them.
bool RankingFrame(cModeStage& m) {
  PaceLoopFrame();
  g_Game.ReadInput(g_Inputs);
  cInput& in = g_Inputs.At(0);
  in.LatchButtons(0);
  in.ApplyRepeat();
  const int kind = g_Game.m_nGameKind;
  if (in.m_wButtons & 1) {
    RequestSound(kSoundDecide);
    return false;
  }
  if ((in.m_wButtons & kGenreButton) && g_SystemData.CountRankingGenres(kind) >= 2) {
    RequestSound(kSoundGenre);
    g_Progress.StepRankingGenre(kind, 1);
  }
  m.DrawStage(0, 1, 0, 1);
  const int genre = g_Progress.m_nRankGenre;
  const int place = genre >= 0 && genre < static_cast<int>(m.m_RankPositions.size()) ? m.m_RankPositions[genre] : -1;
  DrawRankingTable(genre, kTableX, kTableY, place);
  g_Game.Present();
  return true;
}

}  // namespace

unsigned RankingProc(void* arg) {
  cModeStage& m = *static_cast<cModeStage*>(arg);
  g_Progress.StepRankingGenre(g_Game.m_nGameKind, 0);
  for (;;) {
    if (DropThreadMessages()) break;
    if (!g_bActive) {
      Sleep(1);
      continue;
    }
    if (!RankingFrame(m)) break;
  }
  return 1;
}

void cModeStage::EnterRanking() {
  if (!g_Game.m_bRanking || !m_bNewRankEntry || m_bRankingEntered) return;
  const int mode = g_Options.m_nRankingMode;
  if (FixedName(mode)) {
    m_PlayerName = g_Options.m_strRankingName;
  } else {
    m_PlayerName = g_Progress.m_strPlayerName;
    g_bNameDialogDone = 0;
    PostMessage(g_hWndMain.load(), WM_REQUEST_NAME_DIALOG, 0, 0);
    // Closing the program meanwhile enters nothing.
    if (!WaitForFlag(*this, g_bNameDialogDone)) return;
    g_Progress.m_strPlayerName = m_PlayerName;
  }
  RequestSound(kSoundRankEntry);
  for (int i = 0; i < static_cast<int>(m_RankPositions.size()); ++i)
    if (m_RankPositions[i] != -1) InsertRanking(i, m_PlayerName, m_RankValues.At(i));
  SaveRankingFile();
  m_bRankingEntered = 1;
  if (!thRanking.Start(RankingProc, this)) return;
  const HANDLE h = thRanking.m_hThread.load();
  while (!PostThreadMessage(thRanking.m_dwThreadId, WM_APP, 0, 0) && WaitForSingleObject(h, 0) == WAIT_TIMEOUT)
    Sleep(0);
  thRanking.Wait();
}
