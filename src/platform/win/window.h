// Windows stand-in: message windows of the in-process message hub.
//
// A window here is an end point with a window procedure and a queue of posted
// messages.  Nothing outside this process can reach it.  Posting is safe from any
// thread and never blocks; the posted messages are handed to the window procedure by
// the thread that pumps the window (DispatchPosted), or taken with the message calls
// of platform/win/msgqueue.h by the thread that created the window.
//
// A window also has the geometry and look the drawing code asks about: a client area
// (640 x 480 dots until it is moved or the user resizes the screen window), a style and
// an extended style, and a show state.  One window can be
// bound as the screen window (plat::SetScreenWindow): its show state and styles then
// reach the SDL window through the presenter (platform/gfx/present.h), and its client
// area lies where the presenter last saw the SDL window's client area.  Other windows
// have their client area at (0, 0) of the screen.  Clipped DirectDraw presents
// (platform/gfx/ddraw.h) take their client origin from here.
//
// Display modes are emulated: ChangeDisplaySettingsA tests and sets the refresh rate and
// depth the drawing stand-ins report (platform/gfx/hooks.h) and never touches the real
// display.
#pragma once
#include <vector>

#include "platform/gfx/wintypes.h"
#include "platform/win/types.h"

// Window styles, indices and show commands (public Win32 values).
constexpr LONG WS_OVERLAPPED = 0x00000000;
constexpr LONG WS_POPUP = static_cast<LONG>(0x80000000u);
constexpr LONG WS_MINIMIZE = 0x20000000;
constexpr LONG WS_VISIBLE = 0x10000000;
constexpr LONG WS_DISABLED = 0x08000000;
constexpr LONG WS_MAXIMIZE = 0x01000000;
constexpr LONG WS_CAPTION = 0x00C00000;
constexpr LONG WS_BORDER = 0x00800000;
constexpr LONG WS_DLGFRAME = 0x00400000;
constexpr LONG WS_SYSMENU = 0x00080000;
constexpr LONG WS_THICKFRAME = 0x00040000;
constexpr LONG WS_MINIMIZEBOX = 0x00020000;
constexpr LONG WS_MAXIMIZEBOX = 0x00010000;
constexpr LONG WS_EX_TOPMOST = 0x00000008;
constexpr int GWL_EXSTYLE = -20;
constexpr int GWL_STYLE = -16;

constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWMINNOACTIVE = 7;
constexpr int SW_SHOWNA = 8;
constexpr int SW_RESTORE = 9;
constexpr int SW_SHOWDEFAULT = 10;

// A display mode; only these fields exist here.
struct DEVMODEA {
  WORD dmSize;   // sizeof(DEVMODEA)
  DWORD dmFields;  // which of the fields below are given (DM_...)
  DWORD dmBitsPerPel;
  DWORD dmPelsWidth;
  DWORD dmPelsHeight;
  DWORD dmDisplayFrequency;
};
constexpr DWORD DM_BITSPERPEL = 0x00040000;
constexpr DWORD DM_PELSWIDTH = 0x00080000;
constexpr DWORD DM_PELSHEIGHT = 0x00100000;
constexpr DWORD DM_DISPLAYFREQUENCY = 0x00400000;
constexpr DWORD CDS_UPDATEREGISTRY = 0x00000001;
constexpr DWORD CDS_TEST = 0x00000002;
constexpr DWORD CDS_FULLSCREEN = 0x00000004;
constexpr LONG DISP_CHANGE_SUCCESSFUL = 0;
constexpr LONG DISP_CHANGE_FAILED = -1;
constexpr LONG DISP_CHANGE_BADMODE = -2;
constexpr LONG DISP_CHANGE_BADFLAGS = -4;
constexpr LONG DISP_CHANGE_BADPARAM = -5;

// Creates a message window whose procedure receives the dispatched messages.  The
// calling thread owns it: sends to it are served by that thread's message calls.
// proc may be null: the window then only collects what is posted to it.
HWND CreateHubWindow(WNDPROC proc);
// Destroys the window (its procedure receives WM_DESTROY first); later posts and
// sends to it fail, and sends waiting for it are released with 0.
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);
// Queues a message for the window; FALSE for a null or destroyed window.
BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// The style (GWL_STYLE) or extended style (GWL_EXSTYLE); 0 for a bad window or index.
LONG GetWindowLong(HWND hwnd, int index);
// Replaces the style or extended style and returns the one before (0 for a bad window or
// index).  WS_VISIBLE, WS_MINIMIZE and WS_MAXIMIZE are the show state: only ShowWindow
// changes them.  Without WS_CAPTION and WS_THICKFRAME a WS_POPUP window has no frame;
// WS_THICKFRAME lets the user resize it; WS_EX_TOPMOST keeps it above other windows.
LONG SetWindowLong(HWND hwnd, int index, LONG value);
// Hides, shows, minimises (SW_MINIMIZE, SW_SHOWMINIMIZED, SW_SHOWMINNOACTIVE), maximises
// (SW_SHOWMAXIMIZED) or restores (SW_SHOWNORMAL, SW_RESTORE, SW_SHOWDEFAULT) the window;
// SW_SHOW, SW_SHOWNA and SW_SHOWNOACTIVATE only show it.  Returns whether the window was
// visible before (FALSE for a bad window or command).
BOOL ShowWindow(HWND hwnd, int command);
// The client area: (0, 0) to its size.
BOOL GetClientRect(HWND hwnd, RECT* rect);
// The tracking limits a window procedure gives for WM_GETMINMAXINFO (lParam points to
// it); a window here has no frame, so they are client sizes.
struct MINMAXINFO {
  POINT ptReserved;
  POINT ptMaxSize;
  POINT ptMaxPosition;
  POINT ptMinTrackSize;
  POINT ptMaxTrackSize;
};
// Moves a point from client to screen coordinates.
BOOL ClientToScreen(HWND hwnd, POINT* point);
// Places the window.  A window here has no frame of its own: (x, y) is where its client
// area goes on the desktop and width x height its client size (kept within the tracking
// limits of WM_GETMINMAXINFO when called on the window's own thread; a size of 0 keeps
// the size).  The screen window's placement reaches the SDL window through the presenter
// (not in full screen); other windows stay where they are.  FALSE for a bad window.
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);

// The client area a maximised window has on the desktop (SM_CXFULLSCREEN,
// SM_CYFULLSCREEN); 0 for another index.
constexpr int SM_CXFULLSCREEN = 16;
constexpr int SM_CYFULLSCREEN = 17;
int GetSystemMetrics(int index);

// Tests (CDS_TEST) or sets (0, CDS_FULLSCREEN, CDS_UPDATEREGISTRY) an emulated display
// mode: the fields given must be a refresh rate the display offers
// (plat::SetDisplayRefreshRates), a depth of 8, 16 or 32 and the size 640 x 480.  Setting
// changes what the stand-ins report (plat::gfx::RefreshRate, DesktopDepth); a null mode
// with flags 0 goes back to the mode before the first change.
LONG ChangeDisplaySettingsA(DEVMODEA* mode, DWORD flags);

namespace plat {
// Binds the window the screen shows (null unbinds): its look is sent to the presenter
// now and whenever it changes.
void SetScreenWindow(HWND hwnd);
HWND ScreenWindow();
// What the user or the window manager did to the screen window, as the screen pump
// (platform/win/screen_pump.h) sees it: its new client size (kept within the tracking
// limits, as MoveWindow), and its show state (WS_VISIBLE, WS_MINIMIZE, WS_MAXIMIZE).
void NoteClientSize(HWND hwnd, int width, int height);
void NoteShowState(HWND hwnd, LONG showBits);
// The refresh rates the emulated display offers (empty: the default, 60 Hz only).
void SetDisplayRefreshRates(std::vector<int> hz);

// True from the posting of a WM_CLOSE to the window until every WM_CLOSE posted to it
// has been handled by its procedure (DispatchMessage, DispatchPosted) or taken away with
// TakePostedMessages; false for a null or destroyed window.  A game thread that runs no
// frame while the close is underway ends on the frame that asked for it.
bool CloseUnderway(HWND hwnd);
// Removes and returns every message queued for the window, in posting order.
std::vector<MSG> TakePostedMessages(HWND hwnd);
// Calls the window procedure for every queued message; returns how many it ran.
int DispatchPosted(HWND hwnd);
}  // namespace plat
