// Internal seam between the hub windows (window.cpp) and the thread queues
// (msgqueue.cpp).  Not for game code.
//
// Lock order: the queues' lock may be held while the windows' lock is taken, never
// the other way round.
#pragma once
#include <cstdint>

#include "platform/win/types.h"

namespace plat::detail {
// Queue side (msgqueue.cpp).
uint64_t NextPostSeq();
// Wakes a thread waiting for messages (a window of it received a post).
void WakeThread(DWORD threadId);
// Makes sure the calling thread has a queue (a thread that creates a window gets one).
void EnsureCurrentQueue();
// The window is gone: sends waiting for it are released with 0, its timers end.
void WindowDestroyed(HWND hwnd, DWORD owner);

// Window side (window.cpp).
// The thread that created the window, or 0 when it is not a window.
DWORD WindowOwner(HWND hwnd);
// What tells the window from a later one at the same address (0: not a window).
uint64_t WindowSerial(HWND hwnd);
// A WM_CLOSE posted to the window (still the one of that serial) has been handled.
void CloseHandled(HWND hwnd, uint64_t serial);
// The window's procedure, or null (no procedure or not a window).
WNDPROC WindowProcOf(HWND hwnd);
// Takes (or, without remove, copies) the oldest message posted to a window of owner
// that matches filter and min..max, provided it was posted before sequence number
// `before`.  False when there is none.
bool TakeWindowPost(DWORD owner, HWND filter, UINT min, UINT max, uint64_t before, bool remove, MSG* out);
// True when message matches a window filter and a message range (0, 0: any).
inline bool MessageMatches(const MSG& m, HWND filter, UINT min, UINT max) {
  if (filter && m.hwnd != filter) return false;
  if (min == 0 && max == 0) return true;
  return m.message >= min && m.message <= max;
}
}  // namespace plat::detail
