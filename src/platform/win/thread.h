// Windows stand-in: threads with message queues.
//
// Linux has no safe way to suspend or kill another thread.  Suspension is therefore
// cooperative (the thread parks at its next message call, send or Sleep), and a thread
// that has to be ended by force is given up instead (plat::AbandonThread): it is no
// longer parked or blocked by the message hub, its handle is released, and it is left
// to end by itself.
#pragma once
#include "platform/win/types.h"

typedef unsigned (*THREADPROC)(void* arg);

constexpr DWORD WAIT_OBJECT_0 = 0x00000000;
constexpr DWORD WAIT_TIMEOUT = 0x00000102;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;
constexpr DWORD INFINITE = 0xFFFFFFFF;

// Starts a thread that runs proc(arg) at once, with the default stack size and its
// message queue already in place.  Returns its handle and stores its id, or returns
// null when the thread cannot be created.
HANDLE BeginThread(THREADPROC proc, void* arg, DWORD* threadId);
// WAIT_OBJECT_0 when the thread has ended, WAIT_TIMEOUT when it still runs after ms
// milliseconds (0: test only), WAIT_FAILED for a null or unknown handle.
DWORD WaitForSingleObject(HANDLE handle, DWORD ms);
// Releases the handle.  A thread that still runs goes on without it.
BOOL CloseHandle(HANDLE handle);
// Suspension counts: the previous count, or 0xFFFFFFFF for a bad handle.  The target
// parks at its next suspension point (see plat::WaitUntilParked).
DWORD SuspendThread(HANDLE thread);
DWORD ResumeThread(HANDLE thread);
// The value the thread's procedure returned; FALSE while it runs or for a bad handle.
BOOL GetExitCodeThread(HANDLE thread, DWORD* exitCode);

namespace plat {
// Waits until a suspended thread has stopped: it is parked, or inside a wait (message
// wait, send, Sleep) that parks it before it goes on, or it has ended, was given up or
// is no longer suspended.  False when the wait was ended because the calling thread is
// being shut down (WM_QUIT posted to it, PostQuitMessage, given up) or the handle is bad.
bool WaitUntilParked(HANDLE thread);
// Another reference to the same handle: the handle stays valid until CloseHandle has
// been called once more for it.  Null for a bad handle.
HANDLE RetainHandle(HANDLE handle);
// Gives up a thread that would not end: its suspension is lifted, its sends fail from
// now on, and it is left running.  The handle stays valid until CloseHandle.
BOOL AbandonThread(HANDLE thread);
// How many threads were given up and have not ended yet.
int AbandonedThreadsRunning();
// Test hook: the next count calls of BeginThread fail.
void FailThreadStarts(int count);
}  // namespace plat
