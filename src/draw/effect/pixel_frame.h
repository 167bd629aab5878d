// The frame of the effects that read and write pixels themselves: both surfaces reached
// and locked in a fixed order, the layout of the pixels of each depth and back end, the
// test for transparent source pixels, and the textured quad Direct3D draws instead of
// locking wherever it can.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>

#include "draw/blit/blit.h"
#include "draw/surface/lock.h"

// True when lpSD is BackBuffer itself and the display is in full-screen mode (on Direct3D
// at 16 bits that back buffer is R5G6B5 while textures are A1R5G5B5).
bool DDIsFullScreenBack(const DDSURFACEDATA* lpSD);

// On Direct3D: follows a shared surface to the owner of its texture, then puts
// VirBackBuffer for BackBuffer while the virtual back buffer is on.  Nothing on DirectDraw.
void DDReachSurface(DDSURFACEDATA** lplpSD);

// Colour channels of a layout.
enum DDCHANNEL { DDCH_RED = 0, DDCH_GREEN = 1, DDCH_BLUE = 2 };

// How the pixels of one surface are read and composed at the current depth and back end.
// Pixels an effect only copies keep all their bits; composed pixels get dwAlpha and keep
// the dwKeep bits of the pixel they replace.
struct DDPIXELLAYOUT {
  int nBytes = 4;                       // 1, 2 or 4
  int nShift[3] = {16, 8, 0};           // red, green, blue
  uint32_t nMax[3] = {255, 255, 255};   // 0 at 8 bits (palette indices have no channels)
  uint32_t dwAlpha = 0;                 // the alpha bit at 16 bits, alpha 255 at 32 bits (Direct3D)
  uint32_t dwKeep = 0;                  // byte 3 at 32 bits (DirectDraw)
  uint32_t nGreenFromTexel = 1;         // 2 into the R5G6B5 full-screen back buffer

  uint32_t Channel(uint32_t p, int c) const { return p >> nShift[c] & nMax[c]; }
  // A pixel of channels in this layout's own units (each ANDed with its maximum).
  uint32_t Compose(uint32_t r, uint32_t g, uint32_t b, uint32_t old = 0) const {
    return (r & nMax[0]) << nShift[0] | (g & nMax[1]) << nShift[1] | (b & nMax[2]) << nShift[2] | dwAlpha |
           (old & dwKeep);
  }
  // A pixel of channels in texture units (green widened into the full-screen back buffer).
  uint32_t ComposeTexel(uint32_t r, uint32_t g, uint32_t b, uint32_t old = 0) const {
    return Compose(r, g * nGreenFromTexel, b, old);
  }
};

// The layout of pixels written to lpSD (a reached surface).
DDPIXELLAYOUT DDDestLayout(const DDSURFACEDATA* lpSD);
// The layout source pixels are read in: the textures' (g_PixelInfo) at 16 bits.
DDPIXELLAYOUT DDSourceLayout();

// A channel scaled to 0..255 and back, with integer division.
inline uint32_t DDTo255(uint32_t v, uint32_t nMax) { return nMax ? v * 255 / nMax : 0; }
inline uint32_t DDFrom255(uint32_t v, uint32_t nMax) { return v * nMax / 255; }

// A 16-bit texture pixel as a pixel of the full-screen back buffer: red and blue keep
// their 5-bit values, green is doubled into 6 bits; no alpha.
uint32_t DDTexelToBack(uint32_t texel);

// Whether a source pixel counts as transparent at the current depth and back end:
// Direct3D 16 bits (p AND 0xA000) = 0, Direct3D 32 bits alpha byte 0, DirectDraw the
// pixel equal to g_dwColorKey.
bool DDIsTransparentPixel(uint32_t p);
// The same test as (p AND mask) = value.
void DDTransparencyTest(uint32_t* lpMask, uint32_t* lpValue);

// The two locked surfaces of one effect call.  Lock reaches both surfaces, locks the
// destination and then the source; Unlock (also on destruction) unlocks the source and
// then the destination, which uploads a render target's changed copy.
class cPixelFrame {
 public:
  cPixelFrame() = default;
  ~cPixelFrame() { Unlock(); }
  cPixelFrame(const cPixelFrame&) = delete;
  cPixelFrame& operator=(const cPixelFrame&) = delete;

  // False, with nothing left locked, when either lock fails (or a surface is missing).
  bool Lock(DDSURFACEDATA* lpDst, DDSURFACEDATA* lpSrc);
  void Unlock();

  DDSURFACEDATA* Dst() const { return m_dst.m_lpSD; }
  DDSURFACEDATA* Src() const { return m_src.m_lpSD; }
  bool InDst(int x, int y) const { return x >= 0 && y >= 0 && x < m_nDstW && y < m_nDstH; }
  bool InSrc(int x, int y) const { return x >= 0 && y >= 0 && x < m_nSrcW && y < m_nSrcH; }
  uint32_t GetSrc(int x, int y) const { return m_src.Get(x, y); }
  uint32_t GetDst(int x, int y) const { return m_dst.Get(x, y); }
  void SetDst(int x, int y, uint32_t v) const { m_dst.Set(x, y, v); }
  bool IsTransparent(uint32_t p) const { return (p & m_dwKeyMask) == m_dwKeyValue; }
  // Row pointers for effects that walk rows themselves (x, y inside the surface).
  uint8_t* DstRow(int y) const { return m_dst.Row(y); }
  const uint8_t* SrcRow(int y) const { return m_src.Row(y); }

  cSurfaceLock m_dst, m_src;
  int m_nDstW = 0, m_nDstH = 0, m_nSrcW = 0, m_nSrcH = 0;
  int m_nBpp = 0;
  bool m_bD3D = false;
  bool m_bBack = false;  // the destination is the full-screen back buffer (DDIsFullScreenBack)
  DDPIXELLAYOUT m_dstLayout, m_srcLayout;
  uint32_t m_dwKeyMask = 0, m_dwKeyValue = 0;  // the transparency test (DDTransparencyTest)
};

// Whether Direct3D draws an effect from lpSrc onto lpDst (both reached) as a textured
// quad: the destination a render target and the source texture not in system memory.
bool DDUseEffectQuad(const DDSURFACEDATA* lpDst, const DDSURFACEDATA* lpSrc);

// Stage 0 with argument 1 the texture: the colour and alpha operations and their second
// arguments.
void DDSetEffectStage(DWORD dwColorOp, DWORD dwColorArg2, DWORD dwAlphaOp, DWORD dwAlphaArg2);

// Draws the four vertices v (strip order: top-left, bottom-left, top-right, bottom-right)
// with lpSrc's texture onto lpDst (both reached): writes them into lpSrc's vertex buffer,
// opens the scene, makes lpDst the render target, calls stages for the effect's
// texture-stage settings, draws the strip and makes the resting target the render target
// again.  True when the quad was drawn and the resting target set again; a failed
// vertex-buffer lock, scene start or render-target change draws nothing.
bool DDDrawEffectQuad(DDSURFACEDATA* lpDst, DDSURFACEDATA* lpSrc, const DDVERTEX* v,
                      const std::function<void()>& stages);

// Raw pixel access within a locked row for effects that walk rows themselves.
template <int kBytes>
inline uint32_t DDReadPixel(const uint8_t* row, int x) {
  if constexpr (kBytes == 1) {
    return row[x];
  } else if constexpr (kBytes == 2) {
    uint16_t v;
    std::memcpy(&v, row + 2 * static_cast<ptrdiff_t>(x), 2);
    return v;
  } else {
    uint32_t v;
    std::memcpy(&v, row + 4 * static_cast<ptrdiff_t>(x), 4);
    return v;
  }
}
template <int kBytes>
inline void DDWritePixel(uint8_t* row, int x, uint32_t v) {
  if constexpr (kBytes == 1) {
    row[x] = static_cast<uint8_t>(v);
  } else if constexpr (kBytes == 2) {
    const uint16_t w = static_cast<uint16_t>(v);
    std::memcpy(row + 2 * static_cast<ptrdiff_t>(x), &w, 2);
  } else {
    std::memcpy(row + 4 * static_cast<ptrdiff_t>(x), &v, 4);
  }
}
