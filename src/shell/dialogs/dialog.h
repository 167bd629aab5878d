// cDialog: a modal dialog on the window framework, drawn inside the game window by the
// modal host of platform/ui.  A concrete dialog lays out its controls (its template),
// attaches its bindings in OnInitDialog and handles its buttons in OnCommand; the
// framework routes the edit boxes' change notifications to their bindings.
#pragma once
#include <memory>
#include <vector>

#include "platform/ui/form.h"
#include "shell/dialogs/controls.h"
#include "shell/dialogs/window_frame.h"

constexpr UINT WM_HOOK_KEY = WM_USER + 1000;  // a key re-posted to the active dialog
constexpr WORD EN_UPDATE = 0x0400;
constexpr WORD EN_KILLFOCUS = 0x0200;
constexpr WORD BN_CLICKED = 0;
constexpr UINT WM_NOTIFY = 0x004E;
constexpr UINT WM_HSCROLL = 0x0114;
constexpr UINT WM_VSCROLL = 0x0115;

inline WPARAM MakeCommand(int id, int code) {
  return static_cast<WPARAM>((static_cast<unsigned>(code) & 0xFFFF) << 16 | (static_cast<unsigned>(id) & 0xFFFF));
}

class cDialog : public cWindow {
 public:
  cDialog(WORD templateId, cWindow* parent, int nKind, cWindowList* list);
  ~cDialog() override;
  void Init(WORD templateId, cWindow* parent, cWindowList* list);

  int DoModal(int flags);
  void End(int result);
  void UpdateControls();
  void ReadControls();

  virtual LRESULT DlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
  // The framework's steps; a concrete dialog's override runs them first.
  virtual void OnInitDialog();
  // Routes EN_UPDATE and EN_KILLFOCUS to the edit binding of that id.
  void OnCommand(WPARAM wParam, LPARAM lParam) override;
  // The dialog's layout: its controls in client dots, its title and frame.
  virtual void BuildTemplate(plat::ui::Form& form) = 0;

  // The drawn dialog while it runs (null otherwise).
  plat::ui::Form* GetForm() { return m_pForm.get(); }
  // The main window's client area (the dialogs' desktop).
  static RECT WorkArea();

  WORD m_wTemplate = 0;
  cWindow* m_pParentWnd = nullptr;
  HWND m_hParentWnd = nullptr;
  int m_bModeless = 0;
  int m_nRunFlags = 0;
  int m_nResult = 0;
  std::vector<cControl*> m_Controls;
  int m_bHookSet = 0;

 private:
  class cFormRouter;
  void UndoRunFlags();
  std::unique_ptr<plat::ui::Form> m_pForm;
};

// The shared handler of the start-up and name dialogs: the dialog procedure first, then
// WM_DESTROY returns 1 and WM_CLOSE ends the dialog with 0.
LRESULT DialogOnMessage(cDialog& dialog, HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
