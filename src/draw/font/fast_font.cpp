/*
 * Hands out the cells of an atlas surface in reading order and copies them to a destination.
 * Two-byte characters must be registered before they can be drawn, and are found through a table
 * indexed by their code; one-byte codes skip the list, the code itself being the cell number.
 */
#include "draw/font/fast_font.h"

#include <cstring>

#include "draw/blit/blit.h"
#include "draw/surface/create.h"

namespace {
int CodeOf(const char* c) {
  return static_cast<unsigned char>(c[0]) << 8 | static_cast<unsigned char>(c[1]);
}
}  // namespace

cFastFont::cFastFont(int nKind, int nCellW, int nCellH, int nCols, int nRows)
    : m_nKind(nKind), m_nCellW(nCellW), m_nCellH(nCellH), m_nCols(nCols), m_nRows(nRows), m_nCount(0) {
  DDCreateSurface(&m_SD, nCols * nCellW, nRows * nCellH, 1, 0, DTMEMORYTYPE_VIDEO_RT, 0, 0);
}

cFastFont::~cFastFont() { DDReleaseSurfaceData(&m_SD); }

bool cFastFont::IsMade() const {
  if (m_SD.lpDT) return m_SD.lpDT->lpTexture != nullptr;
  return m_SD.lpDDPart && m_SD.lpDDPart->lpDDS;
}

int cFastFont::AddChar(const char* lpChar) {
  if (m_nCount >= Capacity()) return 0;
  FASTFONTCHAR e{};
  e.szChar[0] = lpChar[0];
  e.szChar[1] = lpChar[1];
  e.szChar[2] = '\0';
  e.nCell = m_nCount;
  // With 32 columns, character 33 goes to column 1 of row 1.
  e.x = (m_nCount % m_nCols) * m_nCellW;
  e.y = (m_nCount / m_nCols) * m_nCellH;
  m_List.push_back(e);
  if (m_First.empty()) m_First.assign(65536, -1);
  int16_t& first = m_First[static_cast<size_t>(CodeOf(lpChar))];
  // A character added twice uses up a second cell, but lookups keep giving the first.
  if (first < 0) first = static_cast<int16_t>(m_List.size() - 1);
  ++m_nCount;
  return 1;
}

const FASTFONTCHAR* cFastFont::Find(const char* lpChar) const {
  if (m_First.empty()) return nullptr;
  const int16_t i = m_First[static_cast<size_t>(CodeOf(lpChar))];
  // This points into m_List, so a later AddChar may leave it dangling.
  return i < 0 ? nullptr : &m_List[static_cast<size_t>(i)];
}

int cFastFont::DrawCode(DDSURFACEDATA* lpDst, int x, int y, unsigned char code, int nFlags) {
  return DDBlt(lpDst, x, y, m_nCellW, m_nCellH, &m_SD, (code % m_nCols) * m_nCellW, (code / m_nCols) * m_nCellH,
               nFlags);
}

int cFastFont::DrawChar(DDSURFACEDATA* lpDst, int x, int y, const char* lpChar, int nFlags) {
  const FASTFONTCHAR* e = Find(lpChar);
  if (!e) return 0;
  DDBlt(lpDst, x, y, m_nCellW, m_nCellH, &m_SD, e->x, e->y, nFlags);
  return 1;
}
