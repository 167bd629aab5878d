// Opening the drawing back end at start-up: the colour depth the settings ask for, and
// the fall-back from Direct3D to DirectDraw.
#pragma once
#include "data/project/system_data.h"
#include "platform/win/types.h"

// The drawing mode read from System.ini, as start-up has settled it.
struct cDrawStart {
  int bUseD3D = 0;      // "Direct3D": 1 Direct3D, 0 DirectDraw
  int nBpp = 0;         // "Bpp": 0 the project's choice, else the depth in bits
  int bVSync = 0;       // vertical sync 0 or 1
  int nWindowMode = 0;  // 0 full screen, 1 window
  int nShowCmd = 1;     // how the window is shown again in window mode
};

// The colour depth: the "Bpp" key when it is not 0; in a window the desktop's depth; in
// full screen the project's choice for the back end.
int PickDrawDepth(const cSystemData& sys, const cDrawStart& start, HWND hWnd);
// Opens the back end over the program's surface table.  When Direct3D does not start,
// closes what it made, switches start->bUseD3D to 0, shows the window again and opens
// DirectDraw with the same other settings.  After a Direct3D start the texture-failure
// text is set and the sharing slots are linked.
bool OpenDrawing(cDrawStart* start, int nBpp, HWND hWnd);
// Opens the back end in the mode start-up has settled and applied (the window's mode and
// System.ini's settings): at 8 bits without DirectDraw's stretch, at depth nBpp with the
// vertical sync given, in a window or full screen as settled; System.ini's "Direct3D"
// then names the back end that runs.
bool OpenSettledDrawing(int nBpp, int nVSync, HWND hWnd, int nShowCmd);
