/*
 * Copies values between program variables and the controls of a drawn dialog. Attach ties a
 * binding to a dialog and a control id; ToControl and FromControl then fetch the form anew on each
 * call and do nothing when there is none. Edit boxes also go through Filter, which gives
 * FilterEditText the last accepted text (m_strPrev) and the box's present state, then writes the
 * outcome back.
 */
#include "shell/dialogs/controls.h"

#include "foundation/failed_end.h"
#include "foundation/globals.h"
#include "foundation/log.h"
#include "platform/input/keyboard.h"
#include "platform/win/window.h"
#include "shell/dialogs/dialog.h"

void ReportMissingControl(unsigned id) {
  DebugBoxF("コントロールID 【%u】 が見つかりません！", id);
  CloseAfterError();
}

void cControl::Enable(int) {}

void cControl::Attach(cDialog* dialog, unsigned id) {
  m_pDialog = dialog;
  m_hDlg = dialog ? dialog->m_hWnd : nullptr;
  m_wId = static_cast<WORD>(id);
  plat::ui::Form* form = dialog ? dialog->GetForm() : nullptr;
  m_bFound = form && form->Find(m_wId) ? 1 : 0;
  if (m_bFound) {
    const plat::ui::Rect r = form->ScreenRect(m_wId);
    const plat::ui::Rect c = form->Client();
    m_ptScreen = POINT{r.x, r.y};
    // Screen position less the client origin: a control at x = 150 in a client area starting at
    // 100 gets 50.
    m_ptClient = POINT{r.x - c.x, r.y - c.y};
  }
}

void cCheckControl::ToControl() {
  if (plat::ui::Form* f = m_pDialog ? m_pDialog->GetForm() : nullptr) f->SetCheck(m_wId, *m_pVar != 0);
}

void cCheckControl::FromControl() {
  if (plat::ui::Form* f = m_pDialog ? m_pDialog->GetForm() : nullptr) *m_pVar = f->Checked(m_wId) ? 1 : 0;
}

void cRadioControl::ToControl() {
  if (plat::ui::Form* f = m_pDialog ? m_pDialog->GetForm() : nullptr) f->SetCheck(m_wId, *m_pVar == m_nValue);
}

void cRadioControl::FromControl() {
  plat::ui::Form* f = m_pDialog ? m_pDialog->GetForm() : nullptr;
  // Only a checked button writes, so buttons sharing one variable, say with values 0, 1 and 2,
  // don't overwrite the chosen value.
  if (f && f->Checked(m_wId)) *m_pVar = m_nValue;
}

void EDITBINDING::SetLine(int id, std::string* text, int n, int countChars) {
  nId = id;
  pText = text;
  // For n = 12 with countChars set the limits are 13 bytes and 12 characters; without it
  // nLineChars is 0, which Attach turns into 1024.
  nByteLimit = n + 1;
  nLineChars = countChars ? n : 0;
  nLines = 1;
  bCountChars = countChars;
}

void cEditControl::Attach(cDialog* dialog, const EDITBINDING& b) {
  cControl::Attach(dialog, static_cast<unsigned>(b.nId) & 0xFFFF);
  m_pText = b.pText;
  m_Limits.nByteLimit = b.nByteLimit ? b.nByteLimit : 4096;
  m_Limits.nLineChars = b.nLineChars ? b.nLineChars : 1024;
  m_Limits.nLines = b.nLines ? b.nLines : 32;
  m_Limits.bCountChars = b.bCountChars;
  if (plat::ui::Form* f = dialog ? dialog->GetForm() : nullptr) f->SetText(m_wId, m_pText ? *m_pText : "");
  m_strPrev = m_pText ? *m_pText : std::string();
  m_bAttaching = 1;
  Filter();
  m_bAttaching = 0;
}

// Setting the box's text is a change of the box: the filter runs on it.
void cEditControl::ToControl() {
  plat::ui::Form* f = m_pDialog ? m_pDialog->GetForm() : nullptr;
  if (!f) return;
  f->SetText(m_wId, m_pText ? *m_pText : "");
  Filter();
}

void cEditControl::FromControl() {
  plat::ui::Form* f = m_pDialog ? m_pDialog->GetForm() : nullptr;
  if (f && m_pText) *m_pText = ReadEditText(f->Text(m_wId), m_Limits);
}

void cEditControl::Filter() {
  plat::ui::Form* f = m_pDialog ? m_pDialog->GetForm() : nullptr;
  // The busy flag turns away a nested call, so a change raised by SetText below can't restart the
  // filter.
  if (m_bBusy || !f) return;
  m_bBusy = 1;
  cEditState box;
  box.strText = ReadEditText(f->Text(m_wId), m_Limits);
  f->GetSel(m_wId, box.nSelStart, box.nSelEnd);
  m_nSelStart = box.nSelStart;
  m_nSelEnd = box.nSelEnd;
  const bool backspace = f->BackspaceHeld() || GetAsyncKeyState(VK_BACK) < 0;
  const cEditState out = FilterEditText(m_strPrev, box, backspace, m_bAttaching != 0, m_Limits);
  f->SetText(m_wId, out.strText);
  if (!m_bAttaching) f->SetSel(m_wId, out.nSelStart, out.nSelEnd);
  m_strPrev = out.strText;
  m_bBusy = 0;
}
