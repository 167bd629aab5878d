// A character atlas: a surface of equal cells, each holding one rendered glyph, and
// the list of the characters registered in it.
#pragma once
#include <cstdint>
#include <vector>

#include "draw/surface/surface.h"

// One registered character: its two bytes (and a NUL), its cell and the cell's corner.
struct FASTFONTCHAR {
  char szChar[3];
  int32_t nCell;
  int32_t x, y;
};

class cFastFont {
 public:
  // nKind: 0 for the one-byte atlas, 1 for the two-byte atlas.  The surface is made
  // empty, columns x cell width by rows x cell height, with the colour key on.
  cFastFont(int nKind, int nCellW, int nCellH, int nCols, int nRows);
  ~cFastFont();
  cFastFont(const cFastFont&) = delete;
  cFastFont& operator=(const cFastFont&) = delete;

  // True when the surface was made.
  bool IsMade() const;
  // Appends the character (two bytes) in the next free cell; 0 when the atlas is full.
  // Nothing is drawn.
  int AddChar(const char* lpChar);
  // Copies the cell of a one-byte code to (x, y).
  int DrawCode(DDSURFACEDATA* lpDst, int x, int y, unsigned char code, int nFlags);
  // Copies the cell of a registered character to (x, y); 0 when it is not registered.
  int DrawChar(DDSURFACEDATA* lpDst, int x, int y, const char* lpChar, int nFlags);
  // The entry of a registered character, or null.
  const FASTFONTCHAR* Find(const char* lpChar) const;

  int Capacity() const { return m_nCols * m_nRows; }

  int32_t m_nKind;
  int32_t m_nCellW, m_nCellH;
  int32_t m_nCols, m_nRows;
  DDSURFACEDATA m_SD;
  std::vector<FASTFONTCHAR> m_List;
  int32_t m_nCount;

 private:
  // First entry of each two-byte code (index lead << 8 | trail), -1 when none: the
  // same answer as a walk of the list, without the walk.
  std::vector<int16_t> m_First;
};
