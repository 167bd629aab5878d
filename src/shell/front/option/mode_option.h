// The options screen (game mode 5), reached from the title: the palette scheme, the
// music switch, the sound volume, the ranking registration mode and the ranking name of
// the player's option record.  Numbers change in place with up and down, wrapping at
// their ends; the palette and the volume take effect at once, the music switch when the
// screen is left, and the record is saved then (and when the program closes on it).
#pragma once
#include "stage/mode/mode.h"

struct DDSURFACEDATA;

class cModeOption : public cMode {
 public:
  enum { kFadeIn = 0, kMenu = 1, kFadeOut = 2 };

  cModeOption();
  ~cModeOption() override;

  void Run() override;
  void Enter() override;
  void FadeIn() override;
  void FadeOut() override;

  void Menu();

  void CreateScreen();
  void DrawScreen(DDSURFACEDATA* surface);
  void Draw();
  void ApplyValue();
  static void ApplyBgmSwitch();

  int m_nItemCount = 1;
  int m_Items[6] = {};
  int m_nItem = 0;
  int m_nSavedValue = 0;
  int* m_pValue = nullptr;
  int m_nMin = 0;
  int m_nMax = 0;
  bool m_bOpen = false;  // entered and not left yet: a close saves the record

 private:
  void ChooseRow();
  void EditValue();
  void RunNameDialog();
  void DrawCursors();
};

// Every buffer of every run-time sound set at the master volume of option value
// `volume` (0 to 10).
void ApplySoundVolume(int volume);
