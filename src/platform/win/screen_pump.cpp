#include "platform/win/screen_pump.h"

#include <SDL.h>

#include <atomic>
#include <memory>

#include "platform/gfx/present/present.h"
#include "platform/input/events.h"
#include "platform/win/window.h"

namespace plat {
namespace {

std::unique_ptr<gfx::Presenter> g_presenter;
HWND g_shownOnce = nullptr;
std::atomic<bool> g_closeAsked{false};

void Translate(const SDL_Event& e, HWND main) {
  input::HandleInputEvent(&e);
  switch (e.type) {
    case SDL_QUIT:
      PostMessage(main, WM_CLOSE, 0, 0);
      break;
    case SDL_KEYDOWN:
      if (e.key.keysym.sym == SDLK_ESCAPE) PostMessage(main, WM_KEYDOWN, 27, 0);
      break;
    case SDL_MOUSEMOTION:
      PostMessage(main, WM_MOUSEMOVE, 0, 0);
      break;
    case SDL_MOUSEBUTTONDOWN:
      PostMessage(main, e.button.button == SDL_BUTTON_RIGHT ? WM_RBUTTONDOWN : WM_LBUTTONDOWN, 0, 0);
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          PostMessage(main, WM_CLOSE, 0, 0);
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          PostMessage(main, WM_ACTIVATEAPP, 1, 0);
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
          PostMessage(main, WM_ACTIVATEAPP, 0, 0);
          break;
        case SDL_WINDOWEVENT_MOVED:
          PostMessage(main, WM_MOVE, 0, 0);
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          PostMessage(main, WM_SIZE, 0, 0);
          break;
        case SDL_WINDOWEVENT_EXPOSED:
          PostMessage(main, WM_PAINT, 0, 0);
          break;
        default:
          break;
      }
      break;
    default:
      break;
  }
}

}  // namespace

void OpenScreen() {
  if (!g_presenter) g_presenter = gfx::CreateDefaultPresenter();
}

void CloseScreen() {
  g_presenter.reset();
  g_shownOnce = nullptr;
}

void PresentScreen() {
  if (g_presenter) gfx::PumpPresenter(*g_presenter);
}

void PostCloseRequest() { g_closeAsked = true; }

bool CloseRequestPending() { return g_closeAsked.load(); }

void PumpScreen(HWND main) {
  if (SDL_WasInit(SDL_INIT_VIDEO)) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) Translate(e, main);
  }
  if (g_closeAsked.exchange(false)) PostMessage(main, WM_CLOSE, 0, 0);
  if (main && main != g_shownOnce && (GetWindowLong(main, GWL_STYLE) & WS_VISIBLE)) {
    g_shownOnce = main;
    PostMessage(main, WM_ACTIVATEAPP, 1, 0);
  }
  if (g_presenter) gfx::PumpPresenter(*g_presenter);
}

}  // namespace plat
