// The game thread's small waits around the pause loop.  Each also ends when the
// program is closing, so that shut-down never waits for the player.
#pragma once
#include <atomic>

class cModeStage;

// True when the calling thread has been asked to end (WM_QUIT waits in its queue; it
// is left there for the thread's own loop).
bool QuitPosted();
// While the application is inactive, sleeps 1 ms at a time; ends early when the mode's
// quit flag is set or the thread is asked to end.
void WaitWhileInactive(const cModeStage& mode);
// Sleeps 1 ms at a time until *done is set; false when the mode's quit flag, the
// thread's end or the main window's end came first.
bool WaitForFlag(const cModeStage& mode, const std::atomic<int>& done);

// The frame loops of the pause and ranking threads.
// Takes and drops every message of the calling thread; true when WM_QUIT was among them.
bool DropThreadMessages();
// Starts a frame of a waiting loop: counts it on a test's input script, paces it and
// restores lost surfaces (a failed restore asks the main window to close).
void PaceLoopFrame();
