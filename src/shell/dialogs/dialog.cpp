/*
 * Runs a dialog modally and passes its messages on to its control bindings. DoModal builds the
 * form, creates a hub window as its handle, sends WM_INITDIALOG through DlgProc and stays in
 * RunModal until the form ends. Meanwhile the router turns form events into OnMessage calls. End
 * stores the result and stops the form; DoModal then tears everything down, so the form exists
 * only during a run.
 */
#include "shell/dialogs/dialog.h"

#include "platform/ui/modal.h"
#include "platform/win/msgqueue.h"
#include "platform/win/window.h"

// Hands the drawn dialog's commands and close request to the dialog's handler.
class cDialog::cFormRouter : public plat::ui::FormListener {
 public:
  explicit cFormRouter(cDialog& d) : m_Dialog(d) {}
  void OnCommand(int id, int code) override {
    m_Dialog.OnMessage(m_Dialog.m_hWnd, WM_COMMAND, MakeCommand(id, code), 0);
  }
  void OnClose() override { m_Dialog.OnMessage(m_Dialog.m_hWnd, WM_CLOSE, 0, 0); }

 private:
  cDialog& m_Dialog;
};

cDialog::cDialog(WORD templateId, cWindow* parent, int nKind, cWindowList* list) : cWindow(nKind) {
  Init(templateId, parent, list);
}

cDialog::~cDialog() {
  if (m_hWnd) DestroyWindow(m_hWnd);
}

void cDialog::Init(WORD templateId, cWindow* parent, cWindowList* list) {
  m_wTemplate = templateId;
  m_pParentWnd = parent;
  m_hParentWnd = parent ? parent->m_hWnd : nullptr;
  SetTemplate(templateId, m_hParentWnd, list);
}

RECT cDialog::WorkArea() { return RECT{0, 0, 640, 480}; }

void cDialog::UndoRunFlags() {
  if (!m_pList) return;
  // Bit 2 of the run flags hid the list's windows and bit 4 disabled them; flags of 6 undo both.
  if (m_nRunFlags & 2) m_pList->ShowAll(true);
  if (m_nRunFlags & 4) m_pList->EnableAll(true);
}

int cDialog::DoModal(int flags) {
  if (m_hWnd) return 0;
  // No window exists yet, so this only resets the result and drops bindings left from an earlier
  // run.
  End(0);
  m_bModeless = 0;
  m_nRunFlags = flags;
  if (m_pList && (flags & 2)) m_pList->ShowAll(false);
  if (m_pList && (flags & 4)) m_pList->EnableAll(false);
  m_pForm = std::make_unique<plat::ui::Form>();
  BuildTemplate(*m_pForm);
  // With a null procedure this window handles nothing itself; messages reach the dialog through
  // direct calls.
  HWND hWnd = CreateHubWindow(nullptr);
  SetWindowLong(hWnd, GWL_STYLE, m_pForm->hasCaption ? (WS_POPUP | WS_CAPTION | WS_SYSMENU) : (WS_POPUP | WS_DLGFRAME));
  m_hWnd = hWnd;
  // The template sizes the dialog: its client area as the window system would report it.
  const plat::ui::Rect client = m_pForm->Client();
  const int geomW = m_nClientW, geomH = m_nClientH;
  m_nClientW = client.w;
  m_nClientH = client.h;
  // A client size set before the run wins over the template's: 320 x 240 replaces a template's 300
  // x 200.
  if (geomW > 0) {
    m_nClientW = geomW;
    m_nClientH = geomH;
  }
  DlgProc(hWnd, WM_INITDIALOG, 0, 0);
  cFormRouter router(*this);
  // Initialisation may already have called End; the modal loop is then skipped and that result is
  // used.
  const int result = m_pForm->Ended() ? m_pForm->Result() : plat::ui::RunModal(*m_pForm, router);
  m_nResult = result;
  // Cleared before the window is destroyed, so the member never holds a dead handle and the
  // destructor doesn't destroy it again.
  m_hWnd = nullptr;
  DestroyWindow(hWnd);
  UndoRunFlags();
  m_Controls.clear();
  m_pForm.reset();
  return result;
}

void cDialog::End(int result) {
  m_nResult = result;
  // The list holds plain pointers and deletes nothing. ReadControls finds no bindings after this,
  // so call it before End.
  m_Controls.clear();
  if (m_hWnd && m_pForm) m_pForm->End(result);
}

void cDialog::UpdateControls() {
  for (cControl* c : m_Controls) c->ToControl();
}

void cDialog::ReadControls() {
  for (cControl* c : m_Controls) c->FromControl();
}

void cDialog::OnInitDialog() {
  // Bindings added before this step are lost; an override adds its own afterwards.
  m_Controls.clear();
  UpdateGeometry();
  PlaceWindow(WorkArea());
  if (m_pForm) {
    m_pForm->outer.x = m_nX;
    m_pForm->outer.y = m_nY;
  }
  // The keyboard needs no hook here: the dialog receives every key itself.
  m_bHookSet = 1;
  UpdateMouse(m_Mouse.x, m_Mouse.y, true);
}

void cDialog::OnCommand(WPARAM wParam, LPARAM) {
  // The id is in the low word and the code in the high one: 0x040003E9 is EN_UPDATE from control
  // 1001.
  const WORD id = static_cast<WORD>(wParam & 0xFFFF);
  const WORD code = static_cast<WORD>((wParam >> 16) & 0xFFFF);
  for (cControl* c : m_Controls) {
    if (c->m_nKind != cControl::kEdit || c->m_wId != id) continue;
    if (code == EN_UPDATE) c->OnChange();
    if (code == EN_KILLFOCUS) c->OnKillFocus();
    break;
  }
}

LRESULT cDialog::DlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // The base procedure runs first, and its result is returned whatever the cases below do.
  const LRESULT result = WindowProc(hWnd, message, wParam, lParam);
  switch (message) {
    case WM_DESTROY:
      UndoRunFlags();
      break;
    case WM_NOTIFY:
      for (cControl* c : m_Controls)
        if (c->OnNotify(wParam, lParam)) break;
      break;
    case WM_KEYDOWN:
      if (!m_bModeless)
        for (cControl* c : m_Controls) c->OnKey(static_cast<int>(wParam), lParam, 0);
      break;
    case WM_INITDIALOG:
      OnInitDialog();
      break;
    case WM_HSCROLL:
    case WM_VSCROLL:
      for (cControl* c : m_Controls) c->OnScroll(wParam, lParam);
      break;
    case WM_HOOK_KEY:
      SendMessage(hWnd, WM_KEYDOWN, wParam, lParam);
      break;
    default:
      break;
  }
  return result;
}

LRESULT DialogOnMessage(cDialog& dialog, HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // The reply is reduced to 0 or 1; the dialog sees WM_CLOSE before End drops its bindings.
  const LRESULT handled = dialog.DlgProc(hWnd, message, wParam, lParam);
  if (message == WM_DESTROY) return 1;
  if (message == WM_CLOSE) {
    dialog.End(0);
    return 1;
  }
  return handled ? 1 : 0;
}
