// The title screen (game mode 0): the title picture with a menu of up to seven actions,
// and the list of save slots of the continue action.  The chosen action becomes the
// game type and decides the game kind and the next mode.
#pragma once
#include "stage/mode/mode.h"

struct DDSURFACEDATA;

enum eTitleState : int { TITLE_FADEIN = 0, TITLE_MENU = 1, TITLE_LOADMENU = 2, TITLE_FADEOUT = 3 };

constexpr int kTitleEntryCount = 7;

class cModeTitle : public cMode {
 public:
  cModeTitle();
  ~cModeTitle() override;

  void Run() override;
  void Enter() override;
  void FadeIn() override;
  void FadeOut() override;
  void Menu();
  void LoadMenu();

  // Asks the main window for a stage file and waits; 1 when one was chosen and started.
  static int RequestStageFile();

  // The menu position (x may be moved once by the picture menu) and the slot list's.
  static int MenuX();
  static int MenuY();

  int m_nItemCount = 1;
  int m_Items[kTitleEntryCount] = {};
  int m_nListTop = 0;
  int m_nListRows = 0;

 private:
  void DrawItems(DDSURFACEDATA* surface);
  void DrawScreen();
  void Decide(int action);
};
