// The menu cursor: a stack of levels (one per open menu), moved by the direction bits
// of the menu key word (1 left, 2 right, 4 up, 8 down) on a wrapping grid or along a
// scrolling list with paging.
#pragma once
#include "foundation/safe_container.h"

struct CURSORLEVEL {
  int nColumn;
  int nRow;
  int nX;  // screen position of the cursor (dots)
  int nY;
};

constexpr int kCursorLeft = 1;
constexpr int kCursorRight = 2;
constexpr int kCursorUp = 4;
constexpr int kCursorDown = 8;

class cCursor {
 public:
  cCursor();

  // Back to one level, all zero.
  void Reset();
  // Opens a level over the current one: all zero, or with mode 1 a copy of the level
  // below.
  void Push(int mode);
  // Closes the top level (nothing with one level).  The level below is cleared (mode
  // 0), takes the closed level's values (mode 2), or keeps its own (other modes).
  void Pop(int mode);
  // Grid movement: nothing when columns or rows is negative; column and row wrap; the
  // position is (x0 + dx x column, y0 + dy x row).
  void Move(int key, int x0, int y0, int dx, int dy, int columns, int rows);
  // List movement of the row (vertical non-zero) or column, with the caller's scroll
  // position top: up and down scroll at the edges without wrapping; with paging, right
  // and left move by a page less one line.  The position is origin + pitch x (index -
  // top) along the list and `other` across it.
  void MoveList(int key, int vertical, int& top, int origin, int pitch, int other, int visible, int count,
                int paging);

  // The top level, and the one below it (null with one level).
  CURSORLEVEL& Current();
  CURSORLEVEL* Parent();
  int Depth() const { return static_cast<int>(m_Levels.size()); }

  cSafeVector<CURSORLEVEL> m_Levels;  // bottom first, never empty
  int m_nCurrent;                     // index of the top level
  int m_nParent;                      // index of the level below, or -1
};
