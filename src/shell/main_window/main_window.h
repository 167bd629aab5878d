// The player's one window: its procedure keeps the window and the drawing layer in step
// and serves the requests the game threads send it (WM_USER + 1 to + 6 and + 100).
#pragma once
#include <atomic>
#include <string>

#include "platform/win/types.h"

constexpr UINT WM_REQUEST_NAME_DIALOG = WM_USER + 1;
constexpr UINT WM_REQUEST_STAGE_FILE = WM_USER + 2;

// Set to 1 once the name dialog of WM_USER + 1 has ended.
extern std::atomic<int> g_bNameDialogDone;

// What an open-file dialog asks for (code page 932 texts).
struct cOpenFileSpec {
  const char* pFolder;
  const char* pTitle;
  const char* pFilterName;
  const char* pFilterPattern;
  const char* pDefExt;
};
extern const cOpenFileSpec kStageFileSpec, kStageFileSpecEnglish, kReplayFileSpec, kReplayFileSpecEnglish;

// The dialogs the window runs on behalf of the game threads.  Without them a file
// request is cancelled and the name dialog ends at once.
struct cMainWindowDialogs {
  bool (*pOpenFile)(std::string& path, const cOpenFileSpec& spec) = nullptr;
  void (*pNameDialog)() = nullptr;
  // The stage file chosen with WM_USER + 2 is started; false ends the program.
  int (*pStartStageFile)(const char* path, int flag) = nullptr;
};
void SetMainWindowDialogs(const cMainWindowDialogs& dialogs);

// The main window's client size: at least 100 x 100 dots; with DirectDraw at most
// 640 x 480 (WM_GETMINMAXINFO), with Direct3D as large as the desktop.
constexpr int kMinClientW = 100, kMinClientH = 100;
constexpr int kMaxDirectDrawW = 640, kMaxDirectDrawH = 480;

class cMainWindow {
 public:
  LRESULT WndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
  // Notices to the editing tool: there is no such tool here, they do nothing.
  void HelloEditTool() {}
  void NotifyEditTool(int) {}

  HWND m_hWnd = nullptr;
  int m_bReady = 0;
  int m_nClientW = 640, m_nClientH = 480;
};
extern cMainWindow g_MainWindow;

// The registered procedure: forwards to g_MainWindow.WndProc.
LRESULT MainWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
// Makes the main window on the calling thread, whose message calls then serve it: a
// window of MainWndProc that has received WM_CREATE, held in g_MainWindow.  It becomes
// the game's main window (g_hMainWnd) when start-up says so.  Null when it cannot be made.
HWND CreateMainWindow();
