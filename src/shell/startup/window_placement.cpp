#include "shell/startup/window_placement.h"

#include <algorithm>

#include "platform/win/window.h"
#include "shell/main_window/main_window.h"
#include "shell/records/window_data.h"

namespace {

// The main window's client size limits.
constexpr int kMinClientW = 100, kMinClientH = 100, kMaxClientW = 640, kMaxClientH = 480;

}  // namespace

int RestoreWindowPlacement(HWND hWnd, int nWindowMode, int bUseD3D, int nShowCmd) {
  if (nWindowMode == 0) return nShowCmd;
  if (!g_WindowData.Load("user_data\\Window.dat", GetSystemMetrics(SM_CXFULLSCREEN), GetSystemMetrics(SM_CYFULLSCREEN)))
    return nShowCmd;
  if (bUseD3D && nWindowMode == 2) {
    g_MainWindow.m_nClientW = std::clamp<int>(g_WindowData.m_nWidth, kMinClientW, kMaxClientW);
    g_MainWindow.m_nClientH = std::clamp<int>(g_WindowData.m_nHeight, kMinClientH, kMaxClientH);
  }
  MoveWindow(hWnd, g_WindowData.m_nX, g_WindowData.m_nY, g_MainWindow.m_nClientW, g_MainWindow.m_nClientH, TRUE);
  return g_WindowData.m_bMaximized ? SW_SHOWMAXIMIZED : nShowCmd;
}
