/*
 * Records a failed index check in two atomics, so threads may report at once, then logs it and
 * asks the main window to close.
 */
#include "foundation/safe_container.h"

#include <atomic>
#include <string>

#include "foundation/bad_index.h"
#include "foundation/globals.h"
#include "foundation/log.h"
#include "platform/win/window.h"

namespace {
std::atomic<bool> s_reported{false};
std::atomic<int> s_count{0};
}  // namespace

bool BadIndexReported() { return s_reported.load(); }
int BadIndexCount() { return s_count.load(); }

void ReportBadIndex(char kind, int index, int count, int elementSize) {
  s_reported = true;
  ++s_count;
  std::string msg;
  if (kind == 'L') {
    FormatString(msg, "err L[%d] ( %d , %d )", index, count, elementSize);
  } else {
    FormatString(msg, "err V[%d] ( %d , %d )", index, count, elementSize);
  }
  Trace(msg.c_str());
  WriteLog("%s", msg.c_str());
  // Posted, not sent: the caller goes on at once with its substitute element.
  PostMessage(g_hWndMain, WM_CLOSE, 0, 0);
}
