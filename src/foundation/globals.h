// Globals that the shell owns and every subsystem reads.
#pragma once
#include <atomic>

#include "platform/win/types.h"

// The main window (its procedure runs on the main thread); null until it exists and
// again after it is destroyed.  Fatal errors post WM_CLOSE to it.
// Atomic: worker threads read it while the main thread clears it at WM_DESTROY.
extern std::atomic<HWND> g_hWndMain;
inline std::atomic<HWND>& g_hMainWnd = g_hWndMain;  // the same global under its other name
// Set at start-up when the editing tool started the player for a test play.
extern int g_bEditToolStart;
inline int& g_bFromEditTool = g_bEditToolStart;
// Set when play started from a stage file given at start-up (command line or FreeStage).
extern int g_bFreeStageStart;
// The current data version, written first in every record file.
extern int g_nDataVersion;
// The version word of the record file being read (kept after the file is closed).
extern int g_nReadVersion;
// When set, carriage returns are removed from every string of a record after loading.
extern int g_bStripCR;

constexpr int kDataVersion = 771;
