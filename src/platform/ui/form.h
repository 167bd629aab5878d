// A dialog drawn inside the game window: its controls, the focus, the default button,
// and what keys, text and the mouse do to them.  The dialog code above it sees the
// controls by id, as with a dialog of the window system, and hears the commands through
// a FormListener.
//
// Keys: Tab and Shift+Tab, and the arrows outside an edit box or list, move the focus
// (Up and Down in an edit box with a list buddy go to that list and select its current
// row, so that the first press already chooses one);
// Space presses the focused button, radio button or check box; Enter presses the
// focused push button, else the default one (a list gets an open command instead), and
// does nothing while an input-method composition is under way; Escape gives the cancel
// command (id 2); Alt+F4 is the close request.  An edit box takes typed text (characters
// without a code page 932 form are dropped), Backspace, Delete, Left, Right, Home and End
// (Shift extends the selection) and Ctrl+C, Ctrl+X and Ctrl+V; after every change it
// sends its update command before it is drawn again.
#pragma once
#include <string>
#include <deque>
#include <vector>

#include "platform/ui/canvas.h"
#include "platform/ui/edit_text.h"
#include "platform/ui/ui_event.h"

namespace plat::ui {

enum class Kind { Static, Group, Button, Radio, Check, Edit, Picture, List };

// Command codes (the window system's notification numbers).
constexpr int kClicked = 0;         // button, radio button, check box
constexpr int kEditUpdate = 0x400;  // the edit box's text changed
constexpr int kEditKillFocus = 0x200;
constexpr int kListSelect = 1;  // the list's current row changed
constexpr int kListOpen = 2;    // double click or Enter on a row
constexpr int kListBack = 3;    // Backspace in the list
constexpr int kIdCancel = 2;    // Escape

struct Widget {
  Kind kind = Kind::Static;
  int id = 0;
  Rect rc;  // in the dialog's client area
  std::string text;  // code page 932
  bool checked = false;
  bool isDefault = false;
  int group = 0;  // radio buttons of one group uncheck each other
  EditText edit;  // edit box
  std::string composition;  // edit box: the input method's text under way (UTF-8)
  std::vector<std::string> items;  // list rows (code page 932)
  int current = -1;
  int top = 0;
  int listBuddy = 0;  // edit box: Up and Down take the focus to this list and select its row
};

class FormListener {
 public:
  virtual ~FormListener() = default;
  virtual void OnCommand(int /*id*/, int /*code*/) {}
  virtual void OnClose() {}
};

class Form {
 public:
  static constexpr int kBorder = 3;
  static constexpr int kCaption = 19;

  std::string title;  // code page 932
  bool hasCaption = true;
  Rect outer{0, 0, 200, 100};  // in the game window's client area

  Widget& Add(Kind kind, int id, Rect rc, std::string text = "");
  Widget* Find(int id);
  const Widget* Find(int id) const;

  // The dialog's client area in the game window's client area.
  Rect Client() const;
  // A control's rectangle in the game window's client area (empty when there is none).
  Rect ScreenRect(int id) const;
  // The outer size for a client size.
  static int OuterWidth(int clientW) { return clientW + 2 * kBorder; }
  int OuterHeight(int clientH) const { return clientH + 2 * kBorder + (hasCaption ? kCaption : 0); }

  void SetText(int id, const std::string& sjis);
  std::string Text(int id) const;
  void SetCheck(int id, bool checked);
  bool Checked(int id) const;
  void SetSel(int id, int start, int end);  // end -1: the end of the text
  void GetSel(int id, int& start, int& end) const;
  void SetItems(int id, std::vector<std::string> items, int current);
  int Current(int id) const;
  void SetFocus(int id);
  int Focus() const { return m_focus; }
  // Focuses the first control that takes the focus, when none has it.
  void FocusFirst();
  // Where the mouse pointer goes once the dialog shows (client dots; x < 0: nowhere).
  int warpX = -1, warpY = -1;

  void End(int result) {
    m_ended = true;
    m_result = result;
  }
  bool Ended() const { return m_ended; }
  int Result() const { return m_result; }
  // True while the input method composes text in the focused edit box.
  bool Composing() const;
  // True while an edit box's update command comes from Backspace.
  bool BackspaceHeld() const { return m_backspace; }
  // True while the focused control takes typed text.
  bool WantsText() const;

  void Handle(const Event& e, FormListener& listener);
  void Paint(Canvas& canvas) const;

 private:
  bool Focusable(const Widget& w) const;
  void MoveFocus(int step, FormListener& listener);
  void ChangeFocus(int id, FormListener& listener);
  void Click(Widget& w, FormListener& listener);
  void Key(const Event& e, FormListener& listener);
  bool EditKey(Widget& w, const Event& e, FormListener& listener);
  bool ListKey(Widget& w, const Event& e, FormListener& listener);
  void EditChanged(Widget& w, FormListener& listener, bool backspace = false);
  void Mouse(const Event& e, FormListener& listener);
  Widget* HitTest(int x, int y);
  Rect CloseBox() const;
  int ListRows(const Widget& w) const;
  void KeepCurrentVisible(Widget& w) const;

  std::deque<Widget> m_widgets;
  int m_focus = 0;
  int m_pressed = 0;   // the button the mouse went down on
  bool m_closePressed = false;
  bool m_ended = false;
  int m_result = 0;
  bool m_backspace = false;
};

}  // namespace plat::ui
