/*
 * Settles the drawing mode in three steps. StartDrawModeIn gathers the settings, DecideDrawMode
 * works only on that copy and changes no globals, and ApplyDrawMode writes the result back and
 * reports an error.
 */
#include "shell/startup/draw_mode.h"

#include "data/project/system_data.h"
#include "foundation/log.h"
#include "shell/ini/system_ini.h"
#include "shell/startup/shell_state.h"

const char kScreenModeWindowError[] =
    "画面モードが不正です！\nウインドウモードではSystem.iniの設定と画面の色の設定を合わせて下さい！";
const char kScreenModeError[] = "画面モードが不正です！\nSystem.iniと画面の設定を見直して下さい！";

cDrawModeOut DecideDrawMode(const cDrawModeIn& in) {
  cDrawModeOut out;
  out.nVSync = in.nVSync;
  if (in.nD3D) {
    out.bWindowed = in.nWindowMode != 0;
    if (out.nVSync >= 2) out.nVSync = 1;
  } else if (in.nWindowMode != 0) {
    out.bWindowed = 1;
    out.nVSync = 0;
  } else {
    out.bWindowed = 0;
    // Only full-screen DirectDraw tells system versions apart here: a sync of 2 or more becomes 0
    // with bOs6 set, otherwise 1.
    if (out.nVSync >= 2) out.nVSync = in.bOs6 ? 0 : 1;
  }

  // A depth given in the settings wins; a window otherwise takes the desktop's.
  if (in.nBpp != 0) {
    out.nBpp = in.nBpp;
  } else if (in.nWindowMode != 0) {
    out.nBpp = in.nDesktopBpp;
  } else if (in.nD3D) {
    out.nBpp = in.nD3DDepth == 1 ? 16 : 32;
  } else if (in.nDDDepth == 1) {
    out.nBpp = 16;
  } else {
    out.nBpp = in.nDDDepth == 2 && !in.bFullColor ? 8 : 32;
  }

  const bool allowed = out.nBpp == 16 || out.nBpp == 32 || (out.nBpp == 8 && !in.nD3D && !in.bFullColor);
  if (!allowed) {
    out.pError = kScreenModeError;
  } else if (in.nWindowMode != 0 && out.nBpp != in.nDesktopBpp) {
    out.pError = out.nBpp == 8 ? kScreenModeError : kScreenModeWindowError;
  } else if (in.nD3D && in.nWindowMode == 2) {
    out.bThickFrame = 1;
  }
  return out;
}

int DecideCopyPresent(int bD3D, int bWindowed, int nVSync, int refreshHz, int fps) {
  if (bD3D) return 0;
  if (bWindowed) return 1;
  if (nVSync == 0) return 1;
  // An unknown rate of 0 is below any positive fps, so it copies, as 50 Hz does at 60 fps.
  return refreshHz < fps ? 1 : 0;
}

cDrawModeIn StartDrawModeIn(int desktopBpp) {
  cDrawModeIn in;
  in.nD3D = g_SystemIni.Direct3D;
  in.nWindowMode = g_SystemIni.WindowMode;
  in.nBpp = g_SystemIni.Bpp;
  in.nVSync = g_SystemIni.VSync;
  in.bFullColor = g_SystemData.m_bFullColor;
  in.nD3DDepth = g_SystemData.m_nD3DDepth;
  in.nDDDepth = g_SystemData.m_nDDDepth;
  in.nDesktopBpp = desktopBpp;
  return in;
}

bool ApplyDrawMode(const cDrawModeOut& mode) {
  // Stored even when the mode carries an error, before the message is shown.
  g_bWindowed = mode.bWindowed;
  g_SystemIni.VSync = mode.nVSync;
  g_SystemIni.Bpp = mode.nBpp;
  if (!mode.pError) return true;
  ErrorBoxF("%s", mode.pError);
  return false;
}
