// Full-screen fades: out to a colour and back in.  Each call moves the fade by nStep
// degrees and returns true when the fade has finished with this call.
#pragma once
#include "draw/surface/surface.h"

bool DDFadeOut(PALETTEENTRY* pal, int nFirst, int nLast, BYTE bRed, BYTE bGreen, BYTE bBlue, double dStep,
               const PALETTEENTRY* srcPal, BYTE bFinishNow);
bool DDFadeIn(PALETTEENTRY* pal, int nFirst, int nLast, BYTE bRed, BYTE bGreen, BYTE bBlue, double dStep,
              const PALETTEENTRY* srcPal, BYTE bFinishNow);
// Entries nFirst..nLast of srcPal blended toward the colour by nFactor / 256 into pal.
void DDBlendPalette(PALETTEENTRY* pal, int nFirst, int nLast, int nFactor, BYTE bRed, BYTE bGreen, BYTE bBlue,
                    const PALETTEENTRY* srcPal);
// DirectDraw: every pixel of lpDst is the pixel of lpSrc blended toward the colour.
int DDFade_UnPal(DDSURFACEDATA* lpDst, int nFactor, BYTE bRed, BYTE bGreen, BYTE bBlue, DDSURFACEDATA* lpSrc);
