// What a modal dialog receives: keys, typed text, the input method's composition, the
// mouse (in client dots of the game window) and the close request.  Made from SDL's
// events, or read from a test script.
#pragma once
#include <string>
#include <string_view>
#include <vector>

union SDL_Event;

namespace plat::ui {

enum class EventKind { KeyDown, KeyUp, Text, Editing, MouseDown, MouseUp, MouseMove, Close };

enum : int { kModShift = 1, kModCtrl = 2, kModAlt = 4 };

struct Event {
  EventKind kind = EventKind::KeyDown;
  int key = 0;         // SDL key code
  int mods = 0;        // kMod...
  std::string text;    // Text and Editing: UTF-8
  int x = 0, y = 0;    // mouse: client dots
  int clicks = 1;      // MouseDown: 2 for a double click
};

// The event of an SDL event; false for events a dialog does not take.  Mouse positions
// are mapped from the window's dots to the 640 x 480 client (full screen scales it).
bool FromSdlEvent(const SDL_Event& sdl, Event& out);

// A test script for one dialog: tokens separated by blanks.
//   RETURN TAB SPACE LEFT RIGHT UP DOWN ESCAPE BACK DELETE HOME END, optionally with
//   SHIFT+ / CTRL+ / ALT+ before them, and single letters (CTRL+V)
//   text:UTF8           typed text (no blanks)
//   edit:UTF8           composition under way (edit: alone ends it)
//   click:X,Y           left click at client dots (X,Y)
//   dclick:X,Y          double click
//   id:N                left click on the middle of control N (resolved by the dialog)
//   close               the close request (the window's close box, Alt+F4)
// False with a message for a token it does not know.
struct ScriptToken {
  std::vector<Event> events;
  int controlId = -1;  // id:N
  bool doubleClick = false;
};
bool ParseDialogScript(std::string_view text, std::vector<ScriptToken>& out, std::string& error);

}  // namespace plat::ui
