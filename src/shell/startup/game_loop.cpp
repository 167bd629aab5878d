#include "foundation/failed_end.h"
#include "foundation/globals.h"
#include "foundation/log.h"
#include "platform/win/clock.h"
#include "platform/win/msgqueue.h"
#include "platform/win/window.h"
#include "shell/game.h"
#include "shell/startup/shell_state.h"
#include "shell/startup/startup.h"
#include "shell/startup/test_hooks.h"

unsigned GameLoop(void*) {
  StartTestHooks();
  int frames = 0;
  for (;;) {
    MSG msg;
    if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        Trace("GameLoop WM_QUIT!");
        return 1;
      }
      continue;
    }
    // Past the frame limit, or once the main window has been asked to close, the close
    // is on its way: no frame more is run or shown, so the run ends on the frame that
    // asked for it.
    if (!g_bActive || TestFrameLimitPassed() || plat::CloseUnderway(g_hMainWnd.load())) {
      Sleep(1);
      continue;
    }
    if (!g_Game.Frame()) {
      CloseAfterError();
      return 1;
    }
    ++frames;
    if (TestHooksAfterFrame(frames)) PostMessage(g_hMainWnd.load(), WM_CLOSE, 0, 0);
  }
}
