// The main thread's side of the screen: opens the presenter (the SDL window, or nothing
// without a display), and on every pass of the main loop turns the window system's
// events into the messages the main window handles and shows the newest frame.
#pragma once
#include <string>

#include "platform/win/types.h"

namespace plat {
// Opens the presenter; the screen window (SetScreenWindow) gives it its look.  False,
// with the reason in error, when a display was to be used and no window could be shown.
bool OpenScreen(std::string* error = nullptr);
void CloseScreen();
// One pass: SDL events to main's messages (close, Escape, activation, move, size, paint;
// keys and joysticks to the input tables), then the presenter.  A resize by the user
// gives main its new client size; minimising, maximising and restoring by the window
// manager give it the show state (WS_MINIMIZE, WS_MAXIMIZE) with WM_SIZE and WM_MOVE,
// and WM_ACTIVATEAPP(0) when minimised or (1) when it comes back from minimised.  The first time main is
// shown it receives WM_ACTIVATEAPP(1), as a shown window is activated.
void PumpScreen(HWND main);
// Shows the newest frame (with the overlay, platform/gfx/present.h) without reading the
// window system's events: the pass of a modal dialog, which reads them itself.
void PresentScreen();
// Test hook: the next PumpScreen posts WM_CLOSE to main, as the window's close button does.
void PostCloseRequest();
// True while such a close request waits for the next PumpScreen (a modal dialog closes
// itself first).
bool CloseRequestPending();
}  // namespace plat
