// The main window's end point for the requests of the game threads, until the shell's
// window takes it over: sound and music requests, and the close and destroy steps
// that stop the worker threads and end the message loop.
#pragma once
#include <string>

#include "foundation/safe_container.h"
#include "platform/win/types.h"

// WM_USER + 5: plays entry index of the run-time sound table (a bad index is reported
// as a bad index and entry 0 plays).  Returns 0.
LRESULT ServeSoundRequest(WPARAM index);
// WM_USER + 6: slots 0 to 3 play the settings record's menu music with its loop flag;
// slot 4 stores the music table row in lParam as the current music row, gives the
// stage-music slot the row's file, then stops the music for row 0 or plays the slot
// with the loop value of the last RequestBgm.  Returns 0.
LRESULT ServeMusicRequest(WPARAM slot, LPARAM row);

// The music table's file names by row (row 0 stands for no music); filled at start-up.
extern cSafeVector<std::string> g_MusicFiles;
// Loop flags of the menu music slots 0 to 3.
extern int g_nMenuMusicLoop[4];

// Called on WM_CLOSE while the pause loop runs, so the stage ends and asks to close
// again (set by the stage-play mode).
using StageCloseHook = void (*)();
void SetStageCloseHook(StageCloseHook hook);

// The window procedure: WM_USER + 5 and + 6 as above; WM_CLOSE stops the music and
// the loader, pause, ranking and game threads and destroys the window (while the pause
// loop runs it only asks the pause loop and the stage to end); WM_DESTROY clears
// g_hWndMain and ends the message loop.  Messages are handled on the thread that
// created the window.
LRESULT MainWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
