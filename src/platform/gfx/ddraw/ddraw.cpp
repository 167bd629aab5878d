/*
 * Implements the DirectDraw object, its palettes and clippers, and the free functions that reach
 * into surfaces from outside. DirectDrawCreateEx makes the DirectDraw, which then makes the other
 * objects and hands each a pointer back to itself. A cooperative level has to be set before a
 * surface can be created, and an exclusive one before a display mode or a flipping primary is
 * accepted. The mode kept in the DirectDraw then decides the size of a primary. The surface list
 * and the client origin callback are shared state, each used under its own mutex.
 */
#include "platform/gfx/ddraw/ddraw.h"

#include <cstring>
#include <mutex>
#include <set>

#include "platform/gfx/bmp.h"
#include "platform/gfx/ddraw/ddraw_objects.h"

const IID IID_IDirectDraw7 = {0x15E65EC0, 0x3B9C, 0x11D2, {0xB9, 0x2F, 0x00, 0x60, 0x97, 0x97, 0xEA, 0x5B}};

namespace plat::gfx::ddraw_detail {

std::mutex g_registryMutex;
std::set<Surface*> g_surfaces;
std::atomic<Surface*> g_holder{nullptr};

namespace {
std::mutex g_originMutex;
std::function<POINT(HWND)> g_originSource;
}  // namespace

// The callback runs with g_originMutex held, so it must not call ClientOrigin or
// SetClientOriginSource: the mutex is not recursive.
POINT ClientOrigin(HWND window) {
  std::lock_guard<std::mutex> lock(g_originMutex);
  return g_originSource ? g_originSource(window) : POINT{};
}

// A depth other than 8 or 16 falls through to the 32-bit format.
PixelFormat FormatOfDepth(int bpp) {
  switch (bpp) {
    case 8: return PixelFormat::Index8;
    case 16: return SixteenBitFormat();
    default: return PixelFormat::X8R8G8B8;
  }
}

bool SameIid(const IID& a, const IID& b) {
  return a.Data1 == b.Data1 && a.Data2 == b.Data2 && a.Data3 == b.Data3 && std::memcmp(a.Data4, b.Data4, 8) == 0;
}

// --- Palette and clipper bodies ------------------------------------------------------------

Palette::Palette(DirectDraw* owner, const PALETTEENTRY* entries) : m_owner(owner) {
  std::memcpy(m_entries, entries, sizeof(m_entries));
  m_owner->AddRef();
}

ULONG Palette::Release() {
  const ULONG left = --m_refs;
  if (left == 0) {
    // The owner is saved first because m_owner dies with the object. Its reference is dropped
    // last, as that may destroy the DirectDraw.
    DirectDraw* owner = m_owner;
    delete this;
    owner->Release();
  }
  return left;
}

HRESULT Palette::SetEntries(DWORD flags, DWORD start, DWORD count, const PALETTEENTRY* entries) {
  // A nonzero result is an injected failure. It returns before arguments are checked or state
  // changes, as in the other calls here.
  if (HRESULT hr = TakeInjectedFailure("SetEntries")) return hr;
  // Testing start first keeps 256 - start from wrapping, and subtracting avoids an overflowing
  // start + count. With start 250 at most 6 entries pass; with start 256 only a count of 0 does.
  if (flags != 0 || !entries || start > 256 || count > 256 - start) return DDERR_INVALIDPARAMS;
  std::memcpy(m_entries + start, entries, count * sizeof(PALETTEENTRY));
  Surface* primary = m_owner->primary();
  // The full table is posted even for a partial change, and only when this palette is the
  // primary's.
  if (primary && primary->palette() == this) PostPalette(m_entries);
  return DD_OK;
}

Clipper::Clipper(DirectDraw* owner) : m_owner(owner) { m_owner->AddRef(); }

ULONG Clipper::Release() {
  const ULONG left = --m_refs;
  if (left == 0) {
    DirectDraw* owner = m_owner;
    delete this;
    owner->Release();
  }
  return left;
}

// --- DirectDraw bodies -----------------------------------------------------------------------

HRESULT DirectDraw::SetCooperativeLevel(HWND window, DWORD flags) {
  if (HRESULT hr = TakeInjectedFailure("SetCooperativeLevel")) return hr;
  const DWORD exclusive = DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE;
  // Flags must match one of the accepted combinations exactly. A refused call leaves the window,
  // the level and the mode as they were.
  if (flags == DDSCL_NORMAL) {
    if (m_modeSet) RestoreDisplayMode();
    m_exclusive = false;
  } else if ((flags & ~DDSCL_ALLOWREBOOT) == exclusive) {
    m_exclusive = true;
  } else {
    return DDERR_INVALIDPARAMS;
  }
  m_window = window;
  m_levelSet = true;
  return DD_OK;
}

HRESULT DirectDraw::SetDisplayMode(DWORD width, DWORD height, DWORD bpp, DWORD refreshRate, DWORD flags) {
  if (HRESULT hr = TakeInjectedFailure("SetDisplayMode")) return hr;
  // The mode members are written only after every check has passed, so a refused mode leaves the
  // current one in force.
  if (!m_exclusive || flags != 0) return DDERR_INVALIDPARAMS;
  if (width == 0 || height == 0 || width > 4096 || height > 4096 || (bpp != 8 && bpp != 16 && bpp != 32))
    return DDERR_INVALIDMODE;
  if (refreshRate != 0 && refreshRate != static_cast<DWORD>(RefreshRate())) return DDERR_INVALIDMODE;
  m_width = static_cast<int>(width);
  m_height = static_cast<int>(height);
  m_bpp = static_cast<int>(bpp);
  m_modeSet = true;
  PostFullScreen(true);
  return DD_OK;
}

HRESULT DirectDraw::CreateSurface(DDSURFACEDESC2* desc, IDirectDrawSurface7** out, void* outer) {
  if (HRESULT hr = TakeInjectedFailure("CreateSurface")) return hr;
  if (!desc || !out || outer || desc->dwSize != sizeof(DDSURFACEDESC2)) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  // From here on a failure leaves the caller's pointer null; the argument errors above leave it
  // untouched.
  if (!m_levelSet) return DDERR_GENERIC;
  if (desc->dwFlags & (DDSD_PIXELFORMAT | DDSD_PITCH | DDSD_LPSURFACE)) return DDERR_INVALIDPARAMS;
  const DWORD caps = (desc->dwFlags & DDSD_CAPS) ? desc->ddsCaps.dwCaps : 0;
  const PixelFormat format = DisplayFormat();

  if (caps & DDSCAPS_PRIMARYSURFACE) {
    if (m_primary) return DDERR_GENERIC;
    const bool flipping = (caps & DDSCAPS_FLIP) != 0;
    int backs = 0;
    if (flipping) {
      if (!m_exclusive || !(caps & DDSCAPS_COMPLEX) || !(desc->dwFlags & DDSD_BACKBUFFERCOUNT)) return DDERR_INVALIDPARAMS;
      if (desc->dwBackBufferCount < 1 || desc->dwBackBufferCount > 2) return DDERR_INVALIDPARAMS;
      backs = static_cast<int>(desc->dwBackBufferCount);
    }
    // The primary's size comes from the mode or the fixed client area; any width and height in the
    // description are ignored.
    const int w = (m_exclusive && m_modeSet) ? m_width : kClientWidth;
    const int h = (m_exclusive && m_modeSet) ? m_height : kClientHeight;
    const uint64_t bytes = static_cast<uint64_t>(PixelBuffer::PitchFor(w, format, PitchPadding())) * h;
    // The whole chain is reserved at once, before any surface exists, so a refusal leaves nothing
    // to undo. At 640 x 480 and 16 bits with two back buffers, that is 3 x 614400 = 1843200 bytes,
    // pitch padding aside.
    if (!ReserveVideoMemory(bytes * (1 + backs))) return DDERR_OUTOFVIDEOMEMORY;
    auto* primary = new Surface(this, Surface::Role::Primary, w, h, format, false, bytes);
    for (int i = 0; i < backs; ++i) {
      auto* back = new Surface(this, Surface::Role::BackBuffer, w, h, format, false, bytes);
      back->m_front = primary;
      back->DropImplicitCount();
      primary->m_backs.push_back(back);
    }
    // One reference covers the whole chain, back buffers included.
    AddRef();
    m_primary = primary;
    *out = primary;
    return DD_OK;
  }

  if (!(desc->dwFlags & DDSD_WIDTH) || !(desc->dwFlags & DDSD_HEIGHT)) return DDERR_INVALIDPARAMS;
  if (caps & (DDSCAPS_FLIP | DDSCAPS_COMPLEX | DDSCAPS_BACKBUFFER)) return DDERR_INVALIDPARAMS;
  if (desc->dwWidth == 0 || desc->dwHeight == 0 || desc->dwWidth > kMaxSurfaceSide || desc->dwHeight > kMaxSurfaceSide)
    return DDERR_INVALIDPARAMS;
  const int w = static_cast<int>(desc->dwWidth), h = static_cast<int>(desc->dwHeight);
  const uint64_t bytes = static_cast<uint64_t>(PixelBuffer::PitchFor(w, format, PitchPadding())) * h;
  bool system = (caps & DDSCAPS_SYSTEMMEMORY) != 0;
  if (!system) {
    if (!ReserveVideoMemory(bytes)) {
      // Only an explicit request for video memory fails here; without that bit the surface falls
      // back to system memory.
      if (caps & DDSCAPS_VIDEOMEMORY) return DDERR_OUTOFVIDEOMEMORY;
      system = true;
    }
  }
  // dwCaps4 is read only when DDSD_CAPS marks the caps as filled in; otherwise the surface is
  // cleared.
  const bool zero = !(desc->dwFlags & DDSD_CAPS) || !(desc->ddsCaps.dwCaps4 & DDSCAPS4_UNCLEARED);
  // A system-memory surface is given 0 bytes because nothing was reserved for it.
  auto* surface = new Surface(this, Surface::Role::OffScreen, w, h, format, system, system ? 0 : bytes, zero);
  AddRef();
  *out = surface;
  return DD_OK;
}

HRESULT DirectDraw::CreatePalette(DWORD flags, PALETTEENTRY* entries, IDirectDrawPalette** out, void* outer) {
  if (HRESULT hr = TakeInjectedFailure("CreatePalette")) return hr;
  // The accepted flags are 0x04 and 0x44: the 8-bit flag is required and ALLOW256 is optional.
  if (!out || !entries || outer || !(flags & DDPCAPS_8BIT) || (flags & ~(DDPCAPS_8BIT | DDPCAPS_ALLOW256)))
    return DDERR_INVALIDPARAMS;
  *out = new Palette(this, entries);
  return DD_OK;
}

HRESULT DirectDraw::CreateClipper(DWORD flags, IDirectDrawClipper** out, void* outer) {
  if (HRESULT hr = TakeInjectedFailure("CreateClipper")) return hr;
  if (!out || outer || flags != 0) return DDERR_INVALIDPARAMS;
  *out = new Clipper(this);
  return DD_OK;
}

HRESULT DirectDraw::GetAvailableVidMem(DDSCAPS2* caps, DWORD* total, DWORD* free) {
  if (!caps) return DDERR_INVALIDPARAMS;
  const uint64_t budget = VideoMemoryBudget(), used = VideoMemoryUsed();
  const uint64_t kMax = 0xFFFFFFFFu;
  if (total) *total = static_cast<DWORD>(std::min(budget, kMax));
  // The comparison keeps the unsigned subtraction from wrapping when use exceeds the budget.
  // Values are capped to fit a DWORD: 7 GiB free is reported as 0xFFFFFFFF.
  if (free) *free = static_cast<DWORD>(std::min(budget > used ? budget - used : 0, kMax));
  return DD_OK;
}

}  // namespace plat::gfx::ddraw_detail

namespace plat::gfx {
namespace {
using ddraw_detail::Surface;
// The downcast is unchecked, so the pointer must come from this implementation's CreateSurface.
Surface* SurfaceOf(IDirectDrawSurface7* face) { return static_cast<Surface*>(face); }
}  // namespace

void LoseSurfaces(bool systemMemoryToo) {
  // Held for the whole walk so the set cannot change under the loop; Lose must therefore not take
  // this mutex itself.
  std::lock_guard<std::mutex> lock(ddraw_detail::g_registryMutex);
  for (Surface* s : ddraw_detail::g_surfaces)
    if (systemMemoryToo || !s->systemMemory()) s->Lose();
}

bool DeferSurfaceWrite(IDirectDrawSurface7* surface, std::function<void(const PixelView&)> write) {
  return surface && SurfaceOf(surface)->DeferWrite(std::move(write));
}

PixelView SurfacePixels(IDirectDrawSurface7* surface) {
  if (!surface) return PixelView{};
  SurfaceOf(surface)->Changed();  // the caller may write through the view
  return SurfaceOf(surface)->view();
}

bool DumpSurface(IDirectDrawSurface7* surface, const std::string& osPath) {
  if (!surface) return false;
  Surface* s = SurfaceOf(surface);
  return SaveBmpFile(osPath, s->view(), s->DisplayPalette());
}

// An empty function removes the source, and ClientOrigin goes back to (0, 0).
void SetClientOriginSource(std::function<POINT(HWND)> source) {
  std::lock_guard<std::mutex> lock(ddraw_detail::g_originMutex);
  ddraw_detail::g_originSource = std::move(source);
}

}  // namespace plat::gfx

HRESULT DirectDrawCreateEx(GUID* guid, void** directDraw, REFIID iid, void* outer) {
  if (HRESULT hr = plat::gfx::TakeInjectedFailure("DirectDrawCreateEx")) return hr;
  if (!directDraw || guid || outer || !plat::gfx::ddraw_detail::SameIid(iid, IID_IDirectDraw7))
    return DDERR_INVALIDPARAMS;
  *directDraw = static_cast<IDirectDraw7*>(new plat::gfx::ddraw_detail::DirectDraw);
  return DD_OK;
}
