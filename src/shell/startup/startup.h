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
// Start-up's step for the sound: with device, the sound device for the window; then the
// run-time sound table, whose entries exist with or without a device (without one,
// playing an entry does nothing).
void OpenSound(HWND hWnd, bool device);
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
// message or a dialog waits can be taken too.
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
  std::string error;            // a value that cannot be taken: the player does not start
};
const cStartupTestOptions& StartupTestOptions();
