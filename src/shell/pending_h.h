// Placeholder: replaced by the System.ini reader, the boot and window records and the
// built-in font tables.
#pragma once
#include "draw/font/font.h"
#include "draw/surface/surface.h"

struct SYSTEMINIDATA {
  int Direct3D, WindowMode, Bpp, VSync, D3D_FontCache, DD_FontCache, DD_VideoStretch, ShowFps;
  int English;
  char FreeStage[260];
};
extern SYSTEMINIDATA g_SystemIni;
void SetIniDefaults();
int ReadSystemIni(const char* path);
// The boot record's drawing mode (1 Direct3D) when "Direct3D" asks; 0 when cancelled.
int ChooseBootDrawMode(int* mode);
extern FONTDATA g_FontDefs[3];
extern cFont g_Fonts[3];
class cProgressData;
// The live progress record.
extern cProgressData& g_LiveProgress;
// Saves the window placement to user_data\Window.dat.
void SaveWindowPlacement(int x, int y, int w, int h, int maximised);
class cOptionData;
// The options record.
extern cOptionData& g_Options;
// The three digit-strip text surfaces and their definitions.
extern DDSURFACEDATA g_TextSurfaces[3];
extern DDBMPDEF g_TextSurfaceDefs[3];
