// System.ini: the player's own drawing and display settings, read once at start-up.
// The key names and their defaults come from the settings record's key table.
#pragma once
#include "data/project/system_subrecords.h"
#include "foundation/safe_container.h"

struct SYSTEMINIDATA {
  int Direct3D;         // 0 DirectDraw, 1 Direct3D, 2 or more: ask at start-up
  int WindowMode;       // 0 full screen, else a window (2: sizing frame with Direct3D)
  int Bpp;              // colour depth, 0 automatic
  int VSync;            // 0 off, 1 on, 2 or more automatic
  int D3D_FontCache;    // cache mode of fonts asking for the setting, Direct3D
  int DD_FontCache;     // the same with DirectDraw
  int DD_VideoStretch;  // DirectDraw picture variant choice
  int ShowFps;          // 0 none, 2 plain text, else a window box
  int English;          // English captions
  char FreeStage[260];  // stage file to play at once, empty for none
};

extern SYSTEMINIDATA g_SystemIni;

using cIniKeyTable = cSafeVector<cSystemIniKey>;

// Rows of the key table by position.
enum { kIniRowNumbers = 8, kIniRowFreeStage = 8, kIniRowEnglish = 9, kIniRows = 10 };

void SetIniDefaults(SYSTEMINIDATA& block, const cIniKeyTable& keys);
// 1 when the file was read to a proper end ("Exit" line, NUL byte or 10000 passes),
// 0 when it cannot be opened or ends too early.  Values read before a failure stay.
int ReadSystemIni(const char* path, SYSTEMINIDATA& block, const cIniKeyTable& keys);
// The same over an open stream (the file is not closed here).
int ReadSystemIni(FILE* file, SYSTEMINIDATA& block, const cIniKeyTable& keys);
