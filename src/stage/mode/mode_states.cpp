// The stage-play mode's life and its small states: entering, the fades, the start
// banners, the counters of a play-through and the lives.
#include <cstdint>
#include <new>

#include "data/project/stage_data.h"
#include "draw/blit/blit.h"
#include "draw/blit/fill.h"
#include "draw/fade/fade.h"
#include "draw/surface/surface.h"
#include "foundation/failed_end.h"
#include "foundation/globals.h"
#include "foundation/log.h"
#include "platform/win/window.h"
#include "shell/globals/bitmap_table.h"
#include "shell/game.h"
#include "shell/startup/startup.h"
#include "stage/chara/chara_base.h"
#include "stage/chara/stage_lists.h"
#include "stage/draw/stage_surfaces.h"
#include "stage/end/ranking_hooks.h"
#include "stage/mode/mode_hooks.h"
#include "stage/mode/mode_progress.h"
#include "stage/mode/mode_stage.h"
#include "stage/mode/set_stage.h"
#include "stage/replay/replay.h"

namespace {

constexpr int kGroupCount = 8;
constexpr int kStageVarCount = 1000;
constexpr int kAppearSwitchCount = 60;
constexpr int kRankTables = 5;
constexpr int kPauseCmdCount = 4;
// A banner shows until its counter reaches this.
constexpr int kBannerFrames = 80;
// The word picture and where the banners lie in it.
constexpr int kWordSlot = 51;
// The palette colour the back buffer is cleared to after a fade-out.
constexpr int kFadeOutColor = 16;

void RequestClose() { CloseAfterError(); }

void DrawWord(int x, int y, int w, int h, int sx, int sy) {
  DDBlt(&BackBuffer, x, y, w, h, &g_SurfaceTable[kWordSlot], sx, sy, DDBLT_TRANSPARENT);
}

// The stage number as 32 x 32 digits from (0, 128) of the word picture.
void DrawStageNumber(int x, int y, int value) {
  char digits[16];
  int n = 0;
  unsigned v = value < 0 ? 0u : static_cast<unsigned>(value);
  do {
    digits[n++] = static_cast<char>(v % 10);
    v /= 10;
  } while (v != 0 && n < 16);
  for (int i = n - 1; i >= 0; --i, x += 32) DrawWord(x, y, 32, 32, digits[i] * 32, 128);
}

}  // namespace

cModeStage::cModeStage() {
  m_CharaGroups.assign(kGroupCount, {});
  m_ShotGroups.assign(kGroupCount, {});
  m_StageVars.assign(kStageVarCount, 0);
  m_AppearSwitches.assign(kAppearSwitchCount, 0);
  m_Cmds.assign(kPauseCmdCount, cCmd());
  m_ScreenColor.m_nStrength = 255;
  m_PauseWait.m_nCount = 0;
  m_bQuit = 0;
  m_nState = -1;
  m_Handlers[STAGE_FADEIN] = &cMode::FadeIn;
  m_Handlers[STAGE_READY] = static_cast<Handler>(&cModeStage::Ready);
  m_Handlers[STAGE_PLAY] = static_cast<Handler>(&cModeStage::Play);
  m_Handlers[STAGE_PAUSE] = static_cast<Handler>(&cModeStage::Pause);
  m_Handlers[STAGE_RESULT] = static_cast<Handler>(&cModeStage::Result);
  m_Handlers[STAGE_RETRY] = static_cast<Handler>(&cModeStage::Retry);
  m_Handlers[STAGE_GAMEOVER] = static_cast<Handler>(&cModeStage::GameOver);
  m_Handlers[STAGE_FADEOUT] = &cMode::FadeOut;
}

// The character, sword, effect, picture and message surfaces are released by their
// own parts with their lists; the stage set is released here.
cModeStage::~cModeStage() {
  ReleaseStageSurfaces();
  // The attempt's characters and items go with the mode that set them up.
  ClearStageCharacters();
  g_Items.clear();
  g_ItemStore.Clear();
  if (g_pModeStage == this) g_pModeStage = nullptr;
}

void cModeStage::Run() {
  if (m_nState == -1) {
    Enter();
    m_nState = STAGE_FADEIN;
  }
  // A set-up that failed has asked the main window to close: nothing is simulated or
  // drawn until it has.
  if (IsFailed()) return;
  if (m_nState < 0 || m_nState >= kHandlers) return;
  const Handler handler = m_Handlers[m_nState];
  cMode* self = this;
  if (!handler) return;
  // Memory that runs out in a frame ends the stage as its bounds do: the out-of-memory
  // box (once), and nothing more is simulated or drawn until the window has closed.
  try {
    (self->*handler)();
  } catch (const std::bad_alloc&) {
    WriteLog("%s", "stage play ran out of memory (std::bad_alloc)");
    if (!m_bQuit) OutOfMemory();
    m_bQuit = 1;
    MarkFailed();
  }
}

void cModeStage::Enter() {
  m_RankPositions.resize(kRankTables, 0);
  m_RankValues.resize(kRankTables, 0);
  SelectSurfaces();
  SetBackSlotFiles();
  if (g_Game.m_nPrevMode != GAMEMODE_STAGE) {
    if (!LoadStageSurfaces(0)) {
      RequestClose();
      MarkFailed();
      return;
    }
    LoadStageGraphics();
    ResetAttempt();
    UseLife(g_Progress);
    SetStage(0, 1);
  } else {
    // A following sub-stage: lives and totals go on.
    if (!LoadStageSurfaces(1)) {
      RequestClose();
      MarkFailed();
      return;
    }
    SetStage(1, 1);
  }
  ResetMenuCursor();
  m_nSubState = 0;
}

void cModeStage::FadeIn() {
  DrawStage(0, 1, 0, 1);
  if (DDFadeIn(g_PaletteCopy, 0, 255, 0, 0, 0, g_Game.m_nFadeSpeed, g_Palette, 0)) m_nState = STAGE_READY;
}

void cModeStage::Ready() {
  DrawStage(0, 1, 0, 1);
  if (!(g_bFromEditTool && g_bFreeStageStart)) {
    if (InReplayPlayback()) {
      if (++m_nBannerCount < kBannerFrames) {
        DrawWord(256, 224, 128, 32, 0, 32);
        return;
      }
    } else {
      if (g_PlayStage.m_bStageBanner && ++m_nBannerCount < kBannerFrames) {
        DrawWord(256, 224, 128, 32, 0, 0);
        DrawStageNumber(384, 224, g_Progress.m_nSubStage);
        return;
      }
      if (g_PlayStage.m_bStartBanner && ++m_nBannerCount2 < kBannerFrames) {
        DrawWord(280, 224, 80, 32, 160, 0);
        return;
      }
    }
  }
  if (!g_Heroes.empty() && g_Heroes[0]) {
    cCharaBase& hero = *g_Heroes[0];
    hero.m_Anime.Set(hero.m_bFlying ? 2 : 0, 1);
  }
  m_nBannerCount = 0;
  m_nState = STAGE_PLAY;
}

void cModeStage::FadeOut() {
  DrawStage(0, 1, 0, 1);
  if (!DDFadeOut(g_PaletteCopy, 0, 255, 0, 0, 0, g_Game.m_nFadeSpeed, g_Palette, 0)) return;
  DDFillPal(&BackBuffer, kFadeOutColor);
  if (g_Game.m_nGameType == GAMETYPE_FREE_STAGE && !g_Progress.m_bSubStage) {
    if (!StartStageFile(g_PlayStage.m_strPath.c_str(), 0)) RequestClose();
  }
  g_Game.m_nFps = 60;
  g_Game.m_nMode = g_Game.m_nNextMode;
  g_Game.m_nPrevMode = GAMEMODE_STAGE;
  m_nState = -1;
}

void cModeStage::ResetAttempt() {
  cProgressData& p = g_Progress;
  const bool playback = InReplayPlayback();
  if (!playback && p.m_bSuffix) p.m_Variables.At(p.m_nSuffixA) = p.m_nSuffixB;
  p.m_nLives = p.m_nStartLives;
  p.m_nStageScore = 0;
  p.ClearCounters();
  p.m_bStartPos = 0;
  m_ScrollX.m_dPos = 0;
  m_ScrollY.m_dPos = 0;
  m_nSubState = 0;
  m_nBannerCount = 0;
  m_nBannerCount2 = 0;
  m_bButtonLock = 0;
  m_nTimeLimit = 0;
  m_bRankingEntered = 0;
  m_Messages.clear();
  if (!playback) {
    ClearReplayLog(g_Replay);
    ClearReplayLog(g_PrevReplay);
  }
  if (g_bFreeStageStart) p.m_nSubStage = 1;
  if (g_Game.m_bRanking) LoadRankingFile();
}

int cModeStage::UseLife(cProgressData& progress) {
  if (g_bFreeStageStart) return 1;
  if (progress.m_nLives == kUnlimitedLives) return 1;
  if (progress.m_nLives >= 1) {
    --progress.m_nLives;
    return 1;
  }
  return 0;
}
