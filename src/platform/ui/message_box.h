// The message box drawn by the player itself, in a window of its own over the game
// window (or in the middle of the screen before there is one): the text in the dialog
// font, broken into lines, over a row of buttons, with the caption in the dialog's own
// caption bar, so that it looks and reads the same on every X server.
//
// Keys: Left, Right, Tab and Shift+Tab move the focus between the buttons (it starts on
// the default button); Space presses the focused button, Enter the focused one (the
// default one before any move); Escape and the close box press the last button (no,
// cancel, or ok); the keys of the game window count as well while the box is up.  The
// mouse clicks the buttons.  A close request of the program (SIGTERM) presses the last
// button too.  When the game's input comes from a script, or PLAYER_MSGBOX_ANSWER
// names an answer, the box answers by itself after a few passes: that answer when the
// box offers it, else the default button.
#pragma once
#include <string_view>

#include "platform/ui/form.h"
#include "platform/win/msgbox.h"

namespace plat::ui {

// Builds the box's form (text and caption in code page 932, type the MB_ flags) with
// its outer rectangle at (0, 0); each button's control id is its answer (IDOK ...).
void LayOutMessageBox(Form& form, std::string_view sjisText, std::string_view sjisCaption, UINT type);

// Shows the box on the calling thread, which must be the main thread, until it is
// answered; 0 when no window could be opened.
int ShowMessageBoxWindow(const MessageBoxRecord& box);

}  // namespace plat::ui
