// Where the window was when the player last closed in window mode (user_data\Window.dat):
// put back at start-up before the window is first shown.
#pragma once
#include "platform/win/types.h"

// In window mode (nWindowMode not 0), when the file reads: the window goes to the stored
// position, kept on the desktop; with Direct3D and the sizing frame (mode 2) it also takes
// the stored client size, within the window's smallest and largest client size.  Returns
// the show command to show the window with: maximised when the file says so, else
// nShowCmd.
int RestoreWindowPlacement(HWND hWnd, int nWindowMode, int bUseD3D, int nShowCmd);
