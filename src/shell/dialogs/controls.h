// Control bindings: each ties one control of a dialog to one program variable and
// copies it into the control (ToControl) or back (FromControl).  The edit binding also
// keeps its text within its limits while the user types (shell/dialogs/edit_filter.h).
#pragma once
#include <string>
#include <vector>

#include "platform/win/types.h"
#include "platform/gfx/wintypes.h"
#include "shell/dialogs/edit_filter.h"

class cDialog;

class cControl {
 public:
  enum { kText = 0, kEdit = 3, kView = 4, kCheck = 5, kRadio = 6, kPlain = 11 };
  explicit cControl(int nKind) : m_nKind(nKind) {}
  virtual ~cControl() = default;
  virtual void Enable(int bOn);
  virtual void ToControl() {}
  virtual void FromControl() {}
  virtual void OnChange() {}
  virtual int OnNotify(WPARAM, LPARAM) { return 0; }
  virtual int OnScroll(WPARAM, LPARAM) { return 0; }
  virtual void Reserved1() {}
  virtual void Reserved2() {}
  virtual void OnKillFocus() {}
  virtual void Reserved3() {}
  virtual void OnKey(int /*key*/, LPARAM /*data*/, int /*ctrlHeld*/) {}

  // Remembers the dialog and the id and finds the control (its position is recorded).
  void Attach(cDialog* dialog, unsigned id);

  int m_bFound = 0;  // the dialog has a control of this id
  POINT m_ptScreen{0, 0}, m_ptClient{0, 0};
  cDialog* m_pDialog = nullptr;
  HWND m_hDlg = nullptr;
  int m_nKind;
  WORD m_wId = 0;
};

class cTextControl : public cControl {
 public:
  cTextControl() : cControl(kText) {}
};

class cCheckControl : public cControl {
 public:
  explicit cCheckControl(int* pVar) : cControl(kCheck), m_pVar(pVar) {}
  void ToControl() override;
  void FromControl() override;
  int* m_pVar;
};

class cRadioControl : public cControl {
 public:
  cRadioControl(int* pVar, int nValue) : cControl(kRadio), m_pVar(pVar), m_nValue(nValue) {}
  void ToControl() override;
  void FromControl() override;
  int* m_pVar;
  int m_nValue;
};

struct EDITBINDING {
  int nId = 0;
  std::string* pText = nullptr;
  int nByteLimit = 0;  // 0: 4096
  int nLineChars = 0;  // 0: 1024
  int nLines = 0;      // 0: 32
  int bCountChars = 0;
  // A one-line field of n characters.
  void SetLine(int id, std::string* text, int n, int countChars);
};

class cEditControl : public cControl {
 public:
  cEditControl() : cControl(kEdit) {}
  void Attach(cDialog* dialog, const EDITBINDING& binding);
  void ToControl() override;
  void FromControl() override;
  void OnChange() override { Filter(); }
  // The filter run on every change of the box and once at Attach.
  void Filter();

  std::string* m_pText = nullptr;
  cEditLimits m_Limits;
  std::string m_strPrev;
  int m_nSelStart = 0, m_nSelEnd = 0;
  int m_bBusy = 0;
  int m_bAttaching = 0;
};

// The first binding of a list whose id is id.  None: the trace-only box, the main window
// is asked to close, null.
template <class T>
T* FindControl(std::vector<T>& bindings, unsigned id);
void ReportMissingControl(unsigned id);

template <class T>
T* FindControl(std::vector<T>& bindings, unsigned id) {
  for (T& b : bindings)
    if (b.m_wId == id) return &b;
  ReportMissingControl(id);
  return nullptr;
}
