// Picture effects made only of ordinary blits of strips or pieces of a picture, so that
// they draw the same on both back ends and at every depth: the sine wave, the split, the
// burst into four quarters, the turn in depth and the circle window.  Each draws the
// picture at (sx, sy) of lpSrc into the rectangle (x, y, nWidth, nHeight) of lpDst (or
// about a centre) with the flags of DDBlt, its strips collected in one draw queue.
#pragma once
#include "draw/surface/surface.h"

// Columns (bVertical non-zero) or rows shifted along a sine curve of nWaves periods
// across the picture, dAmplitude dots high, starting at nPhase degrees; strips of nStrip
// dots (nothing is drawn for nStrip <= 0).
void DDBltWave(DDSURFACEDATA* lpDst, int x, int y, int nWidth, int nHeight, int nWaves, double dAmplitude, int nPhase,
               int nStrip, DDSURFACEDATA* lpSrc, int sx, int sy, int nFlags, int bVertical);
// Strips of nStrip dots (columns when bColumns is non-zero, else rows), odd strips moved
// back by nShift and even strips forward; a remainder under one strip is not drawn.
// nStrip 0 draws the picture in place and returns the result of DDBlt; otherwise 1.
int DDBltInterlace(DDSURFACEDATA* lpDst, int x, int y, int nWidth, int nHeight, int nStrip, int nShift,
                   DDSURFACEDATA* lpSrc, int sx, int sy, int nFlags, int bColumns);
// The four quarters of the picture each moved nDistance dots outward on both axes.
void DDBltBurst(DDSURFACEDATA* lpDst, int x, int y, int nWidth, int nHeight, DDSURFACEDATA* lpSrc, int sx, int sy,
                int nDistance, int nFlags);
// A card turning about its vertical (nAxis 0) or horizontal (nAxis 1) axis: the front
// picture narrows to a sliver, the back one widens and narrows, the front widens back,
// over 4 x (size / 2) steps of nPhase.  Returns the result of DDStretchBlt; 0 for a
// picture under 2 dots along the axis; nAxis - 1 for any other axis (nothing drawn).
int DDBltFlip(DDSURFACEDATA* lpDst, int x, int y, int nWidth, int nHeight, DDSURFACEDATA* lpSrcA, int sxA, int syA,
              DDSURFACEDATA* lpSrcB, int sxB, int syB, int sw, int sh, int nFlags, int nPhase, int nAxis);
// The picture seen through a circle of nRadius dots about (scx, scy) of lpSrc, drawn
// about (cx, cy) of lpDst, built from horizontal bands nBand dots high and kept within
// nHalfW, nHalfH of the centre (and within the source's width).
void DDCircleCopy(DDSURFACEDATA* lpDst, int cx, int cy, int nHalfW, int nHalfH, int nRadius, int nBand,
                  DDSURFACEDATA* lpSrc, int scx, int scy, int nFlags);
