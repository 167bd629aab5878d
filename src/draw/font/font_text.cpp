#include <algorithm>
#include <cstdarg>

#include "draw/blit/batch.h"
#include "draw/blit/blit.h"
#include "draw/blit/fill.h"
#include "draw/blit/scene.h"
#include "draw/font/font.h"
#include "draw/font/font_format.h"
#include "draw/font/font_layout.h"

namespace {

constexpr DWORD kSpriteFlags = D3DXSPRITE_ALPHABLEND | D3DXSPRITE_SORT_TEXTURE;
// Glyphs rendered into an atlas are written, not blended: the atlas keeps the font's
// colour with the coverage as alpha, so a cell copied with blending shows as the glyph
// drawn straight onto the destination would (blending into the transparent atlas would
// square the alpha and darken the colour).
constexpr DWORD kAtlasSpriteFlags = D3DXSPRITE_SORT_TEXTURE;

// A surface's DC with the font selected, transparent text in the colour; null when the
// surface gives none.
HDC TextDC(DDSURFACEDATA* lpSD, HFONT hFont, COLORREF color) {
  if (!lpSD->lpDDPart || !lpSD->lpDDPart->lpDDS) return nullptr;
  HDC dc = nullptr;
  if (FAILED(lpSD->lpDDPart->lpDDS->GetDC(&dc))) return nullptr;
  if (hFont) SelectObject(dc, hFont);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, color);
  return dc;
}

void ReleaseTextDC(DDSURFACEDATA* lpSD, HDC dc) {
  if (dc) lpSD->lpDDPart->lpDDS->ReleaseDC(dc);
}

}  // namespace

int cFont::DrawText(DDSURFACEDATA* lpDst, int x, int y, const char* lpText, int bPlain) {
  if (!lpDst || !lpText) return 0;
  const int symbols = bPlain ? 0 : m_bSymbol;
  if (lpDTCon)
    DrawTextD3D(lpDst, x, y, lpText, symbols);
  else
    DrawTextDD(lpDst, x, y, lpText, symbols);
  return 1;
}

int cFont::DrawFormat(DDSURFACEDATA* lpDst, int x, int y, const char* lpFormat, ...) {
  char text[256];
  va_list args;
  va_start(args, lpFormat);
  FormatFontText(text, sizeof(text), lpFormat, args);
  va_end(args);
  return DrawText(lpDst, x, y, text, 0);
}

void cFont::HoldPaletteEntry() {
  if (g_nBpp == 8 && g_lpDDPalette && m_nColor >= 0 && m_nColor < 256)
    g_lpDDPalette->SetEntries(0, static_cast<DWORD>(m_nColor), 1, &g_Palette[m_nColor]);
}

void cFont::ReleasePaletteEntry() {
  if (g_nBpp == 8 && g_lpDDPalette && m_nColor >= 0 && m_nColor < 256)
    g_lpDDPalette->SetEntries(0, static_cast<DWORD>(m_nColor), 1, &g_PaletteCopy[m_nColor]);
}

// Composes the part of a text's box (at x, y, of size) that lies on lpDst through the
// work surface, one work surface's size at a time, so that a text larger than the work
// surface or partly off the destination keeps all of its visible part: each piece is
// cleared, drawn by compose(tx, ty, w, h) and copied to (tx, ty) of the destination,
// after which after(tx, ty, w, h, last) runs (last: the final piece).
template <class F, class G>
void cFont::ForEachWorkPiece(DDSURFACEDATA* lpDst, int x, int y, SIZE size, F&& compose, G&& after) {
  const int left = std::max(x, 0), top = std::max(y, 0);
  const int right = std::min(x + size.cx, lpDst->nWidth), bottom = std::min(y + size.cy, lpDst->nHeight);
  const int workW = m_WorkSD.nWidth, workH = m_WorkSD.nHeight;
  for (int ty = top; workW > 0 && workH > 0 && ty < bottom; ty += workH)
    for (int tx = left; tx < right; tx += workW) {
      const int w = std::min(workW, right - tx), h = std::min(workH, bottom - ty);
      DDFillRectPal(&m_WorkSD, 0, 0, w, h, 0);
      compose(tx, ty, w, h);
      DDBlt(lpDst, tx, ty, w, h, &m_WorkSD, 0, 0, DDBLT_TRANSPARENT);
      after(tx, ty, w, h, bottom - ty <= workH && right - tx <= workW);
    }
}

// Each piece draws only the characters that can reach it (a text laid out once), so a
// long text costs what its characters and its box take, not their product.
void cFont::DrawTextDD(DDSURFACEDATA* lpDst, int x, int y, const char* lpText, int bSymbols) {
  const SIZE size = m_nCellW ? GetMultiLineExtent(lpText) : MeasureOn(&m_WorkSD, lpText);
  const font_layout::CellGrid grid(lpText, !m_bSingleBytes);
  const TextRect onDst{-int64_t{x}, -int64_t{y}, int64_t{lpDst->nWidth} - x, int64_t{lpDst->nHeight} - y};
  bool first = true;
  ForEachWorkPiece(
      lpDst, x, y, size,
      [&](int tx, int ty, int w, int h) {
        if (first) {
          // The cells are copied straight to the destination, once for the whole text.
          RegisterChars(grid);
          DrawStringPart(nullptr, nullptr, 0, 0, lpDst, x, y, grid, onDst, bSymbols, kPartCells);
          first = false;
        }
        HDC dc = TextDC(&m_WorkSD, m_hFont, m_dwColor);
        HoldPaletteEntry();
        DrawStringPart(&m_WorkSD, dc, x - tx, y - ty, lpDst, x, y, grid, TextRect{tx - x, ty - y, tx - x + w, ty - y + h},
                       bSymbols, kPartGlyphs);
        ReleasePaletteEntry();
        ReleaseTextDC(&m_WorkSD, dc);
      },
      [&](int tx, int ty, int w, int h, bool last) {
        // Cells lie over the glyphs of every piece but the last (the piece is copied
        // over them; they are copied again).
        if (!last)
          DrawStringPart(nullptr, nullptr, 0, 0, lpDst, x, y, grid, TextRect{tx - x, ty - y, tx - x + w, ty - y + h},
                         bSymbols, kPartCells);
      });
  DrawSymbols(lpDst, x, y, lpText);
}

void cFont::DrawTextD3D(DDSURFACEDATA* lpDst, int x, int y, const char* lpText, int bSymbols) {
  DDFollowShare(&lpDst);
  DDRedirectBackBuffer(&lpDst);
  if (!lpDst->lpDT) return;
  const bool cached = IsCached();
  // Uncached glyphs are drawn through the sprite into the render target.
  auto begin = [&](DDSURFACEDATA* lpTarget) {
    if (cached) return;
    if (DDBeginScene() && DDSetRenderTarget(lpTarget) && m_lpSprite)
      m_lpSprite->Begin(m_bAtlasPass ? kAtlasSpriteFlags : kSpriteFlags);
  };
  auto end = [&] {
    if (!cached && m_lpSprite) m_lpSprite->End();
  };
  if (!lpDst->lpDT->bRenderTarget) {
    // A destination that cannot be drawn into is composed on the work surface.
    const SIZE size = m_nCellW ? GetMultiLineExtent(lpText) : GetExtent(nullptr, lpText);
    const font_layout::CellGrid grid(lpText, !m_bSingleBytes);
    bool first = true;
    ForEachWorkPiece(
        lpDst, x, y, size,
        [&](int tx, int ty, int w, int h) {
          if (first) RegisterChars(grid);
          first = false;
          const TextRect piece{tx - x, ty - y, tx - x + w, ty - y + h};
          begin(&m_WorkSD);
          DrawStringPart(&m_WorkSD, nullptr, x - tx, y - ty, lpDst, x, y, grid, piece, bSymbols,
                         kPartCells | kPartGlyphs);
          end();
          DrawSymbolsPart(&m_WorkSD, x - tx, y - ty, grid, piece);
          if (!cached) DDRestoreRenderTarget();
        },
        [](int, int, int, int, bool) {});
    return;
  }
  begin(lpDst);
  DrawString(lpDst, nullptr, x, y, lpDst, x, y, lpText, bSymbols);
  end();
  DrawSymbols(lpDst, x, y, lpText);
  if (!cached) DDRestoreRenderTarget();
}

void cFont::DrawLineD3D(const char* lpText, int nLength, int x, int y) {
  RECT r{x, y, x, y};
  m_lpFont->DrawText(m_lpSprite, lpText, nLength, &r, DT_NOCLIP, m_dwColor);
}

void cFont::DrawCellD3D(DDSURFACEDATA* lpTarget, cFastFont* lpAtlas, int sx, int sy, int x, int y) {
  // Cells go through the sprite, which composes them over the target as the platform
  // font composes its glyphs: text on an opaque surface keeps it opaque and text on a
  // transparent one takes its coverage once.
  DDSURFACEDATA* atlas = &lpAtlas->m_SD;
  if (!m_lpSprite || !atlas->lpDT || !atlas->lpDT->lpTexture) return;
  if (DDBeginScene() && DDSetRenderTarget(lpTarget) && SUCCEEDED(m_lpSprite->Begin(kSpriteFlags))) {
    const RECT cell{sx, sy, sx + lpAtlas->m_nCellW, sy + lpAtlas->m_nCellH};
    const D3DXVECTOR3 at{static_cast<float>(x), static_cast<float>(y), 0.0f};
    m_lpSprite->Draw(atlas->lpDT->lpTexture, &cell, nullptr, &at, 0xFFFFFFFFu);
    m_lpSprite->End();
  }
  DDRestoreRenderTarget();
}

void cFont::DrawString(DDSURFACEDATA* lpTarget, HDC hDC, int tx, int ty, DDSURFACEDATA* lpDst, int dx, int dy,
                       const char* lpText, int bSymbols) {
  DDBeginBatch(1);
  if (m_nCellW == 0) {
    if (HasGlyphs()) {
      font_layout::ForEachLine(lpText, [&](const char* line, int bytes, int n) {
        DrawLine(hDC, line, bytes, tx, ty + n * m_nCellH);
      });
    }
    DDEndBatch();
    return;
  }
  const bool cached = IsCached();
  const bool symbols = bSymbols && HasSymbols();
  font_layout::ForEachCell(
      lpText, m_nCellW, m_nCellH,
      [&](const char* p, int bytes, int col, int row) {
        DrawChar(HowDrawn(p, bytes, cached, symbols, true), lpTarget, hDC, tx, ty, lpDst, dx, dy, p, bytes, col, row);
      },
      !m_bSingleBytes);
  DDEndBatch();
}

void cFont::RenderNewGlyph(const FASTFONTCHAR& entry) {
  if (!HasGlyphs()) return;
  DDSURFACEDATA* atlas = &m_lpFastFont_FullAdd->m_SD;
  if (lpDTCon) {
    if (DDBeginScene() && DDSetRenderTarget(atlas) && SUCCEEDED(m_lpSprite->Begin(kAtlasSpriteFlags))) {
      DrawLineD3D(entry.szChar, 2, entry.x, entry.y);
      m_lpSprite->End();
    }
    DDRestoreRenderTarget();
    return;
  }
  HDC dc = TextDC(atlas, m_hFont, m_dwColor);
  HoldPaletteEntry();
  if (dc) RenderChar(nullptr, dc, entry.x, entry.y, entry.szChar, 2);
  ReleasePaletteEntry();
  ReleaseTextDC(atlas, dc);
}

void cFont::RenderChar(DDSURFACEDATA* lpTarget, HDC hDC, int x, int y, const char* lpChar, int nLength) {
  ++m_nCellsDrawn;
  if (!HasGlyphs() || (!lpDTCon && !hDC)) return;
  int px = x, py = y;
  if (m_bCenter) {
    int gw = 0, gh = 0;
    if (lpDTCon) {
      RECT r{0, 0, 0, 0};
      m_lpFont->DrawText(nullptr, lpChar, nLength, &r, DT_CALCRECT, m_dwColor);
      gw = r.right - r.left;
      gh = r.bottom - r.top;
    } else {
      SIZE s{0, 0};
      GetTextExtentPoint32A(hDC, lpChar, nLength, &s);
      gw = s.cx;
      gh = s.cy;
    }
    px = x + m_nCellW / 2 - gw / 2;
    py = y + m_nCellH / 2 - gh / 2;
  } else if (nLength == 1) {
    px = x + m_nCellW / 8;
    py = y + m_nCellH / 16 - 1;
  }
  if (!lpDTCon) {
    TextOutA(hDC, px, py, lpChar, nLength);
    return;
  }
  const bool bracket = IsCached();
  if (bracket) {
    if (!DDBeginScene() || !DDSetRenderTarget(lpTarget) || FAILED(m_lpSprite->Begin(kSpriteFlags))) {
      DDRestoreRenderTarget();
      return;
    }
  }
  DrawLineD3D(lpChar, nLength, px, py);
  if (bracket) {
    m_lpSprite->End();
    DDRestoreRenderTarget();
  }
}

void cFont::DrawSymbols(DDSURFACEDATA* lpDst, int x, int y, const char* lpText) {
  if (!m_bSymbol || !HasSymbols() || m_nCellW == 0) return;
  DDBeginBatch(0);
  font_layout::ForEachCell(lpText, m_nCellW, m_nCellH, [&](const char* p, int bytes, int col, int row) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (bytes == 1 && c >= 'a' && c <= 'z') {
      ++m_nCellsDrawn;
      DDBlt(lpDst, x + col, y + row, m_nCellW, m_nCellH, m_lpSymbol, m_nCellW * (c - 'a'), 0, DDBLT_TRANSPARENT);
    }
  });
  DDEndBatch();
}
