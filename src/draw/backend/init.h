// Opening and closing the drawing back end: the Direct3D device or the DirectDraw
// objects, and the layer's own surfaces.
#pragma once
#include "draw/surface/surface.h"

bool DDInit(int bUseD3D, HWND hWnd, int nWidth, int nHeight, int nBpp, int bVSync, int nWindowMode,
            int nBackBufferMode, int nRefreshRate, int bSetRefresh, DDSURFACEDATA* lpSurfaceTable,
            DDBMPDEF* lpBmpDefs, int nSurfaceCount);
int DDInitD3D(HWND hWnd, int nWidth, int nHeight, int nBpp);
int DDInitFullScreen(HWND hWnd, int nWidth, int nHeight, int nBpp, int nBackBufferMode);
int DDInitWindow(HWND hWnd);
// Traces the text of a start-up error code; false for the codes that have one.
bool DDReportInitError(int code);
void DDSetRenderStates();
void DDUnInit();
inline void DDRelease() { DDUnInit(); }
