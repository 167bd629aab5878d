/*
 * Lets waiting threads notice a shut-down by polling the calling thread's own message queue
 * between short sleeps, as PeekMessage does not see the queues of other threads.
 */
#include "stage/pause/wait_helpers.h"

#include <atomic>

#include "foundation/failed_end.h"
#include "foundation/globals.h"
#include "platform/input/scripted.h"
#include "platform/win/clock.h"
#include "platform/win/msgqueue.h"
#include "platform/win/window.h"
#include "shell/game.h"
#include "shell/startup/shell_state.h"
#include "stage/mode/mode_stage.h"

bool QuitPosted() {
  MSG msg;
  return PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE) && msg.message == WM_QUIT;
}

void WaitWhileInactive(const cModeStage& mode) {
  while (!g_bActive && !mode.m_bQuit && !QuitPosted()) Sleep(1);
}

bool WaitForFlag(const cModeStage& mode, const std::atomic<int>& done) {
  // The flag is tested before the ways out, so a result that is already there wins over a quit.
  while (!done.load()) {
    if (mode.m_bQuit || QuitPosted() || !IsWindow(g_hWndMain.load())) return false;
    Sleep(1);
  }
  return true;
}

bool DropThreadMessages() {
  MSG msg;
  bool quit = false;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) quit = quit || msg.message == WM_QUIT;
  // WM_QUIT has left the queue by now, so the caller must act on this value.
  return quit;
}

void PaceLoopFrame() {
  plat::input::AdvanceActiveScript();
  WaitFrame();
  if (!g_Game.RestoreLostSurfaces()) CloseAfterError();
}
