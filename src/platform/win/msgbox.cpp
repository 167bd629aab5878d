/*
 * Gets an answer for a message box, with or without a window, and records it. MessageBox converts
 * the texts to UTF-8 and branches on IsHeadless: one path works the answer out at once, the other
 * calls Show, either directly or on the hosting thread through a message sent to its hub window. A
 * 0 from the shown path means no box appeared, and Unshown then supplies the answer.
 * HostMessageBoxes must run on the thread that is to show the boxes, because a sent message is
 * served by the thread that created the window.
 */
#include "platform/win/msgbox.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/text/sjis.h"
#include "platform/ui/message_box.h"
#include "platform/win/msgqueue.h"
#include "platform/win/window.h"

namespace plat {
namespace {
// Guards the script, the log and the forced headless setting. The sink, the shower and the host
// window are atomics and are read without it.
std::mutex g_boxMutex;
MessageBoxScript g_script;
std::vector<MessageBoxRecord> g_boxLog;
int g_forceHeadless = -1;
std::atomic<UnshownBoxSink> g_unshownSink{nullptr};
std::atomic<MessageBoxShower> g_shower{nullptr};
// The main thread's box window (null: every thread shows its own boxes).
std::atomic<HWND> g_hostWindow{nullptr};
constexpr UINT WM_SHOW_MESSAGE_BOX = WM_APP + 0x3F0;

bool Offers(UINT type, int answer) {
  const std::vector<int> buttons = MessageBoxButtons(type);
  return std::find(buttons.begin(), buttons.end(), answer) != buttons.end();
}

// The box the user cannot see: its text goes to standard error and the log, and the
// answer is the one a headless box gives.
int Unshown(const MessageBoxRecord& box, const char* sjisText, const char* sjisCaption) {
  std::fprintf(stderr, "[message box] %s: %s\n", box.caption.c_str(), box.text.c_str());
  if (UnshownBoxSink sink = g_unshownSink) sink(sjisCaption, sjisText);
  const int env = MessageBoxEnvAnswer(box.type);
  return env ? env : MessageBoxDefaultButton(box.type);
}

int Show(const MessageBoxRecord& box) {
  const MessageBoxShower shower = g_shower;
  const int answer = shower ? shower(box) : ui::ShowMessageBoxWindow(box);
  // A 0 is not logged here, since MessageBox passes that box on to Unshown, which writes its own
  // line.
  if (answer) std::fprintf(stderr, "[message box] %s: %s -> %d\n", box.caption.c_str(), box.text.c_str(), answer);
  return answer;
}

// The main thread's box window: lParam is the box, the result its answer (0: not shown).
LRESULT BoxHostProc(HWND, UINT message, WPARAM, LPARAM lParam) {
  if (message != WM_SHOW_MESSAGE_BOX) return 0;
  return Show(*reinterpret_cast<const MessageBoxRecord*>(lParam));
}
}  // namespace

std::vector<int> MessageBoxButtons(UINT type) {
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

int MessageBoxDefaultButton(UINT type) {
  const std::vector<int> buttons = MessageBoxButtons(type);
  // The default-button flags count in steps of 0x100, so MB_DEFBUTTON2 gives index 1, which is
  // IDNO for MB_YESNO. MB_DEFBUTTON3 on that box gives index 2, past the end, and falls back to
  // IDYES.
  const size_t index = (type & MB_DEFMASK) >> 8;
  return index < buttons.size() ? buttons[index] : buttons.front();
}

int MessageBoxEnvAnswer(UINT type) {
  const char* env = std::getenv("PLAYER_MSGBOX_ANSWER");
  if (!env) return 0;
  int a = 0;
  if (!strcmp(env, "ok")) a = IDOK;
  if (!strcmp(env, "cancel")) a = IDCANCEL;
  if (!strcmp(env, "yes")) a = IDYES;
  if (!strcmp(env, "no")) a = IDNO;
  // An unknown word leaves a at 0, which is no button, so it ends as 0 just like an answer the box
  // does not offer.
  return Offers(type, a) ? a : 0;
}

bool IsHeadless() {
  {
    std::lock_guard<std::mutex> lock(g_boxMutex);
    if (g_forceHeadless >= 0) return g_forceHeadless != 0;
  }
  const char* h = std::getenv("PLAYER_HEADLESS");
  // An empty value or "0" does not force headless mode; the checks below still decide.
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
  // The new window is in place before the old one goes, so a box asked for meanwhile finds a host.
  // Sends still waiting on the old window are released with 0 and take the Unshown path.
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
      // The script is copied and then run without the lock, so it may call SetMessageBoxScript or
      // ask for another box without deadlock.
      script = g_script;
    }
    // A script that returns 0 leaves the choice to the environment variable and then to the
    // default button.
    int answer = script ? script(box) : 0;
    if (!answer) answer = MessageBoxEnvAnswer(type);
    if (!answer) answer = MessageBoxDefaultButton(type);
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
  // One record is added per call, so dropping one is enough to hold the limit of 64.
  if (g_boxLog.size() > 64) g_boxLog.erase(g_boxLog.begin());
  return box.answer;
}
