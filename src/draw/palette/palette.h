// The palette, palette numbers as pixel values, the transparent colour and its keys,
// the display's pixel format, and palette index maps.
#pragma once
#include "draw/surface/surface.h"

bool DDLoadPaletteFromFile(PALETTEENTRY* lpPal, const char* lpFile);
bool DDSetTransmit(const char* lpFile);
bool DDSetTransmit(BYTE cbRed, BYTE cbGreen, BYTE cbBlue);
uint32_t PalNumToRGB(DWORD dwPalNum);
uint16_t DDPalToRGB16(const PALETTEENTRY& entry);
void DDGetPixelFormat(DDPIXELINFO* lpInfo);
bool DDMakePalIndexMap(uint8_t** lplpMap, DDSURFACEDATA* lpSD);
