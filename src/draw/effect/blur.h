// The box blur: a picture copied from a source surface to a destination surface with
// every dot replaced by the mean of the dots around it.
#pragma once
#include "draw/surface/surface.h"

// Reads the w x h rectangle of lpSrc at (sx, sy) and writes the blurred picture to the
// rectangle of lpDst at (x, y).  Each dot becomes the mean of the window of dots at
// offsets -rx .. rx - 1 and -ry .. ry - 1 that lie inside the rectangle and the source
// surface; nFlags 1 leaves transparent dots as the destination has them and keeps them
// out of the means.  rx or ry 0 draws nothing; 8 bits per pixel draws nothing (a trace
// line says so).  False when a surface cannot be locked, true otherwise.
bool DDBlur(DDSURFACEDATA* lpDst, int x, int y, int w, int h, int rx, int ry, DDSURFACEDATA* lpSrc, int sx, int sy,
            int nFlags);
