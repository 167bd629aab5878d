// The mosaic: a picture copied from a source surface to a destination surface in square
// cells of one colour each.
#pragma once
#include "draw/surface/surface.h"

// Writes the w x h picture at (sx, sy) of lpSrc to (x, y) of lpDst in cells of n x n dots
// from the picture's top-left corner (cells at the right and bottom edges cut to the
// picture).  A cell takes the colour of its top-left dot (Direct3D, and DirectDraw at 8
// bits) or the mean of its dots (DirectDraw at 16 and 32 bits); with nFlags 1 a
// transparent top-left dot, a cell without opaque dots or a mean equal to the transparent
// colour leaves the cell as the destination has it.  Dots outside the source surface are
// absent.  n 0 or less draws nothing.  False when a surface cannot be locked, true
// otherwise.
bool DDMosaic(DDSURFACEDATA* lpDst, int x, int y, int w, int h, int n, DDSURFACEDATA* lpSrc, int sx, int sy,
              int nFlags);
