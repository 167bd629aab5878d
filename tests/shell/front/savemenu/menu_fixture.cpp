/*
 * Puts the game's globals into a known state around each test and drives a mode directly, one Run
 * call per frame, with raw key words written into input 0. Sound and music messages that reach the
 * recording window collect in one shared list, which tests drain by kind. SetUp must run before
 * the helpers, as it creates input 0 and swaps that window in.
 */
#include "shell/front/savemenu/menu_fixture.h"

#include <sys/stat.h>

#include "data/save/option_data.h"
#include "data/save/progress_data.h"
#include "draw/fade/fade.h"
#include "draw/palette/palette.h"
#include "foundation/globals.h"
#include "foundation/log.h"
#include "foundation/request.h"
#include "platform/win/msgbox.h"
#include "shell/front/savemenu/menu_shot.h"
#include "platform/win/window.h"
#include "shell/game.h"
#include "shell/globals/shell_globals.h"
#include "stage/input/input.h"
#include "stage/mode/mode.h"
#include "stage/mode/mode_progress.h"
#include "stage/pause/menu.h"

namespace menutest {

// Static because a window procedure is a plain function with no test object to store into; SetUp
// empties the list between tests.
std::vector<Request>& Requests() {
  static std::vector<Request> requests;
  return requests;
}

namespace {
LRESULT RecordingProc(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_REQUEST_SOUND || message == WM_REQUEST_BGM) Requests().push_back({message, wParam, lParam});
  return 0;
}
}  // namespace

void MenuTest::SetUp() {
  ::mkdir("user_data", 0755);
  ::mkdir("user_data/story", 0755);
  plat::ForceHeadless(1);
  ASSERT_TRUE(menushot::WritePictures());
  ASSERT_TRUE(menushot::OpenLayer(false));
  plat::TakeMessageBoxLog();
  ASSERT_EQ(1, OpenLog("Report_Game.txt"));
  Requests().clear();
  m_oldWindow = g_hWndMain;
  m_window = CreateHubWindow(RecordingProc);
  g_hWndMain = m_window;
  m_savedSystem = g_SystemData;
  g_SystemData.SetDefault();
  g_nDataVersion = kDataVersion;
  CreateInputs(1);
  g_Progress.Reset();
  g_Options = cOptionData();
  g_Cursor.Reset();
  for (cSaveSlotInfo& s : g_SaveSlots) s.Clear();
  g_Game.DeleteModes();
  g_Game.m_nFadeSpeed = 10;
  g_Game.m_nCurMusic = 0;
  g_Game.m_nNextMode = GAMEMODE_TITLE;
  // Fades start from their first step.
  DDFadeIn(g_PaletteCopy, 0, 255, 0, 0, 0, 10, g_Palette, 1);
  DDFadeOut(g_PaletteCopy, 0, 255, 0, 0, 0, 10, g_Palette, 1);
}

void MenuTest::TearDown() {
  g_Game.DeleteModes();
  menushot::CloseLayer();
  // The old handle goes back first, so g_hWndMain does not name a destroyed window.
  g_hWndMain = m_oldWindow;
  DestroyWindow(m_window);
  g_SystemData = m_savedSystem;
  g_Progress.Reset();
  g_Options = cOptionData();
  g_Cursor.Reset();
  g_Game.m_nMode = GAMEMODE_TITLE;
  plat::ForceHeadless(-1);
}

void MenuTest::Frame(cMode& mode, uint16_t dir, uint16_t buttons) {
  cInput& in = g_Inputs.At(0);
  in.m_wDir = dir;
  in.m_wButtons = buttons;
  mode.Run();
}

void MenuTest::Press(cMode& mode, uint16_t dir, uint16_t buttons) {
  Frame(mode, dir, buttons);
  Frame(mode);
}

// Tests the state before each frame, so a mode already there runs none, and once after the loop,
// so the last allowed frame counts too.
bool MenuTest::RunUntilState(cMode& mode, int state, int limit) {
  for (int i = 0; i < limit; ++i) {
    if (mode.m_nState == state) return true;
    Frame(mode);
  }
  return mode.m_nState == state;
}

// The mode is run directly, so the game's mode number is set by hand first; a change made before
// the call is overwritten.
bool MenuTest::RunUntilLeft(cMode& mode, int ownMode, int limit) {
  g_Game.m_nMode = ownMode;
  for (int i = 0; i < limit && g_Game.m_nMode == ownMode; ++i) Frame(mode);
  return g_Game.m_nMode != ownMode;
}

std::vector<int> MenuTest::Take(UINT message) {
  std::vector<int> out;
  std::vector<Request> rest;
  for (const Request& r : Requests()) {
    if (r.message == message)
      out.push_back(static_cast<int>(r.wParam));
    else
      rest.push_back(r);
  }
  // The other kind stays queued in order: after Open takes the sounds, TakeMusic still finds the
  // music requests.
  Requests() = rest;
  return out;
}

std::vector<int> MenuTest::TakeSounds() { return Take(WM_REQUEST_SOUND); }
std::vector<int> MenuTest::TakeMusic() { return Take(WM_REQUEST_BGM); }

void MenuTest::Open(cMode& mode, int menuState) {
  ASSERT_TRUE(RunUntilState(mode, menuState));
  TakeSounds();
}

// Moves down from the cursor's present row, so the number given is the row reached only when
// starting on row 0.
void MenuTest::Choose(cMode& mode, int row) {
  for (int i = 0; i < row; ++i) Press(mode, kDown);
  Press(mode, 0, kDecide);
}

std::string MenuTest::Log() const { return testing_support::ReadFileBytes(m_dir.path() + "/Report_Game.txt"); }

}  // namespace menutest
