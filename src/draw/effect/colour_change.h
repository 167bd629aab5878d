// The colour change: a picture drawn pulled toward one palette colour in four levels.
#pragma once
#include <cstdint>

#include "draw/surface/surface.h"

// Draws the w x h picture at (sx, sy) of lpSrc to (x, y) of lpDst pulled toward entry
// nColor of lpPalette; nLevel 1 to 4 sets how far (Direct3D draws nothing for 0 or
// less).  lpBlendTable is the 8-bit blend table (used at 8 bits only).  nFlags 1 leaves
// transparent pixels out.  False when a surface cannot be locked.
bool DDColorChange(DDSURFACEDATA* lpDst, int x, int y, int w, int h, DDSURFACEDATA* lpSrc, int sx, int sy, int nFlags,
                   const PALETTEENTRY* lpPalette, const uint8_t* lpBlendTable, int nColor, int nLevel);
