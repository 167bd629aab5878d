// The stage select's states and its screen, composed once on a menu surface and
// redrawn when the highlighted stage or the ranking panel changes.
#include <new>

#include "audio/wave_sound.h"
#include "data/project/project_paths.h"
#include "data/project/stage_load.h"
#include "data/project/system_data.h"
#include "draw/blit/blit.h"
#include "draw/surface/surface.h"
#include "foundation/log.h"
#include "foundation/request.h"
#include "foundation/text.h"
#include "shell/front/frame/mode_frame.h"
#include "shell/front/front_modes.h"
#include "shell/front/stageselect/mode_stageselect.h"
#include "shell/game.h"
#include "shell/globals/bitmap_table.h"
#include "shell/globals/shell_globals.h"
#include "shell/ranking/ranking.h"
#include "stage/input/input.h"
#include "stage/mode/mode_progress.h"
#include "stage/pause/menu.h"

namespace {

// Enter loads this list and the destructor releases it, so a slot added here is covered on both
// sides.
constexpr int kSlots[] = {49, 45};
constexpr int kSlotCount = static_cast<int>(sizeof(kSlots) / sizeof(kSlots[0]));
constexpr int kAccessorySlot = 49;
constexpr int kMusicSlot = 2;
constexpr int kListX = 32, kListY = 160, kRowPitch = 32;
constexpr int kPanelX = 292, kPanelY = 108;
constexpr int kTitleCaption = 2;
constexpr int kRowText = 0, kBestText = 3, kTotalText = 4;
constexpr int kSmallFont = 1, kLargeFont = 2;

}  // namespace

// The nothrow form gives a null pointer when memory runs out, instead of an exception.
cMode* NewStageSelectMode() { return new (std::nothrow) cModeStageSelect; }

cModeStageSelect::cModeStageSelect() {
  m_Handlers[STATE_FADEIN] = &cMode::FadeIn;
  // Select is no member of cMode, so its pointer has to be cast to the base's handler type; FadeIn
  // and FadeOut are virtual and reach the overrides without a cast.
  m_Handlers[STATE_SELECT] = static_cast<Handler>(&cModeStageSelect::Select);
  m_Handlers[STATE_FADEOUT] = &cMode::FadeOut;
  m_nState = -1;
}

cModeStageSelect::~cModeStageSelect() { ReleaseMenuBitmaps(kSlots, kSlotCount, true); }

void cModeStageSelect::Run() { RunMenuMode(*this); }

void cModeStageSelect::StageFileName(std::string& out, int n) {
  // Stage 7 gives "07-1." between prefix and extension; the two digits are a minimum width, so
  // stage 100 gives "100-1.".
  FormatString(out, "%s%02d-1.%s", PathTable[kPathChallengeStage], n, FileKindTable[kFileKindStage]);
}

void cModeStageSelect::CountRows() {
  m_nRowCount = g_SystemData.m_bChallengeAllOpen ? g_SystemData.m_nChallengeCount : g_Progress.m_nChallengeOpen;
  // With 23 rows and the list top at 15, 8 rows are visible; with the top at 5 the limit of 10
  // applies.
  m_nListRows = m_nRowCount - m_nListTop < kMaxListRows ? m_nRowCount - m_nListTop : kMaxListRows;
}

void cModeStageSelect::LoadStageInfo(int n) {
  std::string name;
  StageFileName(name, n);
  cProgressData& p = g_Progress;
  // The name goes into the progress record before the ranking is loaded, because the load takes
  // its stage key and suffix from that record.
  p.SetStageName(name, 0, 0, 0);
  if (g_Game.m_bRanking) {
    LoadRanking(g_RankingFile, g_Game.m_nGameKind, p.m_strStageKey, p.m_bSuffix, p.m_nSuffixA, p.m_nSuffixB);
  }
}

void cModeStageSelect::CreateScreen() {
  if (DDSURFACEDATA* screen = CreateMenuSurface(640, 480)) DrawScreen(screen);
}

void cModeStageSelect::DrawScreen(DDSURFACEDATA* surface) {
  if (!surface) return;
  const cSystemData& s = g_SystemData;
  const cProgressData& p = g_Progress;
  cFont& large = g_Fonts[kLargeFont];
  large.DrawBox(surface, 1, 1, 638, 478);
  const std::string& title = s.m_TitleMenu.At(kTitleCaption).m_strCaption;
  // Each character is 32 dots wide, so 16 per character is half the title: 5 characters start at x
  // 240 and end at 400.
  large.DrawFormat(surface, 320 - CountChars(title.c_str()) * 16, 32, "%s", title.c_str());
  if (s.m_bSelectTotal && p.m_nResultTotal > 0) {
    const std::string& label = s.m_Texts.At(kTotalText);
    // Label and digits count 16 dots each: a 4-character label with the total 12345 is 144 wide
    // and starts at x 248.
    const int w = (CountChars(label.c_str()) + DigitCount(p.m_nResultTotal)) * 16;
    g_Fonts[kSmallFont].DrawFormat(surface, 320 - w / 2, 88, "%s%d", label.c_str(), p.m_nResultTotal);
  }
  if (!p.m_bRankingPanel && s.m_bSelectScore) {
    large.DrawFormat(surface, 32, 128, "         %s", s.m_Texts.At(kBestText).c_str());
  }
  // Counted here as well as in Select, because Enter draws the screen before Select has run for
  // the first time.
  CountRows();
  const std::string& rowLabel = s.m_Texts.At(kRowText);
  const int labelChars = CountChars(rowLabel.c_str());
  for (int i = 0; i < m_nListRows; ++i) {
    // Entries count from 0 and stage numbers from 1, so entry 0 is shown as 1 and reads record 0.
    const int e = m_nListTop + i;
    const int y = kListY + kRowPitch * i;
    large.DrawFormat(surface, 64, y, "%s%d", rowLabel.c_str(), e + 1);
    const cIntPair& record = g_Progress.m_ChallengeRecords.At(e);
    if (record.m_bCleared) {
      // The mark leaves room for a two-digit number after the label: with 3 label characters the
      // number starts at x 160 and the mark at 224. The best score follows 64 dots further right.
      DDBlt(surface, (labelChars + 4) * 32, y, kClearedCell.w, kClearedCell.h, &g_SurfaceTable[kAccessorySlot],
            kClearedCell.x, kClearedCell.y, DDBLT_TRANSPARENT);
    }
    if (s.m_bSelectScore) large.DrawFormat(surface, labelChars * 32 + 192, y, "%d", record.m_nBest);
  }
  if (s.m_Rankings.At(kGameChallenge).m_bUsed && p.m_bRankingPanel) {
    g_RankingFile.Draw(surface, kPanelX, kPanelY, p.m_nRankGenre, -1);
  }
}

void cModeStageSelect::Draw() {
  if (DDSURFACEDATA* screen = MenuSurface()) {
    // The composed screen is kept between frames, so it is drawn again here only when its surface
    // was lost.
    if (screen->bLost) {
      DrawScreen(screen);
      screen->bLost = 0;
    }
    DDBlt(&BackBuffer, 0, 0, 640, 480, screen, 0, 0, DDBLT_OPAQUE);
  }
  UpdateColorCycle();
}

void cModeStageSelect::Enter() {
  RequestMenuMusic(kMusicSlot);
  LoadMenuBitmaps(kSlots, kSlotCount);
  g_Cursor.Reset();
  CURSORLEVEL& c = g_Cursor.Current();
  // Row and list top come back from where StartStage left them. This must follow the cursor reset,
  // and the stage info must be loaded before CreateScreen, which may draw the ranking panel from
  // it.
  c.nRow = g_Game.m_nSelectPos;
  m_nListTop = g_Game.m_nSelectTop;
  LoadStageInfo(c.nRow + 1);
  CreateScreen();
  m_nSubState = 0;
}

void cModeStageSelect::FadeIn() {
  // In 8-bit colour the screen is composed again in each frame of the fade-in.
  if (g_nBpp == 8) DrawScreen(MenuSurface());
  Draw();
  if (StepMenuFadeIn()) m_nState = STATE_SELECT;
}

void cModeStageSelect::StartStage(int row) {
  cProgressData& p = g_Progress;
  const cSystemData& s = g_SystemData;
  RequestSound(MENU_SOUND_DECIDE);
  // This replaces the name that LoadStageInfo set for the highlighted row with the path held in
  // g_PlayStage.
  p.SetStageName(g_PlayStage.m_strPath, 0, 0, 0);
  p.m_nStageNo = row + 1;
  p.m_nSubStage = 1;
  if (s.m_UnlimitedLives.At(kGameChallenge)) {
    p.m_nStartLives = p.m_nLives = kUnlimitedLives;
  } else {
    // With 3 starting lives, m_nStartLives is 3 and m_nLives is 2; unlimited play puts one value
    // into both.
    p.m_nStartLives = s.m_StartLives.At(kGameChallenge);
    p.m_nLives = p.m_nStartLives - 1;
  }
  p.m_bSubStage = 1;
  // Kept for the next Enter. The cancel branch of Select does not store them, so the list then
  // reopens at the last stage started.
  g_Game.m_nSelectPos = row;
  g_Game.m_nSelectTop = m_nListTop;
  g_Game.m_nNextMode = GAMEMODE_STAGE;
  g_Game.m_nPrevMode = GAMEMODE_STAGESELECT;
  m_nSubState = 0;
  m_nState = STATE_FADEOUT;
}

void cModeStageSelect::RankingKeys() {
  // The panel and the genre change once per press, not in every frame held.
  const uint16_t pressed = MenuButtonPresses();
  cProgressData& p = g_Progress;
  const bool used = g_SystemData.m_Rankings.At(kGameChallenge).m_bUsed != 0;
  // The panel button is tested first, so when both buttons go down in one frame the genre does not
  // change.
  if (pressed & 4) {
    if (used) {
      RequestSound(MENU_SOUND_RANKING);
      p.m_bRankingPanel = !p.m_bRankingPanel;
      DrawScreen(MenuSurface());
    } else {
      p.m_bRankingPanel = 0;
    }
  } else if ((pressed & 8) && used) {
    if (g_SystemData.CountRankingGenres(g_Game.m_nGameKind) >= 2) {
      RequestSound(MENU_SOUND_RANKING);
      p.StepRankingGenre(g_Game.m_nGameKind, 1);
    }
    DrawScreen(MenuSurface());
  }
}

void cModeStageSelect::Select() {
  CountRows();
  const cInput& in = g_Inputs.At(0);
  g_Cursor.MoveList(in.m_wDir, 1, m_nListTop, kListY, kRowPitch, kListX, m_nListRows, m_nRowCount, 1);
  DS_PlayCursorSound(in.m_wDir, 3, 0);
  const int row = g_Cursor.Current().nRow;
  // Tests the direction keys and not the row, so a held key reloads the info even when the cursor
  // stays at an end of the list.
  if (in.m_wDir & (kCursorLeft | kCursorRight | kCursorUp | kCursorDown)) {
    LoadStageInfo(row + 1);
    DrawScreen(MenuSurface());
  }
  if (in.m_wButtons & 1) {
    std::string name;
    StageFileName(name, row + 1);
    // The stage file is loaded before any progress is changed: on a failure the state stays
    // STATE_SELECT and the player can choose another row.
    if (LoadStageFile(name.c_str(), 1, &g_StageSettings)) {
      StartStage(row);
    } else {
      RequestSound(MENU_SOUND_REFUSE);
      ErrorBoxF("ステージファイル %s が読み込めません！", name.c_str());
    }
    return;
  }
  if (in.m_wButtons & 2) {
    RequestSound(MENU_SOUND_CANCEL);
    g_Game.m_nNextMode = GAMEMODE_TITLE;
    g_Game.m_nPrevMode = GAMEMODE_STAGESELECT;
    m_nSubState = 0;
    m_nState = STATE_FADEOUT;
    return;
  }
  // Runs before Draw, so a switched panel is already seen in this frame. The cursor comes after
  // Draw, whose full-screen copy would cover it.
  RankingKeys();
  Draw();
  const CURSORLEVEL& c = g_Cursor.Current();
  DrawMenuCell(kSelectCursorCell, c.nX, c.nY);
}

// The mode to go to was already stored in g_Game by StartStage or by the cancel branch.
void cModeStageSelect::FadeOut() { StepMenuFadeOut(GAMEMODE_STAGESELECT, true); }
