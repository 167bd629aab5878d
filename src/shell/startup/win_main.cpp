#include <signal.h>
#include <stdlib.h>

#include <cstdio>

#include <string>
#include <vector>

#include "foundation/globals.h"
#include "foundation/log.h"
#include "foundation/machine_report.h"
#include "foundation/path.h"
#include "foundation/bad_index.h"
#include "foundation/failed_end.h"
#include "foundation/thread.h"
#include "platform/fs/path.h"
#include "platform/snd/midi/gm_synth.h"
#include "platform/win/clock.h"
#include "platform/win/msgbox.h"
#include "platform/win/msgqueue.h"
#include "platform/win/screen_pump.h"
#include "platform/win/thread.h"
#include "platform/win/window.h"
#include "shell/dialogs/file_dialogs.h"
#include "shell/main_window/main_window.h"
#include "shell/ranking/install_ranking.h"
#include "shell/startup/shell_state.h"
#include "shell/startup/single_instance.h"
#include "shell/startup/startup.h"
#include "shell/startup/test_hooks.h"

const char kInstanceName[] = "ゲーム";
const char kWindowClass[] = "Kettlewhistle";

namespace {

// Milliseconds shut-down waits for a worker that was given up while busy (a long frame,
// such as the first frame of a stage loading its pictures).  Its sends are released
// and its quit message waits, so it ends at its next look at its queue.
constexpr DWORD kGivenUpWaitMs = 5000;

// True when no given-up worker runs any more.
bool WaitForGivenUpThreads() {
  for (DWORD waited = 0; plat::AbandonedThreadsRunning() > 0 && waited < kGivenUpWaitMs; ++waited) Sleep(1);
  return plat::AbandonedThreadsRunning() == 0;
}


constexpr char kRestartCaption[] = "二重起動";
constexpr char kRestartQuestion[] =
    "既に起動しています。\n実行中のプログラムを閉じて再起動しますか？\n\nRunning this program now. Restart?";
constexpr char kRestartFailed[] = "プログラムの終了に失敗しました。";

enum class Instance { kStart, kEnd, kRefused };

// The game folder's own lock, kept in the folder: two players in one folder would write
// over each other's saves and rankings, whatever folders their user locks are in.
constexpr char kFolderLockFolder[] = "user_data";
constexpr char kFolderLockFile[] = "user_data\\player.lock";

// One player per user and per game folder: when another holds either lock, ask whether
// to end it.  A lock that cannot be taken safely leaves a note for the log (which is not
// open yet); a lock folder the user named that is not private refuses the start.
Instance SecureSingleInstance(cInstanceLock& userLock, cInstanceLock& folderLock, std::vector<std::string>& notes) {
  const char* folder = StartupTestOptions().pLockDir;
  cInstanceLock* locks[] = {&userLock, &folderLock};
  if (!userLock.Open(kInstanceName, folder ? folder : "")) {
    if (folder) return Instance::kRefused;
    notes.push_back("WinMain : the single-player lock is off (no private runtime folder of mode 0700, or no lock file "
                    "in it): two players of this user may run at once");
    locks[0] = nullptr;
  }
  if (!plat::fs::CreateFolder(kFolderLockFolder) || !folderLock.OpenFile(plat::fs::ToOsPath(kFolderLockFile))) {
    notes.push_back("WinMain : the game folder's lock is off (user_data\\player.lock cannot be made): two players may "
                    "run in this game folder");
    locks[1] = nullptr;
  }
  bool taken = true;
  for (cInstanceLock* l : locks) taken = (!l || l->TryAcquire()) && taken;
  if (taken) return Instance::kStart;
  // "No" is the default: where nobody can be asked (no display, no scripted answer) the
  // running player stays and this start ends.
  if (MessageBox(nullptr, kRestartQuestion, kRestartCaption, MB_YESNO | MB_DEFBUTTON2) != IDYES) return Instance::kEnd;
  for (cInstanceLock* l : locks) {
    if (l && !l->Held() && !l->EndHolder(500)) {
      MessageBox(nullptr, kRestartFailed, kRestartCaption, MB_OK);
      return Instance::kEnd;
    }
  }
  return Instance::kStart;
}

// The player cannot start: one line on stderr, and the exit status that says so.
int StartFailed(const char* why) {
  std::fprintf(stderr, "player: %s\n", why);
  return 1;
}

// SIGTERM and SIGINT close the player in order, as the window's close button does.
void OnTerminate(int) { plat::PostCloseRequest(); }

void LogOutsidePath(const std::string& projectPath) {
  WriteLog("outside the game folder, taken for a missing file: %s", projectPath.c_str());
}

void CloseWindowSide(HWND hWnd) {
  plat::SetScreenWindow(nullptr);
  plat::CloseScreen();
  plat::HostMessageBoxes(false);
  if (IsWindow(hWnd)) DestroyWindow(hWnd);
}

// The main thread's loop until WM_QUIT; never blocks while the application is active.
int MessageLoop(HWND hWnd) {
  MSG msg;
  for (;;) {
    plat::PumpScreen(hWnd);
    if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) return static_cast<int>(msg.wParam);
      TranslateMessage(&msg);
      DispatchMessage(&msg);
      Sleep(1);
    } else {
      // Inactive: wait for a message, looking at the window system's events now and then.
      if (!g_bActive) plat::WaitForInput(10);
      Sleep(1);
    }
  }
}

}  // namespace

int WinMain(HANDLE, HANDLE, const char* lpCmdLine, int nShowCmd) {
  // Under a file-size limit a write past it fails (EFBIG) like a full disk, whose path
  // keeps the old file and tells the user, instead of ending the process.
  signal(SIGXFSZ, SIG_IGN);
  SetTrace(0, kTraceFileName);
  // A variable of the environment the player cannot take stops it before anything.
  if (const std::string& bad = StartupTestOptions().error; !bad.empty()) return StartFailed(bad.c_str());
  // The instance comes first: a second start must not empty the log of the player that
  // runs in the same folder.
  cInstanceLock lock, folderLock;
  std::vector<std::string> lockNotes;
  switch (SecureSingleInstance(lock, folderLock, lockNotes)) {
    case Instance::kEnd:
      return 0;
    case Instance::kRefused:
      std::fprintf(stderr, "player: PLAYER_LOCK_DIR '%s' is not a private folder of this user (mode 0700)\n",
                   StartupTestOptions().pLockDir);
      return StartFailed("the single-player lock cannot be taken safely; not started");
    case Instance::kStart:
      break;
  }

  std::string logPath = kLogFileName;
  MakeFullPath(logPath);
  if (!OpenLog(logPath.c_str())) return StartFailed("cannot create the log Report_Game.txt in the game folder");
  WriteLog("App : ver %s", "771");
  // Every file the game data names is one of the game folder.
  plat::fs::SetOutsidePathReporter(LogOutsidePath);
  plat::fs::ConfineToGameFolder(true);
  for (const std::string& note : lockNotes) WriteLog("%s", note.c_str());
  // A test's input script that cannot be used stops the player before it starts: a run
  // without its input would play on unattended.
  if (std::string error; !LoadTestInput(error)) return StartFailed(error.c_str());
  // The machine report measures the processor clock for a second by the wall clock;
  // the sound font loads on its own thread meanwhile, so that neither the first music
  // nor the close waits for it later.
  plat::snd::PreloadGmSynth();
  ReportSystem();
  g_bFromEditTool = nShowCmd == SW_SHOW;

  HWND hWnd = CreateMainWindow();
  if (!hWnd) {
    ErrorBox("ウインドウが生成出来ません！");
    return StartFailed("cannot create the window");
  }
  SetWindowLong(hWnd, GWL_STYLE, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
  plat::SetScreenWindow(hWnd);
  if (std::string why; !plat::OpenScreen(&why)) {
    // No box either: it would open where the window could not.
    CloseWindowSide(hWnd);
    return StartFailed(("the window cannot be shown: " + why).c_str());
  }
  plat::HostMessageBoxes(true);
  signal(SIGTERM, OnTerminate);
  signal(SIGINT, OnTerminate);
  if (g_bFromEditTool) g_MainWindow.HelloEditTool();

  InstallShellDialogs();
  InstallRankingHooks();
  bool started = InitGame(lpCmdLine, nShowCmd);
  if (started) {
    g_bRunning = 1;
    // A game thread that cannot be started fails the start-up instead of waiting for it.
    started = thGame.Start(GameLoop, nullptr) != 0;
    while (started && !PostThreadMessage(thGame.m_dwThreadId, WM_APP, 0, 0)) {
      if (!thGame.m_hThread) started = false;
    }
  }
  if (!started) {
    UnInitGame();
    if (g_bFromEditTool) g_MainWindow.NotifyEditTool(0);
    CloseWindowSide(hWnd);
    if (g_bStartCancelled) return 0;  // the user chose not to start
    return StartFailed("start-up failed; the reason is in Report_Game.txt");
  }
  const int code = MessageLoop(hWnd);
  if (!WaitForGivenUpThreads()) {
    // A worker still runs: releasing the drawing layer or the globals under it would
    // pull them from under its feet.  The process ends here instead.
    WriteLog("WinMain : a worker thread is still running; ending without releasing");
    _Exit(code == 0 && (BadIndexReported() || FailedEndAsked()) ? 1 : code);
  }
  UnInitGame();
  CloseWindowSide(hWnd);
  // A bad index ends the player through the window's close: a failed end all the same.
  if (BadIndexReported() && code == 0) {
    std::fprintf(stderr, "player: ended after a bad index; the line \"err ...\" is in Report_Game.txt\n");
    return 1;
  }
  // So does an error the player has shown and closed on (a box that ends the game).
  if (FailedEndAsked() && code == 0) {
    std::fprintf(stderr, "player: ended after an error; the reason is in Report_Game.txt\n");
    return 1;
  }
  return code;
}
