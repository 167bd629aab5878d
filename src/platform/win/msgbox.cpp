#include "platform/win/msgbox.h"

#include <SDL.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/text/sjis.h"
#include "platform/win/msgqueue.h"
#include "platform/win/window.h"

namespace plat {
namespace {
std::mutex g_boxMutex;
MessageBoxScript g_script;
std::vector<MessageBoxRecord> g_boxLog;
int g_forceHeadless = -1;
std::atomic<UnshownBoxSink> g_unshownSink{nullptr};
std::atomic<MessageBoxShower> g_shower{nullptr};
// The main thread's box window (null: every thread shows its own boxes).
std::atomic<HWND> g_hostWindow{nullptr};
constexpr UINT WM_SHOW_MESSAGE_BOX = WM_APP + 0x3F0;

// The buttons of a box type, in order.
std::vector<int> Buttons(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
      return {IDOK, IDCANCEL};
    case MB_YESNO:
      return {IDYES, IDNO};
    case MB_YESNOCANCEL:
      return {IDYES, IDNO, IDCANCEL};
    default:
      return {IDOK};
  }
}

// The default button (MB_DEFBUTTON1 to 3; the first when the box has no such button).
int DefaultButton(UINT type) {
  const std::vector<int> buttons = Buttons(type);
  const size_t index = (type & MB_DEFMASK) >> 8;
  return index < buttons.size() ? buttons[index] : buttons.front();
}

bool Offers(UINT type, int answer) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
      return answer == IDOK || answer == IDCANCEL;
    case MB_YESNO:
      return answer == IDYES || answer == IDNO;
    case MB_YESNOCANCEL:
      return answer == IDYES || answer == IDNO || answer == IDCANCEL;
    default:
      return answer == IDOK;
  }
}

int EnvAnswer(UINT type) {
  const char* env = std::getenv("PLAYER_MSGBOX_ANSWER");
  if (!env) return 0;
  int a = 0;
  if (!strcmp(env, "ok")) a = IDOK;
  if (!strcmp(env, "cancel")) a = IDCANCEL;
  if (!strcmp(env, "yes")) a = IDYES;
  if (!strcmp(env, "no")) a = IDNO;
  return Offers(type, a) ? a : 0;
}

int ShowSdlBox(const MessageBoxRecord& box) {
  // Return presses the default button; Escape the last one (no, cancel), or ok.
  const std::vector<int> ids = Buttons(box.type);
  const int byDefault = DefaultButton(box.type);
  std::vector<SDL_MessageBoxButtonData> buttons;
  for (size_t i = 0; i < ids.size(); ++i) {
    const int id = ids[i];
    Uint32 flags = 0;
    if (id == byDefault) flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    if (i + 1 == ids.size()) flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    const char* label = id == IDOK ? "OK" : id == IDCANCEL ? "Cancel" : id == IDYES ? "Yes" : "No";
    buttons.push_back(SDL_MessageBoxButtonData{flags, id, label});
  }
  Uint32 flags = SDL_MESSAGEBOX_INFORMATION;
  const UINT icon = box.type & MB_ICONMASK;
  if (icon == MB_ICONERROR) flags = SDL_MESSAGEBOX_ERROR;
  if (icon == MB_ICONWARNING) flags = SDL_MESSAGEBOX_WARNING;
  SDL_MessageBoxData data{};
  data.flags = flags;
  // Over the game window, so that a box cannot hide behind it in full screen.
  if (SDL_WasInit(SDL_INIT_VIDEO)) {
    data.window = SDL_GetKeyboardFocus();
    for (Uint32 id = 1; !data.window && id <= 16; ++id) data.window = SDL_GetWindowFromID(id);
  }
  data.title = box.caption.c_str();
  data.message = box.text.c_str();
  data.numbuttons = static_cast<int>(buttons.size());
  data.buttons = buttons.data();
  int pressed = -1;
  if (SDL_ShowMessageBox(&data, &pressed) != 0 || pressed < 0) return 0;
  return pressed;
}

// The box the user cannot see: its text goes to standard error and the log, and the
// answer is the one a headless box gives.
int Unshown(const MessageBoxRecord& box, const char* sjisText, const char* sjisCaption) {
  std::fprintf(stderr, "[message box] %s: %s\n", box.caption.c_str(), box.text.c_str());
  if (UnshownBoxSink sink = g_unshownSink) sink(sjisCaption, sjisText);
  const int env = EnvAnswer(box.type);
  return env ? env : DefaultButton(box.type);
}

int Show(const MessageBoxRecord& box) {
  const MessageBoxShower shower = g_shower;
  return shower ? shower(box) : ShowSdlBox(box);
}

// The main thread's box window: lParam is the box, the result its answer (0: not shown).
LRESULT BoxHostProc(HWND, UINT message, WPARAM, LPARAM lParam) {
  if (message != WM_SHOW_MESSAGE_BOX) return 0;
  return Show(*reinterpret_cast<const MessageBoxRecord*>(lParam));
}
}  // namespace

bool IsHeadless() {
  {
    std::lock_guard<std::mutex> lock(g_boxMutex);
    if (g_forceHeadless >= 0) return g_forceHeadless != 0;
  }
  const char* h = std::getenv("PLAYER_HEADLESS");
  if (h && *h && strcmp(h, "0") != 0) return true;
  const char* v = std::getenv("SDL_VIDEODRIVER");
  if (v && (!strcmp(v, "dummy") || !strcmp(v, "offscreen"))) return true;
  return !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY");
}

void SetMessageBoxScript(MessageBoxScript script) {
  std::lock_guard<std::mutex> lock(g_boxMutex);
  g_script = std::move(script);
}

void ForceHeadless(int headless) {
  std::lock_guard<std::mutex> lock(g_boxMutex);
  g_forceHeadless = headless;
}

std::vector<MessageBoxRecord> TakeMessageBoxLog() {
  std::lock_guard<std::mutex> lock(g_boxMutex);
  std::vector<MessageBoxRecord> out;
  out.swap(g_boxLog);
  return out;
}

void HostMessageBoxes(bool host) {
  HWND old = g_hostWindow.exchange(host ? CreateHubWindow(BoxHostProc) : nullptr);
  if (old) DestroyWindow(old);
}

void SetUnshownBoxSink(UnshownBoxSink sink) { g_unshownSink = sink; }

void SetMessageBoxShowerForTests(MessageBoxShower shower) { g_shower = shower; }
}  // namespace plat

int MessageBox(HWND, const char* text, const char* caption, UINT type) {
  using namespace plat;
  MessageBoxRecord box;
  box.text = SjisToUtf8(text ? text : "");
  box.caption = SjisToUtf8(caption ? caption : "");
  box.type = type;
  if (IsHeadless()) {
    MessageBoxScript script;
    {
      std::lock_guard<std::mutex> lock(g_boxMutex);
      script = g_script;
    }
    int answer = script ? script(box) : 0;
    if (!answer) answer = EnvAnswer(type);
    if (!answer) answer = DefaultButton(type);
    box.answer = answer;
    std::fprintf(stderr, "[message box] %s: %s -> %d\n", box.caption.c_str(), box.text.c_str(), answer);
  } else {
    const HWND host = g_hostWindow;
    if (host && IsWindow(host)) {
      // Shown by the main thread (directly when this is the main thread).
      box.answer = static_cast<int>(SendMessage(host, WM_SHOW_MESSAGE_BOX, 0, reinterpret_cast<LPARAM>(&box)));
    } else {
      box.answer = Show(box);
    }
    if (!box.answer) box.answer = Unshown(box, text ? text : "", caption ? caption : "");
  }
  std::lock_guard<std::mutex> lock(g_boxMutex);
  g_boxLog.push_back(box);
  if (g_boxLog.size() > 64) g_boxLog.erase(g_boxLog.begin());
  return box.answer;
}
