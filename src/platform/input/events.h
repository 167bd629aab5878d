// The input side of the main thread's event loop: whoever pumps SDL's events hands
// each one here.
#pragma once

namespace plat::input {
// Key presses and releases, focus loss (the keyboard table is cleared) and the
// joystick events.  Returns true when the event concerned the input.
bool HandleInputEvent(const void* sdlEvent);
}  // namespace plat::input
