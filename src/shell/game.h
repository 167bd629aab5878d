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
enum eGameKind : int { GAMEKIND_STORY = 0, GAMEKIND_CHALLENGE = 1, GAMEKIND_FREE_STAGE = 2, GAMEKIND_REPLAY = 3 };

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
};

extern cGame g_Game;

void WaitFrame();
// 8-bit DirectDraw only: loads palette scheme number; 0 on a load failure.
int LoadHbtPalette(int number);
void UpdateColorCycle();
int StepPingPong(int& value, int& falling, int step, int min, int max);
