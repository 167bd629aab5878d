// The window framework: cWindow keeps one window's geometry (client size, style, frame
// extents, outer size, position) and dispatches its messages to virtual handlers; the
// dialogs are built on it.  A dialog here is drawn inside the game window, so its
// "screen" is the game window's client area placed at the client origin on the desktop.
#pragma once
#include <string>
#include <vector>

#include "platform/win/types.h"
#include "platform/win/window.h"

// The additions of a window's frame parts in dots.
struct cFrameMetrics {
  int nCaption = 19;   // caption bar (the dialogs' own)
  int nDlgFrame = 3;   // dialog frame, each side
  int nSizeFrame = 4;  // sizing frame, each side
  int nVScroll = 17;   // width of a vertical scroll bar
  int nHScroll = 17;   // height of a horizontal scroll bar
  int nMenu = 19;      // menu bar
  int nStatus = 20;    // status line
  int nRow = 16;       // one extra row
};

// Messages the framework dispatches besides those of platform/win/types.h.
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;

// Mouse state of a window (GetMouseButtons).
struct cMouseState {
  int x = 0, y = 0;
  POINT screen{0, 0};
  int bLeft = 0, bRight = 0;          // down now
  int bLeftPressed = 0, bRightPressed = 0;
  int bLeftReleased = 0, bRightReleased = 0;
  // Bit 1 reads the buttons, bit 2 the press edges (once per press, program-wide), bit
  // 4 the release edges.
  void GetMouseButtons(int mask);
};

class cWindowList;

class cWindow {
 public:
  explicit cWindow(int nKind = 0) : m_nKind(nKind) {}
  virtual ~cWindow() = default;

  virtual void Reserved1() {}
  virtual void OnCommand(WPARAM, LPARAM) {}
  virtual void OnMouseMove() {}
  virtual void OnLButtonDown() {}
  virtual void OnRButtonDown() {}
  virtual void OnLButtonDblClk() {}
  virtual void OnRButtonDblClk() {}
  virtual void OnLButtonUp() {}
  virtual void OnRButtonUp() {}
  virtual LRESULT OnMessage(HWND, UINT, WPARAM, LPARAM) { return 0; }
  // The base dispatcher: 1 for a message it handled.
  virtual LRESULT WindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
  virtual void RefreshLists() {}
  virtual void OnPaint() {}

  void SetGeometry(int w, int h, int minW, int minH, int maxW, int maxH, LONG style, int menu = 0, int rows = 0,
                   int status = 0, int extra = 0, int scroll = 0);
  void SetTemplate(WORD templateId, HWND parent, cWindowList* list);
  void Move(int x, int y);
  void SetClientSize(int w, int h);
  // Centres the window on a desktop of that size.
  void CenterOnDesktop(const RECT& desktop);
  // Places the window from its owner, parent or stored position, kept in the work area.
  void PlaceWindow(const RECT& workArea);
  void AddStyle(LONG bits);
  void RemoveStyle(LONG bits);
  void UpdateGeometry();
  void GetMinMaxInfo(MINMAXINFO* info) const;
  void UpdateMouse(int x, int y, bool inside);

  int m_nKind;
  HWND m_hWnd = nullptr;
  WORD m_wTemplate = 0;
  HWND m_hParent = nullptr;
  cWindowList* m_pList = nullptr;
  int m_nX = 0, m_nY = 0;  // window rectangle's left and top
  cMouseState m_Mouse;
  // Geometry block.
  int m_nClientW = 0, m_nClientH = 0, m_nMinW = 0, m_nMinH = 0, m_nMaxW = 0, m_nMaxH = 0;
  LONG m_lGeomStyle = 0;
  int m_bMenu = 0, m_nRows = 0, m_nStatus = 0, m_nExtra = 0, m_nScroll = 0;
  // Computed rectangle.
  int m_nOuterW = 0, m_nOuterH = 0;
  LONG m_lStyle = 0;
  int m_nFrameL = 0, m_nFrameT = 0, m_nFrameR = 0, m_nFrameB = 0;
  int m_bReady = 0;
  int m_bInCommand = 0;
  std::string m_strName;
  int m_bTrace = 0;
  int m_nStoredX = -1000, m_nStoredY = -1000;
  cWindow* m_pOwner = nullptr;
  cWindow* m_pParentObj = nullptr;
  int m_bCenter = 0;
  cFrameMetrics m_Metrics;

 private:
  void Compute();
};

class cWindowList {
 public:
  void ShowAll(bool show);
  void EnableAll(bool enable);
  int m_bFlag = 0;
  std::vector<cWindow*> m_Windows;
};

// A scroll bar binding; no dialog of this program attaches one.
class cScrollControl {
 public:
  int m_nBar = 0, m_nMin = 0, m_nMax = 0, m_nPage = 0, m_bRedraw = 0;
};

// The name of a window message ("WM_CREATE"), or its number in decimal.
const char* GetMessageName(UINT message);
