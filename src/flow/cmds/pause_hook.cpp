// Until the pause loop takes wait requests (cPauseWait::Set and the pause thread), a
// request is only recorded and the command goes on at once.
#include "flow/cmds/pause_hook.h"

#include "stage/mode/mode_stage.h"

namespace {
int g_nWaits = 0;
PAUSEWAITREQUEST g_Last;
}  // namespace

void WaitInPauseLoop(const PAUSEWAITREQUEST& request) {
  ++g_nWaits;
  g_Last = request;
  if (g_pModeStage) g_pModeStage->m_PauseWait.m_nCount = 0;
}

int PauseWaitCount() { return g_nWaits; }
const PAUSEWAITREQUEST& LastPauseWait() { return g_Last; }
void ResetPauseWaits() {
  g_nWaits = 0;
  g_Last = PAUSEWAITREQUEST();
}
