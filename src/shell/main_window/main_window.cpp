#include "shell/main_window/main_window.h"

#include <cerrno>
#include <cstring>

#include "audio/bgm/bgm.h"
#include "audio/wave_sound.h"
#include "data/project/database.h"
#include "data/project/stage_data.h"
#include "data/project/system_data.h"
#include "data/save/progress_data.h"
#include "draw/backend/init.h"
#include "draw/backend/restore.h"
#include "draw/surface/lock.h"
#include "draw/surface/surface.h"
#include "foundation/failed_end.h"
#include "foundation/globals.h"
#include "foundation/log.h"
#include "foundation/request.h"
#include "foundation/thread.h"
#include "platform/win/msgqueue.h"
#include "platform/win/window.h"
#include "shell/globals/shell_globals.h"
#include "shell/ini/system_ini.h"
#include "shell/startup/boot_mode.h"
#include "stage/mode/mode_progress.h"
#include "data/save/option_data.h"
#include "shell/records/window_data.h"
#include "shell/startup/shell_state.h"
#include "stage/mode/mode_stage.h"
#include "stage/replay/replay.h"
#include "stage/replay/replay_file.h"
#include "stage/replay/replay_name.h"
#include "stage/replay/replay_request.h"

std::atomic<int> g_bNameDialogDone{0};
cMainWindow g_MainWindow;

const cOpenFileSpec kStageFileSpec = {"data\\stgz\\", "ステージファイルの読み込み", "StageFile ( *.stgz_*;*.rplz_* )",
                                      "*.stgz_*;*.rplz_*", "stgz_*;rplz_*"};
const cOpenFileSpec kStageFileSpecEnglish = {"data\\stgz\\", "Load stage file", "StageFile ( *.stgz_*;*.rplz_* )",
                                             "*.stgz_*;*.rplz_*", "stgz_*;rplz_*"};
const cOpenFileSpec kReplayFileSpec = {"user_data\\rplz", "リプレイファイルの読み込み", "ReplayFile ( *.rplz_* )",
                                       "*.rplz_*", "rplz_*"};
const cOpenFileSpec kReplayFileSpecEnglish = {"user_data\\rplz", "Load replay file", "ReplayFile ( *.rplz_* )",
                                              "*.rplz_*", "rplz_*"};

namespace {

cMainWindowDialogs g_dialogs;

void CloseLater() { CloseAfterError(); }

// A file request ends with its flags: the sender waits for done, then reads ok.
LRESULT FinishRequest(int ok) {
  g_bRequestOk = ok;
  g_bRequestDone = 1;
  return 0;
}

bool ChooseFile(std::string& path, const cOpenFileSpec& spec) {
  DDSetDialogMode(1);
  const bool chosen = g_dialogs.pOpenFile && g_dialogs.pOpenFile(path, spec);
  DDSetDialogMode(0);
  return chosen;
}

LRESULT ServeStageFile() {
  std::string path;
  if (!ChooseFile(path, g_SystemIni.English ? kStageFileSpecEnglish : kStageFileSpec)) return FinishRequest(0);
  // A chosen file that cannot be loaded ends the program; the title must not take it
  // for a started stage meanwhile.
  if (!g_dialogs.pStartStageFile || !g_dialogs.pStartStageFile(path.c_str(), 0)) {
    CloseLater();
    return FinishRequest(0);
  }
  return FinishRequest(1);
}

// A replay that cannot be played is named in a box and the title menu stays, as when the
// chooser is cancelled: it is read into copies, so the records keep what they held.
LRESULT ServeReplayLoad() {
  std::string path;
  if (!ChooseFile(path, g_SystemIni.English ? kReplayFileSpecEnglish : kReplayFileSpec)) return FinishRequest(0);
  cReplay log;
  cStageData stage = g_PlayStage;
  cStageData settings = g_StageSettings;
  cProgressData progress = g_Progress;
  if (!ReadReplayFile(log, path.c_str(), stage, settings, progress)) {
    WriteLog("リプレイファイル %s が破損しています", path.c_str());
    ErrorBoxF("リプレイファイル %s が破損しています！", path.c_str());
    return FinishRequest(0);
  }
  // A placed block outside the replay's stage would end the program at set-up with a
  // bad index alone: the user is told which file is damaged first.
  if (const int outside = stage.FindBlockOutsideGrid(); outside >= 0) {
    const cBlockData& b = stage.m_Blocks[static_cast<size_t>(outside)];
    WriteLog("リプレイファイル %s : 配置ブロック %d の位置 (%d, %d) がステージの外です", path.c_str(), outside, b.m_wX,
             b.m_wY);
    ErrorBoxF("リプレイファイル %s が破損しています！\n配置ブロック %d の位置 (%d, %d) がステージの外です",
              path.c_str(), outside, b.m_wX, b.m_wY);
    return FinishRequest(0);
  }
  g_Replay.Assign(log);
  g_PlayStage = std::move(stage);
  g_StageSettings = std::move(settings);
  g_Progress = std::move(progress);
  g_PlayStage.m_strPath = path;
  return FinishRequest(1);
}

LRESULT ServeReplaySave(WPARAM previous) {
  std::string path;
  if (!ChooseReplaySaveFile(path, g_PlayStage.m_strPath, g_Progress, g_SystemIni.English)) return FinishRequest(0);
  const bool ok = previous == 0
                      ? WriteReplayFile(g_Replay, path.c_str(), g_PlayStage, g_StageSettings, g_ReplayProgress)
                      : WriteReplayFile(g_PrevReplay, path.c_str(), g_PlayStage, g_StageSettings, g_PrevReplayProgress);
  if (!ok) {
    // Nothing is lost but this save (a replay already at the name is kept): the user is
    // told why, and play goes on.
    const std::string why = std::strerror(errno);
    WriteLog("%s の書き込みに失敗しました！ (%s)", path.c_str(), why.c_str());
    ErrorBoxF("%s の書き込みに失敗！\n%s", path.c_str(), why.c_str());
  }
  return FinishRequest(ok ? 1 : 0);
}

LRESULT ServeNameDialog() {
  DDSetDialogMode(1);
  SuspendAllThreads();
  if (g_dialogs.pNameDialog) g_dialogs.pNameDialog();
  DDSetDialogMode(0);
  ResumeAllThreads();
  g_bNameDialogDone = 1;
  return 0;
}

// Slots 0 to 3: the settings record's scene music; slot 4: a music-table row.
LRESULT ServeMusic(WPARAM slot, LPARAM row) {
  if (slot < 4) {
    const int k = static_cast<int>(slot);
    const int s = g_SystemData.m_BgmRows.At(k);
    if (s == 0) {
      g_Bgm.Stop();
    } else {
      g_Bgm.SetFile(k, g_Database.m_Bgm.At(s).m_strFile.c_str());
      g_Bgm.Play(0, k, g_SystemData.m_BgmLoop.At(k), 0, 1);
    }
  } else if (slot == 4) {
    *MusicRowTarget() = static_cast<int>(row);
    g_Bgm.SetFile(4, g_Database.m_Bgm.At(static_cast<int>(row)).m_strFile.c_str());
    if (row == 0) {
      g_Bgm.Stop();
    } else {
      g_Bgm.Play(0, 4, *MusicArgTarget(), 0, 1);
    }
  }
  return 0;
}

LRESULT Close(cMainWindow& w, HWND hWnd) {
  if (g_SystemIni.WindowMode != 0 && g_bRunning) {
    const LONG style = GetWindowLong(hWnd, GWL_STYLE);
    if (!(style & WS_MINIMIZE)) {
      POINT origin{0, 0};
      ClientToScreen(hWnd, &origin);
      g_WindowData.Set(origin.x, origin.y, w.m_nClientW, w.m_nClientH, (style & WS_MAXIMIZE) ? 1 : 0);
      g_WindowData.SaveFile("user_data\\Window.dat");
    }
  }
  if (thPause.m_hThread) {
    Trace("WM_CLOSE thPause.m_hThread");
    if (g_pModeStage) g_pModeStage->m_bQuit = 1;
    PostThreadMessage(thPause.m_dwThreadId, WM_QUIT, 0, 0);
    return 0;
  }
  Trace("WM_CLOSE 成功！");
  g_Bgm.Stop();
  ExitGameThreads();
  DestroyWindow(hWnd);
  return 0;
}

}  // namespace

void SetMainWindowDialogs(const cMainWindowDialogs& dialogs) { g_dialogs = dialogs; }

LRESULT cMainWindow::WndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  m_hWnd = hWnd;
  switch (message) {
    case WM_CREATE:
      m_bReady = 1;
      return 0;
    case WM_DESTROY: {
      Trace("WM_DESTROY");
      m_hWnd = nullptr;
      HWND expected = hWnd;
      g_hMainWnd.compare_exchange_strong(expected, nullptr);
      if (g_bFromEditTool) NotifyEditTool(1);
      PostQuitMessage(0);
      return 0;
    }
    case WM_MOVE: {
      RECT rc{};
      GetClientRect(hWnd, &rc);
      POINT tl{rc.left, rc.top}, br{rc.right, rc.bottom};
      ClientToScreen(hWnd, &tl);
      ClientToScreen(hWnd, &br);
      g_rcClient = RECT{tl.x, tl.y, br.x, br.y};
      return 0;
    }
    case WM_SIZE: {
      RECT rc{};
      GetClientRect(hWnd, &rc);
      m_nClientW = rc.right - rc.left;
      m_nClientH = rc.bottom - rc.top;
      return 0;
    }
    case WM_CLOSE:
      return Close(*this, hWnd);
    case WM_GETMINMAXINFO:
      // DirectDraw draws 640 x 480 dots into the client area: even maximised, the window
      // keeps at most that.  Direct3D scales to whatever size the window has.
      if (g_bUseD3D || !lParam) return DefWindowProc(hWnd, message, wParam, lParam);
      reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = POINT{kMinClientW, kMinClientH};
      reinterpret_cast<MINMAXINFO*>(lParam)->ptMaxTrackSize = POINT{kMaxDirectDrawW, kMaxDirectDrawH};
      return 0;
    case WM_ACTIVATEAPP:
      if (!g_bActive && wParam && g_bUseD3D && !g_bWindowed) SendMessage(g_hMainWnd.load(), WM_REQUEST_RESTORE, 0, 0);
      g_bActive = wParam ? 1 : 0;
      return 0;
    case WM_KEYDOWN:
      if (wParam == 27) PostMessage(hWnd, WM_CLOSE, 0, 0);
      return 0;
    case WM_PAINT:
    case WM_COMMAND:
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_PALETTECHANGED:
    case WM_QUERYNEWPALETTE:
      // The presenter shows the last frame again by itself and applies the palette the
      // frame was posted with.
      return 0;
    case WM_REQUEST_NAME_DIALOG:
      return ServeNameDialog();
    case WM_REQUEST_STAGE_FILE:
      return ServeStageFile();
    case WM_REQUEST_REPLAY_LOAD:
      return ServeReplayLoad();
    case WM_REQUEST_REPLAY_SAVE:
      return ServeReplaySave(wParam);
    case WM_REQUEST_SOUND:
      DS_Play(g_SoundSets.At(static_cast<int>(wParam)), 0);
      return 0;
    case WM_REQUEST_BGM:
      return ServeMusic(wParam, lParam);
    case WM_REQUEST_RESTORE:
      DDRestoreSurface();
      return 0;
    default:
      return DefWindowProc(hWnd, message, wParam, lParam);
  }
}

LRESULT MainWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return g_MainWindow.WndProc(hWnd, message, wParam, lParam);
}

HWND CreateMainWindow() {
  HWND hWnd = CreateHubWindow(MainWndProc);
  if (!hWnd) return nullptr;
  SendMessage(hWnd, WM_CREATE, 0, 0);
  g_MainWindow.m_hWnd = hWnd;
  return hWnd;
}
