#include "platform/ui/message_box.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/gfx/present/present.h"
#include "platform/input/keyboard.h"
#include "platform/input/scripted.h"
#include "platform/text/sjis.h"
#include "platform/ui/modal.h"
#include "platform/ui/video_driver.h"
#include "platform/win/msgqueue.h"
#include "platform/win/screen_pump.h"
#include "platform/win/window.h"

namespace plat::ui {
namespace {

constexpr int kMargin = 16;       // text to the box's edges
constexpr int kMaxTextWidth = 520;
constexpr int kButtonWidth = 80, kButtonHeight = 23, kButtonGap = 8;
constexpr int kMinClientWidth = 180;
constexpr int kAutoAnswerPasses = 40;  // about a fifth of a second on the screen

const char* LabelUtf8(int id) {
  switch (id) {
    case IDCANCEL:
      return "キャンセル";
    case IDYES:
      return "はい";
    case IDNO:
      return "いいえ";
    default:
      return "OK";
  }
}

// The button's label (this file is UTF-8; the form holds code page 932).
std::string Label(int id) { return Utf8ToSjis(LabelUtf8(id)); }

class BoxListener : public FormListener {
 public:
  BoxListener(Form& form, int escape) : m_form(form), m_escape(escape) {}
  void OnCommand(int id, int code) override {
    if (code != kClicked) return;
    // Escape comes as the cancel command, which is also the cancel button's id.
    m_form.End(id == kIdCancel ? m_escape : id);
  }
  void OnClose() override { m_form.End(m_escape); }

 private:
  Form& m_form;
  int m_escape;
};

// The game window (the first window SDL has that is not the box's own).
SDL_Window* OwnerWindow(SDL_Window* self) {
  for (Uint32 id = 1; id <= 16; ++id)
    if (SDL_Window* w = SDL_GetWindowFromID(id); w && w != self) return w;
  return nullptr;
}

// The window an SDL event belongs to (0: none).
Uint32 EventWindow(const SDL_Event& e) {
  switch (e.type) {
    case SDL_WINDOWEVENT:
      return e.window.windowID;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      return e.key.windowID;
    case SDL_MOUSEMOTION:
      return e.motion.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      return e.button.windowID;
    default:
      return 0;
  }
}

void PaintInto(SDL_Window* window, const Form& form) {
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (!surface) return;
  const int w = std::min(surface->w, form.outer.w), h = std::min(surface->h, form.outer.h);
  std::vector<uint32_t> argb(static_cast<size_t>(form.outer.w) * form.outer.h, kFace);
  Canvas canvas(argb.data(), form.outer.w, form.outer.h);
  form.Paint(canvas);
  if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
  SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_ARGB8888, argb.data(), form.outer.w * 4, surface->format->format,
                    surface->pixels, surface->pitch);
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  SDL_UpdateWindowSurface(window);
}

// The answer a scripted run gives (0: the box waits for a person).
int ScriptedAnswer(UINT type) {
  if (const int env = MessageBoxEnvAnswer(type)) return env;
  return input::ActiveScript() ? MessageBoxDefaultButton(type) : 0;
}

}  // namespace

void LayOutMessageBox(Form& form, std::string_view sjisText, std::string_view sjisCaption, UINT type) {
  form.title = std::string(sjisCaption);
  form.hasCaption = true;
  const std::vector<std::string> lines = WrapText(sjisText, kMaxTextWidth);
  int textWidth = 0;
  for (const std::string& line : lines) textWidth = std::max(textWidth, TextWidth(line));
  const std::vector<int> buttons = MessageBoxButtons(type);
  const int n = static_cast<int>(buttons.size());
  const int rowWidth = n * kButtonWidth + (n - 1) * kButtonGap;
  const int clientW = std::max({kMinClientWidth, textWidth + 2 * kMargin, rowWidth + 2 * kMargin});
  const int lineH = TextHeight() + 2;
  const int textTop = kMargin;
  int id = 1000;
  for (size_t i = 0; i < lines.size(); ++i)
    form.Add(Kind::Static, id++, Rect{kMargin, textTop + static_cast<int>(i) * lineH, clientW - 2 * kMargin, lineH},
             lines[i]);
  const int buttonY = textTop + static_cast<int>(lines.size()) * lineH + kMargin;
  const int byDefault = MessageBoxDefaultButton(type);
  int x = (clientW - rowWidth) / 2;
  for (int answer : buttons) {
    form.Add(Kind::Button, answer, Rect{x, buttonY, kButtonWidth, kButtonHeight}, Label(answer)).isDefault =
        answer == byDefault;
    x += kButtonWidth + kButtonGap;
  }
  const int clientH = buttonY + kButtonHeight + 10;
  form.outer = Rect{0, 0, Form::OuterWidth(clientW), form.OuterHeight(clientH)};
  form.SetFocus(byDefault);
}

int ShowMessageBoxWindow(const MessageBoxRecord& box) {
  Form form;
  LayOutMessageBox(form, Utf8ToSjis(box.text), Utf8ToSjis(box.caption), box.type);
  const std::vector<int> buttons = MessageBoxButtons(box.type);
  BoxListener listener(form, buttons.back());

  // Before the game window exists the box opens the video side of SDL for itself.
  const bool ownVideo = !SDL_WasInit(SDL_INIT_VIDEO);
  if (ownVideo && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return 0;
  // A box on a driver nobody sees would wait for an answer forever: it is not shown.
  if (!VideoDriverShowsWindows()) {
    if (ownVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return 0;
  }
  SDL_Window* owner = OwnerWindow(nullptr);
  int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
  if (owner && (SDL_GetWindowFlags(owner) & SDL_WINDOW_SHOWN)) {
    int ox = 0, oy = 0, ow = 0, oh = 0;
    SDL_GetWindowPosition(owner, &ox, &oy);
    SDL_GetWindowSize(owner, &ow, &oh);
    x = ox + (ow - form.outer.w) / 2;
    y = oy + (oh - form.outer.h) / 2;
  }
  // The box draws into the window's own surface: the window system's shared memory, shown
  // at once, rather than a texture of a graphics context that may take a second to start.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Window* window = SDL_CreateWindow(box.caption.c_str(), x, y, form.outer.w, form.outer.h,
                                        SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_SHOWN);
  if (!window) {
    if (ownVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return 0;
  }
  if (owner) SDL_SetWindowModalFor(window, owner);
  const Uint32 self = SDL_GetWindowID(window);
  const int scripted = ScriptedAnswer(box.type);
  bool dirty = true;
  for (int passes = 0; !form.Ended(); ++passes) {
    if (!ServeSends()) {
      form.End(buttons.back());
      break;
    }
    // The keyboard comes to the box (a window manager may give it elsewhere first).
    if (passes < 50 && SDL_GetKeyboardFocus() != window && passes % 10 == 0) {
      SDL_RaiseWindow(window);
      SDL_SetWindowInputFocus(window);
    }
    SDL_Event e;
    while (!form.Ended() && SDL_PollEvent(&e)) {
      const Uint32 where = EventWindow(e);
      if (e.type == SDL_WINDOWEVENT) {
        if (where == self && e.window.event == SDL_WINDOWEVENT_CLOSE) listener.OnClose();
        dirty = true;
        continue;
      }
      Event ev;
      if (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) {
        // Every window of the program: the game does not take keys while its box is up.
        if (FromSdlEvent(e, ev)) form.Handle(ev, listener);
        dirty = true;
      } else if ((e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP || e.type == SDL_MOUSEMOTION) &&
                 where == self) {
        ev.kind = e.type == SDL_MOUSEMOTION       ? EventKind::MouseMove
                  : e.type == SDL_MOUSEBUTTONDOWN ? EventKind::MouseDown
                                                  : EventKind::MouseUp;
        ev.x = e.type == SDL_MOUSEMOTION ? e.motion.x : e.button.x;
        ev.y = e.type == SDL_MOUSEMOTION ? e.motion.y : e.button.y;
        if (e.type != SDL_MOUSEMOTION) {
          if (e.button.button != SDL_BUTTON_LEFT) continue;
          ev.clicks = e.button.clicks;
        }
        form.Handle(ev, listener);
        dirty = true;
      }
    }
    if (!form.Ended() && CloseRequestPending()) listener.OnClose();
    if (!form.Ended() && scripted && passes >= kAutoAnswerPasses) form.End(scripted);
    if (form.Ended()) break;
    if (dirty) PaintInto(window, form);
    dirty = false;
    PresentScreen();
    SDL_Delay(5);
  }
  SDL_DestroyWindow(window);
  // The keyboard goes back to the window the box stood over, as it came to the box: with
  // no window manager to hand it back, the game would otherwise take no key again.
  if (owner) {
    SDL_RaiseWindow(owner);
    SDL_SetWindowInputFocus(owner);
  }
  if (ownVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  input::ClearKeyboard();
  return form.Result();
}

}  // namespace plat::ui
