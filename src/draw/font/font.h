// Text fonts: a platform font (a GDI font with DirectDraw, a D3DX font and sprite with
// Direct3D) with two character atlases, so that cached text is drawn by copying cells;
// text laid out in character cells, lower-case letters drawn as symbols, window boxes
// around text, and the digit strips made from the fonts.
//
// Texts are code page 932 byte strings; a line feed starts the next line one cell
// height lower.  A font that has no platform font (it could not be made) draws every
// glyph blank.
#pragma once
#include <cstdint>
#include <list>

#include "draw/font/fast_font.h"
#include "draw/surface/surface.h"
#include "foundation/log.h"
#include "platform/gfx/d3d/d3dx9.h"
#include "platform/gfx/gdi/gdi.h"

// A font definition.
struct FONTDATA {
  char szFace[256];
  int32_t nWidth;       // GDI character width (0: the face's own proportion)
  int32_t nHeight;      // character height in dots
  int32_t nCellW;       // cell width; 0 makes the font proportional
  int32_t nCellH;       // cell height and line height
  int32_t nColor;       // palette number of the text
  int32_t nWindow;      // surface-table index of the window-box picture
  int32_t nBorder;      // frame width of the window box
  int32_t nFill;        // palette number of the window box's frame
  int32_t nSymbol;      // surface-table index of the symbol picture
  int32_t nCacheMode;   // 0 uncached, else cached; 2 takes the back end's setting
};

// The set of full-width characters every two-byte atlas starts with (256 characters,
// 512 bytes).
extern const char kFastFontFixedSet[];
constexpr int kFastFontFixedCount = 256;

namespace font_layout {
class CellGrid;
}

class cFont {
 public:
  cFont();
  ~cFont();
  cFont(const cFont&) = delete;
  cFont& operator=(const cFont&) = delete;

  // Makes the platform font, the work surface and (cached, with cells) the atlases.
  // lpWindow and lpSymbol may be null.
  void Create(const char* lpFace, int nWidth, int nHeight, int nCellW, int nCellH, int nColor,
              DDSURFACEDATA* lpWindow, int nBorder, int nFill, DDSURFACEDATA* lpSymbol, int nCacheMode);
  // Renders the atlases: the one-byte codes; the fixed set (bRestore 0) or the
  // characters registered so far (bRestore 1).
  void BuildHalf();
  void BuildFullAdd(int bRestore);
  // Renders the atlases again after a surface or device loss.
  void Restore();
  // Before a device reset: the D3DX objects let go of the device.
  void OnLostDevice();
  // Frees the platform font, the atlases and the work surface (again: nothing).
  void Release();

  // Text with its top-left corner at (x, y).  bPlain keeps lower-case letters as
  // letters in the character pass (the symbol pass still runs).
  int DrawText(DDSURFACEDATA* lpDst, int x, int y, const char* lpText, int bPlain = 0);
  // printf-style text, cut at 255 bytes.
  int DrawFormat(DDSURFACEDATA* lpDst, int x, int y, const char* lpFormat, ...) PLAYER_PRINTF(5, 6);
  // The character pass: glyphs rendered through the platform font go to the target (its
  // DC with DirectDraw), cells copied from the atlases to the destination.
  void DrawString(DDSURFACEDATA* lpTarget, HDC hDC, int tx, int ty, DDSURFACEDATA* lpDst, int dx, int dy,
                  const char* lpText, int bSymbols);
  // One glyph (nLength 1 or 2 bytes) rendered through the platform font into the cell at
  // (x, y) of the target.
  void RenderChar(DDSURFACEDATA* lpTarget, HDC hDC, int x, int y, const char* lpChar, int nLength);
  // The symbol pass: lower-case letters as cells of the symbol picture.
  void DrawSymbols(DDSURFACEDATA* lpDst, int x, int y, const char* lpText);

  // Size of a text in a font with cells: the longest line in cells, the lines in cells.
  SIZE GetMultiLineExtent(const char* lpText) const;
  // Size of a text through the platform font: the widest line, the lines in cells.
  // With Direct3D the D3DX font measures and hDC is not used.
  SIZE GetExtent(HDC hDC, const char* lpText);

  // The window box at the rectangle; x or y 10000 centres it on the window picture.
  void DrawBox(DDSURFACEDATA* lpDst, int x, int y, int w, int h);
  // A window box with the text in it, nMargin dots from its left edge; w or h 0 takes
  // the text's size (the margin widens a measured box once).
  void DrawTextWindow(DDSURFACEDATA* lpDst, int x, int y, int w, int h, const char* lpText, int nMargin);
  void DrawTextWindowEx(DDSURFACEDATA* lpDst, int x, int y, int w, int h, const char* lpText, int nMargin) {
    DrawTextWindow(lpDst, x, y, w, h, lpText, nMargin);
  }
  // printf-style text (cut at 511 bytes) in a window box, margin 0.
  void DrawTextWindowFormat(DDSURFACEDATA* lpDst, int x, int y, int w, int h, const char* lpFormat, ...)
      PLAYER_PRINTF(7, 8);

  // Cached: a non-zero cache mode and both atlases.
  bool IsCached() const { return m_nCacheMode != 0 && m_lpFastFont_Half && m_lpFastFont_FullAdd; }

  int32_t m_nFontNo;
  HFONT m_hFont;
  ID3DXFont* m_lpFont;
  ID3DXSprite* m_lpSprite;
  const char* m_lpFace;
  int32_t m_nWidth, m_nHeight;
  int32_t m_nCellW, m_nCellH;
  int32_t m_nColor;
  uint32_t m_dwColor;
  int32_t m_bCenter;
  DDSURFACEDATA m_WorkSD;
  DDSURFACEDATA* m_lpWindow;
  int32_t m_nBorder;
  int32_t m_nFill;
  DDSURFACEDATA* m_lpSymbol;
  int32_t m_bSymbol;
  int32_t m_nCacheMode;
  cFastFont* m_lpFastFont_Half;
  cFastFont* m_lpFastFont_FullAdd;
  // The characters drawn so far: each cell copied, glyph rendered or symbol copied, and
  // each character of a line of a font without cells, for the figures of what a text
  // costs to draw.
  uint64_t m_nCellsDrawn = 0;

 private:
  // Set while an atlas is rendered: glyphs are written into it rather than blended.
  bool m_bAtlasPass = false;
  // Set while the one-byte atlas is rendered: every code goes to a cell of its own, a
  // lead byte as the lone byte it is when drawn.
  bool m_bSingleBytes = false;

  bool HasGlyphs() const;
  bool HasSymbols() const;
  void MakePlatformFont();
  void ReleasePlatformFont();
  void MakeAtlases();
  void DeleteAtlases();
  // Renders a text into an atlas surface with every glyph through the platform font.
  void RenderAtlas(cFastFont* lpAtlas, const char* lpText);
  // Renders a newly registered character into its cell.
  void RenderNewGlyph(const FASTFONTCHAR& entry);
  // Measures a text through the platform font on the surface's DC (Direct3D: the D3DX font).
  SIZE MeasureOn(DDSURFACEDATA* lpSD, const char* lpText);
  void CentreBox(int* x, int* y, int w, int h) const;
  void DrawTextDD(DDSURFACEDATA* lpDst, int x, int y, const char* lpText, int bSymbols);
  void DrawTextD3D(DDSURFACEDATA* lpDst, int x, int y, const char* lpText, int bSymbols);
  template <class F, class G>
  void ForEachWorkPiece(DDSURFACEDATA* lpDst, int x, int y, SIZE size, F&& compose, G&& after);

  // How one character is drawn: not at all, as the cell (sx, sy) of an atlas, or as a
  // glyph of the platform font.
  enum eCharDraw { CHAR_NONE, CHAR_CELL, CHAR_GLYPH };
  struct CharDraw {
    eCharDraw how;
    cFastFont* atlas;
    int sx, sy;
  };
  // With bRegister a two-byte character the atlas lacks is registered (and its glyph
  // rendered into its cell) first.
  CharDraw HowDrawn(const char* p, int bytes, bool cached, bool symbols, bool bRegister);
  // A character laid out at (col, row) of the text: a glyph rendered into the target at
  // (tx, ty) + (col, row), a cell copied there (Direct3D) or to the destination at
  // (dx, dy) + (col, row) (DirectDraw).
  void DrawChar(const CharDraw& d, DDSURFACEDATA* lpTarget, HDC hDC, int tx, int ty, DDSURFACEDATA* lpDst, int dx,
                int dy, const char* p, int bytes, int col, int row);
  // A line of a font without cells at (x, y) of the target.
  void DrawLine(HDC hDC, const char* line, int bytes, int x, int y);
  // A rectangle [x0, x1) x [y0, y1) of dots from a text's corner.
  struct TextRect {
    int64_t x0, y0, x1, y1;
  };
  enum { kPartCells = 1, kPartGlyphs = 2 };
  // Registers, in the text's order, the two-byte characters the atlas lacks (a cached
  // font with cells), as drawing the whole text would.
  void RegisterChars(const font_layout::CellGrid& grid);
  // DrawString for the part of a text that can show in a rectangle: cells that meet it,
  // glyphs whose ink can reach it (what: kPartCells, kPartGlyphs or both).
  void DrawStringPart(DDSURFACEDATA* lpTarget, HDC hDC, int tx, int ty, DDSURFACEDATA* lpDst, int dx, int dy,
                      const font_layout::CellGrid& grid, const TextRect& part, int bSymbols, int what);
  // DrawSymbols for the symbols whose cells meet a rectangle.
  void DrawSymbolsPart(DDSURFACEDATA* lpDst, int x, int y, const font_layout::CellGrid& grid, const TextRect& part);
  // How far past its cell (or its line) a glyph of the platform font may put ink.
  int64_t GlyphReach() const;
  void DrawLineD3D(const char* lpText, int nLength, int x, int y);
  // A cell of an atlas drawn through the sprite into the target at (x, y).
  void DrawCellD3D(DDSURFACEDATA* lpTarget, cFastFont* lpAtlas, int sx, int sy, int x, int y);
  // GDI text drawn on a surface at 8 bits takes the font's colour from the palette shown:
  // the font's own entry holds its true colour while the text is drawn.
  void HoldPaletteEntry();
  void ReleasePaletteEntry();
};

// Every font made, in the order they were made.
extern std::list<cFont*>& g_FontList;

// The colour value of a palette number in the form the back end draws text with.
uint32_t FontColorValue(int nColor);

// cFont::Create for each font and definition; the window and symbol pictures are
// entries of g_lpSurfaceTable (an index outside the table names none).  Returns 1.
int DDCreateFonts(cFont* lpFonts, const FONTDATA* lpDefs, int nCount);
// Digit strip i: 10 cells of font i's cell size holding "0123456789", made with the
// colour-key and memory settings of bitmap definition i.  Returns 1.
int DDCreateDigitSurfaces(DDSURFACEDATA* lpSurfaces, const DDBMPDEF* lpBmpDefs, int nCount, cFont* lpFonts,
                          const FONTDATA* lpFontDefs);
// Clears the strip to palette number 0 and draws the digits at (0, 0).
void DDDrawDigits(DDSURFACEDATA* lpSD, cFont* lpFont);

// Bytes of the text before its first line feed or its end.
int GetLineLength(const char* lpText);
