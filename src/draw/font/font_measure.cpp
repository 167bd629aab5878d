/*
 * Measures a text in dots, either by counting its characters as cells or by asking the platform
 * font for the width of each line. Height is the line count times the cell height, so an empty
 * text still measures one line high.
 */
#include <algorithm>

#include "draw/font/font.h"
#include "draw/font/font_layout.h"

SIZE cFont::GetMultiLineExtent(const char* lpText) const {
  if (!lpText) return SIZE{0, 0};
  int widest = 0;
  const int lines = font_layout::ForEachLine(lpText, [&](const char* line, int bytes, int) {
    int chars = 0;
    // A lead byte that ends the line counts as one character, so the step stays inside the line.
    for (int i = 0; i < bytes; ++chars) i += IsDBCSPair(line + i) && i + 1 < bytes ? 2 : 1;
    widest = std::max(widest, chars);
  });
  return SIZE{widest * m_nCellW, lines * m_nCellH};
}

SIZE cFont::GetExtent(HDC hDC, const char* lpText) {
  if (!lpText) return SIZE{0, 0};
  int widest = 0;
  const int lines = font_layout::ForEachLine(lpText, [&](const char* line, int bytes, int) {
    if (!HasGlyphs() || bytes == 0) return;
    int width = 0;
    if (lpDTCon) {
      RECT r{0, 0, 0, 0};
      m_lpFont->DrawText(nullptr, line, bytes, &r, DT_CALCRECT, m_dwColor);
      width = r.right - r.left;
    } else if (hDC) {
      SIZE s{0, 0};
      if (GetTextExtentPoint32A(hDC, line, bytes, &s)) width = s.cx;
    }
    widest = std::max(widest, width);
  });
  return SIZE{widest, lines * m_nCellH};
}

SIZE cFont::MeasureOn(DDSURFACEDATA* lpSD, const char* lpText) {
  if (lpDTCon || !lpSD->lpDDPart || !lpSD->lpDDPart->lpDDS) return GetExtent(nullptr, lpText);
  HDC dc = nullptr;
  // Without a DC, DirectDraw text measures zero wide but keeps its height.
  if (FAILED(lpSD->lpDDPart->lpDDS->GetDC(&dc))) return GetExtent(nullptr, lpText);
  // The font must be selected before measuring, or the widths would be those of the DC's current
  // font.
  if (m_hFont) SelectObject(dc, m_hFont);
  const SIZE size = GetExtent(dc, lpText);
  lpSD->lpDDPart->lpDDS->ReleaseDC(dc);
  return size;
}

int GetLineLength(const char* lpText) {
  if (!lpText) return 0;
  const char* p = lpText;
  while (*p && *p != '\n') ++p;
  return static_cast<int>(p - lpText);
}
