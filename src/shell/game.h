// The one game object: one object per front-end mode and for stage play, which mode
// runs, which kind of game is played, and one frame at a time on the game thread.
#pragma once
#include "foundation/safe_container.h"

class cMode;
class cModeStage;
class cInput;

enum eGameMode : int {
  GAMEMODE_TITLE = 0,
  GAMEMODE_WORLDMAP = 1,
  GAMEMODE_SAVEMENU = 2,
  GAMEMODE_STAGESELECT = 3,
  GAMEMODE_STAGE = 4,
  GAMEMODE_OPTION = 5,
  GAMEMODE_COUNT = 6
};
enum eGameType : int {
  GAMETYPE_NEW_STORY = 0,
  GAMETYPE_CONTINUE = 1,
  GAMETYPE_CHALLENGE = 2,
  GAMETYPE_FREE_STAGE = 3,
  GAMETYPE_REPLAY = 4,
  GAMETYPE_OPTIONS = 5,
  GAMETYPE_QUIT = 6
};
// The game kinds (eGameKind of the settings record, which sizes its per-kind lists).
constexpr int GAMEKIND_STORY = 0;
constexpr int GAMEKIND_CHALLENGE = 1;
constexpr int GAMEKIND_FREE_STAGE = 2;
constexpr int GAMEKIND_REPLAY = 3;

class cGame {
 public:
  cGame() = default;
  cGame(const cGame&) = delete;
  cGame& operator=(const cGame&) = delete;
  ~cGame();

  // One frame; 0 only when lost surfaces cannot be restored.
  int Frame();
  // Makes sure the object of mode exists and deletes the others.
  void ChangeMode(int mode);
  void DeleteModes();
  // The object of a mode, or null.
  cMode* ModeObject(int mode) const;
  bool RestoreLostSurfaces();
  void ReadInput(cSafeVector<cInput>& inputs);
  void Present();

  cMode* m_pTitle = nullptr;
  cMode* m_pWorldMap = nullptr;
  cMode* m_pSaveMenu = nullptr;
  cMode* m_pStageSelect = nullptr;
  cMode* m_pOption = nullptr;
  cModeStage* m_pStage = nullptr;
  int m_nMode = 0;      // eGameMode that runs this frame
  int m_nNextMode = 0;  // the mode a fade-out switches to
  int m_nPrevMode = 0;
  int m_nGameType = 0;  // eGameType
  int m_nGameKind = 0;  // eGameKind
  int m_nSelectPos = 0, m_nSelectTop = 0;
  int m_bRanking = 0;
  int m_nFps = 60;
  int m_nFadeSpeed = 10;
  int m_nCurMusic = 0;

  // --- title and the menu frame (F) ---

  // --- save menu and options (S) ---

  // --- world map and stage select (W) ---

  // --- rankings (R) ---
};

extern cGame g_Game;

// Set at start-up when full-screen DirectDraw presents by copying the back buffer
// instead of flipping.
extern int g_bCopyPresent;

// Makes the object of a mode; null for a mode that has no object in this program or
// when memory runs out.  Tests install their own maker.
using ModeMaker = cMode* (*)(int mode);
ModeMaker SetModeMaker(ModeMaker maker);
cMode* MakeModeObject(int mode);

// The frame times of the frame-rate display: 16 in a ring, averaged each time the ring
// is full.
class cFpsRing {
 public:
  // Stores a frame time; returns the average (the last one until the ring is full).
  int Add(int ms);
  int Average() const { return m_nAverage; }

 private:
  int m_Times[16] = {};
  int m_nIndex = 0;
  int m_nAverage = 0;
};

struct DDSURFACEDATA;
struct PALETTEENTRY;
// False when a lost surface cannot be reloaded from its picture file.
bool RestoreSurfaceRecord(DDSURFACEDATA* surface);
template <class List>
bool RestoreSurface(List& surfaces) {
  for (DDSURFACEDATA& sd : surfaces)
    if (!RestoreSurfaceRecord(&sd)) return false;
  return true;
}
// Redraws the digit strips of lost text surfaces with the font of the same index.
bool RestoreTextSurfaces(DDSURFACEDATA* surfaces, int count);

void WaitFrame();
// 8-bit DirectDraw only: loads palette scheme number; 0 on a load failure.
int LoadHbtPalette(int number);
void UpdateColorCycle();
int StepPingPong(int& value, int& falling, int step, int min, int max);
// The palette colour rows of a scheme: 0 to 11 turn rows 1 to 12 by scheme rows, 12 to
// 23 paint every one of rows 1 to 12 with row scheme - 11.  Other schemes change nothing.
void ApplyPaletteScheme(PALETTEENTRY* palette, int scheme);
