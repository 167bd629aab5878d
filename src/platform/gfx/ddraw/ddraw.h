// DirectDraw stand-in: software surfaces of 8, 16 and 32 bits per pixel, palettes,
// source colour keys, blits, fills, locks, device contexts, flipping and surface loss,
// shown through the frame mailbox of platform/gfx/present.h.
//
// What it offers and how it behaves:
// - DirectDrawCreateEx gives an IDirectDraw7.  Its children (surfaces, palettes, clippers)
//   hold a reference on it, so its Release returns the count of children still alive.
// - SetCooperativeLevel takes DDSCL_NORMAL or DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE (with or
//   without DDSCL_ALLOWREBOOT).  SetDisplayMode (exclusive only) emulates the mode: the
//   real desktop is untouched and the window shows the frame scaled to the desktop; the
//   depth may be 8, 16 or 32, the refresh rate 0 or the reported one (plat::gfx hooks).
//   RestoreDisplayMode returns to the desktop and the window.
// - Surfaces: a flipping complex primary with 1 or 2 back buffers (exclusive mode), a plain
//   primary (the window's 640 x 480 client area), and off-screen plain surfaces in video
//   memory (counted against the budget; DDERR_OUTOFVIDEOMEMORY beyond it) or system memory
//   (DDSCAPS_SYSTEMMEMORY).  Without either caps bit video memory is tried first.  Every
//   surface has the display's format: the mode's depth in full screen, the desktop depth
//   otherwise; 16 bits is R5G6B5 (or X1R5G5B5 when the hooks ask for it).  A new surface
//   holds all bytes 0, unless it is an off-screen one made with DDSCAPS4_UNCLEARED.
// - BltFast(x, y, src, rect, DDBLTFAST_WAIT | DDBLTFAST_SRCCOLORKEY or NOCOLORKEY) and
//   Blt(dst rect, src, src rect, DDBLT_WAIT [| DDBLT_KEYSRC | DDBLT_COLORFILL], fx) copy
//   within the surfaces only: a rectangle reaching outside its surface, empty, or of
//   negative size is refused with DDERR_INVALIDRECT and nothing is drawn.  A source key
//   asked of a surface without a colour key copies opaquely.  Blt stretches: destination
//   dot k reads source dot trunc((k + 0.5) x source size / destination size).  A colour
//   fill writes the value with the format's unused bits cleared.  Blt to a surface with
//   a clipper takes its rectangle in screen coordinates: it is moved by the clipper
//   window's client origin (SetClientOriginSource) and clipped to the client area.
// - Lock(NULL, desc, DDLOCK_WAIT, NULL) hands out the whole surface; a surface is locked
//   once at a time (DDERR_SURFACEBUSY), and a locked surface cannot take part in a blit.
//   The pixels are written between Lock and Unlock only (and through a DC between GetDC
//   and ReleaseDC): what a surface keeps about its own pixels for later keyed blits (the
//   runs of dots that are not the key) is renewed at those calls.
//   GetDC locks the surface until ReleaseDC (platform/gfx/gdi.h gives the DC's behaviour;
//   at 8 bits it maps colours through the surface's palette or else the primary's).
// - Copies into an off-screen surface may be held back and made when the surface is next
//   used or another surface changes; those wholly covered by opaque copies after them are
//   never made.  Every use sees the copies made in order.  A whole off-screen frame
//   blitted to the window's primary hands its pixels to the primary.
// - Writing to the primary or flipping posts the front buffer to the mailbox; at 8 bits
//   the primary's palette goes with it, and SetEntries on that palette shows at once.
//   Flip(NULL, DDFLIP_WAIT) and WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN, NULL) wait for
//   the emulated vertical blank.
// - plat::gfx::LoseSurfaces marks surfaces lost: they refuse blits, locks, DCs and flips
//   with DDERR_SURFACELOST until Restore, which brings back video-memory surfaces empty
//   (all bytes 0) and system-memory ones as they were.
// - Failures can be injected by call name (plat::gfx::FailNext): "DirectDrawCreateEx",
//   "SetCooperativeLevel", "SetDisplayMode", "CreateSurface", "GetAttachedSurface",
//   "CreatePalette", "SetPalette", "CreateClipper", "SetHWnd", "SetClipper",
//   "SetColorKey", "BltFast", "Blt", "Lock", "GetDC", "Flip", "Restore", "SetEntries".
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "platform/gfx/gdi/gdi.h"
#include "platform/gfx/pixel.h"
#include "platform/gfx/wintypes.h"

struct GUID {
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];
};
typedef GUID IID;
typedef const IID& REFIID;
extern const IID IID_IDirectDraw7;

// Results (public numbers: logs print them with "%x").
constexpr HRESULT DD_OK = 0;
constexpr HRESULT DDERR_UNSUPPORTED = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT DDERR_GENERIC = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT DDERR_INVALIDPARAMS = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT DDERR_INVALIDMODE = static_cast<HRESULT>(0x88760091u);
constexpr HRESULT DDERR_INVALIDRECT = static_cast<HRESULT>(0x88760096u);
constexpr HRESULT DDERR_NOTFOUND = static_cast<HRESULT>(0x887600FFu);
constexpr HRESULT DDERR_OUTOFVIDEOMEMORY = static_cast<HRESULT>(0x8876017Cu);
constexpr HRESULT DDERR_SURFACEBUSY = static_cast<HRESULT>(0x887601AEu);
constexpr HRESULT DDERR_SURFACELOST = static_cast<HRESULT>(0x887601C2u);
constexpr HRESULT DDERR_NOTLOCKED = static_cast<HRESULT>(0x88760248u);

// Cooperative levels.
constexpr DWORD DDSCL_FULLSCREEN = 0x00000001;
constexpr DWORD DDSCL_ALLOWREBOOT = 0x00000002;
constexpr DWORD DDSCL_NORMAL = 0x00000008;
constexpr DWORD DDSCL_EXCLUSIVE = 0x00000010;

// Surface description fields.
constexpr DWORD DDSD_CAPS = 0x00000001;
constexpr DWORD DDSD_HEIGHT = 0x00000002;
constexpr DWORD DDSD_WIDTH = 0x00000004;
constexpr DWORD DDSD_PITCH = 0x00000008;
constexpr DWORD DDSD_BACKBUFFERCOUNT = 0x00000020;
constexpr DWORD DDSD_LPSURFACE = 0x00000800;
constexpr DWORD DDSD_PIXELFORMAT = 0x00001000;

// Surface capabilities.
constexpr DWORD DDSCAPS_BACKBUFFER = 0x00000004;
constexpr DWORD DDSCAPS_COMPLEX = 0x00000008;
constexpr DWORD DDSCAPS_FLIP = 0x00000010;
constexpr DWORD DDSCAPS_FRONTBUFFER = 0x00000020;
constexpr DWORD DDSCAPS_OFFSCREENPLAIN = 0x00000040;
constexpr DWORD DDSCAPS_PRIMARYSURFACE = 0x00000200;
constexpr DWORD DDSCAPS_SYSTEMMEMORY = 0x00000800;
constexpr DWORD DDSCAPS_VIDEOMEMORY = 0x00004000;
// Our own (in ddsCaps.dwCaps4): an off-screen plain surface made with it holds whatever its
// memory held before, as real surfaces do, instead of all bytes 0; for a maker that writes
// every dot before the surface is read.
constexpr DWORD DDSCAPS4_UNCLEARED = 0x00000001;

// Pixel format flags.
constexpr DWORD DDPF_PALETTEINDEXED8 = 0x00000020;
constexpr DWORD DDPF_RGB = 0x00000040;

// Blits, locks, keys, palettes, flips, vertical blank.
constexpr DWORD DDBLTFAST_NOCOLORKEY = 0x00000000;
constexpr DWORD DDBLTFAST_SRCCOLORKEY = 0x00000001;
constexpr DWORD DDBLTFAST_WAIT = 0x00000010;
constexpr DWORD DDBLT_COLORFILL = 0x00000400;
constexpr DWORD DDBLT_KEYSRC = 0x00008000;
constexpr DWORD DDBLT_WAIT = 0x01000000;
constexpr DWORD DDLOCK_WAIT = 0x00000001;
constexpr DWORD DDCKEY_SRCBLT = 0x00000008;
constexpr DWORD DDPCAPS_8BIT = 0x00000004;
constexpr DWORD DDPCAPS_ALLOW256 = 0x00000040;
constexpr DWORD DDFLIP_WAIT = 0x00000001;
constexpr DWORD DDWAITVB_BLOCKBEGIN = 0x00000001;

struct DDCOLORKEY {
  DWORD dwColorSpaceLowValue;
  DWORD dwColorSpaceHighValue;
};

struct DDSCAPS2 {
  DWORD dwCaps;
  DWORD dwCaps2;
  DWORD dwCaps3;
  DWORD dwCaps4;
};

struct DDPIXELFORMAT {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwFourCC;
  DWORD dwRGBBitCount;
  DWORD dwRBitMask;
  DWORD dwGBitMask;
  DWORD dwBBitMask;
  DWORD dwRGBAlphaBitMask;
};

struct DDSURFACEDESC2 {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwHeight;
  DWORD dwWidth;
  LONG lPitch;
  DWORD dwBackBufferCount;
  void* lpSurface;
  DDCOLORKEY ddckCKSrcBlt;
  DDPIXELFORMAT ddpfPixelFormat;
  DDSCAPS2 ddsCaps;
};

struct DDBLTFX {
  DWORD dwSize;
  DWORD dwFillColor;
};

class IDirectDrawPalette {
 public:
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;
  // flags must be 0; entries start..start + count - 1 of 256.
  virtual HRESULT SetEntries(DWORD flags, DWORD start, DWORD count, const PALETTEENTRY* entries) = 0;

 protected:
  virtual ~IDirectDrawPalette() = default;
};

class IDirectDrawClipper {
 public:
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;
  virtual HRESULT SetHWnd(DWORD flags, HWND window) = 0;

 protected:
  virtual ~IDirectDrawClipper() = default;
};

class IDirectDrawSurface7 {
 public:
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;
  virtual HRESULT GetAttachedSurface(DDSCAPS2* caps, IDirectDrawSurface7** surface) = 0;
  virtual HRESULT BltFast(DWORD x, DWORD y, IDirectDrawSurface7* src, RECT* srcRect, DWORD flags) = 0;
  virtual HRESULT Blt(RECT* dstRect, IDirectDrawSurface7* src, RECT* srcRect, DWORD flags, DDBLTFX* fx) = 0;
  virtual HRESULT Lock(RECT* rect, DDSURFACEDESC2* desc, DWORD flags, void* event) = 0;
  virtual HRESULT Unlock(RECT* rect) = 0;
  virtual HRESULT GetDC(HDC* dc) = 0;
  virtual HRESULT ReleaseDC(HDC dc) = 0;
  virtual HRESULT IsLost() = 0;
  virtual HRESULT Restore() = 0;
  virtual HRESULT Flip(IDirectDrawSurface7* target, DWORD flags) = 0;
  virtual HRESULT SetColorKey(DWORD flags, DDCOLORKEY* key) = 0;
  virtual HRESULT SetPalette(IDirectDrawPalette* palette) = 0;
  virtual HRESULT SetClipper(IDirectDrawClipper* clipper) = 0;
  virtual HRESULT GetPixelFormat(DDPIXELFORMAT* format) = 0;

 protected:
  virtual ~IDirectDrawSurface7() = default;
};

class IDirectDraw7 {
 public:
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;
  virtual HRESULT SetCooperativeLevel(HWND window, DWORD flags) = 0;
  virtual HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bpp, DWORD refreshRate, DWORD flags) = 0;
  virtual HRESULT RestoreDisplayMode() = 0;
  virtual HRESULT CreateSurface(DDSURFACEDESC2* desc, IDirectDrawSurface7** surface, void* outer) = 0;
  virtual HRESULT CreatePalette(DWORD flags, PALETTEENTRY* entries, IDirectDrawPalette** palette, void* outer) = 0;
  virtual HRESULT CreateClipper(DWORD flags, IDirectDrawClipper** clipper, void* outer) = 0;
  virtual HRESULT GetAvailableVidMem(DDSCAPS2* caps, DWORD* total, DWORD* free) = 0;
  virtual HRESULT GetMonitorFrequency(DWORD* hz) = 0;
  virtual HRESULT WaitForVerticalBlank(DWORD flags, void* event) = 0;
  virtual HRESULT FlipToGDISurface() = 0;

 protected:
  virtual ~IDirectDraw7() = default;
};

// guid must be null (the default display); iid must be IID_IDirectDraw7.
HRESULT DirectDrawCreateEx(GUID* guid, void** directDraw, REFIID iid, void* outer);

namespace plat::gfx {

// Marks every surface lost: video-memory surfaces, and system-memory ones too when asked.
void LoseSurfaces(bool systemMemoryToo = false);

// Has `write` fill the pixels of an off-screen surface of 16 or 32 bits when they are next
// used (a lock, a DC, a blit from or to it, SurfacePixels), in place of writing them now:
// a copy that may never be read costs no memory traffic.  Nothing about the surface may
// change in between except through its own calls, each of which writes what is pending
// first; a whole-surface colour fill, or a restore that empties the surface, drops it.
// False, and `write` dropped, for the primary, its back buffers, 8-bit and lost surfaces.
bool DeferSurfaceWrite(IDirectDrawSurface7* surface, std::function<void(const PixelView&)> write);

// The pixels of a surface as they stand (tests and tools; no lock is taken).  A colour
// fill of a whole off-screen surface is written when its pixels are next used: a view
// taken before it does not show it.
PixelView SurfacePixels(IDirectDrawSurface7* surface);
// Writes a surface to a BMP file (8-bit surfaces with their palette or the primary's).
bool DumpSurface(IDirectDrawSurface7* surface, const std::string& osPath);

// Where a window's client area lies on the screen: clipped blits to the primary take
// their rectangle in screen coordinates and are moved by it.  Without a source the origin
// is (0, 0).  The window layer installs one.
void SetClientOriginSource(std::function<POINT(HWND)> source);

}  // namespace plat::gfx
