/*
 * Choosing a depth and opening the back end are separate steps: PickDrawDepth only computes a
 * depth. OpenSettledDrawing gathers the global settings into a cDrawStart, OpenDrawing may change
 * that record when it falls back, and the outcome is then written back to g_SystemIni.
 */
#include "shell/open_drawing.h"

#include "draw/backend/init.h"
#include "platform/gfx/gdi/gdi.h"
#include "platform/win/window.h"
#include "shell/globals/bitmap_table.h"
#include "shell/ini/system_ini.h"
#include "shell/startup/shell_state.h"

int PickDrawDepth(const cSystemData& sys, const cDrawStart& start, HWND hWnd) {
  if (start.nBpp != 0) return start.nBpp;
  if (start.nWindowMode != 0) {
    HDC dc = GetDC(hWnd);
    const int depth = GetDeviceCaps(dc, BITSPIXEL);
    ReleaseDC(hWnd, dc);
    return depth;
  }
  if (start.bUseD3D) return sys.m_nD3DDepth == 1 ? 16 : 32;
  if (sys.m_nDDDepth == 1) return 16;
  // An m_nDDDepth of 2 gives 8 bits, but 32 when m_bFullColor is set; values other than 1 and 2
  // also give 32.
  return sys.m_nDDDepth == 2 && !sys.m_bFullColor ? 8 : 32;
}

namespace {

bool Init(const cDrawStart& s, int nBpp, HWND hWnd) {
  return DDInit(s.bUseD3D, hWnd, 640, 480, nBpp, s.bVSync, s.nWindowMode, 1, 60, s.bVSync, g_SurfaceTable,
                g_BmpDefs, kSurfaceSlots);
}

}  // namespace

bool OpenDrawing(cDrawStart* start, int nBpp, HWND hWnd) {
  if (!Init(*start, nBpp, hWnd)) {
    if (!start->bUseD3D) return false;
    // The failed attempt is closed first, and bUseD3D is cleared before Init reads the record
    // again, so the second try asks for DirectDraw.
    DDUnInit();
    start->bUseD3D = 0;
    ShowWindow(hWnd, start->nWindowMode ? start->nShowCmd : SW_SHOWMAXIMIZED);
    return Init(*start, nBpp, hWnd);
  }
  if (start->bUseD3D) {
    lpDTCon->strTextureError =
        "テクスチャの作成に失敗しました！\nビデオカードの性能が十分ではないかもしれません。\n"
        "System.iniファイルで「Direct3D=0」に変更してDirect3Dを無効にすれば改善される可能性があります。";
    SetSharedSlots();
  }
  return true;
}

bool OpenSettledDrawing(int nBpp, int nVSync, HWND hWnd, int nShowCmd) {
  if (nBpp == 8) g_SystemIni.DD_VideoStretch = 0;
  cDrawStart start;
  start.bUseD3D = g_SystemIni.Direct3D;
  start.nBpp = nBpp;
  start.bVSync = nVSync != 0;
  start.nWindowMode = g_bWindowed;
  start.nShowCmd = nShowCmd;
  if (!OpenDrawing(&start, nBpp, hWnd)) return false;
  // Reached only on success: a failed opening leaves the setting as it was requested.
  g_SystemIni.Direct3D = start.bUseD3D;
  return true;
}
