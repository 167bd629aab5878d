// The world map's states: entry, the fade-in with the arrival checks, the walk, the
// question before a stage, and the fade-out.
#include <cstdio>
#include <new>
#include <string>

#include "audio/wave_sound.h"
#include "data/project/project_paths.h"
#include "data/project/system_data.h"
#include "data/project/world_map.h"
#include "draw/surface/surface.h"
#include "foundation/failed_end.h"
#include "foundation/globals.h"
#include "foundation/log.h"
#include "foundation/request.h"
#include "platform/win/window.h"
#include "shell/front/frame/mode_frame.h"
#include "shell/front/savemenu/slot_save.h"
#include "shell/front/front_modes.h"
#include "shell/front/menu_draw.h"
#include "shell/front/worldmap/mode_worldmap.h"
#include "shell/game.h"
#include "shell/globals/bitmap_table.h"
#include "stage/input/input.h"
#include "stage/mode/mode_progress.h"
#include "stage/pause/menu.h"

namespace {

constexpr int kSlots[] = {54, 52, 53, 49, 45, 67};
constexpr int kSlotCount = static_cast<int>(sizeof(kSlots) / sizeof(kSlots[0]));
constexpr int kBackSlot = 54;
constexpr int kMusicSlot = 1;
constexpr int kQuestionText = 10;  // 10 enter the stage, 11 stay on the map
constexpr int kQuestionY = 260;
constexpr int kQuestionCentreX = 304;
constexpr const char* kStageLoadFailed = "ステージファイル %s が読み込めません！";

// The question's position: its x is centred on the texts when it opens.
int s_nQuestionX = 0;

void PostClose() { CloseAfterError(); }

bool IsStageLink(const cWorldStageLink* link) { return link && link->m_nKind == kWorldLinkStage; }

}  // namespace

cMode* NewWorldMapMode() { return new (std::nothrow) cModeWorldMap; }

cModeWorldMap::cModeWorldMap() {
  m_Handlers[STATE_FADEIN] = &cMode::FadeIn;
  m_Handlers[STATE_MOVE] = static_cast<Handler>(&cModeWorldMap::MoveCursor);
  m_Handlers[STATE_ENTER] = static_cast<Handler>(&cModeWorldMap::EnterStage);
  m_Handlers[STATE_FADEOUT] = &cMode::FadeOut;
  m_nState = -1;
}

cModeWorldMap::~cModeWorldMap() { ReleaseMenuBitmaps(kSlots, kSlotCount, true); }

void cModeWorldMap::Run() { RunMenuMode(*this); }

void cModeWorldMap::Enter() {
  // A map value that names nothing would end the program with a bad index alone: the
  // user is told which file is damaged, and the program ends in order.
  const std::string damage = g_WorldMap.FindDamage(g_Progress.m_MapSwitches.size(), g_Progress.m_Variables.size());
  if (!damage.empty()) {
    WriteLog("%s : %s", PathTable[kPathWorldMap], damage.c_str());
    ErrorBoxF("%s が破損しています！\n%s", PathTable[kPathWorldMap], damage.c_str());
    PostClose();
    // Nothing of the map is read or drawn: the mode only waits for the close.
    m_bDamaged = true;
    return;
  }
  RequestMenuMusic(kMusicSlot);
  std::snprintf(g_BmpDefs[kBackSlot].szFile, sizeof(g_BmpDefs[kBackSlot].szFile), "%s",
                g_WorldMap.m_strBackPicture.c_str());
  LoadMenuBitmaps(kSlots, kSlotCount);
  g_Cursor.Reset();
  cProgressData& p = g_Progress;
  p.SumLinkedResults();
  CURSORLEVEL& c = g_Cursor.Current();
  c.nColumn = p.m_nMapX;
  c.nRow = p.m_nMapY;
  CenterView();
  m_nFacing = p.m_nMapDir;
  ReadCell();
  m_PrevCursor = c;
  CreateRankingPanel();
  DrawRankingPanel();
  if (IsStageLink(m_pLink)) LoadLinkInfo();
  // An automatic save that fails says so, as a save from the menu does.
  if (p.m_bAutoSave && g_Game.m_nPrevMode == GAMEMODE_STAGE) SaveStorySlot(p.m_nAutoSaveSlot);
  DrawMapSurface();
  m_nSubState = 0;
}

void cModeWorldMap::FadeIn() {
  if (m_bDamaged) return;
  cProgressData& p = g_Progress;
  if (g_nBpp == 8) DrawRankingPanel();
  Draw(!p.m_bBackToMap);
  if (!StepMenuFadeIn()) return;
  // A stage that could not be loaded on arrival is reported once; the map then only
  // waits for the close it asked for.
  if (m_bArrivalFailed) return;
  if (IsStageLink(m_pLink)) {
    if (p.m_bBackToMap) {
      p.m_bBackToMap = 0;
      if (!IsLinkCleared(m_pLink)) {
        CURSORLEVEL& c = g_Cursor.Current();
        c.nColumn = p.m_nPrevMapX;
        c.nRow = p.m_nPrevMapY;
        DrawMapSurface();
      }
    } else if (g_Game.m_nPrevMode != GAMEMODE_SAVEMENU && NeedsConfirm(m_pLink) == 0) {
      if (!LoadLinkStage()) {
        ErrorBoxF(kStageLoadFailed, m_pLink->m_strStage.c_str());
        PostClose();
        m_bArrivalFailed = true;
        return;
      }
      PrepareStageEntry();
      const CURSORLEVEL& c = g_Cursor.Current();
      p.m_nPrevMapX = c.nColumn;
      p.m_nPrevMapY = c.nRow;
      FadeOutTo(GAMEMODE_STAGE);
      return;
    }
  }
  m_nState = STATE_MOVE;
}

void cModeWorldMap::FadeOutTo(int next) {
  m_nSubState = 0;
  g_Game.m_nNextMode = next;
  m_nState = STATE_FADEOUT;
}

void cModeWorldMap::RankingKeys() {
  // The panel and the genre change once per press, not in every frame held.
  const uint16_t pressed = MenuButtonPresses();
  cProgressData& p = g_Progress;
  const bool used = g_SystemData.m_Rankings.At(kGameStory).m_bUsed != 0;
  if (pressed & 4) {
    if (used) {
      RequestSound(MENU_SOUND_RANKING);
      p.m_bRankingPanel = !p.m_bRankingPanel;
      DrawRankingPanel();
    } else if (p.m_bRankingPanel) {
      p.m_bRankingPanel = 0;
      DrawRankingPanel();
    }
  } else if ((pressed & 8) && used) {
    if (g_SystemData.CountRankingGenres(g_Game.m_nGameKind) >= 2) {
      RequestSound(MENU_SOUND_RANKING);
      p.StepRankingGenre(g_Game.m_nGameKind, 1);
    }
    DrawRankingPanel();
  }
}

void cModeWorldMap::MoveCursor() {
  StepCursor();
  const cInput& in = g_Inputs.At(0);
  DS_PlayCursorSound(in.m_wDir, 3, 0);
  ReadCell();
  CURSORLEVEL& c = g_Cursor.Current();
  bool enter = false;
  if (IsStageLink(m_pLink)) {
    if (c.nColumn != m_InfoCell.nColumn || c.nRow != m_InfoCell.nRow) {
      LoadLinkInfo();
      m_InfoCell = c;
    }
    if (NeedsConfirm(m_pLink) == 0) {
      enter = true;
    } else if (in.m_wButtons & 1) {
      enter = m_pLink->m_bReplay || !IsLinkCleared(m_pLink);
    }
    if (!enter) RankingKeys();
  }
  cProgressData& p = g_Progress;
  if (!enter && (in.m_wButtons & 2)) {
    RequestSound(MENU_SOUND_SAVE_MENU);
    p.m_nMapX = c.nColumn;
    p.m_nMapY = c.nRow;
    FadeOutTo(GAMEMODE_SAVEMENU);
    return;
  }
  if (enter) {
    p.m_nMapX = c.nColumn;
    p.m_nMapY = c.nRow;
    g_Cursor.Push(0);
    m_nSubState = 0;
    m_nState = STATE_ENTER;
    return;
  }
  Draw(true);
}

void cModeWorldMap::LeaveQuestion() {
  if (NeedsConfirm(m_pLink) == 1) {
    g_Cursor.Pop(1);  // the walker stays on the stage cell
  } else {
    // Back to the cell the walker came from, on the walker's own level.
    g_Cursor.Pop(1);
    g_Cursor.Current() = m_PrevCursor;
  }
  m_nSubState = 0;
  m_nState = STATE_MOVE;
}

void cModeWorldMap::EnterStage() {
  if (m_nSubState == 0) {
    RequestSound(MENU_SOUND_DECIDE);
    m_bQuestionLoaded = LoadLinkStage();
    if (!m_bQuestionLoaded) ErrorBoxF(kStageLoadFailed, m_pLink ? m_pLink->m_strStage.c_str() : "");
    g_Cursor.Current().nRow = 1;
    m_nSubState = 1;
  }
  s_nQuestionX = CenterMenuTextX(kQuestionCentreX, kQuestionText, 2, true);
  const cInput& in = g_Inputs.At(0);
  g_Cursor.Move(in.m_wDir, s_nQuestionX, kQuestionY, 0, 16, 1, 2);
  DS_PlayCursorSound(in.m_wDir, 2, 0);
  if (in.m_wButtons & 1) {
    RequestSound(MENU_SOUND_DECIDE);
    if (g_Cursor.Current().nRow == 0 && m_bQuestionLoaded) {
      g_Progress.m_nMapDir = m_nFacing;
      PrepareStageEntry();
      FadeOutTo(GAMEMODE_STAGE);
    } else {
      LeaveQuestion();
    }
    return;
  }
  if (in.m_wButtons & 2) {
    RequestSound(MENU_SOUND_CANCEL);
    LeaveQuestion();
    return;
  }
  RankingKeys();
  Draw(true);
  DrawMenuTextBlock(s_nQuestionX, kQuestionY, kQuestionText, 2, true);
  const CURSORLEVEL& c = g_Cursor.Current();
  DrawMenuCell(kMenuCursorCell, c.nX, c.nY);
}

void cModeWorldMap::FadeOut() {
  Draw(true);
  StepMenuFadeOut(GAMEMODE_WORLDMAP, true);
}
