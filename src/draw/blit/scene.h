// Direct3D scenes, render targets, the virtual back buffer and present.
#pragma once
#include "draw/surface/surface.h"

int DDBeginScene();
void DDEndScene();
int DDSetRenderTarget(DDSURFACEDATA* lpSD);
// Sets the device's render target back to the resting target after an operation.
int DDRestoreRenderTarget();
void DDSetVirBackBuffer(int bOn);
int DDRedirectBackBuffer(DDSURFACEDATA** lplpSD);
void DDCopySurface(DDSURFACEDATA* lpDst, DDSURFACEDATA* lpSrc);
int DDFlip(unsigned nFps);
