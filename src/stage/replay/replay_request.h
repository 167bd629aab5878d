// The replay requests of the game thread to the main window: saving the current or
// the previous attempt (F1, F2 during play) and loading a replay (title menu).
#pragma once
#include <atomic>

#include "platform/win/types.h"

// WM_USER + 3: choose and read a replay file.  WM_USER + 4: save a replay; wParam 0
// the current attempt, 1 the previous one.
constexpr UINT WM_REQUEST_REPLAY_LOAD = WM_USER + 3;
constexpr UINT WM_REQUEST_REPLAY_SAVE = WM_USER + 4;

// Set by the main window once it has served a file request, whatever the outcome, and
// whether the user confirmed it.
extern std::atomic<int> g_bRequestDone;
extern std::atomic<int> g_bRequestOk;

// The F1/F2 test of one play frame.  Nothing in replay playback or when the settings
// do not keep replays.  A save of an empty log is refused with sound 3, at most once
// per 60 frames; otherwise sound 1, the save request, and the wait until it is served.
// True when a save was requested (the rest of the frame is skipped).
bool CheckReplaySaveKeys(bool replayPlayback);
// Asks the main window to let the player choose a replay file and read it; true when
// that succeeded.
bool RequestReplayLoad();

// Frames left before the next refusal sound may play.
extern int g_nReplayRefuseWait;
