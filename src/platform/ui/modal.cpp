/*
 * Runs one dialog at a time to its end, either on the screen or from scripted answers alone.
 * RunModal takes the next script, parses it into tokens and hands form, listener and tokens to
 * RunShown when there is a display, else to RunHeadless. RunShown turns each token into SDL events
 * and reads them back through its own polling loop, while RunHeadless gives the same events
 * straight to the form. Both loop on the form's ended state and return its result. The script
 * queue and the dialog count are shared under one mutex.
 */
#include "platform/ui/modal.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>

#include "platform/gfx/present/present.h"
#include "platform/input/keyboard.h"
#include "platform/input/scripted.h"
#include "platform/text/sjis.h"
#include "platform/win/msgbox.h"
#include "platform/win/msgqueue.h"
#include "platform/win/screen_pump.h"
#include "platform/win/window.h"

namespace plat::ui {
namespace {

// A private window of the main thread: peeking at it serves the sends of other threads
// and takes nothing posted to the game's windows.
HWND HostWindow() {
  // Created on the first call and kept for the life of the program, so every later peek uses the
  // same window.
  static HWND host = CreateHubWindow(nullptr);
  return host;
}

}  // namespace

bool ServeSends() {
  MSG m;
  while (PeekMessage(&m, HostWindow(), 0, 0, PM_REMOVE)) {
    if (m.message == WM_QUIT) {
      // PM_REMOVE has already taken the quit message off the queue, so it is posted again with the
      // same exit code; otherwise the main loop would never see it.
      PostQuitMessage(static_cast<int>(m.wParam));
      return false;
    }
  }
  return true;
}

namespace {

// Guards the script queue, the flag and the count below.
std::mutex g_mutex;
std::deque<std::string> g_scripts;
// Set once the environment variable has been looked at or SetDialogScripts was called; from then
// on the variable is ignored.
bool g_envRead = false;
int g_modalCount = 0;

// The next dialog's script ("" when there is none).
std::string NextScript() {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (!g_envRead) {
    g_envRead = true;
    if (const char* env = std::getenv("PLAYER_DIALOG_INPUT")) {
      std::string s = env;
      size_t start = 0;
      for (;;) {
        const size_t bar = s.find('|', start);
        // Empty pieces are kept and use up a dialog's turn: "a||b" gives three scripts, and the
        // second dialog gets an empty one.
        g_scripts.push_back(s.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
      }
    }
  }
  if (g_scripts.empty()) return std::string();
  std::string s = std::move(g_scripts.front());
  g_scripts.pop_front();
  return s;
}

bool HasDisplay() { return !IsHeadless() && SDL_WasInit(SDL_INIT_VIDEO); }

SDL_Window* GameWindow() {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return nullptr;
  for (Uint32 id = 1; id <= 16; ++id)
    if (SDL_Window* w = SDL_GetWindowFromID(id)) return w;
  return nullptr;
}

// The events of a token; id:N clicks on the middle of control N.
std::vector<Event> EventsOf(const ScriptToken& t, const Form& form) {
  // A token without a control id (negative) carries its own events; otherwise the click is worked
  // out from where the control lies at this moment.
  if (t.controlId < 0) return t.events;
  const Rect r = form.ScreenRect(t.controlId);
  Event down;
  down.kind = EventKind::MouseDown;
  down.x = r.x + r.w / 2;
  down.y = r.y + r.h / 2;
  Event up = down;
  up.kind = EventKind::MouseUp;
  return {down, up};
}

// Queues a form event as the SDL event that real input would have caused. Form coordinates are
// client dots, so mouse positions are scaled to the window here.
void PushAsSdl(const Event& e) {
  SDL_Window* window = GameWindow();
  const Uint32 windowId = window ? SDL_GetWindowID(window) : 0;
  SDL_Event s{};
  switch (e.kind) {
    case EventKind::KeyDown:
    case EventKind::KeyUp:
      s.type = e.kind == EventKind::KeyDown ? SDL_KEYDOWN : SDL_KEYUP;
      s.key.windowID = windowId;
      s.key.state = e.kind == EventKind::KeyDown ? SDL_PRESSED : SDL_RELEASED;
      s.key.keysym.sym = e.key;
      s.key.keysym.scancode = SDL_GetScancodeFromKey(e.key);
      s.key.keysym.mod = static_cast<Uint16>(((e.mods & kModShift) ? KMOD_LSHIFT : 0) |
                                             ((e.mods & kModCtrl) ? KMOD_LCTRL : 0) |
                                             ((e.mods & kModAlt) ? KMOD_LALT : 0));
      break;
    case EventKind::Text:
    case EventKind::Editing: {
      // SDL's text events hold at most 31 bytes: longer texts go in pieces cut between
      // characters.
      size_t at = 0;
      do {
        // Takes up to 28 bytes, then steps back while the next piece would begin with a UTF-8
        // continuation byte. Ten characters of three bytes each (30 bytes) go as 27 and 3, because
        // byte 28 is inside the tenth character. The zeroed event supplies the terminator.
        size_t n = std::min<size_t>(e.text.size() - at, 28);
        while (n > 0 && at + n < e.text.size() && (static_cast<unsigned char>(e.text[at + n]) & 0xC0) == 0x80) --n;
        SDL_Event t{};
        if (e.kind == EventKind::Text) {
          t.type = SDL_TEXTINPUT;
          t.text.windowID = windowId;
          std::memcpy(t.text.text, e.text.data() + at, n);
        } else {
          t.type = SDL_TEXTEDITING;
          t.edit.windowID = windowId;
          std::memcpy(t.edit.text, e.text.data() + at, n);
        }
        SDL_PushEvent(&t);
        at += n;
      } while (at < e.text.size());
      // The pieces are already queued; going on to the push at the end would add a blank event.
      return;
    }
    case EventKind::MouseDown:
    case EventKind::MouseUp:
    case EventKind::MouseMove: {
      int ww = gfx::kClientWidth, wh = gfx::kClientHeight;
      if (window) SDL_GetWindowSize(window, &ww, &wh);
      const gfx::FrameRect fit = gfx::FitFrame(ww, wh, gfx::kClientWidth, gfx::kClientHeight);
      // Multiplying before dividing keeps the integer scaling exact: with the frame drawn at twice
      // the client size and 10 dots in from the left, x = 50 becomes 10 + 100 = 110.
      const int wx = fit.x + e.x * fit.w / gfx::kClientWidth, wy = fit.y + e.y * fit.h / gfx::kClientHeight;
      if (e.kind == EventKind::MouseMove) {
        s.type = SDL_MOUSEMOTION;
        s.motion.windowID = windowId;
        s.motion.x = wx;
        s.motion.y = wy;
      } else {
        s.type = e.kind == EventKind::MouseDown ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        s.button.windowID = windowId;
        s.button.button = SDL_BUTTON_LEFT;
        s.button.state = e.kind == EventKind::MouseDown ? SDL_PRESSED : SDL_RELEASED;
        s.button.clicks = static_cast<Uint8>(e.clicks);
        s.button.x = wx;
        s.button.y = wy;
      }
      break;
    }
    case EventKind::Close:
      s.type = SDL_WINDOWEVENT;
      s.window.windowID = windowId;
      s.window.event = SDL_WINDOWEVENT_CLOSE;
      break;
  }
  SDL_PushEvent(&s);
}

int RunHeadless(Form& form, FormListener& listener, const std::vector<ScriptToken>& tokens) {
  for (const ScriptToken& t : tokens) {
    for (const Event& e : EventsOf(t, form)) {
      if (form.Ended()) break;
      form.Handle(e, listener);
    }
  }
  if (!form.Ended()) {
    Event enter;
    enter.kind = EventKind::KeyDown;
    enter.key = SDLK_RETURN;
    form.Handle(enter, listener);
  }
  if (!form.Ended()) {
    Event close;
    close.kind = EventKind::Close;
    form.Handle(close, listener);
  }
  // The last resort, for a listener that ends the form on neither Enter nor the close event; the
  // function returns whatever the listener does.
  if (!form.Ended()) form.End(0);
  std::fprintf(stderr, "[dialog] %s -> %d\n", SjisToUtf8(form.title).c_str(), form.Result());
  return form.Result();
}

// The answers a dialog without a script of its own gets when the game's input comes from
// a script: what a headless run gives it, Enter (the default button) and then the close
// request, so that a scripted run ends the same with and without a display.
std::vector<Event> ScriptedRunEnding() {
  Event enter;
  enter.kind = EventKind::KeyDown;
  enter.key = SDLK_RETURN;
  Event release = enter;
  release.kind = EventKind::KeyUp;
  Event close;
  close.kind = EventKind::Close;
  return {enter, release, close};
}

int RunShown(Form& form, FormListener& listener, const std::vector<ScriptToken>& tokens) {
  if (HWND screen = ScreenWindow(); screen && !(GetWindowLong(screen, GWL_STYLE) & WS_VISIBLE))
    ShowWindow(screen, SW_SHOW);
  // The overlay holds a reference to the caller's form, so it has to be removed before this
  // function returns.
  gfx::SetOverlay([&form](uint32_t* argb, int w, int h) {
    Canvas canvas(argb, w, h);
    form.Paint(canvas);
  });
  size_t next = 0;
  int passes = 0;
  bool textOn = false;
  // No key of the machine plays a scripted game: after its own tokens the dialog gets
  // the headless run's answers, one every few passes, and ends with 0 after them.
  const bool scripted = input::ActiveScript() != nullptr;
  const std::vector<Event> ending = scripted ? ScriptedRunEnding() : std::vector<Event>{};
  size_t endingNext = 0;
  int idle = 0;
  while (!form.Ended()) {
    if (!ServeSends()) {
      // ServeSends has put the quit message back, so the dialog only has to get out of the way;
      // the listener is not asked.
      form.End(0);
      break;
    }
    if (form.WantsText() != textOn) {
      textOn = form.WantsText();
      if (textOn)
        SDL_StartTextInput();
      else
        SDL_StopTextInput();
    }
    bool changed = false;
    SDL_Event e;
    // Polling stops as soon as the form ends, which leaves later events in the queue for whoever
    // polls next.
    while (!form.Ended() && SDL_PollEvent(&e)) {
      if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED) changed = true;
      Event ev;
      if (!FromSdlEvent(e, ev)) continue;
      form.Handle(ev, listener);
      changed = true;
    }
    // SIGTERM and the like: the dialog closes, then the main loop closes the program.
    if (!form.Ended() && CloseRequestPending()) {
      Event close;
      close.kind = EventKind::Close;
      form.Handle(close, listener);
      // A listener may leave the form open on a close event; a close request of the program ends
      // it regardless.
      if (!form.Ended()) form.End(0);
    }
    if (changed) gfx::InvalidateOverlay();
    PresentScreen();
    // Done once, after the first frame with the dialog has been presented; a negative warpX means
    // the pointer stays where it is.
    if (passes == 0 && form.warpX >= 0) WarpMouse(form.warpX, form.warpY);
    // Script tokens go in once the dialog has been on the screen for a few passes.
    if (++passes > 3 && next < tokens.size() && !form.Ended()) {
      // The events come back through SDL_PollEvent on the next pass, so each token is handled
      // before the next is turned into events, and a click uses the layout its predecessors left.
      for (const Event& ev : EventsOf(tokens[next], form)) PushAsSdl(ev);
      ++next;
    } else if (scripted && passes > 3 && next >= tokens.size() && !form.Ended() && ++idle % 4 == 0) {
      // The idle count grows only after the script's own tokens are used up. The three ending
      // events go in at counts 4, 8 and 12; if the form is still open, it is ended at 56, the
      // first multiple of 4 above 4 * 3 + 40 = 52.
      if (endingNext < ending.size()) {
        PushAsSdl(ending[endingNext++]);
      } else if (idle > 4 * static_cast<int>(ending.size()) + 40) {
        form.End(0);
      }
    }
    SDL_Delay(passes < 10 ? 1 : 5);
  }
  if (textOn) SDL_StopTextInput();
  // Removed first and then presented once more, so that the dialog leaves the screen.
  gfx::SetOverlay(nullptr);
  PresentScreen();
  return form.Result();
}

}  // namespace

void SetDialogScripts(std::vector<std::string> scripts) {
  std::lock_guard<std::mutex> lock(g_mutex);
  // Marks the variable as read even when the list is empty, so scripts set here are never mixed
  // with those of the environment.
  g_envRead = true;
  g_scripts.assign(scripts.begin(), scripts.end());
}

int ModalCount() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_modalCount;
}

void WarpMouse(int x, int y) {
  if (!HasDisplay()) return;
  if (SDL_Window* w = GameWindow()) {
    int ww = gfx::kClientWidth, wh = gfx::kClientHeight;
    SDL_GetWindowSize(w, &ww, &wh);
    // The same mapping as in PushAsSdl; the two must agree for the pointer and scripted clicks to
    // land on the same dots.
    const gfx::FrameRect fit = gfx::FitFrame(ww, wh, gfx::kClientWidth, gfx::kClientHeight);
    SDL_WarpMouseInWindow(w, fit.x + x * fit.w / gfx::kClientWidth, fit.y + y * fit.h / gfx::kClientHeight);
  }
}

int RunModal(Form& form, FormListener& listener) {
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    ++g_modalCount;
  }
  std::vector<ScriptToken> tokens;
  std::string error;
  // A script is used up by each dialog, with or without a display. A parse error is only reported:
  // the dialog still runs, with whatever tokens the parser left.
  if (!ParseDialogScript(NextScript(), tokens, error)) std::fprintf(stderr, "[dialog] %s\n", error.c_str());
  form.FocusFirst();
  const int result = HasDisplay() ? RunShown(form, listener, tokens) : RunHeadless(form, listener, tokens);
  input::ClearKeyboard();
  return result;
}

}  // namespace plat::ui
