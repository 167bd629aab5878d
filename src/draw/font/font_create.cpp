/*
 * Creates fonts and keeps them usable across surface and device losses. Create makes the platform
 * font first, then the work surface, then the atlases, because the atlases are filled by drawing
 * ordinary text through that platform font. Each atlas text is laid out so that every character
 * falls in the cell where the atlas later looks for it, and a restore simply draws the same text
 * again. The global lpDTCon selects Direct3D over DirectDraw throughout, and the palette has to be
 * loaded before a font is created, since the text colour is read from it then.
 */
#include <algorithm>
#include <cstring>
#include <string>

#include "draw/blit/fill.h"
#include "draw/font/font.h"
#include "draw/surface/create.h"
#include "foundation/globals.h"
#include "foundation/log.h"

// Kept for the whole run: fonts made as globals may be released after every other
// global of the layer is gone.
std::list<cFont*>& g_FontList = *new std::list<cFont*>;

namespace {

bool HasPicture(const DDSURFACEDATA* lpSD) {
  if (!lpSD) return false;
  if (lpSD->lpDT) return lpSD->lpDT->lpTexture != nullptr;
  return lpSD->lpDDPart && lpSD->lpDDPart->lpDDS;
}

bool IsSurfaceLost(const DDSURFACEDATA& sd) {
  return sd.lpDDPart && sd.lpDDPart->lpDDS && sd.lpDDPart->lpDDS->IsLost() == DDERR_SURFACELOST;
}

// An index outside the table gives null, which Create takes as having no picture.
DDSURFACEDATA* TablePicture(int nIndex) {
  if (!g_lpSurfaceTable || nIndex < 0 || nIndex >= g_nSurfaceCount) return nullptr;
  return &g_lpSurfaceTable[nIndex];
}

}  // namespace

// A palette number outside 0..255 falls back to entry 0. Direct3D gets an opaque ARGB value, GDI a
// COLORREF with red in the low byte. At 16 bits an entry is taken as running from 0 to its
// channel's maximum and is widened to 8 bits: 16 with a maximum of 31 gives 131.
uint32_t FontColorValue(int nColor) {
  if (nColor < 0 || nColor > 255) nColor = 0;
  const PALETTEENTRY& e = g_Palette[nColor];
  uint32_t r = e.peRed, g = e.peGreen, b = e.peBlue;
  if (lpDTCon) return 0xFF000000u | r << 16 | g << 8 | b;
  if (g_nBpp == 16) {
    const DDPIXELINFO& pi = g_PixelInfo;
    if (pi.nMaxR > 0) r = r * 255 / static_cast<uint32_t>(pi.nMaxR);
    if (pi.nMaxG > 0) g = g * 255 / static_cast<uint32_t>(pi.nMaxG);
    if (pi.nMaxB > 0) b = b * 255 / static_cast<uint32_t>(pi.nMaxB);
  }
  return RGB(static_cast<BYTE>(r), static_cast<BYTE>(g), static_cast<BYTE>(b));
}

cFont::cFont()
    : m_nFontNo(0),
      m_hFont(nullptr),
      m_lpFont(nullptr),
      m_lpSprite(nullptr),
      m_lpFace(nullptr),
      m_nWidth(0),
      m_nHeight(0),
      m_nCellW(0),
      m_nCellH(0),
      m_nColor(0),
      m_dwColor(0),
      m_bCenter(0),
      m_lpWindow(nullptr),
      m_nBorder(0),
      m_nFill(0),
      m_lpSymbol(nullptr),
      m_bSymbol(0),
      m_nCacheMode(0),
      m_lpFastFont_Half(nullptr),
      m_lpFastFont_FullAdd(nullptr) {}

cFont::~cFont() { Release(); }

// Direct3D text needs both the font and the sprite, so one failed creation counts as no platform
// font.
bool cFont::HasGlyphs() const { return lpDTCon ? m_lpFont && m_lpSprite : m_hFont != nullptr; }

bool cFont::HasSymbols() const { return HasPicture(m_lpSymbol); }

void cFont::ReleasePlatformFont() {
  if (m_lpFont) m_lpFont->Release();
  if (m_lpSprite) m_lpSprite->Release();
  if (m_hFont) DeleteObject(m_hFont);
  // Clearing the pointers makes a second release harmless, as when Release runs again from the
  // destructor.
  m_lpFont = nullptr;
  m_lpSprite = nullptr;
  m_hFont = nullptr;
}

void cFont::MakePlatformFont() {
  // A font made again lets go of the platform font it had.
  ReleasePlatformFont();
  const char* face = m_lpFace ? m_lpFace : "";
  if (lpDTCon) {
    D3DXFONT_DESC desc{};
    desc.Height = m_nHeight;
    desc.Width = 0;
    desc.Weight = FW_NORMAL;
    desc.MipLevels = 0;
    desc.Italic = FALSE;
    desc.CharSet = SHIFTJIS_CHARSET;
    desc.OutputPrecision = OUT_DEFAULT_PRECIS;
    desc.Quality = DEFAULT_QUALITY;
    desc.PitchAndFamily = DEFAULT_PITCH;
    std::strncpy(desc.FaceName, face, sizeof(desc.FaceName));
    HRESULT hr = D3DXCreateFontIndirect(lpDevice, &desc, &m_lpFont);
    if (FAILED(hr)) {
      m_lpFont = nullptr;
      TraceF("D3DXCreateFontIndirect Err hr = %x", static_cast<unsigned>(hr));
    }
    hr = D3DXCreateSprite(lpDevice, &m_lpSprite);
    if (FAILED(hr)) {
      m_lpSprite = nullptr;
      TraceF("D3DXCreateSprite Err hr = %x", static_cast<unsigned>(hr));
    }
    return;
  }
  m_hFont = CreateFontA(m_nHeight, m_nWidth, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET,
                        OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, face);
  if (!m_hFont) Trace("CreateFont Err");
}

void cFont::Create(const char* lpFace, int nWidth, int nHeight, int nCellW, int nCellH, int nColor,
                   DDSURFACEDATA* lpWindow, int nBorder, int nFill, DDSURFACEDATA* lpSymbol, int nCacheMode) {
  m_nWidth = nWidth;
  m_nHeight = nHeight;
  m_nCellW = nCellW;
  m_nCellH = nCellH;
  m_nColor = nColor;
  // Only the pointer is kept, so the caller's string has to outlive every use of m_lpFace;
  // DDCreateFonts passes the name inside its definition.
  m_lpFace = lpFace;
  m_dwColor = FontColorValue(nColor);

  MakePlatformFont();
  if (lpDTCon) {
    // A font created again keeps the work surface it already has.
    if (!m_WorkSD.lpDT || !m_WorkSD.lpDT->lpTexture) {
      if (DDCreateSurface(&m_WorkSD, BackBuffer.nWidth, BackBuffer.nHeight, 1, 0, DTMEMORYTYPE_VIDEO_RT, 0, 0))
        std::strcpy(m_WorkSD.szName, "Font::Work");
    }
  } else if (!m_WorkSD.lpDDPart || !m_WorkSD.lpDDPart->lpDDS) {
    if (!DDCreateSurface(&m_WorkSD, BackBuffer.nWidth, BackBuffer.nHeight, 1, 0, DTMEMORYTYPE_VIDEO_RT, 0, 0)) {
      TraceClose(g_hWndMain.load(), "DDCreateSurface Font::Work");
      return;
    }
    std::strcpy(m_WorkSD.szName, "Font::Work");
  }

  m_lpWindow = lpWindow;
  m_nBorder = nBorder;
  m_nFill = nFill;
  m_lpSymbol = lpSymbol;
  m_bSymbol = lpSymbol ? 1 : 0;

  int32_t& count = lpDTCon ? lpDTCon->nFontCount : lpDDCon->nFontCount;
  // Each Create takes a new number, even for the same font, whereas the list below holds a font
  // only once.
  m_nFontNo = count++;
  if (std::find(g_FontList.begin(), g_FontList.end(), this) == g_FontList.end()) g_FontList.push_back(this);

  m_nCacheMode = nCacheMode;
  if (nCacheMode == 0) {
    DeleteAtlases();
    return;
  }
  // MakeAtlases divides by both cell sizes, so neither may be zero there.
  if (nCellW == 0 || nCellH == 0) {
    Trace("※フォントクラスで文字間が未設定！");
    return;
  }
  MakeAtlases();
}

void cFont::MakeAtlases() {
  DeleteAtlases();
  // 16 by 16 gives one cell to each byte value, matching the way DrawCode turns a code into a
  // column and row.
  m_lpFastFont_Half = new cFastFont(0, m_nCellW, m_nCellH, 16, 16);
  if (!m_lpFastFont_Half->IsMade()) {
    DeleteAtlases();
    TraceClose(g_hWndMain.load(), "m_lpFastFont_Half Err");
    return;
  }
  int cols, rows;
  if (lpDTCon) {
    // A cell 24 dots wide would allow 42 columns and is held to 32; one 40 dots wide allows 25.
    cols = std::min(1024 / m_nCellW, 32);
    rows = std::min(1024 / m_nCellH, 32);
  } else {
    cols = std::min(BackBuffer.nWidth / m_nCellW, 32);
    rows = std::min(BackBuffer.nHeight / m_nCellH, 30);
  }
  m_lpFastFont_FullAdd = new cFastFont(1, m_nCellW, m_nCellH, cols, rows);
  if (!m_lpFastFont_FullAdd->IsMade()) {
    // The one-byte atlas may stay, since IsCached asks for both and the font then draws uncached.
    delete m_lpFastFont_FullAdd;
    m_lpFastFont_FullAdd = nullptr;
    TraceClose(g_hWndMain.load(), "m_lpFastFont_FullAdd Err");
    return;
  }
  BuildHalf();
  BuildFullAdd(0);
}

void cFont::DeleteAtlases() {
  delete m_lpFastFont_Half;
  delete m_lpFastFont_FullAdd;
  m_lpFastFont_Half = nullptr;
  m_lpFastFont_FullAdd = nullptr;
}

// Caching is switched off so that the glyphs come from the platform font and not from the atlas
// being filled, and symbols are switched off so that lower-case letters are drawn as letters. Both
// settings are put back afterwards.
void cFont::RenderAtlas(cFastFont* lpAtlas, const char* lpText) {
  DDFillPal(&lpAtlas->m_SD, 0);
  const int symbol = m_bSymbol, cache = m_nCacheMode;
  m_bSymbol = 0;
  m_nCacheMode = 0;
  m_bAtlasPass = true;
  DrawText(&lpAtlas->m_SD, 0, 0, lpText, 0);
  m_bAtlasPass = false;
  m_bSymbol = symbol;
  m_nCacheMode = cache;
}

void cFont::BuildHalf() {
  // Create leaves this null when caching is off, and Restore may still call here under DirectDraw
  // only for atlases that exist.
  if (!m_lpFastFont_Half) return;
  // Row 0 (codes 0 to 15) stays empty.
  std::string text = "\n";
  // Line r holds codes 16r to 16r + 15, so code 65 lands in row 4, column 1. Starting at row 1
  // also keeps out code 0, which would end the string, and code 10, which would break the line.
  for (int row = 1; row < 16; ++row) {
    for (int c = 16 * row; c < 16 * row + 16; ++c) text += static_cast<char>(c);
    text += '\n';
  }
  m_bSingleBytes = true;
  RenderAtlas(m_lpFastFont_Half, text.c_str());
  m_bSingleBytes = false;
}

// With bRestore 0 the fixed set is appended to the list, so that call belongs to a fresh atlas:
// AddChar does not turn away duplicates. With 1 the list stays as it is and only the pixels are
// drawn again.
void cFont::BuildFullAdd(int bRestore) {
  cFastFont* atlas = m_lpFastFont_FullAdd;
  if (!atlas) return;
  if (!bRestore) {
    for (int k = 0; k < kFastFontFixedCount && atlas->AddChar(kFastFontFixedSet + 2 * k); ++k) {
    }
  }
  std::string text;
  const int n = std::min(static_cast<int>(atlas->m_List.size()), atlas->Capacity());
  for (int k = 0; k < n; ++k) {
    text.append(atlas->m_List[static_cast<size_t>(k)].szChar, 2);
    // Breaking after each full row keeps character k in the cell AddChar gave it: with 32 columns,
    // k = 31 ends row 0 and k = 32 starts row 1.
    if ((k + 1) % atlas->m_nCols == 0) text += '\n';
  }
  RenderAtlas(atlas, text.c_str());
}

void cFont::Restore() {
  if (lpDTCon) {
    // The D3DX objects must be back on the device before the atlases can be drawn with them.
    if (m_lpFont) m_lpFont->OnResetDevice();
    if (m_lpSprite) m_lpSprite->OnResetDevice();
    if (m_lpFastFont_Half && m_lpFastFont_Half->m_SD.bLost) {
      BuildHalf();
      m_lpFastFont_Half->m_SD.bLost = 0;
    }
    if (m_lpFastFont_FullAdd && m_lpFastFont_FullAdd->m_SD.bLost) {
      BuildFullAdd(1);
      m_lpFastFont_FullAdd->m_SD.bLost = 0;
    }
    return;
  }
  if (IsSurfaceLost(m_WorkSD)) m_WorkSD.lpDDPart->lpDDS->Restore();
  for (int half = 1; half >= 0; --half) {
    cFastFont* atlas = half ? m_lpFastFont_Half : m_lpFastFont_FullAdd;
    if (!atlas || !atlas->m_SD.lpDDPart || !atlas->m_SD.lpDDPart->lpDDS) continue;
    // Restoring a DirectDraw surface brings back its memory but not its pixels, hence the redraw
    // that follows.
    if (IsSurfaceLost(atlas->m_SD)) atlas->m_SD.lpDDPart->lpDDS->Restore();
    if (half)
      BuildHalf();
    else
      BuildFullAdd(1);
  }
}

// D3DX objects hold device resources that would make a reset fail, so this runs before the reset
// and Restore after it.
void cFont::OnLostDevice() {
  HRESULT hr = m_lpFont ? m_lpFont->OnLostDevice() : D3D_OK;
  if (FAILED(hr)) TraceF("lpFont->OnLostDevice hr = %d", static_cast<int>(hr));
  hr = m_lpSprite ? m_lpSprite->OnLostDevice() : D3D_OK;
  if (FAILED(hr)) TraceF("lpFont->OnLostDevice hr = %d", static_cast<int>(hr));
}

void cFont::Release() {
  ReleasePlatformFont();
  DeleteAtlases();
  DDReleaseSurfaceData(&m_WorkSD);
  g_FontList.remove(this);
}

int DDCreateFonts(cFont* lpFonts, const FONTDATA* lpDefs, int nCount) {
  for (int i = 0; i < nCount; ++i) {
    const FONTDATA& d = lpDefs[i];
    lpFonts[i].Create(d.szFace, d.nWidth, d.nHeight, d.nCellW, d.nCellH, d.nColor, TablePicture(d.nWindow),
                      d.nBorder, d.nFill, TablePicture(d.nSymbol), d.nCacheMode);
  }
  return 1;
}

// The fonts must have been created already, as their glyphs are drawn here. A cell width of 12
// gives a strip 120 dots wide.
int DDCreateDigitSurfaces(DDSURFACEDATA* lpSurfaces, const DDBMPDEF* lpBmpDefs, int nCount, cFont* lpFonts,
                          const FONTDATA* lpFontDefs) {
  for (int i = 0; i < nCount; ++i) {
    const DDBMPDEF& b = lpBmpDefs[i];
    DDCreateSurface(&lpSurfaces[i], 10 * lpFontDefs[i].nCellW, lpFontDefs[i].nCellH, b.bColorKey, b.nDDMem, b.nD3DMem,
                    0, 0);
    DDDrawDigits(&lpSurfaces[i], &lpFonts[i]);
  }
  return 1;
}

void DDDrawDigits(DDSURFACEDATA* lpSD, cFont* lpFont) {
  if (!lpSD || !lpFont) return;
  DDFillRectPal(lpSD, 0, 0, lpSD->nWidth, lpSD->nHeight, 0);
  lpFont->DrawText(lpSD, 0, 0, "0123456789", 0);
}
