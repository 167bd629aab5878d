/*
 * Counts a close before posting it, so the window handling WM_CLOSE already finds the end marked
 * failed.
 */
#include "foundation/failed_end.h"

#include <atomic>

#include "foundation/globals.h"
#include "platform/win/window.h"

namespace {
std::atomic<int> s_count{0};
}  // namespace

void CloseAfterError() {
  ++s_count;
  PostMessage(g_hWndMain.load(), WM_CLOSE, 0, 0);
}

bool FailedEndAsked() { return s_count.load() > 0; }
int FailedEndCount() { return s_count.load(); }
