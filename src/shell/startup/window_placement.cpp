#include "shell/startup/window_placement.h"

#include <algorithm>

#include "platform/win/window.h"
#include "shell/main_window/main_window.h"
#include "shell/records/window_data.h"

int RestoreWindowPlacement(HWND hWnd, int nWindowMode, int bUseD3D, int nShowCmd) {
  if (nWindowMode == 0) return nShowCmd;
  const int desktopW = GetSystemMetrics(SM_CXFULLSCREEN), desktopH = GetSystemMetrics(SM_CYFULLSCREEN);
  if (!g_WindowData.Load("user_data\\Window.dat", desktopW, desktopH)) return nShowCmd;
  if (bUseD3D && nWindowMode == 2) {
    // The size the user gave the window, within the desktop.
    g_MainWindow.m_nClientW = std::clamp<int>(g_WindowData.m_nWidth, kMinClientW, std::max(kMinClientW, desktopW));
    g_MainWindow.m_nClientH = std::clamp<int>(g_WindowData.m_nHeight, kMinClientH, std::max(kMinClientH, desktopH));
  }
  // The whole client area on the desktop at the size it gets.
  const int w = g_MainWindow.m_nClientW, h = g_MainWindow.m_nClientH;
  const int x = std::clamp(g_WindowData.m_nX, 0, std::max(0, desktopW - w));
  const int y = std::clamp(g_WindowData.m_nY, 0, std::max(0, desktopH - h));
  MoveWindow(hWnd, x, y, w, h, TRUE);
  return g_WindowData.m_bMaximized ? SW_SHOWMAXIMIZED : nShowCmd;
}
