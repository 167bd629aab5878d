// The DirectDraw 7 stand-in's objects (platform/gfx/ddraw/ddraw.h), shared by its sources:
// ddraw.cpp (the DirectDraw object, palettes and clippers), ddraw_surface.cpp (surfaces:
// their life, locks, device contexts, flips and keys) and ddraw_blit.cpp (blits and fills
// and their pixel loops).
#pragma once
#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "platform/gfx/ddraw/ddraw.h"
#include "platform/gfx/ddraw/key_spans.h"
#include "platform/gfx/hooks.h"
#include "platform/gfx/pixel.h"
#include "platform/gfx/present/present.h"

namespace plat::gfx::ddraw_detail {

constexpr int kMaxSurfaceSide = 16384;

class DirectDraw;
class Surface;

// Every surface alive, for LoseSurfaces.
extern std::mutex g_registryMutex;
extern std::set<Surface*> g_surfaces;
// The one surface that holds copies back (Surface::Hold), if any.
extern std::atomic<Surface*> g_holder;

// The screen position of a window's client area (SetClientOriginSource).
POINT ClientOrigin(HWND window);
PixelFormat FormatOfDepth(int bpp);

// --- Palette and clipper ---------------------------------------------------------------

class Palette final : public IDirectDrawPalette {
 public:
  Palette(DirectDraw* owner, const PALETTEENTRY* entries);
  ULONG AddRef() override { return ++m_refs; }
  ULONG Release() override;
  HRESULT SetEntries(DWORD flags, DWORD start, DWORD count, const PALETTEENTRY* entries) override;
  const PALETTEENTRY* entries() const { return m_entries; }

 private:
  ~Palette() override = default;
  DirectDraw* m_owner;
  std::atomic<ULONG> m_refs{1};
  PALETTEENTRY m_entries[256];
};

class Clipper final : public IDirectDrawClipper {
 public:
  explicit Clipper(DirectDraw* owner);
  ULONG AddRef() override { return ++m_refs; }
  ULONG Release() override;
  HRESULT SetHWnd(DWORD flags, HWND window) override {
    if (HRESULT hr = TakeInjectedFailure("SetHWnd")) return hr;
    if (flags != 0) return DDERR_INVALIDPARAMS;
    m_window = window;
    return DD_OK;
  }
  HWND window() const { return m_window; }

 private:
  ~Clipper() override = default;
  DirectDraw* m_owner;
  std::atomic<ULONG> m_refs{1};
  HWND m_window = nullptr;
};

// --- Surface -----------------------------------------------------------------------------

class Surface final : public IDirectDrawSurface7 {
 public:
  enum class Role { OffScreen, Primary, BackBuffer };

  Surface(DirectDraw* owner, Role role, int width, int height, PixelFormat format, bool systemMemory,
          uint64_t videoBytes, bool zero = true)
      : m_owner(owner),
        m_role(role),
        m_pixels(width, height, format, PitchPadding(), zero),
        m_systemMemory(systemMemory),
        m_videoBytes(videoBytes) {
    std::lock_guard<std::mutex> lock(g_registryMutex);
    g_surfaces.insert(this);
  }

  ULONG AddRef() override { return ++m_refs; }
  ULONG Release() override;
  HRESULT GetAttachedSurface(DDSCAPS2* caps, IDirectDrawSurface7** surface) override;
  HRESULT BltFast(DWORD x, DWORD y, IDirectDrawSurface7* src, RECT* srcRect, DWORD flags) override;
  HRESULT Blt(RECT* dstRect, IDirectDrawSurface7* src, RECT* srcRect, DWORD flags, DDBLTFX* fx) override;
  HRESULT Lock(RECT* rect, DDSURFACEDESC2* desc, DWORD flags, void* event) override;
  HRESULT Unlock(RECT* rect) override;
  HRESULT GetDC(HDC* dc) override;
  HRESULT ReleaseDC(HDC dc) override;
  HRESULT IsLost() override { return m_lost ? DDERR_SURFACELOST : DD_OK; }
  HRESULT Restore() override;
  HRESULT Flip(IDirectDrawSurface7* target, DWORD flags) override;
  HRESULT SetColorKey(DWORD flags, DDCOLORKEY* key) override;
  HRESULT SetPalette(IDirectDrawPalette* palette) override;
  HRESULT SetClipper(IDirectDrawClipper* clipper) override;
  HRESULT GetPixelFormat(DDPIXELFORMAT* format) override;

  // The pixels, with a colour fill of the whole surface that is still pending and the
  // copies held back written.
  const PixelView& view() const {
    if (m_pendingFill) WritePendingFill();
    if (m_pendingWrite) WritePendingWrite();
    if (!m_held.empty()) WriteHeld();
    return m_pixels.view();
  }
  // Keeps `write` to fill the pixels when they are next used; false for surfaces it does
  // not take (see plat::gfx::DeferSurfaceWrite).
  bool DeferWrite(std::function<void(const PixelView&)> write);
  PixelFormat format() const { return m_pixels.format(); }
  bool lost() const { return m_lost; }
  void Lose() { m_lost = true; }
  bool systemMemory() const { return m_systemMemory; }
  bool busy() const { return m_lock != LockState::None; }
  Palette* palette() const { return m_palette; }
  // The palette that colours this surface: its own, else the primary's.
  const PALETTEENTRY* DisplayPalette() const;
  // Posts the front buffer when this is the primary.
  void PostIfFront();
  // Counts a change of the pixels (or of the key) about to be made: what was derived from
  // them is stale, and copies held back from this surface are written first.
  void Changed() {
    ++m_changes;
    Surface* holder = g_holder.load(std::memory_order_relaxed);
    if (holder && holder != this) holder->WriteHeld();
  }
  // Drops the copies held back into this surface (its pixels are gone or covered).
  void DropHeld() const;
  // The spans of this picture's dots that are not its key, made when it is used keyed a
  // second time without a change in between; null before that, without a key and for a
  // picture whose spans do not pay.
  const KeySpans* Spans() const;
  // The spans as Spans() last gave them, if they are still current; not a use.
  const KeySpans* CurrentSpans() const {
    return m_hasKey && m_spans && m_spansAt == m_changes && m_spans->usable() ? m_spans.get() : nullptr;
  }

  // The flipping chain of a primary (implicitly made back buffers).
  std::vector<Surface*> m_backs;
  Surface* m_front = nullptr;  // set on back buffers

  void Destroy();
  // An implicitly made back buffer holds no count of its own until it is asked for.
  void DropImplicitCount() { m_refs = 0; }

 private:
  ~Surface() override = default;
  enum class LockState { None, Locked, Dc };

  HRESULT CheckUsable(Surface* src) const;
  DWORD ScreenCaps() const;
  void WritePendingFill() const;
  void WritePendingWrite() const;
  void WriteHeld() const;
  // Keeps a same-size copy of rectangle s of src to (dx, dy) back instead of writing it;
  // false when this surface does not hold copies.
  bool Hold(Surface* src, const RECT& s, int dx, int dy, bool keyed);

  DirectDraw* m_owner;
  Role m_role;
  PixelBuffer m_pixels;
  bool m_systemMemory;
  uint64_t m_videoBytes;
  std::atomic<ULONG> m_refs{1};
  std::atomic<bool> m_lost{false};
  LockState m_lock = LockState::None;
  HDC m_dc = nullptr;
  bool m_hasKey = false;
  uint32_t m_key = 0;
  Palette* m_palette = nullptr;
  Clipper* m_clipper = nullptr;
  // A colour fill of a whole off-screen surface is kept as its value and written when the
  // pixels are next used: a work surface filled when made and not used for a while costs
  // no memory traffic until then.
  mutable bool m_pendingFill = false;
  uint32_t m_fillValue = 0;
  // A picture copied in is likewise written when the pixels are first used (after the
  // pending fill, which was there before it).
  mutable std::function<void(const PixelView&)> m_pendingWrite;
  // Changes of the pixels, and the spans of the key as of change m_spansAt (m_spansSeen:
  // the change at the last keyed use).  A surface drawn into between its keyed uses
  // never pays for spans.
  uint64_t m_changes = 0;
  mutable uint64_t m_spansSeen = ~uint64_t{0};
  mutable uint64_t m_spansAt = ~uint64_t{0};
  mutable std::unique_ptr<KeySpans> m_spans;
  // Copies into this surface held back until its pixels are next used or a surface
  // changes, so that copies wholly covered by opaque copies after them are never made
  // (the layers of a background under an opaque one).  The opaque copies since the last
  // one that is not reach, on each row, the column m_reach[y] from the left edge;
  // m_runStart is the first of them.
  struct HeldCopy {
    Surface* src;
    RECT s;
    int dx, dy;
    bool keyed;
  };
  mutable std::vector<HeldCopy> m_held;
  mutable std::vector<int> m_reach;
  mutable int m_reachedRows = 0;
  mutable size_t m_runStart = 0;
};

// --- DirectDraw --------------------------------------------------------------------------

class DirectDraw final : public IDirectDraw7 {
 public:
  ULONG AddRef() override { return ++m_refs; }
  ULONG Release() override {
    const ULONG left = --m_refs;
    if (left == 0) {
      if (m_modeSet) PostFullScreen(false);
      delete this;
    }
    return left;
  }
  HRESULT SetCooperativeLevel(HWND window, DWORD flags) override;
  HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bpp, DWORD refreshRate, DWORD flags) override;
  HRESULT RestoreDisplayMode() override {
    if (m_modeSet) PostFullScreen(false);
    m_modeSet = false;
    return DD_OK;
  }
  HRESULT CreateSurface(DDSURFACEDESC2* desc, IDirectDrawSurface7** surface, void* outer) override;
  HRESULT CreatePalette(DWORD flags, PALETTEENTRY* entries, IDirectDrawPalette** palette, void* outer) override;
  HRESULT CreateClipper(DWORD flags, IDirectDrawClipper** clipper, void* outer) override;
  HRESULT GetAvailableVidMem(DDSCAPS2* caps, DWORD* total, DWORD* free) override;
  HRESULT GetMonitorFrequency(DWORD* hz) override {
    if (!hz) return DDERR_INVALIDPARAMS;
    *hz = static_cast<DWORD>(RefreshRate());
    return DD_OK;
  }
  HRESULT WaitForVerticalBlank(DWORD flags, void*) override {
    if (flags != DDWAITVB_BLOCKBEGIN) return DDERR_INVALIDPARAMS;
    WaitForVBlank();
    return DD_OK;
  }
  // Dialogs are drawn into the frame itself, so the front buffer stays as it is.
  HRESULT FlipToGDISurface() override { return DD_OK; }

  PixelFormat DisplayFormat() const { return m_modeSet ? FormatOfDepth(m_bpp) : FormatOfDepth(DesktopDepth()); }
  Surface* primary() const { return m_primary; }
  void PrimaryGone(Surface* s) {
    if (m_primary == s) m_primary = nullptr;
  }

 private:
  ~DirectDraw() override = default;
  std::atomic<ULONG> m_refs{1};
  HWND m_window = nullptr;
  bool m_levelSet = false;
  bool m_exclusive = false;
  bool m_modeSet = false;
  int m_width = 0, m_height = 0, m_bpp = 0;
  Surface* m_primary = nullptr;
};

// The whole of a view, and whether a rectangle lies inside width x height and is not empty.
RECT Whole(const PixelView& v);
bool Valid(const RECT& r, int width, int height);
// Every dot of a view set to one raw value.
void FillWhole(const PixelView& v, uint32_t value);

}  // namespace plat::gfx::ddraw_detail
