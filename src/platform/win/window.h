// Windows stand-in: message windows of the in-process message hub.
//
// A window here is an end point with a window procedure and a queue of posted
// messages.  Nothing outside this process can reach it.  Posting is safe from any
// thread and never blocks; the posted messages are handed to the window procedure by
// the thread that pumps the window (DispatchPosted), or taken with the message calls
// of platform/win/msgqueue.h by the thread that created the window.
#pragma once
#include <vector>

#include "platform/win/types.h"

// Creates a message window whose procedure receives the dispatched messages.  The
// calling thread owns it: sends to it are served by that thread's message calls.
// proc may be null: the window then only collects what is posted to it.
HWND CreateHubWindow(WNDPROC proc);
// Destroys the window (its procedure receives WM_DESTROY first); later posts and
// sends to it fail, and sends waiting for it are released with 0.
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);
// Queues a message for the window; FALSE for a null or destroyed window.
BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

namespace plat {
// Removes and returns every message queued for the window, in posting order.
std::vector<MSG> TakePostedMessages(HWND hwnd);
// Calls the window procedure for every queued message; returns how many it ran.
int DispatchPosted(HWND hwnd);
}  // namespace plat
