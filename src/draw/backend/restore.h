// Getting the picture back after the display lost its video memory.  With Direct3D the
// device is reset and every surface of the surface list made again; with DirectDraw the
// lost surfaces of the surface table are restored and refilled.  Empty surfaces made
// again this way have bLost set: their owners redraw them and clear the flag.
#pragma once
#include "platform/win/types.h"

// Direct3D, on the main thread while no other thread draws: 1 when the device works
// (it was reset, or it was never lost and nothing was touched), 0 while it cannot be
// reset yet (nothing is touched; the next request tries again).  DirectDraw: 1.
int DDRestoreSurface();
// DirectDraw, on the drawing thread at the start of a frame: when the primary surface is
// lost, restores it, the back buffer and the table's lost surfaces, refills the
// video-memory pictures, flags the empty ones and sets the 8-bit palette again.  True.
bool DDRestore();

// The device reset is served by the main window: a drawing thread whose present failed
// asks for it and waits until it has been done.
constexpr UINT WM_REQUEST_RESTORE = WM_USER + 100;
// Sends WM_REQUEST_RESTORE to the main window; returns when it has been served (0).
LRESULT RequestDeviceReset();
// The main window's handling of WM_REQUEST_RESTORE: DDRestoreSurface; 0.
LRESULT ServeDeviceReset();
