// The one way blocking flow commands reach the pause loop.
#include "flow/cmds/show_cmds.h"

namespace {
PauseLoopWait g_Wait = nullptr;
}  // namespace

void SetPauseLoopWait(PauseLoopWait wait) { g_Wait = wait; }

// Until the pause loop comes, a blocking command does not block: the stage goes on
// with the effect or picture in place.
void WaitInPauseLoop(int kind, int button, int frames) {
  if (g_Wait) g_Wait(kind, button, frames);
}
