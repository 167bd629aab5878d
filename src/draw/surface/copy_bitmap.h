// Copying a picture into a DirectDraw surface (with mirrored cells), reloading it, and
// the mirrored Direct3D texture.
#pragma once
#include "draw/surface/surface.h"

// mirror(v, c): the position v takes when each cell of c dots is reversed (c = 0: v).
inline int DDMirrorCoord(int v, int c) { return c ? c * (v / c + 1) - (v % c) - 1 : v; }

bool CopyBitmap(DDSURFACEDATA* lpSD, const char* lpFile, int nBpp, int bIndexMap, int nMirrorW, int nMirrorH);
bool DDReloadBitmap(DDSURFACEDATA* lpSD, int nBpp);
bool CreateMirror(DDSURFACEDATA* lpDst, DDSURFACEDATA* lpSrc, int nMirrorW, int nMirrorH);
