/*
 * Turns window events into focus moves, text edits, list selection and commands for the controls
 * of one dialog. Handle is the entry: a key goes to the focused edit box or list first, and what
 * they do not use becomes a dialog key; typed text goes to the focused edit box, and the mouse
 * goes through HitTest. The outcome reaches the dialog code through FormListener, after the
 * control's state has been updated. Focus and mouse press are remembered as ids and looked up with
 * Find when needed. After End, Handle ignores further events.
 */
#include "platform/ui/form.h"

#include <SDL.h>

#include <algorithm>

#include "platform/text/sjis.h"

namespace plat::ui {
namespace {
// Part of the row height in both ListRows and Mouse, which must agree or a click would pick the
// wrong row.
constexpr int kRowPad = 2;
constexpr int kEditPad = 3;

// The byte offset in an edit box nearest to x dots from the text's start.
int OffsetAtX(const std::string& sjis, int x) {
  int at = 0;
  while (at < static_cast<int>(sjis.size())) {
    const int next = NextBoundary(sjis, at);
    const int w0 = TextWidth(std::string_view(sjis).substr(0, at));
    const int w1 = TextWidth(std::string_view(sjis).substr(0, next));
    // The middle of a character decides the side: with characters 8 dots wide, x 3 gives the
    // offset before the first and x 4 the one after it. A negative x gives 0, one beyond the text
    // its end.
    if (x < (w0 + w1) / 2) break;
    at = next;
  }
  return at;
}
}  // namespace

Widget& Form::Add(Kind kind, int id, Rect rc, std::string text) {
  Widget w;
  w.kind = kind;
  w.id = id;
  w.rc = rc;
  w.text = std::move(text);
  // For an edit box, Text and SetText use edit.text and not text, so the starting text has to be
  // copied there.
  if (kind == Kind::Edit) w.edit.text = w.text;
  // Appending to a deque leaves references to its elements valid, so a Widget& from an earlier Add
  // can still be used. The order of adding is also the Tab order.
  m_widgets.push_back(std::move(w));
  return m_widgets.back();
}

Widget* Form::Find(int id) {
  for (Widget& w : m_widgets)
    if (w.id == id) return &w;
  return nullptr;
}

const Widget* Form::Find(int id) const { return const_cast<Form*>(this)->Find(id); }

Rect Form::Client() const {
  // With a caption, an outer size of 440 x 330 gives a client area of 434 x 305 that starts 3 dots
  // right and 22 down.
  const int top = kBorder + (hasCaption ? kCaption : 0);
  return Rect{outer.x + kBorder, outer.y + top, outer.w - 2 * kBorder, outer.h - top - kBorder};
}

Rect Form::ScreenRect(int id) const {
  const Widget* w = Find(id);
  if (!w) return Rect{};
  const Rect c = Client();
  return Rect{c.x + w->rc.x, c.y + w->rc.y, w->rc.w, w->rc.h};
}

// Sends no update command, so a listener can call it while handling kEditUpdate without being
// called again. In an edit box the caret goes back to 0.
void Form::SetText(int id, const std::string& sjis) {
  Widget* w = Find(id);
  if (!w) return;
  if (w->kind == Kind::Edit) {
    w->edit.text = sjis;
    w->edit.selStart = w->edit.selEnd = 0;
  } else {
    w->text = sjis;
  }
}

std::string Form::Text(int id) const {
  const Widget* w = Find(id);
  if (!w) return std::string();
  return w->kind == Kind::Edit ? w->edit.text : w->text;
}

void Form::SetCheck(int id, bool checked) {
  if (Widget* w = Find(id)) w->checked = checked;
}

bool Form::Checked(int id) const {
  const Widget* w = Find(id);
  return w && w->checked;
}

void Form::SetSel(int id, int start, int end) {
  Widget* w = Find(id);
  if (!w) return;
  const int len = static_cast<int>(w->edit.text.size());
  if (end < 0) end = len;
  // Both ends are snapped to character boundaries. start becomes the anchor and end the caret, so
  // start may be the larger one.
  w->edit.selStart = FloorBoundary(w->edit.text, start);
  w->edit.selEnd = FloorBoundary(w->edit.text, end);
}

void Form::GetSel(int id, int& start, int& end) const {
  const Widget* w = Find(id);
  start = end = 0;
  if (!w) return;
  // Returned in ascending order, whichever end the caret is at.
  start = std::min(w->edit.selStart, w->edit.selEnd);
  end = std::max(w->edit.selStart, w->edit.selEnd);
}

void Form::SetItems(int id, std::vector<std::string> items, int current) {
  Widget* w = Find(id);
  if (!w) return;
  w->items = std::move(items);
  // An out-of-range row is clamped and an empty list gets -1. No kListSelect is sent, so the
  // caller has to act on the new row itself.
  w->current = w->items.empty() ? -1 : std::clamp(current, 0, static_cast<int>(w->items.size()) - 1);
  w->top = 0;
  KeepCurrentVisible(*w);
}

int Form::Current(int id) const {
  const Widget* w = Find(id);
  return w ? w->current : -1;
}

void Form::SetFocus(int id) {
  // Unlike ChangeFocus, this tells no listener and leaves the old edit box's composition alone.
  if (const Widget* w = Find(id); w && Focusable(*w)) m_focus = id;
}

void Form::FocusFirst() {
  if (Find(m_focus)) return;
  for (const Widget& w : m_widgets)
    if (Focusable(w)) {
      m_focus = w.id;
      return;
    }
}

bool Form::Composing() const {
  const Widget* w = Find(m_focus);
  return w && w->kind == Kind::Edit && !w->composition.empty();
}

bool Form::WantsText() const {
  const Widget* w = Find(m_focus);
  return w && w->kind == Kind::Edit;
}

bool Form::Focusable(const Widget& w) const {
  return w.kind == Kind::Button || w.kind == Kind::Radio || w.kind == Kind::Check || w.kind == Kind::Edit ||
         w.kind == Kind::List;
}

void Form::ChangeFocus(int id, FormListener& listener) {
  if (id == m_focus) return;
  const int old = m_focus;
  // Set before the command below, so a listener that asks Focus() on kEditKillFocus already sees
  // the new control.
  m_focus = id;
  if (Widget* w = Find(old); w && w->kind == Kind::Edit) {
    w->composition.clear();
    listener.OnCommand(old, kEditKillFocus);
  }
}

void Form::MoveFocus(int step, FormListener& listener) {
  std::vector<int> ids;
  for (const Widget& w : m_widgets)
    if (Focusable(w)) ids.push_back(w.id);
  if (ids.empty()) return;
  auto it = std::find(ids.begin(), ids.end(), m_focus);
  // When the focus is on none of these, stepping forward from -1 lands on the first and stepping
  // back from 0 on the last.
  int at = it == ids.end() ? (step > 0 ? -1 : 0) : static_cast<int>(it - ids.begin());
  const int n = static_cast<int>(ids.size());
  // % keeps the sign in C++, so n is added before the second one: with 3 controls, going back from
  // 0 gives -1, then 2.
  at = ((at + step) % n + n) % n;
  ChangeFocus(ids[at], listener);
}

void Form::Click(Widget& w, FormListener& listener) {
  const int id = w.id;
  if (w.kind == Kind::Radio) {
    // Unchecks the whole group, then checks w. This comes before the command, so the listener
    // reads the new state with Checked.
    for (Widget& o : m_widgets)
      if (o.kind == Kind::Radio && o.group == w.group) o.checked = false;
    w.checked = true;
  } else if (w.kind == Kind::Check) {
    w.checked = !w.checked;
  }
  listener.OnCommand(id, kClicked);
}

void Form::EditChanged(Widget& w, FormListener& listener, bool backspace) {
  // Set only while the command runs, which is when BackspaceHeld can tell the listener that the
  // change came from Backspace.
  m_backspace = backspace;
  listener.OnCommand(w.id, kEditUpdate);
  m_backspace = false;
}

// True means the key is used up. False hands it back to Key, which is how Tab, Enter and Escape
// still work from an edit box.
bool Form::EditKey(Widget& w, const Event& e, FormListener& listener) {
  EditText& t = w.edit;
  const bool shift = e.mods & kModShift;
  if (!w.composition.empty()) return true;  // the input method has the keys
  if (e.mods & kModCtrl) {
    if (e.key == SDLK_c || e.key == SDLK_x) {
      const std::string sel = SelectedText(t);
      // With nothing selected the clipboard keeps its content.
      if (!sel.empty()) {
        SDL_SetClipboardText(SjisToUtf8(sel).c_str());
        if (e.key == SDLK_x) {
          ReplaceSelection(t, "");
          EditChanged(w, listener);
        }
      }
      return true;
    }
    if (e.key == SDLK_v) {
      if (char* clip = SDL_GetClipboardText()) {
        // SDL's clipboard text is UTF-8 and belongs to the caller; the converted copy allows it to
        // be freed before the listener runs.
        const std::string sjis = TypedToSjis(clip);
        SDL_free(clip);
        ReplaceSelection(t, sjis);
        EditChanged(w, listener);
      }
      return true;
    }
  }
  switch (e.key) {
    case SDLK_BACKSPACE:
      if (EraseBack(t)) EditChanged(w, listener, true);
      return true;
    case SDLK_DELETE:
      if (EraseForward(t)) EditChanged(w, listener);
      return true;
    case SDLK_LEFT:
      // Without Shift, a selection collapses to the edge on the arrow's side: for 2 to 5, Left
      // gives 2 and Right gives 5, with no further step.
      if (!shift && t.selStart != t.selEnd)
        MoveCaret(t, std::min(t.selStart, t.selEnd), false);
      else
        MoveCaret(t, PrevBoundary(t.text, t.selEnd), shift);
      return true;
    case SDLK_RIGHT:
      if (!shift && t.selStart != t.selEnd)
        MoveCaret(t, std::max(t.selStart, t.selEnd), false);
      else
        MoveCaret(t, NextBoundary(t.text, t.selEnd), shift);
      return true;
    case SDLK_HOME:
      MoveCaret(t, 0, shift);
      return true;
    case SDLK_END:
      MoveCaret(t, static_cast<int>(t.text.size()), shift);
      return true;
    default:
      return false;
  }
}

// The 4 is 2 dots above and 2 below the rows: a height of 200 with text 12 high gives 196 / 14 =
// 14 rows. At least 1 keeps Page Up and Page Down moving in a very low list.
int Form::ListRows(const Widget& w) const { return std::max(1, (w.rc.h - 4) / (TextHeight() + kRowPad)); }

// Scrolls no further than needed: with 10 rows showing from 0, current 14 sets top to 5. An empty
// list, current -1, is left alone.
void Form::KeepCurrentVisible(Widget& w) const {
  const int rows = ListRows(w);
  if (w.current < 0) return;
  if (w.current < w.top) w.top = w.current;
  if (w.current >= w.top + rows) w.top = w.current - rows + 1;
}

bool Form::ListKey(Widget& w, const Event& e, FormListener& listener) {
  const int n = static_cast<int>(w.items.size());
  int to = w.current;
  switch (e.key) {
    case SDLK_UP: to = std::max(0, w.current - 1); break;
    case SDLK_DOWN: to = std::min(n - 1, w.current + 1); break;
    case SDLK_PAGEUP: to = std::max(0, w.current - ListRows(w)); break;
    case SDLK_PAGEDOWN: to = std::min(n - 1, w.current + ListRows(w)); break;
    case SDLK_HOME: to = 0; break;
    case SDLK_END: to = n - 1; break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      if (w.current >= 0) listener.OnCommand(w.id, kListOpen);
      return true;
    case SDLK_BACKSPACE:
      listener.OnCommand(w.id, kListBack);
      return true;
    default:
      return false;
  }
  // With no rows, Up still works out row 0, so n is tested to keep current at -1. A key that
  // leaves the row where it was, such as End on the last row, sends nothing.
  if (n > 0 && to != w.current) {
    w.current = to;
    KeepCurrentVisible(w);
    listener.OnCommand(w.id, kListSelect);
  }
  return true;
}

void Form::Key(const Event& e, FormListener& listener) {
  // Handle passes key releases here too; acting on them would do each key twice.
  if (e.kind != EventKind::KeyDown) return;
  if (e.key == SDLK_F4 && (e.mods & kModAlt)) {
    listener.OnClose();
    return;
  }
  Widget* focus = Find(m_focus);
  if (focus && focus->kind == Kind::Edit && focus->listBuddy && (e.key == SDLK_UP || e.key == SDLK_DOWN) &&
      !Composing()) {
    // With a missing or empty list the key goes on to the switch below and moves the focus as an
    // ordinary arrow.
    if (Widget* list = Find(focus->listBuddy); list && list->kind == Kind::List && !list->items.empty()) {
      ChangeFocus(list->id, listener);
      if (list->current < 0) list->current = 0;
      KeepCurrentVisible(*list);
      // Sent although the row may not have changed, so that a listener such as the file chooser
      // takes over the row's name at the first press.
      listener.OnCommand(list->id, kListSelect);
      return;
    }
  }
  if (focus && focus->kind == Kind::Edit && EditKey(*focus, e, listener)) return;
  if (focus && focus->kind == Kind::List && ListKey(*focus, e, listener)) return;
  switch (e.key) {
    case SDLK_TAB:
      MoveFocus((e.mods & kModShift) ? -1 : 1, listener);
      break;
    case SDLK_LEFT:
    case SDLK_UP:
      MoveFocus(-1, listener);
      break;
    case SDLK_RIGHT:
    case SDLK_DOWN:
      MoveFocus(1, listener);
      break;
    case SDLK_SPACE:
      if (focus && (focus->kind == Kind::Button || focus->kind == Kind::Radio || focus->kind == Kind::Check))
        Click(*focus, listener);
      break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: {
      if (Composing()) break;
      // A focused button goes before the default one, so Enter on Cancel cancels even where
      // another button is the default.
      if (focus && focus->kind == Kind::Button) {
        Click(*focus, listener);
        break;
      }
      for (Widget& w : m_widgets)
        if (w.kind == Kind::Button && w.isDefault) {
          Click(w, listener);
          break;
        }
      break;
    }
    case SDLK_ESCAPE:
      // Sent by id alone, so Escape works in a dialog that has no control with that id.
      listener.OnCommand(kIdCancel, kClicked);
      break;
    default:
      break;
  }
}

Rect Form::CloseBox() const {
  if (!hasCaption) return Rect{};
  return Rect{outer.x + outer.w - kBorder - 18, outer.y + kBorder + 2, 16, 14};
}

Widget* Form::HitTest(int x, int y) {
  const Rect c = Client();
  // Searched from the last added, so where controls overlap the later one gets the mouse.
  for (auto it = m_widgets.rbegin(); it != m_widgets.rend(); ++it) {
    // Skipping these lets a click reach a control inside a group box. The kinds left are the ones
    // Focusable accepts, so Mouse can focus any hit.
    if (it->kind == Kind::Group || it->kind == Kind::Static || it->kind == Kind::Picture) continue;
    if (Rect{c.x + it->rc.x, c.y + it->rc.y, it->rc.w, it->rc.h}.Contains(x, y)) return &*it;
  }
  return nullptr;
}

void Form::Mouse(const Event& e, FormListener& listener) {
  if (e.kind == EventKind::MouseDown) {
    // The close box and the buttons act on release, and only if the mouse is still over what was
    // pressed; sliding off first cancels the press.
    m_closePressed = CloseBox().Contains(e.x, e.y);
    Widget* w = HitTest(e.x, e.y);
    m_pressed = w ? w->id : 0;
    if (!w) return;
    ChangeFocus(w->id, listener);
    const Rect c = Client();
    if (w->kind == Kind::Edit) {
      MoveCaret(w->edit, OffsetAtX(w->edit.text, e.x - (c.x + w->rc.x + kEditPad)), false);
    } else if (w->kind == Kind::List) {
      // Undoes the row layout: 30 dots below the list's top edge with text 12 high is (30 - 2) /
      // 14 = 2, the third visible row. Clicks below the last item are ignored.
      const int row = w->top + (e.y - (c.y + w->rc.y + 2)) / (TextHeight() + kRowPad);
      if (row >= 0 && row < static_cast<int>(w->items.size())) {
        if (row != w->current) {
          w->current = row;
          listener.OnCommand(w->id, kListSelect);
        }
        // The first press of a double click has normally selected the row already, so the second
        // only opens it.
        if (e.clicks >= 2) listener.OnCommand(w->id, kListOpen);
      }
    }
    return;
  }
  if (e.kind == EventKind::MouseUp) {
    if (m_closePressed && CloseBox().Contains(e.x, e.y)) {
      m_closePressed = false;
      listener.OnClose();
      return;
    }
    m_closePressed = false;
    Widget* w = HitTest(e.x, e.y);
    const int pressed = m_pressed;
    // Forgotten before Click runs, so no old press remains while the listener acts.
    m_pressed = 0;
    if (w && w->id == pressed && (w->kind == Kind::Button || w->kind == Kind::Radio || w->kind == Kind::Check))
      Click(*w, listener);
  }
}

void Form::Handle(const Event& e, FormListener& listener) {
  if (m_ended) return;
  Widget* focus = Find(m_focus);
  switch (e.kind) {
    case EventKind::KeyDown:
    case EventKind::KeyUp:
      Key(e, listener);
      break;
    case EventKind::Text:
      if (focus && focus->kind == Kind::Edit) {
        // Finished text ends the composition; if it stayed, EditKey would go on swallowing every
        // key.
        focus->composition.clear();
        const std::string sjis = TypedToSjis(e.text);
        // When no character survives the conversion, the selection stays instead of being replaced
        // by nothing.
        if (!sjis.empty()) {
          ReplaceSelection(focus->edit, sjis);
          EditChanged(*focus, listener);
        }
      }
      break;
    case EventKind::Editing:
      // An empty text here ends the composition and gives the keys back to the edit box.
      if (focus && focus->kind == Kind::Edit) focus->composition = e.text;
      break;
    case EventKind::MouseDown:
    case EventKind::MouseUp:
    case EventKind::MouseMove:
      Mouse(e, listener);
      break;
    case EventKind::Close:
      listener.OnClose();
      break;
  }
}

}  // namespace plat::ui
