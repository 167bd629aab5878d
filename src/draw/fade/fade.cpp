#include "draw/fade/fade.h"

// Placeholder until the fades are built: every fade finishes at once.
bool DDFadeOut(PALETTEENTRY*, int, int, BYTE, BYTE, BYTE, double, const PALETTEENTRY*, BYTE) { return true; }
bool DDFadeIn(PALETTEENTRY*, int, int, BYTE, BYTE, BYTE, double, const PALETTEENTRY*, BYTE) { return true; }
void DDBlendPalette(PALETTEENTRY*, int, int, int, BYTE, BYTE, BYTE, const PALETTEENTRY*) {}
int DDFade_UnPal(DDSURFACEDATA*, int, BYTE, BYTE, BYTE, DDSURFACEDATA*) { return 1; }
