// D3DX stand-in over the Direct3D stand-in: textures made at exactly the size asked,
// textures from BMP files with a colour key, fonts drawn with the glyph renderer, and
// sprites as the brackets the fonts draw in.
//
// What it offers and how it behaves:
// - D3DXCreateTexture makes the texture with the device's CreateTexture at the size,
//   format and pool given (one level); unlike the original it never rounds the size up
//   to what the caps allow: callers adjust sizes themselves.
// - D3DXCreateTextureFromFileEx(device, file, width, height, 1, usage, format, pool,
//   D3DX_FILTER_NONE, D3DX_DEFAULT, colourKey, NULL, NULL, &texture) reads a BMP file (a
//   project path, through plat::fs) and makes a width x height texture: the picture at its
//   top-left corner, cut off where it does not fit, the rest transparent black.  Each
//   picture pixel is taken as 0xAARRGGBB (alpha 255 unless the file holds alpha); one equal
//   to a non-zero colour key becomes 0 (transparent black), the others are converted to
//   the texture format (A1R5G5B5: channels truncated to 5 bits, alpha bit = alpha >> 7).
//   Sizes must be given (no D3DX_DEFAULT), and no filtering is offered.  A missing or
//   unreadable file gives D3DXERR_INVALIDDATA; failures of CreateTexture pass through.
// - D3DXCreateFontIndirect makes a font from the height (GDI's rule: a positive height is
//   the cell height), the width (0 keeps the face's proportions) and the face name (code
//   page 932, at most 32 bytes) through platform/gfx/glyph.h; weight, italic, character
//   set, precision, quality and pitch are taken as given by the callers (normal, upright,
//   Shift-JIS, defaults).  DrawText(sprite, text, count, rect, format, colour) with the
//   format DT_NOCLIP (or 0 to clip to the rectangle) draws code page 932 text with the top
//   left corner of its first cell at (rect.left, rect.top), each line feed starting a line
//   one cell lower; the glyphs' grey coverage times the colour's alpha is blended into the
//   device's current render target, composed over what the target holds (within the
//   viewport): over an opaque dot by the SRCALPHA / INVSRCALPHA rule, while a target with
//   alpha takes alpha a + d (1 - a) and the colour weighted by what each side shows, so an
//   opaque surface stays opaque and text on a transparent one keeps its colour and takes
//   its coverage once, as the same text drawn straight on the screen; with a sprite begun
//   without D3DXSPRITE_ALPHABLEND the inked dots are written as they are (the colour, the
//   coverage times its alpha as alpha) instead of blended.  It changes no device
//   state.  DT_CALCRECT only measures: rect.right = left + the widest line, rect.bottom =
//   top + lines x cell height.  The result is the text's height, 0 when nothing can be
//   drawn: outside a scene, or with a sprite that is not begun.  Other format bits are
//   refused (result 0).
// - D3DXCreateSprite makes a sprite; Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_SORT_TEXTURE
//   or either or none) inside a scene, End after Begin.  Draw(texture, rect, center,
//   position, colour) between them draws a rectangle of a texture at its position (whole
//   dots, no scaling or rotation), its texels modulated by the colour and composed over
//   the render target as the fonts' glyphs are (written as they are without
//   D3DXSPRITE_ALPHABLEND).  Glyphs and sprites are drawn at once rather than at End, in
//   the order they are asked for (the callers' texts do not overlap).
// - Fonts and sprites keep nothing in device memory: OnLostDevice and OnResetDevice
//   succeed and change nothing, so they keep drawing after a device reset whether
//   OnResetDevice was called or not (OnLostDevice ends an open sprite bracket).  Both
//   hold a reference on the device.
// - Failures can be injected by call name (plat::gfx::FailNext): "D3DXCreateFontIndirect",
//   "D3DXCreateSprite".
#pragma once
#include "platform/gfx/d3d/d3d9.h"
#include "platform/gfx/gdi/gdi.h"

constexpr UINT D3DX_DEFAULT = 0xFFFFFFFFu;
constexpr DWORD D3DX_FILTER_NONE = 0x00000001;
constexpr HRESULT D3DXERR_INVALIDDATA = static_cast<HRESULT>(0x88760B59u);

constexpr DWORD DT_TOP = 0x00000000;
constexpr DWORD DT_LEFT = 0x00000000;
constexpr DWORD DT_NOCLIP = 0x00000100;
constexpr DWORD DT_CALCRECT = 0x00000400;

constexpr DWORD D3DXSPRITE_ALPHABLEND = 0x00000010;
constexpr DWORD D3DXSPRITE_SORT_TEXTURE = 0x00000020;

struct D3DXFONT_DESCA {
  INT Height;
  UINT Width;
  UINT Weight;
  UINT MipLevels;
  BOOL Italic;
  BYTE CharSet;
  BYTE OutputPrecision;
  BYTE Quality;
  BYTE PitchAndFamily;
  char FaceName[32];
};
typedef D3DXFONT_DESCA D3DXFONT_DESC;

struct D3DXIMAGE_INFO;  // not offered: callers pass NULL

struct D3DXVECTOR3 {
  float x, y, z;
};

class ID3DXSprite {
 public:
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;
  virtual HRESULT Begin(DWORD flags) = 0;
  virtual HRESULT End() = 0;
  // The rectangle src of the texture (null: all of it) with its dot center (null: its
  // top-left corner) at position (null: the origin), its texels modulated by color.
  virtual HRESULT Draw(IDirect3DTexture9* texture, const RECT* src, const D3DXVECTOR3* center,
                       const D3DXVECTOR3* position, D3DCOLOR color) = 0;
  virtual HRESULT OnLostDevice() = 0;
  virtual HRESULT OnResetDevice() = 0;

 protected:
  virtual ~ID3DXSprite() = default;
};

class ID3DXFont {
 public:
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;
  // count -1: the text ends at its NUL.
  virtual INT DrawTextA(ID3DXSprite* sprite, const char* text, INT count, RECT* rect, DWORD format,
                        D3DCOLOR color) = 0;
  INT DrawText(ID3DXSprite* sprite, const char* text, INT count, RECT* rect, DWORD format, D3DCOLOR color) {
    return DrawTextA(sprite, text, count, rect, format, color);
  }
  virtual HRESULT OnLostDevice() = 0;
  virtual HRESULT OnResetDevice() = 0;

 protected:
  virtual ~ID3DXFont() = default;
};

HRESULT D3DXCreateTexture(IDirect3DDevice9* device, UINT width, UINT height, UINT mipLevels, DWORD usage,
                          D3DFORMAT format, D3DPOOL pool, IDirect3DTexture9** texture);

HRESULT D3DXCreateTextureFromFileExA(IDirect3DDevice9* device, const char* file, UINT width, UINT height,
                                     UINT mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool, DWORD filter,
                                     DWORD mipFilter, D3DCOLOR colorKey, D3DXIMAGE_INFO* srcInfo,
                                     PALETTEENTRY* palette, IDirect3DTexture9** texture);
inline HRESULT D3DXCreateTextureFromFileEx(IDirect3DDevice9* device, const char* file, UINT width, UINT height,
                                           UINT mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                           DWORD filter, DWORD mipFilter, D3DCOLOR colorKey,
                                           D3DXIMAGE_INFO* srcInfo, PALETTEENTRY* palette,
                                           IDirect3DTexture9** texture) {
  return D3DXCreateTextureFromFileExA(device, file, width, height, mipLevels, usage, format, pool, filter, mipFilter,
                                      colorKey, srcInfo, palette, texture);
}

HRESULT D3DXCreateFontIndirectA(IDirect3DDevice9* device, const D3DXFONT_DESCA* desc, ID3DXFont** font);
inline HRESULT D3DXCreateFontIndirect(IDirect3DDevice9* device, const D3DXFONT_DESC* desc, ID3DXFont** font) {
  return D3DXCreateFontIndirectA(device, desc, font);
}

HRESULT D3DXCreateSprite(IDirect3DDevice9* device, ID3DXSprite** sprite);
