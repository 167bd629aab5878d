/*
 * Offers saving into a slot, the automatic-save switch, the way back to the map and the way to the
 * title. Menu turns the chosen row into a state and pushes a cursor level for it; the states that
 * return end in BackToMenu, which pops that level. m_nSubState tracks the step inside a state and
 * must be 0 when one begins. g_Progress holds the automatic-save choice, and Return or ConfirmQuit
 * sets the next mode before the fade-out.
 */
#include "shell/front/savemenu/mode_savemenu.h"

#include <algorithm>
#include <new>
#include <string>

#include "audio/wave_sound.h"
#include "data/project/system_data.h"
#include "data/save/progress_data.h"
#include "draw/blit/fill.h"
#include "draw/helpers/frame.h"
#include "draw/surface/surface.h"
#include "foundation/request.h"
#include "foundation/text.h"
#include "shell/front/frame/mode_frame.h"
#include "shell/front/front_modes.h"
#include "shell/front/menu_draw.h"
#include "shell/front/savemenu/slot_save.h"
#include "shell/game.h"
#include "shell/globals/bitmap_table.h"
#include "shell/globals/shell_globals.h"
#include "stage/input/input.h"
#include "stage/mode/mode_progress.h"
#include "stage/pause/menu.h"

namespace {

constexpr int kOwnMode = GAMEMODE_SAVEMENU;
constexpr int kMusicSlot = 1;
constexpr int kBitmaps[] = {45, 50, 49};
constexpr int kWindowSlot = 45;
constexpr int kMenuFont = 1;
constexpr int kPitch = 16;
constexpr int kBackColour = 16;
constexpr int kMaxListRows = 10;

// Texts of the settings record.
constexpr int kTextTotal = 4;
constexpr int kTextSaveQuestion = 12;   // 12, 13
constexpr int kTextAutoQuestion = 14;   // 14, 15
constexpr int kTextNoSlot = 16;
constexpr int kTextQuitQuestion = 17;   // 17, 18

// Layout positions; the x of the questions and of the total line is set at run time.
struct cPos {
  int x, y;
};
cPos s_MenuPos{264, 192};
cPos s_TotalPos{0, 260};
cPos s_ListPos{152, 160};
cPos s_SaveQuestionPos{0, 400};
cPos s_AutoQuestionPos{0, 224};
cPos s_NoSlotPos{0, 232};
cPos s_QuitQuestionPos{0, 224};

cInput& Input() { return g_Inputs.At(0); }
bool Decided() { return (Input().m_wButtons & 1) != 0; }
bool Cancelled() { return (Input().m_wButtons & 2) != 0; }

void ZeroLevel() { g_Cursor.Current() = CURSORLEVEL{}; }

void DrawCursor() {
  const CURSORLEVEL& c = g_Cursor.Current();
  DrawMenuCell(kMenuCursorCell, c.nX, c.nY);
}

// The two-row questions: texts first and first + 1 centred on x 320 with room for the
// cursor, which moves over them.
void MoveInQuestion(cPos& pos, int first) {
  // The x is worked out here and stored in pos, so this must run before the question is drawn in
  // the same frame.
  pos.x = CenterMenuTextX(320, first, 2, true);
  MoveMenuCursor(pos.x, pos.y, 2);
}

void DrawQuestion(const cPos& pos, int first) {
  DDFillPal(&BackBuffer, kBackColour);
  DrawMenuTextBlock(pos.x, pos.y, first, 2, true);
  DrawCursor();
}

}  // namespace

cMode* NewSaveMenuMode() { return new (std::nothrow) cModeSaveMenu; }

cModeSaveMenu::cModeSaveMenu() {
  m_Handlers[kFadeIn] = static_cast<Handler>(&cModeSaveMenu::FadeIn);
  m_Handlers[kMenu] = static_cast<Handler>(&cModeSaveMenu::Menu);
  m_Handlers[kSlotList] = static_cast<Handler>(&cModeSaveMenu::SlotList);
  m_Handlers[kAutoSaveSwitch] = static_cast<Handler>(&cModeSaveMenu::AutoSaveSwitch);
  m_Handlers[kReturn] = static_cast<Handler>(&cModeSaveMenu::Return);
  m_Handlers[kConfirmQuit] = static_cast<Handler>(&cModeSaveMenu::ConfirmQuit);
  m_Handlers[kFadeOut] = static_cast<Handler>(&cModeSaveMenu::FadeOut);
  // State -1 makes RunMenuMode call Enter before the first handler.
  m_nState = -1;
  m_nSubState = 0;
}

// The menu surfaces belong to the mode that comes next: they are left alone here.
cModeSaveMenu::~cModeSaveMenu() { ReleaseMenuBitmaps(kBitmaps, 3, false); }

void cModeSaveMenu::Run() { RunMenuMode(*this); }

void cModeSaveMenu::Enter() {
  RequestMenuMusic(kMusicSlot);
  LoadMenuBitmaps(kBitmaps, 3);
  const cSafeVector<cCmd>& list = g_SystemData.m_SaveMenu;
  m_nItemCount = 0;
  // The stored index is also the entry's action, so hidden entries are skipped without renumbering
  // the rest. At most 4 fit in m_Items.
  for (int i = 0; i < static_cast<int>(list.size()) && m_nItemCount < 4; ++i)
    if (list[i].m_bShown) m_Items[m_nItemCount++] = i;
  if (m_nItemCount == 0) {
    // A list with nothing shown still offers saving, so m_nItemCount is at least 1 and the clamp
    // in Menu has a valid range.
    m_Items[0] = kEntrySave;
    m_nItemCount = 1;
  }
  g_Cursor.Reset();
}

void cModeSaveMenu::Draw() {
  DDFillPal(&BackBuffer, kBackColour);
  DrawMenu();
  DrawTotal();
  UpdateColorCycle();
}

void cModeSaveMenu::DrawMenu() {
  const cSafeVector<cCmd>& list = g_SystemData.m_SaveMenu;
  int longest = 0;
  for (int k = 0; k < m_nItemCount; ++k)
    longest = std::max(longest, CountChars(list.At(m_Items[k]).m_strCaption.c_str()));
  // The box is one character wider than the longest caption, which leaves the first 16 pixels to
  // the cursor. A longest count of 6 gives a width of 112, with the texts starting at x 280.
  DDDrawWindowBox(&BackBuffer, s_MenuPos.x, s_MenuPos.y, (longest + 1) * 16, m_nItemCount * kPitch,
                  &g_SurfaceTable[kWindowSlot], 1, 240);
  for (int k = 0; k < m_nItemCount; ++k)
    g_Fonts[kMenuFont].DrawText(&BackBuffer, s_MenuPos.x + 16, s_MenuPos.y + kPitch * k,
                                list.At(m_Items[k]).m_strCaption.c_str());
}

void cModeSaveMenu::DrawTotal() {
  const int total = g_Progress.m_nResultTotal;
  if (!g_SystemData.m_bSaveMenuTotal || total <= 0) return;
  const std::string& caption = g_SystemData.m_Texts.At(kTextTotal);
  const int digits = static_cast<int>(std::to_string(total).size());
  // The width counts the caption and the digits together. A caption count of 4 and a total of 250
  // give (4 + 3) * 16 = 112, so the line starts at x 264.
  const int w = (CountChars(caption.c_str()) + digits) * 16;
  s_TotalPos.x = 320 - w / 2;
  cFont& font = g_Fonts[kMenuFont];
  font.DrawBox(&BackBuffer, s_TotalPos.x, s_TotalPos.y, w, kPitch);
  font.DrawFormat(&BackBuffer, s_TotalPos.x, s_TotalPos.y, "%s%d", caption.c_str(), total);
}

void cModeSaveMenu::FadeIn() {
  Draw();
  // The cursor is drawn on the first row by position, because it is not moved until Menu runs.
  DrawMenuCell(kMenuCursorCell, s_MenuPos.x, s_MenuPos.y);
  if (StepMenuFadeIn()) m_nState = kMenu;
}

void cModeSaveMenu::Menu() {
  MoveMenuCursor(s_MenuPos.x, s_MenuPos.y, m_nItemCount);
  if (Decided()) {
    RequestSound(MENU_SOUND_DECIDE);
    // Entry plus 2 is the state: entry 0 leads to kSlotList (2) and entry 3 to kConfirmQuit (5).
    // The order of the entries and of the states must therefore stay in step.
    m_nState = m_Items[std::clamp(g_Cursor.Current().nRow, 0, m_nItemCount - 1)] + 2;
    g_Cursor.Push(0);
  } else if (Cancelled()) {
    RequestSound(MENU_SOUND_CANCEL);
    m_nState = kReturn;
  } else {
    Draw();
    DrawCursor();
  }
}

void cModeSaveMenu::DrawSlotList() {
  DrawSaveSlots(&BackBuffer, s_ListPos.x, s_ListPos.y, g_SaveSlots, m_nListTop, m_nListRows);
}

void cModeSaveMenu::SlotList() {
  // The setup runs once per visit: the list opens at the automatic-save slot and the slots are
  // scanned afresh. Sub-state 1 is the list and 2 the question over it.
  if (m_nSubState == 0) {
    ZeroLevel();
    g_Cursor.Current().nRow = g_Progress.m_nAutoSaveSlot;
    m_nSubState = 1;
    ScanSaveSlots(g_SaveSlots);
    // The window shrinks to the number of slots when there are fewer than 10: 3 slots give 3 rows.
    m_nListRows = std::min(static_cast<int>(g_SaveSlots.size()), kMaxListRows);
    m_nListTop = g_Cursor.Current().nRow;
  }
  if (m_nSubState == 2) {
    SaveQuestion();
    return;
  }
  const int dir = Input().m_wDir;
  g_Cursor.MoveList(dir, 1, m_nListTop, s_ListPos.y, kPitch, s_ListPos.x, m_nListRows,
                    static_cast<int>(g_SaveSlots.size()), 1);
  DS_PlayCursorSound(dir, 3, 0);
  if (Decided()) {
    RequestSound(MENU_SOUND_DECIDE);
    // The push comes before the row is set, so the list's own row survives in the parent level.
    // The question starts on row 1, which does not save.
    g_Cursor.Push(0);
    m_nSubState = 2;
    g_Cursor.Current().nRow = 1;
  } else if (Cancelled()) {
    RequestSound(MENU_SOUND_CANCEL);
    BackToMenu();
  } else {
    DDFillPal(&BackBuffer, kBackColour);
    DrawSlotList();
    DrawCursor();
  }
}

void cModeSaveMenu::SaveQuestion() {
  MoveInQuestion(s_SaveQuestionPos, kTextSaveQuestion);
  if (Decided()) {
    if (g_Cursor.Current().nRow == 0) {
      // The question has its own level, so the chosen slot is the row of the level below it.
      const int slot = g_Cursor.Parent()->nRow;
      // The slot becomes the automatic-save slot before the save runs and stays so whatever the
      // result.
      g_Progress.m_nAutoSaveSlot = slot;
      // A slot that could not be written is refused, not reported as saved.
      RequestSound(SaveStorySlot(slot) ? MENU_SOUND_SAVED : MENU_SOUND_REFUSE);
    } else {
      RequestSound(MENU_SOUND_DECIDE);
    }
    g_Cursor.Pop(1);
    // Going back to sub-state 1 instead of 0 keeps the list's row and scroll position.
    m_nSubState = 1;
  } else if (Cancelled()) {
    RequestSound(MENU_SOUND_CANCEL);
    g_Cursor.Pop(1);
    m_nSubState = 1;
  } else {
    DDFillPal(&BackBuffer, kBackColour);
    DrawSlotList();
    DrawMenuTextBlock(s_SaveQuestionPos.x, s_SaveQuestionPos.y, kTextSaveQuestion, 2, true);
    const CURSORLEVEL* list = g_Cursor.Parent();
    // The chosen slot keeps a mark of its own while the cursor moves over the question.
    if (list) DrawMenuCell(kChosenRowCell, list->nX, list->nY);
    DrawCursor();
  }
}

void cModeSaveMenu::AutoSaveSwitch() {
  if (m_nSubState == 0) {
    ZeroLevel();
    // Row 0 is on and row 1 is off, so the cursor starts on the present setting.
    g_Cursor.Current().nRow = g_Progress.m_bAutoSave ? 0 : 1;
    // A slot number of -1 means that no slot has been chosen yet. Sub-state 2 then shows a notice
    // instead of the question, and the switch cannot be changed.
    m_nSubState = g_Progress.m_nAutoSaveSlot == -1 ? 2 : 1;
    return;
  }
  if (m_nSubState == 2) {
    s_NoSlotPos.x = CenterMenuTextX(320, kTextNoSlot, 1, false);
    if (Decided() || Cancelled()) {
      // If both buttons are down, the decide sound is the one played; either button closes the
      // notice.
      RequestSound(Decided() ? MENU_SOUND_DECIDE : MENU_SOUND_CANCEL);
      BackToMenu();
    } else {
      DDFillPal(&BackBuffer, kBackColour);
      DrawMenuTextBlock(s_NoSlotPos.x, s_NoSlotPos.y, kTextNoSlot, 1, false);
    }
    return;
  }
  MoveInQuestion(s_AutoQuestionPos, kTextAutoQuestion);
  if (Decided()) {
    RequestSound(MENU_SOUND_DECIDE);
    if (g_Cursor.Current().nRow == 0) {
      // Switched on first, so that the file says so; it stays on even when this save
      // fails: the next automatic save tries again.
      g_Progress.m_bAutoSave = 1;
      SaveStorySlot(g_Progress.m_nAutoSaveSlot);
    } else {
      g_Progress.m_bAutoSave = 0;
    }
    BackToMenu();
  } else if (Cancelled()) {
    RequestSound(MENU_SOUND_CANCEL);
    BackToMenu();
  } else {
    DrawQuestion(s_AutoQuestionPos, kTextAutoQuestion);
  }
}

void cModeSaveMenu::Return() {
  // This state lasts one frame and draws nothing. The level pushed by Menu is not popped, since
  // the screen is ending.
  m_nSubState = 0;
  g_Game.m_nNextMode = GAMEMODE_WORLDMAP;
  m_nState = kFadeOut;
}

void cModeSaveMenu::ConfirmQuit() {
  if (m_nSubState == 0) {
    ZeroLevel();
    // The cursor starts on row 1, which stays in the menu, so a repeated press of decide does not
    // quit.
    g_Cursor.Current().nRow = 1;
    m_nSubState = 1;
  }
  MoveInQuestion(s_QuitQuestionPos, kTextQuitQuestion);
  if (Decided()) {
    RequestSound(MENU_SOUND_DECIDE);
    if (g_Cursor.Current().nRow == 0) {
      g_Game.m_nNextMode = GAMEMODE_TITLE;
      m_nState = kFadeOut;
    } else {
      BackToMenu();
    }
  } else if (Cancelled()) {
    RequestSound(MENU_SOUND_CANCEL);
    BackToMenu();
  } else {
    DrawQuestion(s_QuitQuestionPos, kTextQuitQuestion);
  }
}

void cModeSaveMenu::BackToMenu() {
  // Only the level pushed by Menu may be left when this is called; SaveQuestion pops its own level
  // first. Sub-state 0 makes the next chosen state run its setup again.
  g_Cursor.Pop(1);
  m_nSubState = 0;
  m_nState = kMenu;
}

// The cursor is left as it is: the next mode resets it.
void cModeSaveMenu::FadeOut() { StepMenuFadeOut(kOwnMode, false); }
