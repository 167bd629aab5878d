#include "foundation/globals.h"

std::atomic<HWND> g_hWndMain{nullptr};
int g_bEditToolStart = 0;
int g_bFreeStageStart = 0;
// Records constructed before start-up (global objects) already register for 771.
int g_nDataVersion = kDataVersion;
int g_nReadVersion = kDataVersion;
int g_bStripCR = 1;
