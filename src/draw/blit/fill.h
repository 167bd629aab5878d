// Rectangle fills in a palette colour or a raw colour, single pixels, circle outlines,
// and the bitmap-sheet text writer.
#pragma once
#include "draw/surface/surface.h"
#include "foundation/log.h"

void DDFillRectPal(DDSURFACEDATA* lpSD, int x, int y, int nWidth, int nHeight, DWORD dwPalNum);
void DDFillPal(DDSURFACEDATA* lpSD, DWORD dwPalNum);
// Fills a DirectDraw surface made a moment ago with palette colour 0.  New surfaces are
// made uncleared (DDSCAPS4_UNCLEARED), so every dot is written whatever the colour.
void DDClearNewSurfaceDD(DDSURFACEDATA* lpSD);
// dwColor: ARGB with Direct3D, a pixel of the display format with DirectDraw.
void DDFillRectRGB(DDSURFACEDATA* lpSD, int x, int y, int nWidth, int nHeight, uint32_t dwColor);
void DDFillRGB(DDSURFACEDATA* lpSD, uint32_t dwColor);
void DDPutPixel(DDSURFACEDATA* lpSD, int x, int y, DWORD dwPalNum);
// The outline of a circle, clipped to the surface; returns the columns of its octant
// that were looked at (bounded by the surface's size whatever the radius).
int DDCircle(DDSURFACEDATA* lpSD, int cx, int cy, int nRadius, DWORD dwPalNum);
int DDTextOutBmp(DDSURFACEDATA* lpDst, int x, int y, int nGlyphW, int nGlyphH, DDSURFACEDATA* lpSheet,
                 const char* lpText);
int DDPrintfBmp(DDSURFACEDATA* lpDst, int x, int y, int nGlyphW, int nGlyphH, DDSURFACEDATA* lpSheet,
                const char* lpFormat, ...) PLAYER_PRINTF(7, 8);
