/*
 * Keeps one cursor level per open menu on a stack and moves the top one. Push and Pop recompute
 * m_nCurrent and m_nParent from the new depth, so the two indexes must not be changed apart from
 * the vector. Move wraps round a grid, MoveList stops at the ends of a list, and both derive the
 * screen position from the index they arrive at.
 */
#include "foundation/cursor.h"

#include <algorithm>

cCursor::cCursor() : m_nCurrent(0), m_nParent(-1) { Reset(); }

void cCursor::Reset() {
  m_Levels.assign(1, CURSORLEVEL{0, 0, 0, 0});
  m_nCurrent = 0;
  m_nParent = -1;
}

void cCursor::Push(int mode) {
  CURSORLEVEL level{0, 0, 0, 0};
  if (mode == 1 && !m_Levels.empty()) level = m_Levels.back();
  m_Levels.push_back(level);
  m_nCurrent = Depth() - 1;
  m_nParent = m_nCurrent - 1;
}

void cCursor::Pop(int mode) {
  if (Depth() <= 1) return;
  // Copied before the pop, as mode 2 still needs the values afterwards.
  const CURSORLEVEL removed = m_Levels.back();
  m_Levels.pop_back();
  m_nCurrent = Depth() - 1;
  m_nParent = m_nCurrent - 1;
  CURSORLEVEL& top = m_Levels.At(m_nCurrent);
  if (mode == 0) {
    top = CURSORLEVEL{0, 0, 0, 0};
  } else if (mode == 2) {
    top = removed;
  }
}

CURSORLEVEL& cCursor::Current() { return m_Levels.At(m_nCurrent); }

CURSORLEVEL* cCursor::Parent() { return m_nParent >= 0 ? &m_Levels.At(m_nParent) : nullptr; }

void cCursor::Move(int key, int x0, int y0, int dx, int dy, int columns, int rows) {
  if (columns < 0 || rows < 0) return;
  CURSORLEVEL& c = Current();
  if (key & kCursorLeft) {
    --c.nColumn;
  } else if (key & kCursorRight) {
    ++c.nColumn;
  }
  if (key & kCursorUp) {
    --c.nRow;
  } else if (key & kCursorDown) {
    ++c.nRow;
  }
  if (c.nRow < 0) {
    c.nRow = rows - 1;
  } else if (c.nRow >= rows) {
    c.nRow = 0;
  }
  if (c.nColumn < 0) {
    c.nColumn = columns - 1;
  } else if (c.nColumn >= columns) {
    c.nColumn = 0;
  }
  c.nX = x0 + dx * c.nColumn;
  c.nY = y0 + dy * c.nRow;
}

void cCursor::MoveList(int key, int vertical, int& top, int origin, int pitch, int other, int visible, int count,
                       int paging) {
  CURSORLEVEL& c = Current();
  int& index = vertical ? c.nRow : c.nColumn;
  if (key & kCursorUp) {
    if (index - top < 1) --top;
    --index;
  } else if (key & kCursorDown) {
    // On the last visible line the window moves along: with 5 visible, top 2 and index 6 become 3
    // and 7.
    if (index - top >= visible - 1) ++top;
    ++index;
  }
  if (paging) {
    if (key & kCursorRight) {
      if (top == count - visible) {
        index = count - 1;
      } else {
        // May overshoot, which the clamps below correct: with 20 entries and 5 visible, top 14
        // goes to 18 and then back to 15.
        top += visible - 1;
        index += visible - 1;
      }
    } else if (key & kCursorLeft) {
      if (top == 0) {
        index = 0;
      } else {
        top -= visible - 1;
        index -= visible - 1;
      }
    }
  }
  // The upper bound first, so an empty list ends at index 0.
  if (index > count - 1) index = count - 1;
  if (index < 0) index = 0;
  if (top < 0) {
    top = 0;
  } else {
    top = std::min(top, std::max(count - visible, 0));
  }
  const int along = origin + pitch * (index - top);
  if (vertical) {
    c.nY = along;
    c.nX = other;
  } else {
    c.nX = along;
    c.nY = other;
  }
}
