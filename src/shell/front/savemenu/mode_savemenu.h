// The save menu (game mode 2), opened by cancel on the world map: save the story into a
// slot, switch the automatic save, back to the map, or back to the title.  Everything is
// drawn straight onto the back buffer.
#pragma once
#include "stage/mode/mode.h"

class cModeSaveMenu : public cMode {
 public:
  // States: 0 FadeIn, 1 Menu, 2 SlotList, 3 AutoSaveSwitch, 4 Return, 5 ConfirmQuit,
  // 6 FadeOut.
  enum { kFadeIn = 0, kMenu, kSlotList, kAutoSaveSwitch, kReturn, kConfirmQuit, kFadeOut };
  // The entries of the settings' save-menu list; an entry's index is its action.
  enum { kEntrySave = 0, kEntryAutoSave = 1, kEntryBack = 2, kEntryTitle = 3 };

  cModeSaveMenu();
  ~cModeSaveMenu() override;

  void Run() override;
  void Enter() override;
  void FadeIn() override;
  void FadeOut() override;

  void Menu();
  void SlotList();
  void AutoSaveSwitch();
  void Return();
  void ConfirmQuit();

  void Draw();
  void DrawMenu();
  void DrawTotal();

  int m_nItemCount = 1;
  int m_Items[4] = {};
  int m_nListTop = 0;
  int m_nListRows = 0;

 private:
  void DrawSlotList();
  void SaveQuestion();
  // A question answered: back to the menu's own cursor level.
  void BackToMenu();
};
