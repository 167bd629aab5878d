// The modal host: runs a dialog on the main thread over the game window until the
// dialog ends, while the sends of other threads are served (their posts wait).
//
// With a display the dialog is drawn over the last frame (or light grey before the
// first) and takes SDL's keys, text, input-method composition and mouse; the game
// window is shown for it when it is still hidden.  The window's close button, and a
// close request of the program (plat::PostCloseRequest), close the dialog; the program's
// own close then follows in the main loop.  Without one (plat::IsHeadless) the
// dialog takes scripted answers: its script's events, then Enter (the default button),
// then the close request; a dialog that still runs after that ends with 0.
//
// Scripts: each dialog shown takes the next script, in order, from the ones set with
// SetDialogScripts, or else from the environment variable PLAYER_DIALOG_INPUT (scripts
// separated by '|', their tokens as ParseDialogScript reads them).  With a display a
// script's events are pushed into SDL's event queue, one token per pass once the dialog
// has been shown, so they travel the path of real input.
#pragma once
#include <string>
#include <vector>

#include "platform/ui/form.h"

namespace plat::ui {

int RunModal(Form& form, FormListener& listener);
// Serves the sends of other threads waiting for the main thread while a dialog or box
// is up (their posts wait); false when the main thread was asked to quit meanwhile (the
// request is put back).
bool ServeSends();

// Tests: the scripts of the dialogs to come (replaces those not used yet).
void SetDialogScripts(std::vector<std::string> scripts);
// Moves the mouse pointer to client dots of the game window (nothing without a display).
void WarpMouse(int x, int y);
// The number of dialogs run so far.
int ModalCount();

}  // namespace plat::ui
