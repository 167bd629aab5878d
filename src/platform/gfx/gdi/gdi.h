// GDI stand-in: pictures loaded as DIB sections, memory device contexts, device contexts
// over pixel memory (a surface's GetDC), copies with BitBlt and StretchBlt, fonts and
// transparent text.
//
// What it offers and how it behaves:
// - LoadImageA loads a BMP file (a project path, code page 932) as a DIB section
//   (IMAGE_BITMAP with LR_LOADFROMFILE | LR_CREATEDIBSECTION only); GetObject describes
//   it; GetDIBColorTable reads the colour table of the DIB selected into a memory DC and
//   returns how many entries the picture stores (possibly fewer than 256).
// - A DIB section selected into a memory DC is a source only; drawing goes into DCs over
//   pixel memory.
// - BitBlt and StretchBlt copy with SRCCOPY.  A negative destination (or source) extent
//   runs from its x (or y) towards smaller coordinates, so StretchBlt(x + w - 1, ..., -w, ...)
//   mirrors a cell of width w onto itself.  Destination dot k of a stretched copy reads
//   source dot trunc((k + 0.5) x source extent / destination extent).  Dots outside
//   either picture are skipped.  Colours convert through 8-bit RGB: to 16 bits by
//   truncation, to 32 bits with byte 3 = 0, to 8 bits as the nearest palette entry.
// - Text is code page 932, drawn transparently (SetBkMode accepts TRANSPARENT only) in the
//   text colour with unsmoothed glyphs; at 8 bits the colour is the nearest entry of the
//   palette current when the text is drawn (lowest index on ties).  TextOutA puts the
//   top-left corner of the text's cell at (x, y).
#pragma once
#include <functional>
#include <memory>

#include "platform/gfx/bmp.h"
#include "platform/gfx/gdi/glyph.h"
#include "platform/gfx/pixel.h"
#include "platform/gfx/wintypes.h"

struct PlatGdiObject {
  virtual ~PlatGdiObject() = default;
  int selections = 0;  // DCs it is selected into
};
struct PlatBitmap : PlatGdiObject {
  plat::gfx::DibImage dib;
};
struct PlatFont : PlatGdiObject {
  std::shared_ptr<plat::gfx::GlyphFont> glyphs;
};
struct PlatDC;

typedef PlatGdiObject* HGDIOBJ;
typedef PlatBitmap* HBITMAP;
typedef PlatFont* HFONT;
typedef PlatDC* HDC;

struct BITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  void* bmBits;
};

constexpr UINT IMAGE_BITMAP = 0;
constexpr UINT LR_LOADFROMFILE = 0x00000010;
constexpr UINT LR_CREATEDIBSECTION = 0x00002000;

constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

constexpr int BITSPIXEL = 12;
constexpr int VREFRESH = 116;

constexpr int FW_NORMAL = 400;
constexpr DWORD DEFAULT_CHARSET = 1;
constexpr DWORD SHIFTJIS_CHARSET = 128;
constexpr DWORD OUT_DEFAULT_PRECIS = 0;
constexpr DWORD CLIP_DEFAULT_PRECIS = 0;
constexpr DWORD DEFAULT_QUALITY = 0;
constexpr DWORD DEFAULT_PITCH = 0;

// Pictures.  instance is ignored (pass NULL); null on failure.
void* LoadImageA(void* instance, const char* name, UINT type, int cx, int cy, UINT flags);
int GetObjectA(HGDIOBJ object, int size, void* out);
inline int GetObject(HGDIOBJ object, int size, void* out) { return GetObjectA(object, size, out); }
// Deletes a bitmap or font; FALSE while it is selected into a DC.
BOOL DeleteObject(HGDIOBJ object);

// Device contexts.
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
UINT GetDIBColorTable(HDC dc, UINT start, UINT count, RGBQUAD* colors);
// The DC of a window, for GetDeviceCaps only.
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);
// BITSPIXEL: the desktop depth; VREFRESH: the refresh rate (plat::gfx hooks).
int GetDeviceCaps(HDC dc, int index);

BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, DWORD rop);
BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, int sw, int sh,
                DWORD rop);

// Fonts and text.
HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                  DWORD quality, DWORD pitchAndFamily, const char* face);
int SetBkMode(HDC dc, int mode);
COLORREF SetTextColor(HDC dc, COLORREF color);
BOOL TextOutA(HDC dc, int x, int y, const char* text, int length);
BOOL GetTextExtentPoint32A(HDC dc, const char* text, int length, SIZE* size);

namespace plat::gfx {
// A DC drawing into pixel memory owned by the caller (a surface's GetDC).  At 8 bits
// colours map to the nearest entry of the palette `palette` gives at drawing time (256
// entries; null means a grey ramp).
HDC CreateViewDC(const PixelView& target, std::function<const PALETTEENTRY*()> palette);
void DestroyViewDC(HDC dc);
}  // namespace plat::gfx
