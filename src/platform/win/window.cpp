#include "platform/win/window.h"

#include <deque>
#include <memory>
#include <mutex>
#include <set>

struct PlatWindow {
  WNDPROC proc = nullptr;
  std::deque<MSG> posted;
};

namespace {
// Windows are kept in a registry so that a stale handle is detected, never followed.
std::mutex g_windowsMutex;
std::set<HWND>& Windows() {
  static std::set<HWND> windows;
  return windows;
}
}  // namespace

HWND CreateHubWindow(WNDPROC proc) {
  HWND hwnd = new PlatWindow;
  hwnd->proc = proc;
  std::lock_guard<std::mutex> lock(g_windowsMutex);
  Windows().insert(hwnd);
  return hwnd;
}

BOOL DestroyWindow(HWND hwnd) {
  std::lock_guard<std::mutex> lock(g_windowsMutex);
  if (!Windows().erase(hwnd)) return FALSE;
  delete hwnd;
  return TRUE;
}

BOOL IsWindow(HWND hwnd) {
  std::lock_guard<std::mutex> lock(g_windowsMutex);
  return Windows().count(hwnd) ? TRUE : FALSE;
}

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  std::lock_guard<std::mutex> lock(g_windowsMutex);
  if (!hwnd || !Windows().count(hwnd)) return FALSE;
  hwnd->posted.push_back(MSG{hwnd, message, wParam, lParam});
  return TRUE;
}

namespace plat {
std::vector<MSG> TakePostedMessages(HWND hwnd) {
  std::lock_guard<std::mutex> lock(g_windowsMutex);
  std::vector<MSG> out;
  if (!hwnd || !Windows().count(hwnd)) return out;
  out.assign(hwnd->posted.begin(), hwnd->posted.end());
  hwnd->posted.clear();
  return out;
}

int DispatchPosted(HWND hwnd) {
  WNDPROC proc = nullptr;
  std::vector<MSG> msgs;
  {
    std::lock_guard<std::mutex> lock(g_windowsMutex);
    if (!hwnd || !Windows().count(hwnd)) return 0;
    proc = hwnd->proc;
    msgs.assign(hwnd->posted.begin(), hwnd->posted.end());
    hwnd->posted.clear();
  }
  if (proc) {
    for (const MSG& m : msgs) proc(m.hwnd, m.message, m.wParam, m.lParam);
  }
  return static_cast<int>(msgs.size());
}
}  // namespace plat
