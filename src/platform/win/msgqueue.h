// Windows stand-in: thread message queues, synchronous sends and timers of the
// in-process message hub.
//
// Every thread has an id.  Its message queue exists once it has called a message
// function (or from its creation for threads started with BeginThread).  A queue holds
// the messages posted to the thread and to the windows the thread created, the sends
// waiting for the thread, its quit request and its timers.  Nothing outside this
// process can reach a queue.
//
// A send to a window of another thread blocks the sender until the owner thread takes
// it in one of its message calls (PeekMessage, GetMessage, WaitMessage, or while it
// waits in a send of its own).  Every blocking wait can be ended by shut-down: a send
// returns 0 at once, and a waiting send is released with 0, when
//   - the window is gone or is destroyed while the send waits,
//   - the owner thread has called PostQuitMessage or has ended,
//   - the sender's own queue holds WM_QUIT (the thread is being asked to end),
//   - the sender was given up by its owner (plat::AbandonThread).
//
// Threads started with BeginThread can be suspended cooperatively (SuspendThread):
// they park at their next message call, send or Sleep until they are resumed.
//
// A message loop that has nothing to do waits in plat::WaitForInput, which any send,
// post, quit or due timer for the thread ends at once, and so does WakeInputWait (for
// what arrives from outside the hub, such as window-system events).
#pragma once
#include "platform/win/types.h"

constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;

// The calling thread's id (never 0; ids are not reused while the process runs).
DWORD GetCurrentThreadId();

// Queues a message for a thread; FALSE when the thread has no queue (not started yet,
// never called a message function, or ended).
BOOL PostThreadMessage(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam);

// Takes the calling thread's next message without waiting.  Waiting sends are served
// first.  filter: only that window's messages (null: all of the thread's).  The
// message range min..max is inclusive; 0, 0 takes every message.  Returns FALSE when
// there is none.  WM_QUIT is taken whatever the filter says; the quit request of
// PostQuitMessage comes after the posted messages, WM_TIMER after both.
BOOL PeekMessage(MSG* msg, HWND filter, UINT min, UINT max, UINT remove);
// As PeekMessage with PM_REMOVE, but waits for a message.  Returns 0 for WM_QUIT,
// else a non-zero value.
BOOL GetMessage(MSG* msg, HWND filter, UINT min, UINT max);
// Waits until the calling thread has a message to take (sends are served meanwhile).
BOOL WaitMessage();
// Asks the calling thread's message loop to end: WM_QUIT (wParam = exitCode) is
// returned once no posted message is left.  From now on sends to the thread's windows
// fail with 0, and those waiting are released with 0.
void PostQuitMessage(int exitCode);

// Calls the window procedure: directly on the window's own thread, otherwise through
// the owner's queue (see above).  Returns the procedure's result, or 0.
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Hands a taken message to its window's procedure (nothing for thread messages); a
// WM_CLOSE handed on ends one close underway (plat::CloseUnderway).
LRESULT DispatchMessage(const MSG* msg);
// Key messages are not translated into character messages here; returns FALSE.
BOOL TranslateMessage(const MSG* msg);
// Default handling: 0.
LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Timers on the millisecond clock (timeGetTime): WM_TIMER (wParam = id) is returned to
// the thread of the window (hwnd null: the calling thread) each time elapse ms have
// passed and the queue holds nothing else.  Setting an existing id restarts it.
// Returns the id (a new one when hwnd is null), or 0.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, void* reserved);
BOOL KillTimer(HWND hwnd, UINT_PTR id);

namespace plat {
// Parks the calling thread while it is suspended (message calls, sends and Sleep call
// this).  Threads that cannot be suspended return at once.
void SuspensionPoint();
// Sleeps ms milliseconds; meanwhile the thread counts as parked, and a suspension that
// arrived meanwhile parks it before it returns.
void SleepParked(DWORD ms);
// Waits until the calling thread has a send to serve, a message to take (a due timer
// included) or a WakeInputWait, for at most ms milliseconds (0: test only; INFINITE).
// True when there is something.  It serves and takes nothing itself.
bool WaitForInput(DWORD ms);
// Ends the thread's current or next WaitForInput (any thread may call it).
void WakeInputWait(DWORD threadId);
}  // namespace plat
