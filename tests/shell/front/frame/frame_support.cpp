/*
 * Runs the front modes frame by frame without the real main window. SetUp saves the globals and
 * puts a recording window in place of the main one; Frame then feeds input to a mode, whose
 * requests end up in a shared list that the query methods read. File requests are answered at once
 * with the preset answer, so a mode waiting for one can go on. TearDown must follow each SetUp,
 * since it puts the saved globals back.
 */
#include "shell/front/frame/frame_support.h"

#include <array>

#include "draw/surface/surface.h"

#include "foundation/globals.h"
#include "foundation/request.h"
#include "platform/win/window.h"
#include "shell/game.h"
#include "shell/globals/bitmap_table.h"
#include "shell/main_window/main_window.h"
#include "stage/input/input.h"
#include "stage/mode/mode.h"
#include "stage/mode/mode_progress.h"
#include "stage/pause/menu.h"
#include "stage/replay/replay_request.h"

namespace fronttest {

// Static because the window procedure is a plain function and has no test object to reach.
int FrontTest::s_nFileAnswer = 0;
std::vector<Request> FrontTest::s_Requests;

namespace {

LRESULT RecordingProc(HWND, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_REQUEST_SOUND:
    case WM_REQUEST_BGM:
      FrontTest::s_Requests.push_back({message, wParam});
      break;
    case WM_REQUEST_STAGE_FILE:
    case WM_REQUEST_REPLAY_LOAD:
      FrontTest::s_Requests.push_back({message, wParam});
      // The outcome is stored before the request is marked done, so whoever sees the done flag
      // finds the answer ready.
      g_bRequestOk = FrontTest::s_nFileAnswer;
      g_bRequestDone = 1;
      break;
    default:
      break;
  }
  return 0;
}

// SetUp and TearDown both walk this list by index, so its order must not change between them. A
// new field needs the array size here and both loop bounds raised, and room in m_saved.
std::array<int*, 10> GameFields() {
  return {&g_Game.m_nMode,     &g_Game.m_nNextMode, &g_Game.m_nPrevMode, &g_Game.m_nGameType,
                          &g_Game.m_nGameKind, &g_Game.m_bRanking,  &g_Game.m_nFadeSpeed, &g_Game.m_nCurMusic,
                          &g_bFreeStageStart,  &g_nBpp};
}

}  // namespace

void FrontTest::SetUp() {
  s_Requests.clear();
  s_nFileAnswer = 0;
  m_savedSystem = g_SystemData;
  m_savedProgress = g_Progress;
  const std::array<int*, 10> fields = GameFields();
  for (int i = 0; i < 10; ++i) m_saved[i] = *fields[i];
  m_oldWindow = g_hWndMain;
  // Must come after the old handle is saved, or TearDown could not put it back.
  g_hWndMain = CreateHubWindow(RecordingProc);
  CreateInputs(1);
  // The program's picture definitions, none of which can be loaded here.
  m_oldDefs = g_lpBmpDefs;
  g_lpBmpDefs = g_BmpDefs;
  g_Cursor.Reset();
  g_Game.m_nFadeSpeed = 256;
  g_Game.m_nCurMusic = 0;
  g_SystemData.SetDefault();
  g_Progress = cProgressData();
}

void FrontTest::TearDown() {
  // A test may already have destroyed the window, so the handle is checked first. This must happen
  // before g_hWndMain gets its old value back.
  if (IsWindow(g_hWndMain)) DestroyWindow(g_hWndMain);
  g_hWndMain = m_oldWindow;
  g_lpBmpDefs = m_oldDefs;
  g_SystemData = m_savedSystem;
  g_Progress = m_savedProgress;
  const std::array<int*, 10> fields = GameFields();
  for (int i = 0; i < 10; ++i) *fields[i] = m_saved[i];
  g_Cursor.Reset();
  CreateInputs(1);
}

// Input is written straight into the first input object before the mode runs. Both values are set
// anew each frame, so a button is held only as long as the caller passes it.
void FrontTest::Frame(cMode& mode, int buttons, int dir) {
  cInput& input = g_Inputs.At(0);
  input.m_wButtons = static_cast<uint16_t>(buttons);
  input.m_wDir = static_cast<uint16_t>(dir);
  mode.Run();
}

// The state is checked before each frame, so a mode already there runs none. At most limit frames
// run, and the last check after the loop catches a state reached on the final one.
bool FrontTest::RunUntil(cMode& mode, int state, int limit) {
  for (int i = 0; i < limit; ++i) {
    if (mode.m_nState == state) return true;
    Frame(mode);
  }
  return mode.m_nState == state;
}

std::vector<int> FrontTest::Sounds() const {
  std::vector<int> out;
  for (const Request& r : s_Requests)
    if (r.message == WM_REQUEST_SOUND) out.push_back(static_cast<int>(r.wParam));
  return out;
}

std::vector<int> FrontTest::MusicSlots() const {
  std::vector<int> out;
  for (const Request& r : s_Requests)
    if (r.message == WM_REQUEST_BGM) out.push_back(static_cast<int>(r.wParam));
  return out;
}

int FrontTest::Count(UINT message) const {
  int n = 0;
  for (const Request& r : s_Requests) n += r.message == message ? 1 : 0;
  return n;
}

// Only WM_CLOSE is counted; other posted messages taken along with it are ignored.
int FrontTest::TakeCloses() {
  int n = 0;
  for (const MSG& msg : plat::TakePostedMessages(g_hWndMain))
    if (msg.message == WM_CLOSE) n += 1;
  return n;
}

}  // namespace fronttest
