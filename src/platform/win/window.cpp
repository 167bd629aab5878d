#include "platform/win/window.h"

#include <deque>
#include <memory>
#include <mutex>
#include <set>

#include "platform/win/hub_detail.h"
#include "platform/win/msgqueue.h"

namespace {
struct PostedMessage {
  MSG msg;
  uint64_t seq = 0;  // posting order across the windows and thread queues of a thread
};
}  // namespace

struct PlatWindow {
  WNDPROC proc = nullptr;
  DWORD owner = 0;  // the thread that created the window and takes its messages
  bool destroying = false;
  std::deque<PostedMessage> posted;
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
  plat::detail::EnsureCurrentQueue();
  HWND hwnd = new PlatWindow;
  hwnd->proc = proc;
  hwnd->owner = GetCurrentThreadId();
  std::lock_guard<std::mutex> lock(g_windowsMutex);
  Windows().insert(hwnd);
  return hwnd;
}

BOOL DestroyWindow(HWND hwnd) {
  WNDPROC proc = nullptr;
  DWORD owner = 0;
  {
    std::lock_guard<std::mutex> lock(g_windowsMutex);
    if (!hwnd || !Windows().count(hwnd) || hwnd->destroying) return FALSE;
    hwnd->destroying = true;
    proc = hwnd->proc;
    owner = hwnd->owner;
  }
  // The window still exists while its procedure handles WM_DESTROY.
  if (proc) proc(hwnd, WM_DESTROY, 0, 0);
  {
    std::lock_guard<std::mutex> lock(g_windowsMutex);
    Windows().erase(hwnd);
  }
  plat::detail::WindowDestroyed(hwnd, owner);
  delete hwnd;
  return TRUE;
}

BOOL IsWindow(HWND hwnd) {
  std::lock_guard<std::mutex> lock(g_windowsMutex);
  return Windows().count(hwnd) ? TRUE : FALSE;
}

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  DWORD owner = 0;
  {
    std::lock_guard<std::mutex> lock(g_windowsMutex);
    if (!hwnd || !Windows().count(hwnd)) return FALSE;
    hwnd->posted.push_back(PostedMessage{MSG{hwnd, message, wParam, lParam}, plat::detail::NextPostSeq()});
    owner = hwnd->owner;
  }
  plat::detail::WakeThread(owner);
  return TRUE;
}

namespace plat {
std::vector<MSG> TakePostedMessages(HWND hwnd) {
  std::lock_guard<std::mutex> lock(g_windowsMutex);
  std::vector<MSG> out;
  if (!hwnd || !Windows().count(hwnd)) return out;
  for (const PostedMessage& p : hwnd->posted) out.push_back(p.msg);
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
    for (const PostedMessage& p : hwnd->posted) msgs.push_back(p.msg);
    hwnd->posted.clear();
  }
  if (proc) {
    for (const MSG& m : msgs) proc(m.hwnd, m.message, m.wParam, m.lParam);
  }
  return static_cast<int>(msgs.size());
}

namespace detail {
DWORD WindowOwner(HWND hwnd) {
  std::lock_guard<std::mutex> lock(g_windowsMutex);
  if (!hwnd || !Windows().count(hwnd)) return 0;
  return hwnd->owner;
}

WNDPROC WindowProcOf(HWND hwnd) {
  std::lock_guard<std::mutex> lock(g_windowsMutex);
  if (!hwnd || !Windows().count(hwnd)) return nullptr;
  return hwnd->proc;
}

bool TakeWindowPost(DWORD owner, HWND filter, UINT min, UINT max, uint64_t before, bool remove, MSG* out) {
  std::lock_guard<std::mutex> lock(g_windowsMutex);
  HWND bestWindow = nullptr;
  std::deque<PostedMessage>::iterator best;
  for (HWND w : Windows()) {
    if (w->owner != owner || (filter && w != filter)) continue;
    for (auto it = w->posted.begin(); it != w->posted.end(); ++it) {
      if (it->seq >= before) break;
      if (!MessageMatches(it->msg, filter, min, max)) continue;
      if (!bestWindow || it->seq < best->seq) {
        bestWindow = w;
        best = it;
      }
      break;
    }
  }
  if (!bestWindow) return false;
  *out = best->msg;
  if (remove) bestWindow->posted.erase(best);
  return true;
}
}  // namespace detail
}  // namespace plat
