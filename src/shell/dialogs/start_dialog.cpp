/*
 * Settles the drawing mode at start-up, from the saved answer or by asking. The controls are bound
 * straight to g_BootData, so RunStartDialog loads it before it builds the dialog, and the start
 * button reads the controls into it before saving. Nothing else carries the answer from the dialog
 * to the caller.
 */
#include "shell/dialogs/start_dialog.h"

#include "data/project/system_data.h"
#include "shell/dialogs/dialog_units.h"
#include "shell/ini/system_ini.h"
#include "shell/records/boot_data.h"

cStartDialog* cStartDialog::s_pInstance = nullptr;

// Both radio buttons share the field m_nDrawMode and differ in the value they stand for, 1 or 0.
cStartDialog::cStartDialog(WORD templateId, cWindow* parent, int nKind, cWindowList* list)
    : cDialog(templateId, parent, nKind, list),
      m_Direct3D(&g_BootData.m_nDrawMode, 1),
      m_DirectDraw(&g_BootData.m_nDrawMode, 0),
      m_NoAsk(&g_BootData.m_bNoAsk) {
  s_pInstance = this;
  // 1. The template sizes the dialog.
  Move(100, 100);
  // 2. Centred on the 640 x 480 client area (half of 374 x 272 off its centre).
  const int mainX = 0, mainY = 0;
  // Gives (133, 104): 320 - 187 and 240 - 136.
  m_nStoredX = mainX + 320 - 187;
  m_nStoredY = mainY + 240 - 136;
  // 3. The pointer on the start button.
  m_nWarpX = static_cast<int>(m_nStoredX + 181.9);
  // The cast drops the fraction: 104 + 198.9 becomes 302, and across 133 + 181.9 becomes 314.
  m_nWarpY = static_cast<int>(m_nStoredY + 198.9);
  // 4.
  m_Texts.resize(1);
}

cStartDialog::~cStartDialog() {
  if (s_pInstance == this) s_pInstance = nullptr;
}

void cStartDialog::BuildTemplate(plat::ui::Form& f) {
  using plat::ui::Kind;
  f.hasCaption = true;
  // The client area of 368 x 247 plus a 3-dot frame on each side and a 19-dot caption: 368 + 6 =
  // 374, 247 + 6 + 19 = 272.
  f.outer = plat::ui::Rect{0, 0, 374, 272};
  f.Add(Kind::Picture, kIdPicture, DluRect(7, 7, 20, 21));
  f.Add(Kind::Button, kIdStart, DluRect(80, 105, 50, 25), "ゲーム開始").isDefault = true;
  f.Add(Kind::Button, kIdCancel, DluRect(80, 140, 50, 18), "ゲーム中止");
  f.Add(Kind::Group, kIdGroup, DluRect(15, 15, 190, 55), "描画モード");
  f.Add(Kind::Radio, kIdDirect3D, DluRect(20, 30, 42, 10), "Direct3D").group = 1;
  f.Add(Kind::Radio, kIdDirectDraw, DluRect(80, 30, 45, 10), "DirectDraw").group = 1;
  // Two lines high: the note is wider than the group box and breaks at the control's width.
  f.Add(Kind::Static, kIdNote, DluRect(20, 44, 177, 18), "詳細な設定は環境設定ファイル「System.ini」で行って下さい。");
  f.Add(Kind::Check, kIdNoAsk, DluRect(50, 85, 120, 10), "次回からこのダイアログを表示しない");
}

void cStartDialog::OnInitDialog() {
  cDialog::OnInitDialog();
  plat::ui::Form* f = GetForm();
  f->title = g_SystemData.m_strTitle;
  f->warpX = m_nWarpX;
  f->warpY = m_nWarpY;
  m_Direct3D.Attach(this, kIdDirect3D);
  m_DirectDraw.Attach(this, kIdDirectDraw);
  m_NoAsk.Attach(this, kIdNoAsk);
  m_Texts[0].Attach(this, kIdNote);
  // Holds the address of an element of m_Texts, so that vector must keep its size from here on.
  m_Controls = {&m_Direct3D, &m_DirectDraw, &m_NoAsk, &m_Texts[0]};
  UpdateControls();
  if (g_SystemIni.English) {
    f->SetText(kIdGroup, "Drawing mode");
    f->SetText(kIdStart, "Start");
    f->SetText(kIdCancel, "Cancel");
    if (FindControl(m_Texts, kIdNote)) f->SetText(kIdNote, "Configure the detail settings at \"System.ini\".");
    f->SetText(kIdNoAsk, "Do not ask this dialog again");
  }
  m_bReady = 1;
}

void cStartDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  cDialog::OnCommand(wParam, lParam);
  switch (wParam & 0xFFFF) {
    case kIdStart:
      // Must come before the save, or Boot.dat would get the values from before the dialog.
      ReadControls();
      g_BootData.SaveFile("user_data\\Boot.dat");  // a failed save only asks again next time
      End(IDOK);
      break;
    case kIdCancel:
      // Skips ReadControls and the save, so the file stays as it was; the 0 is what RunStartDialog
      // takes for a cancel.
      End(0);
      break;
    default:
      break;
  }
}

LRESULT cStartDialog::OnMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DialogOnMessage(*this, hWnd, message, wParam, lParam);
}

// A stored mode other than 1 is reported as 0. On a cancel *mode is left unwritten, so the caller
// must look at the result first.
int RunStartDialog(int* mode) {
  // A failed load resets the whole record, so nothing half read decides whether to ask.
  if (!g_BootData.LoadFile("user_data\\Boot.dat")) g_BootData = cBootData();
  if (!g_BootData.m_bNoAsk) {
    cStartDialog dialog(cStartDialog::kTemplate, nullptr, 1, nullptr);
    if (dialog.DoModal(0) == 0) return 0;
  }
  *mode = g_BootData.m_nDrawMode == 1 ? 1 : 0;
  return 1;
}
