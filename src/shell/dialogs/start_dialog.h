// The start-up dialog: asks for the drawing back end and whether to ask again, and
// saves the answer to user_data\Boot.dat.
#pragma once
#include "shell/dialogs/dialog.h"

class cStartDialog : public cDialog {
 public:
  enum : WORD {
    kTemplate = 103,
    kIdStart = 1000,
    kIdCancel = 1001,
    kIdDirect3D = 1002,
    kIdDirectDraw = 1003,
    kIdNoAsk = 1004,
    kIdNote = 1005,
    kIdGroup = 1006,
    kIdPicture = 1075
  };
  cStartDialog(WORD templateId, cWindow* parent, int nKind, cWindowList* list);
  ~cStartDialog() override;

  LRESULT OnMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnInitDialog() override;
  void BuildTemplate(plat::ui::Form& form) override;

  static cStartDialog* s_pInstance;

 private:
  cRadioControl m_Direct3D, m_DirectDraw;
  cCheckControl m_NoAsk;
  std::vector<cTextControl> m_Texts;
  int m_nWarpX = -1, m_nWarpY = -1;
};

// Start-up's question when System.ini leaves the drawing mode open: Boot.dat is read;
// unless it says not to ask, the dialog runs.  0 when the player cancelled; else 1 with
// *mode set (1 Direct3D, 0 DirectDraw).
int RunStartDialog(int* mode);
