// Palette rotation, the palette read from a picture's pixels, and the 8-bit blend table.
#pragma once
#include "draw/surface/surface.h"

// Byte 256 x d + s: the palette index showing s half-transparently over d.
extern uint8_t g_BlendTable[65536];

void DDRotatePalette(PALETTEENTRY* lpPal, int nFirst, int nLast, int n, int nDirection, const PALETTEENTRY* lpSrcPal);
int DDSetPalette_UnPal(PALETTEENTRY* lpPal, DDSURFACEDATA* lpSD);
// The bytes of a blend table file (bmp\hbt\hbtNN.dat).
constexpr size_t kBlendTableSize = 65536;
// Reads a blend table file into lpTable; false (lpTable unchanged) when the file cannot
// be opened or is not exactly kBlendTableSize bytes.  Direct3D reads no table.
bool DDLoadBlendTable(uint8_t* lpTable, const char* lpPath);
