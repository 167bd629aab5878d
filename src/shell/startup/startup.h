// The life of the process: the entry point, the start-up sequence, the game thread's
// procedure and the release sequence.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/win/types.h"

// Returns the WM_QUIT code after a normal run, 0 after any start-up failure.
int WinMain(HANDLE hInstance, HANDLE hPrevInstance, const char* lpCmdLine, int nShowCmd);
// True when everything is ready to play; false on the first failure.
bool InitGame(const char* lpCmdLine, int nShowCmd);
// Start-up's step for the command line: a stage named there takes the place of System.ini's
// FreeStage, unless the line is too long to be a path.  Before the drawing mode.
void TakeCommandLineStage(const char* lpCmdLine);
// Start-up's last step: a command line too long to be a path is logged and no stage is
// started; else the free stage (the command line's or System.ini's) starts as a test play.
// False when it cannot be loaded; true (the title next) when there is none.
bool StartFreeStage(const char* lpCmdLine);
// How start-up opens the devices.  The player's own: its window, the start-up dialog,
// the display's depth, the sound device and the music.  A tool that plays or checks the
// project as the player does replaces what it has not: the steps for a window it has not
// (its style, title, full screen, placement and display report) are left out.
struct cDeviceStart {
  // The window that shows the game and owns the drawing layer and the sound; null: none.
  HWND hWnd = nullptr;
  // The game's main window from the drawing mode on (the closes go to it); null leaves it.
  HWND hMainWnd = nullptr;
  const char* lpCmdLine = nullptr;
  int nShowCmd = 1;
  // Where System.ini leaves the back end open: the start-up dialog asks; else the boot
  // record's choice, what the dialog starts with (nothing asked, nothing written).
  bool bBootDialog = true;
  // 0 or 1: DirectDraw or Direct3D in a window at the desktop's depth, whatever System.ini
  // says; -1: System.ini's.
  int nForceD3D = -1;
  // 0: the display's depth; else the desktop's depth is taken to be this.
  int nDesktopBpp = 0;
  // The sound device for hWnd; else only the run-time sound table.
  bool bSoundDevice = true;
  // The music, when the options have it on.
  bool bBgm = true;
};
// The choices of a program that plays or checks the project without a window: no
// dialog (the boot record's choice), a desktop of 32 bits, the sound table alone and no
// music.
cDeviceStart WindowlessDevices();
// Start-up's steps 8 to 26, between System.ini and the world map: the drawing mode, the
// window, the drawing back end, the palette, the debug picture, the fonts, the input,
// the options, at 8 bits the palette scheme, the music and the sound.  False on the
// first failure (shown and logged; g_bStartCancelled when the dialog is cancelled).
bool OpenDevices(const cDeviceStart& start);
// Releases what InitGame acquired; safe after a partial start-up.
void UnInitGame();
// thGame's procedure; returns 1.
unsigned GameLoop(void* arg);
// The least of starting a stage file: the live progress record starts afresh, the file
// is loaded and play begins at its first stage.  0 when it cannot be loaded.
int StartStageFile(const char* path, int flag);

// The single-instance lock's name, the window class and the question's texts.
extern const char kInstanceName[];
extern const char kWindowClass[];

// A value of the environment as a whole number from lo to hi: decimal digits only (no
// sign, blank or exponent).  False for anything else, "" included.
bool ParseEnvNumber(const char* text, int lo, int hi, int& out);
// The frames a run without a display shows when PLAYER_FRAMES does not say.
constexpr int kHeadlessFrames = 600;

// Test options, read from the environment once at start: PLAYER_FRAMES=N closes after N
// frames shown (those a waiting loop shows while a message waits included; unset: after
// kHeadlessFrames without a display, never with one);
// PLAYER_SHOT_DIR with PLAYER_SHOT_FRAME=N writes frame N as shot_N.bmp under
// that folder; PLAYER_LOCK_DIR puts the instance lock in that folder; PLAYER_INPUT names
// an input script (platform/input/scripted.h) that replaces the keyboard and joysticks.
// For runs that must repeat exactly: PLAYER_SEED=N seeds every stage attempt with N;
// PLAYER_DATE="YYYY-MM-DD hh:mm:ss" is the local time of every save; PLAYER_UNPACED=1
// runs frames as fast as they are made; PLAYER_DIGEST=1 (with PLAYER_SHOT_DIR) writes a
// line for every frame shown to digest.txt under the shot folder (test_hooks.h);
// PLAYER_SHOWN_SHOTS="N,M,..." (with PLAYER_SHOT_DIR) writes those frames as
// shown_N.bmp, numbered as the digest numbers them, so that frames shown while a
// message or a dialog waits can be taken too.  PLAYER_GROUP_HITS=walk walks every group
// list whole for the group hits, =grid finds the candidates of every list through its
// grid (stage/hits/contact_walk.h), so that a test can set the two beside each other.
struct cStartupTestOptions {
  int nFrames = -1;
  int nShotFrame = -1;
  const char* pShotDir = nullptr;
  const char* pLockDir = nullptr;
  const char* pInputScript = nullptr;  // PLAYER_INPUT: a scripted input replaces the devices
  bool bSeed = false;                  // PLAYER_SEED given
  uint32_t nSeed = 0;
  const char* pDate = nullptr;  // PLAYER_DATE
  bool bUnpaced = false;        // PLAYER_UNPACED
  bool bDigest = false;         // PLAYER_DIGEST
  std::vector<int> shownShots;  // PLAYER_SHOWN_SHOTS, in any order
  int nGroupHits = 0;           // PLAYER_GROUP_HITS: 0 by length, 1 walk, 2 grid
  std::string error;            // a value that cannot be taken: the player does not start
};
const cStartupTestOptions& StartupTestOptions();
