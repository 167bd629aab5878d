// Which of SDL's video drivers show windows to someone.
#pragma once
#include <string>

namespace plat::ui {

// True when SDL's video side is up on a driver that shows its windows (not "dummy",
// "offscreen" or "evdev").  SDL falls back to its offscreen driver on its own when the
// display it was given cannot be reached: windows made there are never seen.
bool VideoDriverShowsWindows();

// The error for a display that could not be reached, naming DISPLAY / WAYLAND_DISPLAY.
std::string UnreachableDisplayError();

}  // namespace plat::ui
