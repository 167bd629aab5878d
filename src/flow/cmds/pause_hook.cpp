/*
 * Counts and copies each wait request before looking for a stage, so a wait asked for without one
 * is still on record. With a stage, the request is either shown to the observer and dropped, or
 * loaded into the stage's pause wait and run by the loop. ResetPauseWaits turns record-only mode
 * on, and nothing here turns it off again.
 */
#include "flow/cmds/pause_hook.h"

#include "foundation/globals.h"
#include "foundation/request.h"
#include "platform/win/window.h"
#include "stage/mode/mode_stage.h"
#include "stage/mode/pause_wait.h"

namespace {
int g_nWaits = 0;
PAUSEWAITREQUEST g_Last;
bool g_bRecordOnly = false;
PauseWaitObserver g_Observer = nullptr;
}  // namespace

void WaitInPauseLoop(const PAUSEWAITREQUEST& request) {
  ++g_nWaits;
  g_Last = request;
  cModeStage* mode = g_pModeStage;
  if (!mode) return;
  if (g_bRecordOnly) {
    if (g_Observer) g_Observer(request);
    mode->m_PauseWait.m_nCount = 0;
    return;
  }
  mode->m_PauseWait.Set(request.nMode, request.bButton, request.nDuration, request.bNoDelay);
  // A close during the wait ends it; the close is asked for again so that it goes on.
  if (!WaitInPauseLoop(*mode, request.bPostApp != 0) && mode->m_bQuit)
    PostMessage(g_hWndMain.load(), WM_CLOSE, 0, 0);
}

int PauseWaitCount() { return g_nWaits; }
const PAUSEWAITREQUEST& LastPauseWait() { return g_Last; }
void ResetPauseWaits(PauseWaitObserver observer) {
  g_Observer = observer;
  g_nWaits = 0;
  g_Last = PAUSEWAITREQUEST();
  g_bRecordOnly = true;
}
