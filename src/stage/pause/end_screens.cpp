// The screens after an attempt, over the still stage: the result (with its clear
// banner, the ranking hint and the status window), the retry question after a death
// and the game-over banner.
#include "data/project/stage_data.h"
#include "data/project/system_data.h"
#include "data/save/option_data.h"
#include "draw/blit/blit.h"
#include "draw/effect/blit_effects.h"
#include "draw/surface/surface.h"
#include "foundation/text.h"
#include "foundation/request.h"
#include "platform/input/keyboard.h"
#include "shell/game.h"
#include "shell/globals/bitmap_table.h"
#include "shell/globals/shell_globals.h"
#include "stage/end/ranking_hooks.h"
#include "stage/input/input.h"
#include "stage/mode/mode_progress.h"
#include "stage/mode/mode_stage.h"
#include "stage/mode/set_stage.h"
#include "stage/pause/menu.h"
#include "stage/replay/replay_request.h"

namespace {

constexpr int kSoundDecide = 1;
constexpr int kWordSlot = 51;
// Thresholds of m_nBannerCount, which grows by 4 a call while the clear banner is on: fully drawn
// after 25 calls, finished after 50.
constexpr int kBannerDone = 200;
constexpr int kBannerPlain = 100;
constexpr int kBannerStep = 4;
constexpr int kRankHintText = 28;
constexpr int kRetryText = 23;
constexpr int kMenuX = 320, kMenuY = 272;

// Modes 0 and 1 register by key, 2 and 3 on leaving the result; any other value does neither.
bool ManualRegistration() { return g_Options.m_nRankingMode == 0 || g_Options.m_nRankingMode == 1; }
bool AutomaticRegistration() { return g_Options.m_nRankingMode == 2 || g_Options.m_nRankingMode == 3; }

void DrawWord(int x, int y, int w, int h, int sx, int sy) {
  DDBlt(&BackBuffer, x, y, w, h, &g_SurfaceTable[kWordSlot], sx, sy, DDBLT_TRANSPARENT);
}

}  // namespace

void cModeStage::Result() {
  const bool automatic = g_PlayStage.m_bAutoResult != 0;
  if (!automatic) {
    CheckPauseKey();
    // CheckPauseKey may have changed the state; leaving here keeps the banner count and input
    // untouched during the pause.
    if (m_nState == STAGE_PAUSE) return;
    CheckReplaySaveKeys(InReplayPlayback());
  }
  // Manual registration: F3 enters the ranking while the result shows.
  if (ManualRegistration() && (GetAsyncKeyState(VK_F3) & 0x8000)) EnterRanking();
  if (m_nSubState == 0) {
    m_nBannerCount = 0;
    m_nSubState = 1;
  }
  if (m_nSubState != 1) return;
  cInput& in = g_Inputs.At(0);
  in.LatchButtons(0);
  in.ApplyRepeat();
  bool over = false;
  if (automatic) {
    // Tests the count left by the previous call, since it advances further down: 200 is reached in
    // call 50 and the result ends in call 51.
    over = m_nBannerCount >= kBannerDone;
    // A result that ends by itself shows no hint and no ranking window, so whatever the
    // registration mode it enters the ranking at its end (the name box, or the option's
    // name, as the mode says).
    if (over && m_bNewRankEntry) EnterRanking();
  } else if ((in.m_wButtons & 1) && m_nBannerCount >= kBannerDone) {
    over = true;
    // Entering the ranking replaces the decide sound. Under manual registration this button just
    // leaves, F3 being the way in.
    if (m_bNewRankEntry && AutomaticRegistration()) {
      EnterRanking();
    } else {
      RequestSound(kSoundDecide);
    }
  }
  if (over) {
    g_Game.m_nNextMode = NextStage();
    m_nBannerCount = 0;
    // Back to 0 so that the next result starts its banner count afresh.
    m_nSubState = 0;
    m_nState = STAGE_FADEOUT;
    return;
  }
  bool anyPlace = false;
  // A place of -1 means not ranked; a single other value is enough for the hint.
  for (int place : m_RankPositions) anyPlace = anyPlace || place != -1;
  if (!automatic && !m_bRankingEntered && anyPlace && ManualRegistration()) {
    DrawStage(0, 1, 0, 0);
    const char* hint = g_SystemData.m_Texts.At(kRankHintText).c_str();
    // Centred on x 320 with 8 dots of half width per character: 20 characters start at 320 - 160 =
    // 160.
    g_Fonts[1].DrawText(&BackBuffer, 320 - CountChars(hint) * 8, 456, hint);
  } else {
    DrawStage(0, 1, 0, 1);
  }
  if (g_PlayStage.m_bClearBanner) {
    m_nBannerCount += kBannerStep;
    if (m_nBannerCount < kBannerPlain) {
      // The value passed falls from 96 to 4 as the count climbs from 4 to 96; from 100 on the
      // plain blit takes over.
      DDBltInterlace(&BackBuffer, 256, 192, 128, 32, 4, kBannerPlain - m_nBannerCount, &g_SurfaceTable[kWordSlot], 0,
                     64, DDBLT_TRANSPARENT, 0);
    } else {
      DrawWord(256, 192, 128, 32, 0, 64);
    }
  } else {
    // Without a banner there is nothing to wait for, so the next call can already end the result.
    m_nBannerCount = kBannerDone;
  }
  if (m_nBannerCount >= kBannerDone && g_Game.m_bRanking && !automatic) DrawRankingStatus(336, 224, m_RankPositions);
}

void cModeStage::Retry() {
  CheckReplaySaveKeys(InReplayPlayback());
  if (m_nSubState == 0) {
    // Reset once on entry, which preselects the row that restarts the stage.
    g_Cursor.Current().nRow = 0;
    m_nSubState = 1;
  }
  cInput& in = g_Inputs.At(0);
  in.LatchButtons(0);
  in.ApplyRepeat();
  const int x = CenterMenuTextX(kMenuX, kRetryText, 2, 1);
  // Runs before the button test, so a decision in this call uses the row as it stands after the
  // cursor's move.
  MoveMenuCursor(x, kMenuY, 2);
  if (in.m_wButtons & 1) {
    RequestSound(kSoundDecide);
    if (g_Cursor.Current().nRow == 0) {
      SetStage(1, 0);
      m_nState = STAGE_READY;
    } else {
      // Any row but the first gives up the stage: the world map is set as the next mode and the
      // fade-out leads there.
      g_Progress.m_bBackToMap = 1;
      g_Game.m_nNextMode = GAMEMODE_WORLDMAP;
      m_nSubState = 0;
      m_nState = STAGE_FADEOUT;
    }
    return;
  }
  DrawStage(0, 1, 0, 1);
  DrawMenuTextBlock(x, kMenuY, kRetryText, 2, 1);
  DrawMenuCursor();
}

void cModeStage::GameOver() {
  CheckPauseKey();
  if (m_nState == STAGE_PAUSE) return;
  CheckReplaySaveKeys(InReplayPlayback());
  if (g_Inputs.At(0).m_wButtons & 1) {
    RequestSound(kSoundDecide);
    m_nState = STAGE_FADEOUT;
    g_Game.m_nNextMode = GAMEMODE_TITLE;
    return;
  }
  DrawStage(0, 1, 0, 1);
  // Drawn after the stage so that it lies on top. The switch affects only the picture; the button
  // is accepted from the first call either way.
  if (g_PlayStage.m_bGameOverBanner) DrawWord(248, 224, 144, 32, 0, 96);
}
