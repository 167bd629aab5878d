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

bool IsFullScreen(Uint32 windowId) {
  SDL_Window* w = SDL_GetWindowFromID(windowId);
  return w && (SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN) != 0;
}

// The show state before the window was minimised, for a full-screen window's return.
LONG g_beforeMinimize = WS_VISIBLE;

// The window manager minimised, maximised or restored the window: its show state, then
// the messages a window gets when that happens: its size and place, and the
// application's activation when it is minimised or comes back.
void ShowStateChanged(Uint8 event, HWND main, bool fullScreen) {
  if (!main) return;
  const LONG style = GetWindowLong(main, GWL_STYLE);
  const LONG shown = style & (WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
  const bool wasMinimized = style & WS_MINIMIZE;
  LONG bits;
  switch (event) {
    case SDL_WINDOWEVENT_MINIMIZED:
      if (!wasMinimized) g_beforeMinimize = shown;
      bits = WS_VISIBLE | WS_MINIMIZE;
      break;
    case SDL_WINDOWEVENT_MAXIMIZED:
      // A full-screen window's own state is the program's.
      if (fullScreen && !wasMinimized) return;
      bits = fullScreen ? g_beforeMinimize : WS_VISIBLE | WS_MAXIMIZE;
      break;
    case SDL_WINDOWEVENT_RESTORED:
      if (fullScreen && !wasMinimized) return;
      bits = fullScreen ? g_beforeMinimize : WS_VISIBLE;
      break;
    default:
      return;
  }
  NoteShowState(main, bits);
  PostMessage(main, WM_SIZE, 0, 0);
  if (event == SDL_WINDOWEVENT_MINIMIZED) {
    PostMessage(main, WM_ACTIVATEAPP, 0, 0);
    return;
  }
  PostMessage(main, WM_MOVE, 0, 0);
  if (wasMinimized) PostMessage(main, WM_ACTIVATEAPP, 1, 0);
}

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
          // The keyboard passing between two windows of the program (the game and its
          // box) leaves the program active; only losing it to no window of ours ends that.
          if (!SDL_GetKeyboardFocus()) PostMessage(main, WM_ACTIVATEAPP, 0, 0);
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
          ShowStateChanged(e.window.event, main, IsFullScreen(e.window.windowID));
          break;
        case SDL_WINDOWEVENT_MOVED:
          PostMessage(main, WM_MOVE, 0, 0);
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          // The full-screen window's client area stays the program's 640 x 480.
          if (!IsFullScreen(e.window.windowID)) NoteClientSize(main, e.window.data1, e.window.data2);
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

bool OpenScreen(std::string* error) {
  if (!g_presenter) g_presenter = gfx::CreateDefaultPresenter(error);
  return g_presenter != nullptr;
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
