// Translucent blits over what a surface already shows, and the tint of a whole surface.
#pragma once
#include <cstdint>

#include "draw/surface/surface.h"

// Draws the w x h picture at (sx, sy) of lpSrc over (x, y) of lpDst translucently.  On
// the Direct3D quad path the picture's opacity is 255 - nAlpha; every pixel path mixes
// picture and destination half and half.  lpBlendTable is the 8-bit blend table.
// False when a surface cannot be locked.
bool DDBltAlpha(DDSURFACEDATA* lpDst, int x, int y, int w, int h, DDSURFACEDATA* lpSrc, int sx, int sy, int nFlags,
                const uint8_t* lpBlendTable, int nAlpha);
// DDBltAlpha with nAlpha 128.
bool DDBltHalf(DDSURFACEDATA* lpDst, int x, int y, int w, int h, DDSURFACEDATA* lpSrc, int sx, int sy, int nFlags,
               const uint8_t* lpBlendTable);

// Tints the whole of lpDst (the rectangle does not limit it) with lpSrc's texture
// modulated by the colour (bRed, bGreen, bBlue) at opacity 255 - nAlpha.  Direct3D only:
// DirectDraw logs that it is not supported.  Always 1.
int DDChangeColor(DDSURFACEDATA* lpDst, int x, int y, int nWidth, int nHeight, DDSURFACEDATA* lpSrc, int nAlpha,
                  BYTE bRed, BYTE bGreen, BYTE bBlue);
// The same with the destination as its own source.
int DDChangeColor(DDSURFACEDATA* lpDstSD, int x, int y, int nWidth, int nHeight, int nAlpha, BYTE bRed, BYTE bGreen,
                  BYTE bBlue);
