/*
 * Tells whether SDL's current video driver puts windows on a display, and words the error for when
 * none can be reached. Both functions ask SDL for the driver's name, which is null until video is
 * initialised: the first then answers false, the second writes "none".
 */
#include "platform/ui/video_driver.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace plat::ui {

bool VideoDriverShowsWindows() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "offscreen") != 0 &&
         std::strcmp(driver, "evdev") != 0;
}

std::string UnreachableDisplayError() {
  std::string text;
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const char* driver = SDL_GetCurrentVideoDriver();
  text = "no display can be reached (DISPLAY=";
  text += x ? x : "";
  text += ", WAYLAND_DISPLAY=";
  text += wayland ? wayland : "";
  text += "; SDL's video driver: ";
  text += driver ? driver : "none";
  text += ")";
  return text;
}

}  // namespace plat::ui
