/*
 * Computes window geometry, tracks the mouse buttons and routes messages to the virtual handlers.
 * The setters store client size, style and position, and Compute derives the frame extents and
 * outer size that placement, centring and the tracking limits then rely on. A change to an input
 * field therefore needs a Compute afterwards. With a live window the style is read back from it;
 * without one the stored style counts.
 */
#include "shell/dialogs/window_frame.h"

#include "foundation/log.h"
#include "platform/input/keyboard.h"

namespace {
// The program-wide press latches of GetMouseButtons.
int g_nLeftLatch = 0, g_nRightLatch = 0;
}  // namespace

// The press latches are shared, so a press goes to whichever window polls first, and not again
// until a poll has seen the button up. A release compares with this object's own earlier state and
// needs bit 1 in the same call: with mask 4 alone old and new state are equal and no release is
// found.
void cMouseState::GetMouseButtons(int mask) {
  const int wasLeft = bLeft, wasRight = bRight;
  if (mask & 1) {
    // The top bit of the result means the button is down now, which makes the value negative.
    bLeft = GetAsyncKeyState(1) < 0;
    bRight = GetAsyncKeyState(2) < 0;
  }
  if (mask & 2) {
    bLeftPressed = bLeft && !g_nLeftLatch;
    bRightPressed = bRight && !g_nRightLatch;
    g_nLeftLatch = bLeft;
    g_nRightLatch = bRight;
  }
  if (mask & 4) {
    bLeftReleased = wasLeft && !bLeft;
    bRightReleased = wasRight && !bRight;
  }
}

// Example: a 300 x 200 client area with WS_CAPTION alone and default metrics has side frames of 3
// and a top of 19 + 3 = 22, so the outer size is 306 x 225.
void cWindow::Compute() {
  const cFrameMetrics& m = m_Metrics;
  int cw = m_nClientW, ch = m_nClientH;
  if (m_nScroll & 2) cw += m.nVScroll;
  if (m_nScroll & 1) ch += m.nHScroll;
  if (m_nStatus == 1 || m_nStatus == 2) ch += m.nStatus;
  ch += m_nRows * m.nRow;
  const LONG style = m_lStyle;
  m_nFrameL = m_nFrameT = m_nFrameR = m_nFrameB = 0;
  // WS_CAPTION consists of two bits, one of them WS_DLGFRAME; a plain non-zero test would give a
  // caption to a window with just a dialog frame.
  if ((style & WS_CAPTION) == WS_CAPTION) m_nFrameT += m.nCaption;
  const int side = (style & WS_THICKFRAME) ? m.nSizeFrame : (style & WS_DLGFRAME) ? m.nDlgFrame : 0;
  m_nFrameL += side;
  m_nFrameR += side;
  m_nFrameT += side;
  m_nFrameB += side;
  if (style & 0x00100000) m_nFrameR += m.nVScroll;  // WS_VSCROLL
  if (style & 0x00200000) m_nFrameB += m.nHScroll;  // WS_HSCROLL
  if (m_bMenu) m_nFrameT += m.nMenu;
  m_nOuterW = cw + m_nFrameL + m_nFrameR;
  m_nOuterH = ch + m_nFrameT + m_nFrameB;
}

void cWindow::SetGeometry(int w, int h, int minW, int minH, int maxW, int maxH, LONG style, int menu, int rows,
                          int status, int extra, int scroll) {
  m_nClientW = w;
  m_nClientH = h;
  m_nMinW = minW;
  m_nMinH = minH;
  m_nMaxW = maxW;
  m_nMaxH = maxH;
  // Keeps the style as given, while m_lStyle follows AddStyle, RemoveStyle and the live window.
  m_lGeomStyle = style;
  m_lStyle = style;
  m_bMenu = menu;
  m_nRows = rows;
  m_nStatus = status;
  m_nExtra = extra;
  m_nScroll = scroll;
  Compute();
}

void cWindow::SetTemplate(WORD templateId, HWND parent, cWindowList* list) {
  m_wTemplate = templateId;
  m_hParent = parent;
  m_pList = list;
}

void cWindow::UpdateGeometry() {
  if (m_hWnd) m_lStyle = GetWindowLong(m_hWnd, GWL_STYLE);
  Compute();
}

void cWindow::AddStyle(LONG bits) {
  m_lStyle |= bits;
  // Has to precede UpdateGeometry, which reads the style back from the window and would otherwise
  // lose the new bits.
  if (m_hWnd) SetWindowLong(m_hWnd, GWL_STYLE, m_lStyle);
  UpdateGeometry();
}

void cWindow::RemoveStyle(LONG bits) {
  m_lStyle &= ~bits;
  if (m_hWnd) SetWindowLong(m_hWnd, GWL_STYLE, m_lStyle);
  UpdateGeometry();
}

void cWindow::Move(int x, int y) {
  m_nX = x;
  m_nY = y;
  Compute();
}

void cWindow::SetClientSize(int w, int h) {
  m_nClientW = w;
  m_nClientH = h;
  Compute();
}

void cWindow::CenterOnDesktop(const RECT& desktop) {
  const int right = m_nX + m_nOuterW, bottom = m_nY + m_nOuterH;
  // The current position cancels out, leaving half of desktop minus outer size: 374 x 272 on 640 x
  // 480 lands at (133, 104).
  Move((m_nX + desktop.right - right) / 2, (m_nY + desktop.bottom - bottom) / 2);
}

void cWindow::PlaceWindow(const RECT& workArea) {
  int x = 0, y = 0;
  cWindow* base = m_pOwner ? m_pOwner : m_pParentObj;
  if (base) {
    x = base->m_nX;
    y = base->m_nY;
    if (m_bCenter) {
      x += base->m_nClientW / 2 - m_nClientW / 2;
      y += base->m_nClientH / 2 - m_nClientH / 2;
    }
  } else {
    // -1000 in either coordinate marks no stored position, and the window stays where it is.
    if (m_nStoredX == -1000 || m_nStoredY == -1000) return;
    x = m_nStoredX;
    y = m_nStoredY;
  }
  if (x < 0) x = 0;
  if (y < 0) y = 0;
  // A window 300 wide at x = 500 in a work area ending at 640 is pulled back to 340.
  if (x + m_nOuterW >= workArea.right) x = workArea.right - m_nOuterW;
  if (y + m_nOuterH >= workArea.bottom) y = workArea.bottom - m_nOuterH;
  Move(x, y);
}

void cWindow::GetMinMaxInfo(MINMAXINFO* info) const {
  // The limits are kept as client sizes, but the system tracks outer sizes, so the frame is added.
  const int fw = m_nFrameL + m_nFrameR, fh = m_nFrameT + m_nFrameB;
  info->ptMinTrackSize = POINT{m_nMinW + fw, m_nMinH + fh};
  info->ptMaxTrackSize = POINT{m_nMaxW + fw, m_nMaxH + fh};
}

void cWindow::UpdateMouse(int x, int y, bool inside) {
  // Returning early also leaves the shared latches alone, so a press outside is not used up here.
  if (!inside) return;
  m_Mouse.x = x;
  m_Mouse.y = y;
  m_Mouse.GetMouseButtons(1 | 2 | 4);
}

LRESULT cWindow::WindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  m_hWnd = hWnd;
  if (message == WM_COMMAND) {
    // Drops a command that arrives while OnCommand is still running, such as one its own control
    // changes send.
    if (m_bInCommand) return 0;
    m_bInCommand = 1;
  }
  if (m_bTrace && message != 0x000D)  // WM_GETTEXT
    TraceF("%s | msg:%s | wp:%u(%u,%u) | lp:%d(%d,%d)", m_strName.c_str(), GetMessageName(message),
           static_cast<unsigned>(wParam), static_cast<unsigned>((wParam >> 16) & 0xFFFF),
           static_cast<unsigned>(wParam & 0xFFFF), static_cast<int>(lParam), static_cast<int>((lParam >> 16) & 0xFFFF),
           static_cast<int>(lParam & 0xFFFF));
  switch (message) {
    case WM_DESTROY:
      // Later style changes then touch the stored fields and not a dead handle.
      m_hWnd = nullptr;
      return 1;
    case WM_MOVE:
      return 1;
    case WM_SIZE:
      UpdateGeometry();
      return 1;
    case WM_PAINT:
      OnPaint();
      return 1;
    case WM_ACTIVATEAPP:
      return 1;
    case WM_GETMINMAXINFO:
      GetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam));
      return 1;
    case WM_COMMAND:
      OnCommand(wParam, lParam);
      m_bInCommand = 0;
      return 1;
    case WM_MOUSEMOVE:
      OnMouseMove();
      return 1;
    case WM_LBUTTONDOWN:
      OnLButtonDown();
      return 1;
    case WM_RBUTTONDOWN:
      OnRButtonDown();
      return 1;
    case WM_LBUTTONDBLCLK:
      OnLButtonDblClk();
      return 1;
    case WM_RBUTTONDBLCLK:
      OnRButtonDblClk();
      return 1;
    case WM_LBUTTONUP:
      OnLButtonUp();
      return 1;
    case WM_RBUTTONUP:
      OnRButtonUp();
      return 1;
    default:
      return 0;
  }
}

void cWindowList::ShowAll(bool show) {
  for (cWindow* w : m_Windows)
    if (w && w->m_hWnd) ShowWindow(w->m_hWnd, show ? SW_SHOW : SW_HIDE);
}

void cWindowList::EnableAll(bool enable) {
  // Windows not yet created are included: they keep the bit in their stored style.
  for (cWindow* w : m_Windows) {
    if (!w) continue;
    if (enable)
      w->RemoveStyle(WS_DISABLED);
    else
      w->AddStyle(WS_DISABLED);
  }
}
