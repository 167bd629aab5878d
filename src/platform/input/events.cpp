/*
 * Routes one SDL event: keys go to the keyboard table, focus loss clears that table, other window
 * events are declined, and the remaining types go to the joystick handler, whose answer is
 * returned.
 */
#include "platform/input/events.h"

#include <SDL.h>

#include "platform/input/joystick.h"
#include "platform/input/keyboard.h"

namespace plat::input {
bool HandleInputEvent(const void* sdlEvent) {
  const SDL_Event& e = *static_cast<const SDL_Event*>(sdlEvent);
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      SetScancodeDown(e.key.keysym.scancode, e.type == SDL_KEYDOWN);
      return true;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        ClearKeyboard();
        return true;
      }
      return false;
    default:
      return HandleJoystickEvent(sdlEvent);
  }
}
}  // namespace plat::input
