// A picture drawn rotated by whole degrees about a pivot.
#pragma once
#include "draw/surface/surface.h"

// Draws the w x h picture at (sx, sy) of lpSrc rotated by nAngle degrees (clockwise on
// the screen) about its point (px, py), which lands on (cx, cy) of lpDst.  nFlags 1
// leaves transparent pixels out.  False when a surface cannot be locked.
bool DDRotate(DDSURFACEDATA* lpDst, int cx, int cy, int w, int h, int px, int py, int nAngle, DDSURFACEDATA* lpSrc,
              int sx, int sy, int nFlags);

// The fixed-point factors of the pixel path: sin and cos of the angle times 1024,
// truncated toward zero.
struct DDROTATEFACTORS {
  int S, C;
};
DDROTATEFACTORS DDRotateFactors(int nAngle);
