// The name-entry dialog: the player types a ranking name of up to three characters,
// into the options' ranking name or the stage's new ranking entry.  It has no cancel.
#pragma once
#include "shell/dialogs/dialog.h"

class cNameDialog : public cDialog {
 public:
  enum : WORD { kTemplate = 102, kIdOk = 1000, kIdName = 1003, kIdLabel = 1007, kIdPicture = 1075 };
  cNameDialog(WORD templateId, cWindow* parent, cWindowList* list);
  ~cNameDialog() override;

  LRESULT OnMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnInitDialog() override;
  void BuildTemplate(plat::ui::Form& form) override;

  static cNameDialog* s_pInstance;
  std::vector<cEditControl> m_Edits;
  std::vector<EDITBINDING> m_Bindings;

 private:
  int m_nWarpX = -1, m_nWarpY = -1;
};

// The main window's name request: the dialog over the game, run once.
void RunNameDialog();
