// How each character of a text is drawn, and the parts of a text drawn a piece at a time
// (through the work surface): only the characters that can show in the piece.
#include <algorithm>
#include <cstdlib>

#include "draw/blit/batch.h"
#include "draw/blit/blit.h"
#include "draw/font/font.h"
#include "draw/font/font_layout.h"

namespace {

bool IsFullWidthSpace(const char* p) {
  return static_cast<unsigned char>(p[0]) == 0x81 && static_cast<unsigned char>(p[1]) == 0x40;
}

int64_t Magnitude(int32_t v) { return v < 0 ? -static_cast<int64_t>(v) : v; }

}  // namespace

cFont::CharDraw cFont::HowDrawn(const char* p, int bytes, bool cached, bool symbols, bool bRegister) {
  if (bytes == 2) {
    if (IsFullWidthSpace(p) || !cached) return CharDraw{CHAR_GLYPH, nullptr, 0, 0};
    const FASTFONTCHAR* e = m_lpFastFont_FullAdd->Find(p);
    if (!e && bRegister && m_lpFastFont_FullAdd->AddChar(p)) {
      RenderNewGlyph(m_lpFastFont_FullAdd->m_List.back());
      e = &m_lpFastFont_FullAdd->m_List.back();
    }
    if (e) return CharDraw{CHAR_CELL, m_lpFastFont_FullAdd, e->x, e->y};
    return CharDraw{CHAR_GLYPH, nullptr, 0, 0};
  }
  const unsigned char c = static_cast<unsigned char>(*p);
  if (c == ' ' || (symbols && c >= 'a' && c <= 'z')) return CharDraw{CHAR_NONE, nullptr, 0, 0};
  if (!cached) return CharDraw{CHAR_GLYPH, nullptr, 0, 0};
  const cFastFont* half = m_lpFastFont_Half;
  return CharDraw{CHAR_CELL, m_lpFastFont_Half, (c % half->m_nCols) * half->m_nCellW,
                  (c / half->m_nCols) * half->m_nCellH};
}

void cFont::DrawChar(const CharDraw& d, DDSURFACEDATA* lpTarget, HDC hDC, int tx, int ty, DDSURFACEDATA* lpDst,
                     int dx, int dy, const char* p, int bytes, int col, int row) {
  if (d.how == CHAR_GLYPH) {
    RenderChar(lpTarget, hDC, tx + col, ty + row, p, bytes);
    return;
  }
  if (d.how != CHAR_CELL) return;
  ++m_nCellsDrawn;
  // With Direct3D cached cells are drawn into the target with the glyphs; with DirectDraw
  // they are copied straight to the destination.
  if (lpDTCon)
    DrawCellD3D(lpTarget, d.atlas, d.sx, d.sy, tx + col, ty + row);
  else
    DDBlt(lpDst, dx + col, dy + row, d.atlas->m_nCellW, d.atlas->m_nCellH, &d.atlas->m_SD, d.sx, d.sy,
          DDBLT_TRANSPARENT);
}

void cFont::DrawLine(HDC hDC, const char* line, int bytes, int x, int y) {
  m_nCellsDrawn += static_cast<uint64_t>(bytes);
  if (lpDTCon)
    DrawLineD3D(line, bytes, x, y);
  else if (hDC)
    TextOutA(hDC, x, y, line, bytes);
}

int64_t cFont::GlyphReach() const {
  // Glyphs are centred in their cells or set a little inside them; overhangs and marks
  // stay well within a few character sizes of the pen.
  const int64_t size = std::max({Magnitude(m_nCellW), Magnitude(m_nCellH), Magnitude(m_nHeight),
                                 Magnitude(m_nWidth), int64_t{16}});
  return 4 * size;
}

void cFont::RegisterChars(const font_layout::CellGrid& grid) {
  if (m_nCellW == 0 || !IsCached()) return;
  grid.ForEachIn(0, 0, 0, 0, 0, 0, [&](const char* p, int bytes, int, int) {
    if (bytes == 2) HowDrawn(p, bytes, true, false, true);
  });
}

void cFont::DrawStringPart(DDSURFACEDATA* lpTarget, HDC hDC, int tx, int ty, DDSURFACEDATA* lpDst, int dx, int dy,
                           const font_layout::CellGrid& grid, const TextRect& part, int bSymbols, int what) {
  const int64_t reach = GlyphReach();
  DDBeginBatch(1);
  if (m_nCellW == 0) {
    if (HasGlyphs() && (what & kPartGlyphs))
      grid.ForEachLineIn(m_nCellH, reach, part.y0, part.y1, [&](const char* line, int bytes, int n) {
        DrawLine(hDC, line, bytes, tx, ty + n * m_nCellH);
      });
    DDEndBatch();
    return;
  }
  const bool cached = IsCached();
  const bool symbols = bSymbols && HasSymbols();
  // One walk in the text's order over what glyphs can reach: a cell is drawn only where
  // it meets the part.  (Cells of no size are laid out as they come, all of them.)
  const bool sized = m_nCellW > 0 && m_nCellH > 0;
  const int64_t grow = (what & kPartGlyphs) ? reach : 0;
  auto outside = [&](int64_t col, int64_t row) {
    return sized && (col >= part.x1 || col + m_nCellW <= part.x0 || row >= part.y1 || row + m_nCellH <= part.y0);
  };
  grid.ForEachIn(m_nCellW, m_nCellH, part.x0 - grow, part.y0 - grow, part.x1 + grow, part.y1 + grow,
                 [&](const char* p, int bytes, int col, int row) {
                   const CharDraw d = HowDrawn(p, bytes, cached, symbols, false);
                   if (d.how == CHAR_GLYPH && !(what & kPartGlyphs)) return;
                   if (d.how == CHAR_CELL && (!(what & kPartCells) || outside(col, row))) return;
                   DrawChar(d, lpTarget, hDC, tx, ty, lpDst, dx, dy, p, bytes, col, row);
                 });
  DDEndBatch();
}

void cFont::DrawSymbolsPart(DDSURFACEDATA* lpDst, int x, int y, const font_layout::CellGrid& grid,
                            const TextRect& part) {
  if (!m_bSymbol || !HasSymbols() || m_nCellW == 0) return;
  DDBeginBatch(0);
  grid.ForEachIn(m_nCellW, m_nCellH, part.x0, part.y0, part.x1, part.y1, [&](const char* p, int bytes, int col, int row) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (bytes == 1 && c >= 'a' && c <= 'z') {
      ++m_nCellsDrawn;
      DDBlt(lpDst, x + col, y + row, m_nCellW, m_nCellH, m_lpSymbol, m_nCellW * (c - 'a'), 0, DDBLT_TRANSPARENT);
    }
  });
  DDEndBatch();
}
