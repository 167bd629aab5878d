// Composite drawing: a frame in a palette colour, a window box (a picture inside a
// frame) and a number drawn from a strip of digit cells.
#pragma once
#include "draw/surface/surface.h"

void DDDrawFrame(DDSURFACEDATA* lpDst, int x, int y, int nWidth, int nHeight, int nBorder, DWORD dwPalNum);
// The top-left nWidth x nHeight of lpSrc at (x, y), opaque, and the frame outside it.
void DDDrawWindowBox(DDSURFACEDATA* lpDst, int x, int y, int nWidth, int nHeight, DDSURFACEDATA* lpSrc, int nBorder,
                     DWORD dwPalNum);
// Digit d is the nCellW x nCellH cell at (sx + d * nCellW, sy) of lpSrc.  The number is
// right-aligned (or, with bCenter, centred) in a field of nMinDigits cells; no leading
// zeros.  Negative numbers draw nothing.
void DDDrawNumber(DDSURFACEDATA* lpDst, int x, int y, int nCellW, int nCellH, DDSURFACEDATA* lpSrc, int sx, int sy,
                  int nFlags, int nNumber, int nMinDigits, int bCenter);
