/*
 * Runs a menu whose chosen entry prepares the game and names the mode that follows. Enter gathers
 * the shown entries in m_Items, and drawing, cursor and choice work on menu rows that this array
 * turns into action numbers. Menu hands the chosen action to Decide, which either starts the
 * fade-out, opens the list of save slots or leaves the menu standing. The slot list is a second
 * state on its own cursor level, so cancelling returns to the menu row it was opened from.
 */
#include "shell/front/title/mode_title.h"

#include <algorithm>
#include <new>
#include <string>

#include "audio/wave_sound.h"
#include "data/project/system_data.h"
#include "data/save/progress_data.h"
#include "draw/blit/blit.h"
#include "draw/blit/fill.h"
#include "draw/helpers/frame.h"
#include "draw/surface/surface.h"
#include "foundation/globals.h"
#include "foundation/log.h"
#include "foundation/request.h"
#include "foundation/text.h"
#include "platform/win/clock.h"
#include "platform/win/msgqueue.h"
#include "platform/win/window.h"
#include "shell/front/frame/mode_frame.h"
#include "shell/front/front_modes.h"
#include "shell/front/menu_draw.h"
#include "shell/front/title/start_game.h"
#include "shell/game.h"
#include "shell/globals/bitmap_table.h"
#include "shell/globals/shell_globals.h"
#include "shell/main_window/main_window.h"
#include "stage/input/input.h"
#include "stage/mode/mode_progress.h"
#include "stage/pause/menu.h"
#include "stage/replay/replay_request.h"

namespace {

constexpr int kBitmapSlots[] = {47, 48, 49, 45};
constexpr int kBitmapCount = 4;
constexpr int kTitleSlot = 47;
constexpr int kGameModeSlot = 48;
constexpr int kWindowSlot = 45;
constexpr int kMusicSlot = 0;
constexpr int kRowPitch = 32;
constexpr int kListPitch = 16;
constexpr int kListMaxRows = 10;
constexpr int kCaptionFont = 2;  // the 32-dot font
constexpr int kWindowFill = 240;
constexpr const char* kDamagedSlot = "セーブファイル %s が壊れているため読み込めません！";

// The screen positions; the picture menu moves the menu's x for the rest of the run.
int s_MenuPos[2] = {192, 240};
const int s_ListPos[2] = {160, 160};

DDSURFACEDATA& GameModePicture() { return g_SurfaceTable[kGameModeSlot]; }
bool PictureMenu() { return g_SystemData.m_bTitleMenuPicture != 0; }

// Why a damaged slot cannot be played.
void SayDamaged(int row) {
  std::string path;
  MakeSlotPath(path, row);
  ErrorBoxF(kDamagedSlot, path.c_str());
}

}  // namespace

cModeTitle::cModeTitle() {
  // Each handler sits at the index of its state value, so the table and eTitleState have to change
  // together.
  m_Handlers[TITLE_FADEIN] = &cMode::FadeIn;
  m_Handlers[TITLE_MENU] = static_cast<Handler>(&cModeTitle::Menu);
  m_Handlers[TITLE_LOADMENU] = static_cast<Handler>(&cModeTitle::LoadMenu);
  m_Handlers[TITLE_FADEOUT] = &cMode::FadeOut;
  m_nState = -1;
}

cModeTitle::~cModeTitle() { ReleaseMenuBitmaps(kBitmapSlots, kBitmapCount, true); }

int cModeTitle::MenuX() { return s_MenuPos[0]; }
int cModeTitle::MenuY() { return s_MenuPos[1]; }

void cModeTitle::Run() { RunMenuMode(*this); }

void cModeTitle::Enter() {
  RequestMenuMusic(kMusicSlot);
  LoadMenuBitmaps(kBitmapSlots, kBitmapCount);
  g_Cursor.Reset();

  const cSafeVector<cCmd>& list = g_SystemData.m_TitleMenu;
  m_nItemCount = 0;
  // The second limit keeps m_Items within its seven places. If only entries 0, 2 and 5 are shown,
  // m_Items holds 0, 2, 5 and menu row 1 means action 2.
  for (int i = 0; i < static_cast<int>(list.size()) && m_nItemCount < kTitleEntryCount; ++i)
    if (list[i].m_bShown) m_Items[m_nItemCount++] = i;
  // With no entry shown the first one is taken, so the menu has at least one row and the clamp in
  // Menu keeps a valid range.
  if (m_nItemCount == 0) {
    m_Items[0] = 0;
    m_nItemCount = 1;
  }

  // Back from a game or the options the cursor stands on the action last taken, when
  // that action is shown; otherwise on the first entry.
  int row = 0;
  for (int k = 0; k < m_nItemCount; ++k)
    if (m_Items[k] == g_Game.m_nGameType) row = k;
  g_Cursor.Current().nRow = row;

  // The picture lies 32 dots inside the menu surface, so 288 and not 320 centres it: a width of
  // 256 puts the surface at x 160 and the picture from 192 to 448.
  if (PictureMenu()) s_MenuPos[0] = 288 - GameModePicture().nWidth / 2;

  int width;
  if (PictureMenu()) {
    width = GameModePicture().nWidth + 32;
  } else {
    int longest = 0;
    for (int k = 0; k < m_nItemCount; ++k)
      longest = std::max(longest, CountChars(list.At(m_Items[k]).m_strCaption.c_str()));
    // The text starts at x 32, which leaves a column for the cursor, and 2 dots are added for the
    // border: 6 characters give 226.
    width = longest * 32 + 34;
  }
  if (DDSURFACEDATA* surface = CreateMenuSurface(width, m_nItemCount * kRowPitch + 2)) DrawItems(surface);
  m_nSubState = 0;
}

void cModeTitle::DrawItems(DDSURFACEDATA* surface) {
  if (PictureMenu()) {
    // The strips below start at x 32, so this fill is what sets the column to their left.
    DDFillPal(surface, 0);
    const int w = GameModePicture().nWidth;
    // The source strip goes by action and the target by menu row: when row 1 holds action 2, the
    // strip at y 64 is copied to y 32.
    for (int k = 0; k < m_nItemCount; ++k)
      DDBlt(surface, 32, k * kRowPitch, w, kRowPitch, &GameModePicture(), 0, m_Items[k] * kRowPitch, DDBLT_OPAQUE);
    return;
  }
  DDDrawWindowBox(surface, 1, 1, surface->nWidth - 2, surface->nHeight - 2, &g_SurfaceTable[kWindowSlot], 1,
                  kWindowFill);
  for (int k = 0; k < m_nItemCount; ++k)
    g_Fonts[kCaptionFont].DrawText(surface, 32, k * kRowPitch,
                                   g_SystemData.m_TitleMenu.At(m_Items[k]).m_strCaption.c_str());
}

void cModeTitle::DrawScreen() {
  DDBlt(&BackBuffer, 0, 0, 640, 480, &g_SurfaceTable[kTitleSlot], 0, 0, DDBLT_OPAQUE);
  if (DDSURFACEDATA* menu = MenuSurface()) {
    // The menu is drawn once and kept; after a loss it has to be drawn again before it is copied.
    if (menu->bLost) {
      DrawItems(menu);
      menu->bLost = 0;
    }
    DDBlt(&BackBuffer, s_MenuPos[0], s_MenuPos[1], menu->nWidth, menu->nHeight, menu, 0, 0, DDBLT_TRANSPARENT);
  }
  UpdateColorCycle();
}

void cModeTitle::FadeIn() {
  // In 8-bit colour without Direct3D the menu is drawn again in each frame of the fade-in.
  if (g_nBpp == 8 && !g_bUseD3D)
    if (DDSURFACEDATA* menu = MenuSurface()) DrawItems(menu);
  DrawScreen();
  if (StepMenuFadeIn()) m_nState = TITLE_MENU;
}

void cModeTitle::Menu() {
  const cInput& input = g_Inputs.At(0);
  g_Cursor.Move(input.m_wDir, s_MenuPos[0], s_MenuPos[1], 0, kRowPitch, 1, m_nItemCount);
  DS_PlayCursorSound(input.m_wDir, 2, 0);
  // While nothing is chosen the frame is drawn and the method ends here; the frame of the choice
  // goes to Decide without drawing.
  if (!(input.m_wButtons & 1)) {
    DrawScreen();
    const CURSORLEVEL& c = g_Cursor.Current();
    DrawMenuCell(kSelectCursorCell, c.nX, c.nY);
    return;
  }
  RequestSound(MENU_SOUND_DECIDE);
  // The clamp keeps the index inside the filled part of m_Items.
  const int row = std::clamp(g_Cursor.Current().nRow, 0, m_nItemCount - 1);
  Decide(m_Items[row]);
}

void cModeTitle::Decide(int action) {
  // Stored before anything else, so that Enter finds this entry again when the title comes back.
  g_Game.m_nGameType = action;
  // Sets the game kind together with the ranking flag that belongs to it. The options and quit
  // actions do not call it and leave both as they were.
  auto play = [](int kind) {
    g_Game.m_nGameKind = kind;
    g_Game.m_bRanking = g_SystemData.m_Rankings.At(kind).m_bUsed;
  };
  // Only records the next mode and starts the fade-out; the title keeps running until the fade has
  // ended.
  auto leaveFor = [this](int mode) {
    g_Game.m_nNextMode = mode;
    m_nState = TITLE_FADEOUT;
  };
  switch (action) {
    case GAMETYPE_NEW_STORY:
      play(GAMEKIND_STORY);
      StartStoryGame();
      leaveFor(GAMEMODE_WORLDMAP);
      break;
    case GAMETYPE_CONTINUE:
      play(GAMEKIND_STORY);
      // The new level keeps the menu's own row underneath for the Pop in LoadMenu, and sub-state 0
      // makes LoadMenu set up its list.
      g_Cursor.Push(0);
      m_nSubState = 0;
      m_nState = TITLE_LOADMENU;
      break;
    case GAMETYPE_CHALLENGE:
      play(GAMEKIND_CHALLENGE);
      // Without a readable challenge record, play starts from a fresh one. The records are sized
      // after the reset, because the stage select reads one for each row it lists.
      if (!g_Progress.LoadChallenge()) {
        g_Progress.Reset();
        g_Progress.m_ChallengeRecords.assign(static_cast<size_t>(cProgressData::ChallengeRecordCount()), cIntPair());
      }
      leaveFor(GAMEMODE_STAGESELECT);
      break;
    case GAMETYPE_FREE_STAGE:
      play(GAMEKIND_FREE_STAGE);
      // When no file is chosen the state stays TITLE_MENU, but the game type and kind have already
      // changed.
      if (RequestStageFile()) leaveFor(GAMEMODE_STAGE);
      break;
    case GAMETYPE_REPLAY:
      play(GAMEKIND_REPLAY);
      if (RequestReplayLoad()) leaveFor(GAMEMODE_STAGE);
      break;
    case GAMETYPE_OPTIONS:
      leaveFor(GAMEMODE_OPTION);
      break;
    case GAMETYPE_QUIT:
      // The message is only posted, so this returns at once and the menu goes on until the window
      // handles the close.
      PostMessage(g_hWndMain.load(), WM_CLOSE, 0, 0);
      break;
    default:
      break;
  }
}

void cModeTitle::LoadMenu() {
  // Done once per opening: the disk is scanned here and not in every frame, and the cursor starts
  // at the top.
  if (m_nSubState == 0) {
    g_Cursor.Current() = CURSORLEVEL{};
    m_nListTop = 0;
    m_nSubState = 1;
    ScanSaveSlots(g_SaveSlots);
  }
  const int slots = static_cast<int>(g_SaveSlots.size());
  m_nListRows = std::min(slots, kListMaxRows);
  const cInput& input = g_Inputs.At(0);
  g_Cursor.MoveList(input.m_wDir, 1, m_nListTop, s_ListPos[1], kListPitch, s_ListPos[0], m_nListRows, slots, 1);
  DS_PlayCursorSound(input.m_wDir, 3, 0);

  if (input.m_wButtons & 1) {
    const int row = g_Cursor.Current().nRow;
    // Tested before the check for an empty slot, so that a damaged slot gets an explanation and an
    // empty one only the refusal sound.
    if (row >= 0 && row < slots && g_SaveSlots[row].m_bDamaged) {
      // Say why the slot cannot be played; the file is left as it is.
      RequestSound(MENU_SOUND_REFUSE);
      SayDamaged(row);
      return;
    }
    if (row < 0 || row >= slots || !g_SaveSlots[row].m_bPresent) {
      RequestSound(MENU_SOUND_REFUSE);
      return;
    }
    // A slot whose file went away or was damaged since the list was read is refused,
    // and the list shows the slots as they are now.
    if (!g_Progress.LoadSlot(row)) {
      RequestSound(MENU_SOUND_REFUSE);
      ScanSaveSlots(g_SaveSlots);
      if (g_SaveSlots[row].m_bDamaged) SayDamaged(row);
      return;
    }
    RequestSound(MENU_SOUND_DECIDE);
    // The story kind was set by Decide when the list was opened, so only the next mode is left to
    // name.
    g_Game.m_nNextMode = GAMEMODE_WORLDMAP;
    m_nState = TITLE_FADEOUT;
    return;
  }
  if (input.m_wButtons & 2) {
    RequestSound(MENU_SOUND_CANCEL);
    // Drops the level Decide pushed. Sub-state 0 makes the next opening scan the slots again.
    g_Cursor.Pop(1);
    m_nState = TITLE_MENU;
    m_nSubState = 0;
    return;
  }
  // Draws the title picture directly instead of through DrawScreen, which would put the menu under
  // the list.
  DDBlt(&BackBuffer, 0, 0, 640, 480, &g_SurfaceTable[kTitleSlot], 0, 0, DDBLT_OPAQUE);
  UpdateColorCycle();
  DrawSaveSlots(&BackBuffer, s_ListPos[0], s_ListPos[1], g_SaveSlots, m_nListTop, m_nListRows);
  const CURSORLEVEL& c = g_Cursor.Current();
  DrawMenuCell(kMenuCursorCell, c.nX, c.nY);
}

void cModeTitle::FadeOut() { StepMenuFadeOut(GAMEMODE_TITLE, true); }

int cModeTitle::RequestStageFile() {
  // Cleared before the message is sent, so an earlier answer cannot be taken for this one. The
  // wait below handles no messages itself, so an answer still open after SendMessage must come
  // from another thread.
  g_bRequestDone = 0;
  SendMessage(g_hWndMain.load(), WM_REQUEST_STAGE_FILE, 0, 0);
  // Nobody answers once the main window is gone.
  while (!g_bRequestDone && IsWindow(g_hWndMain.load())) Sleep(1);
  // A window that went away without answering counts as no file, as does an answer that was not
  // OK.
  return g_bRequestDone && g_bRequestOk ? 1 : 0;
}

cMode* NewTitleMode() { return new (std::nothrow) cModeTitle; }
