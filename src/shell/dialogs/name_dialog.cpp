/*
 * Runs the modal entry of a ranking name. The constructor chooses which text is edited from the
 * game's state, OnInitDialog attaches one edit control per binding, and OK reads the controls back
 * before ending the dialog. m_Bindings and m_Edits run in parallel, so an index must mean the same
 * entry in both.
 */
#include "shell/dialogs/name_dialog.h"

#include "data/save/option_data.h"
#include "foundation/globals.h"
#include "shell/dialogs/dialog_units.h"
#include "shell/game.h"
#include "shell/globals/shell_globals.h"
#include "shell/ini/system_ini.h"
#include "shell/startup/shell_state.h"
#include "stage/mode/mode_stage.h"

cNameDialog* cNameDialog::s_pInstance = nullptr;

cNameDialog::cNameDialog(WORD templateId, cWindow* parent, cWindowList* list) : cDialog(templateId, parent, 1, list) {
  s_pInstance = this;
  SetGeometry(0, 0, 100, 100, 640, 480, 0);
  // In a window the dialog sits at the main window's position + (240, 220); the game
  // window's client area is the dialogs' desktop, so both cases give (240, 220).
  const int mainX = 0, mainY = 0;
  m_nStoredX = (g_bWindowed ? mainX : 0) + 240;
  m_nStoredY = (g_bWindowed ? mainY : 0) + 220;
  // The offset (80, 65) lies on the OK button, whose units give dots 49 to 131 across and 50 to 76
  // down.
  m_nWarpX = m_nStoredX + 80;
  m_nWarpY = m_nStoredY + 65;
  EDITBINDING b;
  if (g_Game.m_nGameType == GAMETYPE_OPTIONS) {
    b.nId = kIdName;
    b.pText = &g_Options.m_strRankingName;
    // Counted in characters, a limit of 4 makes ReadEditText keep 2 x 4 - 2 = 6 bytes, enough for
    // three double-byte characters.
    b.nByteLimit = 4;
    b.nLineChars = 3;
    b.nLines = 1;
    b.bCountChars = 1;
    m_Bindings.push_back(b);
  } else if (g_Game.m_pStage) {
    b.SetLine(kIdName, &g_Game.m_pStage->m_PlayerName, 3, 1);
    m_Bindings.push_back(b);
  }
  // Sized once here: OnInitDialog stores the elements' addresses in m_Controls, and a later resize
  // could move them.
  m_Edits.resize(m_Bindings.size());
}

cNameDialog::~cNameDialog() {
  // A newer instance may have taken the pointer over; it is then left alone.
  if (s_pInstance == this) s_pInstance = nullptr;
}

void cNameDialog::BuildTemplate(plat::ui::Form& f) {
  using plat::ui::Kind;
  f.hasCaption = false;
  // 110 x 65 units come to 182 x 93 dots, as the divisions drop the fractions.
  const plat::ui::Rect client = DluRect(0, 0, 110, 65);
  f.outer = plat::ui::Rect{0, 0, plat::ui::Form::OuterWidth(client.w), f.OuterHeight(client.h)};
  f.Add(Kind::Picture, kIdPicture, DluRect(7, 7, 20, 21));
  f.Add(Kind::Edit, kIdName, DluRect(75, 12, 24, 14));
  f.Add(Kind::Button, kIdOk, DluRect(30, 35, 50, 18), "OK").isDefault = true;
  f.Add(Kind::Static, kIdLabel, DluRect(15, 15, 56, 16), "登録名(3文字まで)");
}

void cNameDialog::OnInitDialog() {
  cDialog::OnInitDialog();
  plat::ui::Form* f = GetForm();
  f->warpX = m_nWarpX;
  f->warpY = m_nWarpY;
  for (size_t i = 0; i < m_Edits.size(); ++i) {
    m_Edits[i].Attach(this, m_Bindings[i]);
    m_Controls.push_back(&m_Edits[i]);
  }
  UpdateControls();
  // Without options or a stage there is no binding, hence no edit to focus.
  if (!m_Edits.empty()) {
    f->SetFocus(kIdName);
    f->SetSel(kIdName, 0, -1);
  }
  if (g_SystemIni.English) f->SetText(kIdLabel, "     Name");
  m_bReady = 1;
}

void cNameDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  cDialog::OnCommand(wParam, lParam);
  // The low word is the control's id and the high word the notification, so other notifications of
  // the button do not close the dialog.
  if ((wParam & 0xFFFF) == kIdOk && ((wParam >> 16) & 0xFFFF) == BN_CLICKED) {
    ReadControls();
    End(IDOK);
  }
}

LRESULT cNameDialog::OnMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DialogOnMessage(*this, hWnd, message, wParam, lParam);
}

void RunNameDialog() {
  cNameDialog dialog(cNameDialog::kTemplate, nullptr, nullptr);
  dialog.DoModal(0);
}
