// The lens: a circle of the destination showing the source picture as seen through a
// spherical magnifying glass.
#pragma once
#include "draw/surface/surface.h"

// Draws the lens of radius r centred on (cx, cy) of lpDst, showing the point (scx, scy)
// of lpSrc at its centre; t is the lens distance (smaller is stronger).  Nothing is drawn
// unless 0 <= t < trunc(sqrt(r x r + t x t)).  Transparent source dots are not written
// (on Direct3D at 16 bits only with nFlags 1).  bClear (Direct3D at 32 bits) also writes
// transparent black over the rest of the lens' square, wherever the lens shows nothing.
// False when a surface cannot be locked, true otherwise.
bool DDLens(DDSURFACEDATA* lpDst, int cx, int cy, int r, int t, DDSURFACEDATA* lpSrc, int scx, int scy, int nFlags,
            int bClear);
