/*
 * Keeps the hub's windows: their procedure, owner thread, posted messages, styles and client size,
 * and a small emulation of display mode changes. Handles are looked up in a registry under one
 * lock, so a destroyed window gives a failure value instead of being followed. Window procedures
 * are called with that lock released, because they may call back into these functions. A posted
 * message waits in its window's own deque until the owner's message calls fetch it through
 * TakeWindowPost, or DispatchPosted or TakePostedMessages empties the deque. Changes to the screen
 * window's look and place are also passed to the presenter.
 */
#include "platform/win/window.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <set>

#include "platform/gfx/ddraw/ddraw.h"
#include "platform/gfx/hooks.h"
#include "platform/gfx/present/present.h"
#include "platform/win/hub_detail.h"
#include "platform/win/msgqueue.h"

namespace {
struct PostedMessage {
  MSG msg;
  uint64_t seq = 0;  // posting order across the windows and thread queues of a thread
};
}  // namespace

// The fields are read and written under g_windowsMutex once the window is registered. Code that
// needs one after unlocking copies it first.
struct PlatWindow {
  WNDPROC proc = nullptr;
  DWORD owner = 0;  // the thread that created the window and takes its messages
  // Set once by DestroyWindow and never cleared, so a second call, for example from the WM_DESTROY
  // handler, returns FALSE instead of deleting twice.
  bool destroying = false;
  std::deque<PostedMessage> posted;
  LONG style = 0;
  LONG exStyle = 0;
  int clientW = plat::gfx::kClientWidth;
  int clientH = plat::gfx::kClientHeight;
  uint64_t serial = 0;  // tells this window from a later one at the same address
  int closes = 0;       // WM_CLOSE posted and not yet handled
};

namespace {
// Windows are kept in a registry so that a stale handle is detected, never followed.
std::mutex g_windowsMutex;
std::set<HWND>& Windows() {
  static std::set<HWND> windows;
  return windows;
}
}  // namespace

namespace {
void InstallClientOrigin();
}  // namespace

HWND CreateHubWindow(WNDPROC proc) {
  static std::once_flag once;
  std::call_once(once, InstallClientOrigin);
  // The caller's queue is set up before the window can be found, since a post to the window wakes
  // that thread.
  plat::detail::EnsureCurrentQueue();
  static std::atomic<uint64_t> serials{0};
  HWND hwnd = new PlatWindow;
  // Serials start at 1, which leaves 0 free for WindowSerial to mean "no such window".
  hwnd->serial = ++serials;
  hwnd->proc = proc;
  hwnd->owner = GetCurrentThreadId();
  std::lock_guard<std::mutex> lock(g_windowsMutex);
  Windows().insert(hwnd);
  return hwnd;
}

// Works in three steps: claim the window under the lock, run WM_DESTROY unlocked, then unregister
// and free it. Messages still in its deque are dropped with it.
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
    // Unregistering comes before the delete: a lookup under the lock then either finds a live
    // window or none.
    std::lock_guard<std::mutex> lock(g_windowsMutex);
    Windows().erase(hwnd);
  }
  if (plat::ScreenWindow() == hwnd) plat::SetScreenWindow(nullptr);
  plat::detail::WindowDestroyed(hwnd, owner);
  delete hwnd;
  return TRUE;
}

// The answer can be out of date as soon as the lock is released. Code that goes on to touch the
// fields has to look the handle up again under the lock, as StoreClientSize does.
BOOL IsWindow(HWND hwnd) {
  std::lock_guard<std::mutex> lock(g_windowsMutex);
  return Windows().count(hwnd) ? TRUE : FALSE;
}

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  DWORD owner = 0;
  {
    std::lock_guard<std::mutex> lock(g_windowsMutex);
    if (!hwnd || !Windows().count(hwnd)) return FALSE;
    // The sequence number is drawn under the lock, so the order in the deque agrees with the
    // numbers. TakeWindowPost relies on this when it stops at the first number that is too high.
    hwnd->posted.push_back(PostedMessage{MSG{hwnd, message, wParam, lParam}, plat::detail::NextPostSeq()});
    if (message == WM_CLOSE) ++hwnd->closes;
    owner = hwnd->owner;
  }
  // Woken after the lock is released, because the owner needs the same lock to fetch the message.
  plat::detail::WakeThread(owner);
  return TRUE;
}

// --- Geometry and look -------------------------------------------------------------------

namespace {
// The show state. SetWindowLong leaves these bits alone; ShowWindow and NoteShowState change them.
constexpr LONG kShowBits = WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE;

// Atomic so that ClientToScreen and MoveWindow can compare it without the windows' lock.
std::atomic<HWND> g_screenWindow{nullptr};

plat::gfx::WindowLook LookOf(LONG style, LONG exStyle) {
  plat::gfx::WindowLook look;
  look.visible = style & WS_VISIBLE;
  look.minimized = style & WS_MINIMIZE;
  look.maximized = style & WS_MAXIMIZE;
  look.topmost = exStyle & WS_EX_TOPMOST;
  look.resizable = style & WS_THICKFRAME;
  // A popup counts as borderless only when no caption or thick-frame bit is set.
  look.borderless = (style & WS_POPUP) && !(style & (WS_CAPTION | WS_THICKFRAME));
  return look;
}

// Sends the screen window's look to the presenter after a change (lock held).
void PostLookIfScreen(HWND hwnd) {
  if (hwnd == g_screenWindow.load()) plat::gfx::PostWindowLook(LookOf(hwnd->style, hwnd->exStyle));
}

// Clipped presents take a window's client origin from here (called without the windows'
// lock: the source is called under the presents' own lock and takes the windows' lock).
void InstallClientOrigin() {
  plat::gfx::SetClientOriginSource([](HWND hwnd) {
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    return origin;
  });
}
}  // namespace

LONG GetWindowLong(HWND hwnd, int index) {
  std::lock_guard<std::mutex> lock(g_windowsMutex);
  if (!hwnd || !Windows().count(hwnd)) return 0;
  if (index == GWL_STYLE) return hwnd->style;
  if (index == GWL_EXSTYLE) return hwnd->exStyle;
  return 0;
}

// Returns the previous value, show bits included. A 0 can mean a bad handle, an unknown index or a
// value that was 0.
LONG SetWindowLong(HWND hwnd, int index, LONG value) {
  std::lock_guard<std::mutex> lock(g_windowsMutex);
  if (!hwnd || !Windows().count(hwnd)) return 0;
  LONG old;
  if (index == GWL_STYLE) {
    old = hwnd->style;
    // Show bits in value are ignored: passing WS_VISIBLE for a hidden window leaves it hidden.
    hwnd->style = (value & ~kShowBits) | (old & kShowBits);
  } else if (index == GWL_EXSTYLE) {
    old = hwnd->exStyle;
    hwnd->exStyle = value;
  } else {
    return 0;
  }
  PostLookIfScreen(hwnd);
  return old;
}

// Returns whether the window was visible before, so FALSE is also the normal result of showing a
// hidden one. It posts no messages.
BOOL ShowWindow(HWND hwnd, int command) {
  std::lock_guard<std::mutex> lock(g_windowsMutex);
  if (!hwnd || !Windows().count(hwnd)) return FALSE;
  const LONG old = hwnd->style;
  LONG show;
  switch (command) {
    // Hiding keeps the minimised or maximised bit, so a maximised window that is hidden and then
    // given SW_SHOW comes back maximised. SW_RESTORE would drop the bit.
    case SW_HIDE: show = old & (WS_MINIMIZE | WS_MAXIMIZE); break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWDEFAULT: show = WS_VISIBLE; break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE: show = WS_VISIBLE | WS_MINIMIZE; break;
    case SW_SHOWMAXIMIZED: show = WS_VISIBLE | WS_MAXIMIZE; break;
    case SW_SHOWNOACTIVATE:
    case SW_SHOW:
    case SW_SHOWNA: show = WS_VISIBLE | (old & (WS_MINIMIZE | WS_MAXIMIZE)); break;
    default: return FALSE;
  }
  hwnd->style = (old & ~kShowBits) | show;
  PostLookIfScreen(hwnd);
  return (old & WS_VISIBLE) ? TRUE : FALSE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
  if (!rect) return FALSE;
  std::lock_guard<std::mutex> lock(g_windowsMutex);
  if (!hwnd || !Windows().count(hwnd)) return FALSE;
  *rect = RECT{0, 0, hwnd->clientW, hwnd->clientH};
  return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* point) {
  if (!point || !IsWindow(hwnd)) return FALSE;
  // Only the screen window has an origin. For other windows the point stays as it is and the call
  // still succeeds.
  if (hwnd == g_screenWindow.load()) {
    const POINT origin = plat::gfx::ScreenClientOrigin();
    point->x += origin.x;
    point->y += origin.y;
  }
  return TRUE;
}

namespace {
// The client size the window keeps for width x height: within the tracking limits its
// procedure gives for WM_GETMINMAXINFO, asked on the window's own thread only.
SIZE TrackedSize(HWND hwnd, int width, int height) {
  WNDPROC proc = nullptr;
  DWORD owner = 0;
  {
    std::lock_guard<std::mutex> lock(g_windowsMutex);
    if (!Windows().count(hwnd)) return SIZE{width, height};
    proc = hwnd->proc;
    owner = hwnd->owner;
  }
  MINMAXINFO info{};
  // These limits stand when the procedure leaves them alone or is not asked: 1 to 1048576 in each
  // direction.
  info.ptMinTrackSize = POINT{1, 1};
  info.ptMaxTrackSize = POINT{1 << 20, 1 << 20};
  if (proc && owner == GetCurrentThreadId()) proc(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  auto within = [](LONG v, LONG lo, LONG hi) {
    // Raises lo to at least 1 and hi to at least lo, since std::clamp needs an ordered range. With
    // limits 640 to 320, a width of 500 becomes 640.
    lo = std::max<LONG>(1, lo);
    return std::clamp<LONG>(v, lo, std::max(lo, hi));
  };
  return SIZE{within(width, info.ptMinTrackSize.x, info.ptMaxTrackSize.x),
              within(height, info.ptMinTrackSize.y, info.ptMaxTrackSize.y)};
}

void StoreClientSize(HWND hwnd, SIZE size) {
  std::lock_guard<std::mutex> lock(g_windowsMutex);
  // Looked up again because the procedure ran unlocked in TrackedSize and the window may be gone
  // by now.
  if (!Windows().count(hwnd)) return;
  hwnd->clientW = size.cx;
  hwnd->clientH = size.cy;
}
}  // namespace

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL) {
  if (!IsWindow(hwnd)) return FALSE;
  SIZE size{width, height};
  // A zero or negative size leaves the stored client size alone, yet the presenter is still given
  // the numbers as passed.
  if (width > 0 && height > 0) {
    size = TrackedSize(hwnd, width, height);
    StoreClientSize(hwnd, size);
  }
  if (hwnd == g_screenWindow.load()) plat::gfx::PostWindowPlace(x, y, size.cx, size.cy);
  return TRUE;
}

int GetSystemMetrics(int index) {
  const SIZE desktop = plat::gfx::DesktopClientSize();
  if (index == SM_CXFULLSCREEN) return desktop.cx;
  if (index == SM_CYFULLSCREEN) return desktop.cy;
  return 0;
}

// --- Emulated display modes -------------------------------------------------------------

namespace {
// Guards the four values below; separate from the windows' lock.
std::mutex g_modeMutex;
std::vector<int> g_offeredRates;  // empty: 60 Hz only
bool g_modeChanged = false;       // the mode before the first change is saved
int g_savedRate = 60;
int g_savedDepth = 32;
}  // namespace

// All checks come before the first change, so a refused request alters nothing. A null mode
// restores what was saved before the first change.
LONG ChangeDisplaySettingsA(DEVMODEA* mode, DWORD flags) {
  std::lock_guard<std::mutex> lock(g_modeMutex);
  if (flags & ~(CDS_TEST | CDS_FULLSCREEN | CDS_UPDATEREGISTRY)) return DISP_CHANGE_BADFLAGS;
  if (!mode) {
    if (flags != 0) return DISP_CHANGE_BADPARAM;
    if (g_modeChanged) {
      plat::gfx::SetRefreshRate(g_savedRate);
      plat::gfx::SetDesktopDepth(g_savedDepth);
      g_modeChanged = false;
    }
    return DISP_CHANGE_SUCCESSFUL;
  }
  if (mode->dmSize != sizeof(DEVMODEA)) return DISP_CHANGE_BADPARAM;
  const DWORD fields = mode->dmFields;
  if (fields & DM_DISPLAYFREQUENCY) {
    // With 60 and 75 offered, 75 passes and 72 is a bad mode.
    const std::vector<int> offered = g_offeredRates.empty() ? std::vector<int>{60} : g_offeredRates;
    if (std::find(offered.begin(), offered.end(), static_cast<int>(mode->dmDisplayFrequency)) == offered.end())
      return DISP_CHANGE_BADMODE;
  }
  if ((fields & DM_BITSPERPEL) && mode->dmBitsPerPel != 8 && mode->dmBitsPerPel != 16 && mode->dmBitsPerPel != 32)
    return DISP_CHANGE_BADMODE;
  if (((fields & DM_PELSWIDTH) && mode->dmPelsWidth != static_cast<DWORD>(plat::gfx::kClientWidth)) ||
      ((fields & DM_PELSHEIGHT) && mode->dmPelsHeight != static_cast<DWORD>(plat::gfx::kClientHeight)))
    return DISP_CHANGE_BADMODE;
  // A test ends here, after the full check but before anything is saved or set.
  if (flags & CDS_TEST) return DISP_CHANGE_SUCCESSFUL;
  // Saved on the first change only: going from 60 to 75 to 85 Hz and then passing null returns to
  // 60, not 75.
  if (!g_modeChanged) {
    g_savedRate = plat::gfx::RefreshRate();
    g_savedDepth = plat::gfx::DesktopDepth();
    g_modeChanged = true;
  }
  if (fields & DM_DISPLAYFREQUENCY) plat::gfx::SetRefreshRate(static_cast<int>(mode->dmDisplayFrequency));
  if (fields & DM_BITSPERPEL) plat::gfx::SetDesktopDepth(static_cast<int>(mode->dmBitsPerPel));
  return DISP_CHANGE_SUCCESSFUL;
}

namespace plat {
void SetScreenWindow(HWND hwnd) {
  InstallClientOrigin();
  std::lock_guard<std::mutex> lock(g_windowsMutex);
  if (hwnd && !Windows().count(hwnd)) return;
  // Set before the look is posted, because PostLookIfScreen compares against it.
  g_screenWindow = hwnd;
  if (hwnd) PostLookIfScreen(hwnd);
}

HWND ScreenWindow() { return g_screenWindow.load(); }

// Stores a size the window already has on screen, so unlike MoveWindow it sends nothing back to
// the presenter.
void NoteClientSize(HWND hwnd, int width, int height) {
  if (width <= 0 || height <= 0 || !IsWindow(hwnd)) return;
  StoreClientSize(hwnd, TrackedSize(hwnd, width, height));
}

void NoteShowState(HWND hwnd, LONG showBits) {
  std::lock_guard<std::mutex> lock(g_windowsMutex);
  if (!hwnd || !Windows().count(hwnd)) return;
  const LONG bits = showBits & kShowBits;
  // An unchanged state posts no look.
  if ((hwnd->style & kShowBits) == bits) return;
  hwnd->style = (hwnd->style & ~kShowBits) | bits;
  PostLookIfScreen(hwnd);
}

void SetDisplayRefreshRates(std::vector<int> hz) {
  std::lock_guard<std::mutex> lock(g_modeMutex);
  g_offeredRates = std::move(hz);
}

std::vector<MSG> TakePostedMessages(HWND hwnd) {
  std::lock_guard<std::mutex> lock(g_windowsMutex);
  std::vector<MSG> out;
  if (!hwnd || !Windows().count(hwnd)) return out;
  for (const PostedMessage& p : hwnd->posted) out.push_back(p.msg);
  hwnd->posted.clear();
  // None of the removed messages will be handled, so no close may stay counted.
  hwnd->closes = 0;
  return out;
}

bool CloseUnderway(HWND hwnd) {
  std::lock_guard<std::mutex> lock(g_windowsMutex);
  return hwnd && Windows().count(hwnd) && hwnd->closes > 0;
}

// Runs the messages present at the call, on the calling thread, and returns their number. Posts
// made by the procedure meanwhile wait for a later call.
int DispatchPosted(HWND hwnd) {
  WNDPROC proc = nullptr;
  std::vector<MSG> msgs;
  uint64_t serial = 0;
  {
    std::lock_guard<std::mutex> lock(g_windowsMutex);
    if (!hwnd || !Windows().count(hwnd)) return 0;
    proc = hwnd->proc;
    serial = hwnd->serial;
    for (const PostedMessage& p : hwnd->posted) msgs.push_back(p.msg);
    hwnd->posted.clear();
  }
  for (const MSG& m : msgs) {
    if (proc) proc(m.hwnd, m.message, m.wParam, m.lParam);
    // Counted down after the procedure returns, so CloseUnderway stays true while it runs. The
    // serial keeps a new window at the same address from losing a close of its own.
    if (m.message == WM_CLOSE) detail::CloseHandled(hwnd, serial);
  }
  return static_cast<int>(msgs.size());
}

namespace detail {
DWORD WindowOwner(HWND hwnd) {
  std::lock_guard<std::mutex> lock(g_windowsMutex);
  if (!hwnd || !Windows().count(hwnd)) return 0;
  return hwnd->owner;
}

uint64_t WindowSerial(HWND hwnd) {
  std::lock_guard<std::mutex> lock(g_windowsMutex);
  return hwnd && Windows().count(hwnd) ? hwnd->serial : 0;
}

void CloseHandled(HWND hwnd, uint64_t serial) {
  std::lock_guard<std::mutex> lock(g_windowsMutex);
  // The count may already be 0 if TakePostedMessages reset it while a close was being handled.
  if (hwnd && Windows().count(hwnd) && hwnd->serial == serial && hwnd->closes > 0) --hwnd->closes;
}

WNDPROC WindowProcOf(HWND hwnd) {
  std::lock_guard<std::mutex> lock(g_windowsMutex);
  if (!hwnd || !Windows().count(hwnd)) return nullptr;
  return hwnd->proc;
}

// Finds the oldest matching message across the owner's windows. If one window holds numbers 3 and
// 7, another 5, and before is 6, successive removing calls give 3, then 5, then false.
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
      // The first match is this window's oldest; only other windows can still hold an older one.
      break;
    }
  }
  if (!bestWindow) return false;
  *out = best->msg;
  // Taking a WM_CLOSE does not lower closes; that waits for CloseHandled.
  if (remove) bestWindow->posted.erase(best);
  return true;
}
}  // namespace detail
}  // namespace plat
