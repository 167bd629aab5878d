/*
 * Lets the player change the fields of g_Options on a prepared 640 x 480 surface that is copied to
 * the back buffer. Enter builds the list of shown rows, Menu alternates between choosing a row and
 * editing its value, and FadeOut leaves for the next mode. Edits go straight into g_Options
 * through m_pValue, with m_nSavedValue kept for cancel. The palette and volume follow each edit,
 * while the music switch and the file wait for the end of the fade-out.
 */
#include "shell/front/option/mode_option.h"

#include <new>
#include <string>

#include "audio/bgm/bgm.h"
#include "audio/wave_sound.h"
#include "data/project/system_data.h"
#include "data/save/option_data.h"
#include "draw/blit/blit.h"
#include "draw/surface/surface.h"
#include "foundation/globals.h"
#include "foundation/log.h"
#include "foundation/request.h"
#include "foundation/text.h"
#include "platform/win/clock.h"
#include "platform/win/window.h"
#include "shell/front/frame/mode_frame.h"
#include "shell/front/front_modes.h"
#include "shell/game.h"
#include "shell/globals/shell_globals.h"
#include "shell/main_window/main_window.h"
#include "stage/input/input.h"
#include "stage/pause/menu.h"
#include "stage/pause/wait_helpers.h"

namespace {

constexpr int kOwnMode = GAMEMODE_OPTION;
constexpr int kMusicSlot = 3;
constexpr int kBitmaps[] = {49, 45};
constexpr const char* kOptionFile = "user_data\\Option.dat";
constexpr int kTitleCaption = 5;  // of the title menu: "オプション"
constexpr int kRowX = 48, kRowY = 96, kPitch = 16;
constexpr int kCaptionX = 64, kValueX = 208, kEditCursorX = 192;

cInput& Input() { return g_Inputs.At(0); }
bool Decided() { return (Input().m_wButtons & 1) != 0; }
bool Cancelled() { return (Input().m_wButtons & 2) != 0; }

// The option field an editable row changes, and its highest value; null for the rows
// that edit no number.
int* RowValue(int entry, int& max) {
  switch (entry) {
    case cOptionData::kRowScheme:
      max = cOptionData::kMaxScheme;
      return &g_Options.m_nPaletteScheme;
    case cOptionData::kRowBgm:
      max = 1;
      return &g_Options.m_bBgm;
    case cOptionData::kRowVolume:
      max = cOptionData::kMaxVolume;
      return &g_Options.m_nSoundVolume;
    case cOptionData::kRowRankingMode:
      max = cOptionData::kMaxRankingMode;
      return &g_Options.m_nRankingMode;
    default:
      // The null result sends ChooseRow on to the rows that open the name dialog or leave the
      // screen.
      max = 0;
      return nullptr;
  }
}

std::string ValueText(int entry) {
  switch (entry) {
    case cOptionData::kRowScheme:
      return std::to_string(g_Options.m_nPaletteScheme);
    case cOptionData::kRowBgm:
      return g_Options.m_bBgm ? "ON" : "OFF";
    case cOptionData::kRowVolume:
      return std::to_string(g_Options.m_nSoundVolume);
    case cOptionData::kRowRankingMode:
      return g_SystemData.m_RankModeNames.At(g_Options.RankingModeIndex());
    case cOptionData::kRowRankingName:
      return g_Options.m_strRankingName;
    default:
      return "";
  }
}

void SaveOptions() {
  // A failed write is only logged, and leaving the screen goes on.
  if (!g_Options.SaveFile(kOptionFile)) WriteLog("%s の書き込みに失敗しました！", kOptionFile);
}

// Leaving the screen: the music switch takes effect and the record is kept.
void LeaveOptions() {
  cModeOption::ApplyBgmSwitch();
  SaveOptions();
}

}  // namespace

cMode* NewOptionMode() { return new (std::nothrow) cModeOption; }

void ApplySoundVolume(int volume) {
  // The option value is converted once, and the same master volume then goes to every set.
  const int master = MasterVolume(volume);
  // Every buffer of a set: a set plays its buffers in turn, so each must sound alike.
  for (DSSOUNDSET& set : g_SoundSets)
    for (int i = 0; i < set.nCount; ++i) DS_SetVolume(set, i, master, 0);
}

cModeOption::cModeOption() {
  m_Handlers[kFadeIn] = static_cast<Handler>(&cModeOption::FadeIn);
  m_Handlers[kMenu] = static_cast<Handler>(&cModeOption::Menu);
  m_Handlers[kFadeOut] = static_cast<Handler>(&cModeOption::FadeOut);
  // State -1 makes RunMenuMode call Enter on the first frame.
  m_nState = -1;
}

cModeOption::~cModeOption() {
  // The program closed on this screen: the changes already in force (palette, volume)
  // and the pending ones are kept, as leaving the screen keeps them.
  if (m_bOpen) SaveOptions();
  ReleaseMenuBitmaps(kBitmaps, 2, true);
}

void cModeOption::Run() { RunMenuMode(*this); }

void cModeOption::Enter() {
  RequestMenuMusic(kMusicSlot);
  LoadMenuBitmaps(kBitmaps, 2);
  g_Cursor.Reset();
  const cSafeVector<cCmd>& list = g_SystemData.m_OptionMenu;
  m_nItemCount = 0;
  // m_Items maps a visible row to its entry in the settings list, and the limit of 6 is the
  // array's size. With entries 0 and 2 shown and 1 hidden, row 1 leads to entry 2.
  for (int i = 0; i < static_cast<int>(list.size()) && m_nItemCount < 6; ++i)
    if (list[i].m_bShown) m_Items[m_nItemCount++] = i;
  if (m_nItemCount == 0) {
    // With nothing shown, entry 0 is listed anyway, so the cursor has a row to stand on.
    m_Items[0] = 0;
    m_nItemCount = 1;
  }
  CreateScreen();
  m_nSubState = 0;
  // From here on the destructor saves the record, until FadeOut clears the flag.
  m_bOpen = true;
}

void cModeOption::CreateScreen() {
  DDSURFACEDATA* surface = CreateMenuSurface(640, 480);
  if (surface) DrawScreen(surface);
}

void cModeOption::DrawScreen(DDSURFACEDATA* surface) {
  if (!surface) return;
  g_Fonts[2].DrawBox(surface, 1, 1, 638, 478);
  const char* title = g_SystemData.m_TitleMenu.At(kTitleCaption).m_strCaption.c_str();
  // Each counted character moves the start 16 pixels left of the centre: a count of 5 starts the
  // title at x 240.
  g_Fonts[2].DrawFormat(surface, 320 - CountChars(title) * 16, 32, "%s", title);
  const cSafeVector<cCmd>& list = g_SystemData.m_OptionMenu;
  for (int k = 0; k < m_nItemCount; ++k) {
    const int entry = m_Items[k];
    // Rows follow the visible position k, not the entry number, so hidden entries leave no gap.
    // Row 2 lies at y 128.
    const int y = kRowY + kPitch * k;
    g_Fonts[1].DrawText(surface, kCaptionX, y, list.At(entry).m_strCaption.c_str());
    const std::string value = ValueText(entry);
    if (!value.empty()) g_Fonts[1].DrawText(surface, kValueX, y, value.c_str());
  }
}

void cModeOption::Draw() {
  DDSURFACEDATA* surface = MenuSurface();
  if (surface) {
    // A lost surface no longer holds its picture, so it is drawn again before the copy and the
    // mark is then cleared.
    if (surface->bLost) {
      DrawScreen(surface);
      surface->bLost = 0;
    }
    DDBlt(&BackBuffer, 0, 0, 640, 480, surface, 0, 0, DDBLT_OPAQUE);
  }
  UpdateColorCycle();
}

void cModeOption::FadeIn() {
  // In 8-bit colour the surface is drawn anew on each fade step. DrawScreen accepts null, so a
  // surface that could not be made does no harm here.
  if (g_nBpp == 8) DrawScreen(MenuSurface());
  Draw();
  if (StepMenuFadeIn()) m_nState = kMenu;
}

void cModeOption::ApplyValue() {
  // m_nItem must name the row being edited. The other editable rows have nothing to apply at this
  // point.
  if (m_nItem == cOptionData::kRowScheme) {
    LoadHbtPalette(g_Options.m_nPaletteScheme);
  } else if (m_nItem == cOptionData::kRowVolume) {
    ApplySoundVolume(g_Options.VolumeIndex());
  }
}

void cModeOption::ApplyBgmSwitch() {
  const bool on = g_Options.m_bBgm != 0;
  // Both sides are reduced to bool before comparing. If the player is already in the wanted state,
  // nothing restarts and m_nCurMusic keeps its value.
  if ((g_Bgm.m_bInit != 0) == on) return;
  g_Bgm.Release();
  if (on) g_Bgm.Init(1, g_BgmOggFiles, g_BgmMidiFiles, kBgmSlots);
  // The title that follows asks for its music again.
  g_Game.m_nCurMusic = 0;
}

void cModeOption::Menu() {
  // Sub-state 0 clears the cursor level, 1 chooses a row and 2 edits a value. Sub-state 0 falls
  // through to 1 in the same frame.
  if (m_nSubState == 0) {
    g_Cursor.Current() = CURSORLEVEL{};
    m_nSubState = 1;
  }
  if (m_nSubState == 1) {
    ChooseRow();
  } else {
    EditValue();
  }
}

void cModeOption::ChooseRow() {
  MoveMenuCursor(kRowX, kRowY, m_nItemCount);
  if (Cancelled()) {
    RequestSound(MENU_SOUND_CANCEL);
    g_Game.m_nNextMode = GAMEMODE_TITLE;
    m_nSubState = 0;
    m_nState = kFadeOut;
  } else if (Decided()) {
    RequestSound(MENU_SOUND_DECIDE);
    const int entry = m_Items[g_Cursor.Current().nRow];
    m_nItem = entry;
    int max = 0;
    if (int* value = RowValue(entry, max)) {
      // m_pValue points into g_Options itself, so each step changes the live record. The old value
      // is kept because cancel has to write it back.
      m_pValue = value;
      m_nMin = 0;
      m_nMax = max;
      m_nSavedValue = *value;
      // The new level leaves the chosen row in the parent level, where DrawCursors reads it. Both
      // ways out of EditValue pop it again.
      g_Cursor.Push(0);
      m_nSubState = 2;
    } else if (entry == cOptionData::kRowRankingName) {
      RunNameDialog();
    } else {
      // An entry that is neither a number nor the ranking name acts as the way back to the title.
      g_Game.m_nNextMode = GAMEMODE_TITLE;
      m_nSubState = 0;
      m_nState = kFadeOut;
    }
  } else {
    Draw();
    DrawMenuCell(kMenuCursorCell, g_Cursor.Current().nX, g_Cursor.Current().nY);
  }
}

void cModeOption::RunNameDialog() {
  // The flag is cleared before the request is posted; the other order could wipe out a quick
  // answer and leave the loop waiting.
  g_bNameDialogDone = 0;
  PostMessage(g_hWndMain.load(), WM_REQUEST_NAME_DIALOG, 0, 0);
  // A program that closes meanwhile stops waiting.
  while (!g_bNameDialogDone.load()) {
    if (QuitPosted() || !IsWindow(g_hWndMain.load())) return;
    Sleep(1);
  }
  // The surface still shows the text from before the dialog, so the value column is drawn again.
  DrawScreen(MenuSurface());
  Draw();
  DrawMenuCell(kMenuCursorCell, g_Cursor.Current().nX, g_Cursor.Current().nY);
}

void cModeOption::EditValue() {
  const int dir = Input().m_wDir;
  // The two directions are tested separately: with both bits set, the value steps up and then
  // down.
  for (int delta : {+1, -1}) {
    if (!(dir & (delta > 0 ? kCursorUp : kCursorDown))) continue;
    *m_pValue = cOptionData::StepWrapped(*m_pValue, delta, m_nMax);
    ApplyValue();
    DrawScreen(MenuSurface());
  }
  DS_PlayCursorSound(dir, 2, 0);
  if (Decided()) {
    RequestSound(MENU_SOUND_DECIDE);
    g_Cursor.Pop(1);
    m_nSubState = 1;
  } else if (Cancelled()) {
    // Cancel has to undo the effect as well as the number. If volume 7 was raised to 9, 7 is
    // written back, ApplyValue sets the sound buffers again and the row is redrawn.
    RequestSound(MENU_SOUND_CANCEL);
    *m_pValue = m_nSavedValue;
    ApplyValue();
    g_Cursor.Pop(1);
    m_nSubState = 1;
    DrawScreen(MenuSurface());
  } else {
    Draw();
    DrawCursors();
  }
}

void cModeOption::DrawCursors() {
  const CURSORLEVEL* row = g_Cursor.Parent();
  if (!row) return;
  // Both marks stand on the parent level's row. The edit cursor at x 192 is 16 wide and so ends
  // where the value begins, at 208.
  DrawMenuCell(kChosenRowCell, kRowX, row->nY);
  DrawMenuCell(kMenuCursorCell, kEditCursorX, row->nY);
}

void cModeOption::FadeOut() {
  // LeaveOptions runs inside the last fade step, before the game's mode changes. Clearing m_bOpen
  // afterwards keeps the destructor from saving a second time.
  if (StepMenuFadeOut(kOwnMode, true, LeaveOptions)) m_bOpen = false;
}
