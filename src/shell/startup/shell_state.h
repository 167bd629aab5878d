// The process-wide flags of the player's life: whether start-up has finished, whether
// the application is active, and how the drawing back end presents.
#pragma once
#include <atomic>

// 1 once InitGame has succeeded, for the rest of the run.
extern std::atomic<int> g_bRunning;
// The application's active state (WM_ACTIVATEAPP); no frame runs while it is 0.
extern std::atomic<int> g_bActive;
// 1 when start-up stopped because the user cancelled the start-up dialog (not a
// failure: the player then exits with status 0).
extern int g_bStartCancelled;
// 1 when the back end runs in a window, 0 in full screen.
extern int g_bWindowed;
// DirectDraw: 1 when a frame is presented by copying the back buffer instead of flipping.
// g_bCopyPresent: shell/game.h

// Suspend (or resume) thGame, thPause, thRanking and thLoad in that order; a thread
// object without a running thread counts as done.
int SuspendAllThreads();
int ResumeAllThreads();
