/*
 * Turns two kinds of input into the same Event values: live SDL events through FromSdlEvent, and
 * the text of a dialog script through ParseDialogScript. The live path handles one event per call,
 * folding modifier bits with ModsOf and sending mouse positions through MapMouse. The script path
 * cuts its text at blanks and builds one ScriptToken per piece, with ParsePoint reading
 * coordinates and ParseKey reading key names. Script points are client dots already, so they skip
 * MapMouse. Nothing is kept between calls.
 */
#include "platform/ui/ui_event.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "platform/gfx/present/present.h"

namespace plat::ui {
namespace {

// The SDL masks cover the left and right keys, so either side sets the bit. Lock keys are dropped.
int ModsOf(Uint16 mod) {
  int m = 0;
  if (mod & KMOD_SHIFT) m |= kModShift;
  if (mod & KMOD_CTRL) m |= kModCtrl;
  if (mod & KMOD_ALT) m |= kModAlt;
  return m;
}

// Window dots to client dots.
void MapMouse(Uint32 windowId, int wx, int wy, int& x, int& y) {
  // These raw values stay as the result when the window id is unknown or the fitted frame is
  // empty. The empty check also keeps the divisions below from dividing by zero.
  x = wx;
  y = wy;
  SDL_Window* w = SDL_GetWindowFromID(windowId);
  if (!w) return;
  int ww = 0, wh = 0;
  SDL_GetWindowSize(w, &ww, &wh);
  const gfx::FrameRect fit = gfx::FitFrame(ww, wh, gfx::kClientWidth, gfx::kClientHeight);
  if (fit.w <= 0 || fit.h <= 0) return;
  // With a fitted frame 1280 wide starting at 320, window x 960 gives (960 - 320) * 640 / 1280 =
  // 320. Nothing is clamped, so a point in the border can map below 0 or past the client's edge.
  x = (wx - fit.x) * gfx::kClientWidth / fit.w;
  y = (wy - fit.y) * gfx::kClientHeight / fit.h;
}

struct KeyName {
  const char* name;
  int key;
};
constexpr KeyName kKeys[] = {
    {"RETURN", SDLK_RETURN}, {"ENTER", SDLK_RETURN}, {"TAB", SDLK_TAB},       {"SPACE", SDLK_SPACE},
    {"LEFT", SDLK_LEFT},     {"RIGHT", SDLK_RIGHT},  {"UP", SDLK_UP},         {"DOWN", SDLK_DOWN},
    {"ESCAPE", SDLK_ESCAPE}, {"BACK", SDLK_BACKSPACE}, {"DELETE", SDLK_DELETE}, {"HOME", SDLK_HOME},
    {"END", SDLK_END},       {"F4", SDLK_F4},
};

// Strips modifier prefixes in whatever order they come, then matches the rest against kKeys or a
// single capital letter. On failure, down may already hold changed kind and mods.
bool ParseKey(std::string_view t, Event& down) {
  down.kind = EventKind::KeyDown;
  for (;;) {
    if (t.substr(0, 6) == "SHIFT+") {
      down.mods |= kModShift;
      t.remove_prefix(6);
    } else if (t.substr(0, 5) == "CTRL+") {
      down.mods |= kModCtrl;
      t.remove_prefix(5);
    } else if (t.substr(0, 4) == "ALT+") {
      down.mods |= kModAlt;
      t.remove_prefix(4);
    } else {
      break;
    }
  }
  for (const KeyName& k : kKeys) {
    if (t == k.name) {
      down.key = k.key;
      return true;
    }
  }
  if (t.size() == 1 && t[0] >= 'A' && t[0] <= 'Z') {
    // SDL's key codes for letters are the lower-case characters, so "V" becomes 'v'.
    down.key = 'a' + (t[0] - 'A');
    return true;
  }
  return false;
}

// Reads "12,34" by letting strtol stop at the comma and then at the terminator. The copy is needed
// because a string_view need not end in a zero byte. Trailing text or a missing second number
// fails.
bool ParsePoint(std::string_view t, int& x, int& y) {
  const std::string s(t);
  char* end = nullptr;
  x = static_cast<int>(std::strtol(s.c_str(), &end, 10));
  if (!end || *end != ',') return false;
  const char* p = end + 1;
  y = static_cast<int>(std::strtol(p, &end, 10));
  return end && *end == 0 && end != p;
}

}  // namespace

bool FromSdlEvent(const SDL_Event& e, Event& out) {
  out = Event{};
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      out.kind = e.type == SDL_KEYDOWN ? EventKind::KeyDown : EventKind::KeyUp;
      out.key = e.key.keysym.sym;
      out.mods = ModsOf(e.key.keysym.mod);
      return true;
    case SDL_TEXTINPUT:
      out.kind = EventKind::Text;
      out.text = e.text.text;
      return true;
    case SDL_TEXTEDITING:
      out.kind = EventKind::Editing;
      out.text = e.edit.text;
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.button != SDL_BUTTON_LEFT) return false;
      out.kind = e.type == SDL_MOUSEBUTTONDOWN ? EventKind::MouseDown : EventKind::MouseUp;
      out.clicks = e.button.clicks;
      MapMouse(e.button.windowID, e.button.x, e.button.y, out.x, out.y);
      return true;
    case SDL_MOUSEMOTION:
      out.kind = EventKind::MouseMove;
      MapMouse(e.motion.windowID, e.motion.x, e.motion.y, out.x, out.y);
      return true;
    case SDL_QUIT:
      out.kind = EventKind::Close;
      return true;
    case SDL_WINDOWEVENT:
      if (e.window.event != SDL_WINDOWEVENT_CLOSE) return false;
      out.kind = EventKind::Close;
      return true;
    default:
      return false;
  }
}

// Appends to out without clearing it. On an unknown token the ones parsed before it stay in out,
// so the caller must check the result. A malformed point such as "click:10" falls through the
// branches and is reported as unknown.
bool ParseDialogScript(std::string_view text, std::vector<ScriptToken>& out, std::string& error) {
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n')) ++i;
    if (i >= text.size()) break;
    size_t j = i;
    while (j < text.size() && text[j] != ' ' && text[j] != '\t' && text[j] != '\n') ++j;
    const std::string_view t = text.substr(i, j - i);
    i = j;
    ScriptToken tok;
    Event ev;
    int x = 0, y = 0;
    if (t.substr(0, 5) == "text:") {
      ev.kind = EventKind::Text;
      ev.text = std::string(t.substr(5));
      tok.events.push_back(ev);
    } else if (t.substr(0, 5) == "edit:") {
      ev.kind = EventKind::Editing;
      ev.text = std::string(t.substr(5));
      tok.events.push_back(ev);
    } else if ((t.substr(0, 6) == "click:" && ParsePoint(t.substr(6), x, y)) ||
               (t.substr(0, 7) == "dclick:" && ParsePoint(t.substr(7), x, y))) {
      // A double click becomes four events: down and up with clicks 1, then down and up with
      // clicks 2.
      const int clicks = t[0] == 'd' ? 2 : 1;
      for (int c = 1; c <= clicks; ++c) {
        ev.kind = EventKind::MouseDown;
        ev.x = x;
        ev.y = y;
        ev.clicks = c;
        tok.events.push_back(ev);
        ev.kind = EventKind::MouseUp;
        tok.events.push_back(ev);
      }
    } else if (t.substr(0, 3) == "id:" && t.size() > 3) {
      // The token carries no events, because only the dialog knows where the control lies.
      tok.controlId = std::atoi(std::string(t.substr(3)).c_str());
    } else if (t == "close") {
      ev.kind = EventKind::Close;
      tok.events.push_back(ev);
    } else if (ParseKey(t, ev)) {
      tok.events.push_back(ev);
      ev.kind = EventKind::KeyUp;
      tok.events.push_back(ev);
    } else {
      error = "unknown dialog input \"" + std::string(t) + "\"";
      return false;
    }
    out.push_back(std::move(tok));
  }
  return true;
}

}  // namespace plat::ui
