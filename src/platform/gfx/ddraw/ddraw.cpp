#include "platform/gfx/ddraw/ddraw.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <set>
#include <vector>

#include "platform/gfx/bmp.h"
#include "platform/gfx/hooks.h"
#include "platform/gfx/present/present.h"

const IID IID_IDirectDraw7 = {0x15E65EC0, 0x3B9C, 0x11D2, {0xB9, 0x2F, 0x00, 0x60, 0x97, 0x97, 0xEA, 0x5B}};

namespace plat::gfx {
namespace {

constexpr int kMaxSurfaceSide = 16384;

class DirectDraw;
class Surface;

std::mutex g_registryMutex;
std::set<Surface*> g_surfaces;

std::mutex g_originMutex;
std::function<POINT(HWND)> g_originSource;

POINT ClientOrigin(HWND window) {
  std::lock_guard<std::mutex> lock(g_originMutex);
  return g_originSource ? g_originSource(window) : POINT{};
}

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

  // The pixels, with a colour fill of the whole surface that is still pending written.
  const PixelView& view() const {
    if (m_pendingFill) WritePendingFill();
    if (m_pendingWrite) WritePendingWrite();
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

// --- Palette and clipper bodies ------------------------------------------------------------

Palette::Palette(DirectDraw* owner, const PALETTEENTRY* entries) : m_owner(owner) {
  std::memcpy(m_entries, entries, sizeof(m_entries));
  m_owner->AddRef();
}

ULONG Palette::Release() {
  const ULONG left = --m_refs;
  if (left == 0) {
    DirectDraw* owner = m_owner;
    delete this;
    owner->Release();
  }
  return left;
}

HRESULT Palette::SetEntries(DWORD flags, DWORD start, DWORD count, const PALETTEENTRY* entries) {
  if (HRESULT hr = TakeInjectedFailure("SetEntries")) return hr;
  if (flags != 0 || !entries || start > 256 || count > 256 - start) return DDERR_INVALIDPARAMS;
  std::memcpy(m_entries + start, entries, count * sizeof(PALETTEENTRY));
  Surface* primary = m_owner->primary();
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

// --- Pixel loops ---------------------------------------------------------------------------

template <class T>
void CopyRows(const PixelView& dst, int dx, int dy, const PixelView& src, int sx, int sy, int w, int h, bool keyed,
              uint32_t key, uint32_t used) {
  const bool overlap = dst.bits == src.bits && dy > sy;  // copy bottom-up so rows are read before written
  for (int n = 0; n < h; ++n) {
    const int j = overlap ? h - 1 - n : n;
    T* out = reinterpret_cast<T*>(dst.Row(dy + j)) + dx;
    const T* in = reinterpret_cast<const T*>(src.Row(sy + j)) + sx;
    if (!keyed) {
      std::memmove(out, in, static_cast<size_t>(w) * sizeof(T));
      continue;
    }
    if (dst.bits == src.bits && dy == sy && dx > sx) {
      for (int i = w - 1; i >= 0; --i)
        if ((in[i] & used) != key) out[i] = in[i];
    } else {
      // Without branches, so that the compiler can do several dots at once.
      for (int i = 0; i < w; ++i) {
        const T v = in[i], o = out[i];
        out[i] = static_cast<T>((v & used) == key ? o : v);
      }
    }
  }
}

// Destination rectangle d (already clipped to the surface) of the full rectangle full,
// which maps onto the source rectangle s.
template <class T>
void StretchRows(const PixelView& dst, const RECT& d, const RECT& full, const PixelView& src, const RECT& s,
                 bool keyed, uint32_t key, uint32_t used) {
  const int64_t fw = full.right - full.left, fh = full.bottom - full.top;
  const int64_t sw = s.right - s.left, sh = s.bottom - s.top;
  std::vector<int> columns(static_cast<size_t>(d.right - d.left));
  for (int x = d.left; x < d.right; ++x)
    columns[x - d.left] = static_cast<int>(s.left + ((2 * (x - full.left) + 1) * sw) / (2 * fw));
  for (int y = d.top; y < d.bottom; ++y) {
    const int sy = static_cast<int>(s.top + ((2 * (y - full.top) + 1) * sh) / (2 * fh));
    T* out = reinterpret_cast<T*>(dst.Row(y));
    const T* in = reinterpret_cast<const T*>(src.Row(sy));
    for (int x = d.left; x < d.right; ++x) {
      const T v = in[columns[x - d.left]];
      if (!keyed || (v & used) != key) out[x] = v;
    }
  }
}

template <class T>
void FillRows(const PixelView& dst, const RECT& r, uint32_t value) {
  const T v = static_cast<T>(value);
  for (int y = r.top; y < r.bottom; ++y) {
    T* out = reinterpret_cast<T*>(dst.Row(y));
    for (int x = r.left; x < r.right; ++x) out[x] = v;
  }
}

bool Valid(const RECT& r, int width, int height) {
  return r.left >= 0 && r.top >= 0 && r.right <= width && r.bottom <= height && r.left < r.right && r.top < r.bottom;
}

RECT Whole(const PixelView& v) { return RECT{0, 0, v.width, v.height}; }

void FillWhole(const PixelView& v, uint32_t value) {
  const RECT r = Whole(v);
  switch (BytesPerPixel(v.format)) {
    case 1: FillRows<uint8_t>(v, r, value); break;
    case 2: FillRows<uint16_t>(v, r, value); break;
    default: FillRows<uint32_t>(v, r, value); break;
  }
}

// --- Surface bodies --------------------------------------------------------------------------

void Surface::WritePendingFill() const {
  m_pendingFill = false;
  FillWhole(m_pixels.view(), m_fillValue);
}

void Surface::WritePendingWrite() const {
  std::function<void(const PixelView&)> write = std::move(m_pendingWrite);
  m_pendingWrite = nullptr;
  write(m_pixels.view());
}

bool Surface::DeferWrite(std::function<void(const PixelView&)> write) {
  if (!write || m_role != Role::OffScreen || m_lost || format() == PixelFormat::Index8) return false;
  view();  // what is pending is written first
  m_pendingWrite = std::move(write);
  return true;
}

ULONG Surface::Release() {
  if (m_role == Role::BackBuffer) {
    // Back buffers live as long as their primary; releasing them only drops the count.
    ULONG refs = m_refs;
    while (refs > 0 && !m_refs.compare_exchange_weak(refs, refs - 1)) {
    }
    return refs > 0 ? refs - 1 : 0;
  }
  const ULONG left = --m_refs;
  if (left == 0) Destroy();
  return left;
}

void Surface::Destroy() {
  for (Surface* back : m_backs) back->Destroy();
  m_backs.clear();
  if (m_dc) DestroyViewDC(m_dc);
  if (m_palette) m_palette->Release();
  if (m_clipper) m_clipper->Release();
  if (m_videoBytes) FreeVideoMemory(m_videoBytes);
  {
    std::lock_guard<std::mutex> lock(g_registryMutex);
    g_surfaces.erase(this);
  }
  DirectDraw* owner = m_owner;
  const bool ownsParentRef = m_role != Role::BackBuffer;
  if (m_role == Role::Primary) owner->PrimaryGone(this);
  delete this;
  if (ownsParentRef) owner->Release();
}

const PALETTEENTRY* Surface::DisplayPalette() const {
  if (m_palette) return m_palette->entries();
  Surface* primary = m_owner->primary();
  if (primary && primary->m_palette) return primary->m_palette->entries();
  return nullptr;
}

void Surface::PostIfFront() {
  if (m_role != Role::Primary) return;
  PostFrame(m_pixels.view(), format() == PixelFormat::Index8 ? DisplayPalette() : nullptr);
}

HRESULT Surface::CheckUsable(Surface* src) const {
  if (m_lost || (src && src->m_lost)) return DDERR_SURFACELOST;
  if (busy() || (src && src->busy())) return DDERR_SURFACEBUSY;
  if (src && src->format() != format()) return DDERR_INVALIDPARAMS;
  return DD_OK;
}

DWORD Surface::ScreenCaps() const {
  DWORD caps = m_systemMemory ? DDSCAPS_SYSTEMMEMORY : DDSCAPS_VIDEOMEMORY;
  switch (m_role) {
    case Role::OffScreen: caps |= DDSCAPS_OFFSCREENPLAIN; break;
    case Role::Primary:
      caps |= DDSCAPS_PRIMARYSURFACE | DDSCAPS_FRONTBUFFER;
      if (!m_backs.empty()) caps |= DDSCAPS_FLIP | DDSCAPS_COMPLEX;
      break;
    case Role::BackBuffer: caps |= DDSCAPS_BACKBUFFER | DDSCAPS_FLIP | DDSCAPS_COMPLEX; break;
  }
  return caps;
}

HRESULT Surface::GetAttachedSurface(DDSCAPS2* caps, IDirectDrawSurface7** surface) {
  if (HRESULT hr = TakeInjectedFailure("GetAttachedSurface")) return hr;
  if (!caps || !surface) return DDERR_INVALIDPARAMS;
  *surface = nullptr;
  if (!(caps->dwCaps & DDSCAPS_BACKBUFFER) || m_backs.empty()) return DDERR_NOTFOUND;
  m_backs.front()->AddRef();
  *surface = m_backs.front();
  return DD_OK;
}

HRESULT Surface::BltFast(DWORD x, DWORD y, IDirectDrawSurface7* srcFace, RECT* srcRect, DWORD flags) {
  if (HRESULT hr = TakeInjectedFailure("BltFast")) return hr;
  if (flags & ~(DDBLTFAST_WAIT | DDBLTFAST_SRCCOLORKEY)) return DDERR_INVALIDPARAMS;
  auto* src = static_cast<Surface*>(srcFace);
  if (!src) return DDERR_INVALIDPARAMS;
  if (m_clipper) return DDERR_UNSUPPORTED;
  if (HRESULT hr = CheckUsable(src)) return hr;
  const RECT s = srcRect ? *srcRect : Whole(src->view());
  if (!Valid(s, src->view().width, src->view().height)) return DDERR_INVALIDRECT;
  const int64_t w = s.right - s.left, h = s.bottom - s.top;
  if (static_cast<int64_t>(x) + w > view().width || static_cast<int64_t>(y) + h > view().height)
    return DDERR_INVALIDRECT;
  const bool keyed = (flags & DDBLTFAST_SRCCOLORKEY) && src->m_hasKey;
  const uint32_t used = UsedBits(format());
  switch (BytesPerPixel(format())) {
    case 1:
      CopyRows<uint8_t>(view(), static_cast<int>(x), static_cast<int>(y), src->view(), s.left, s.top,
                        static_cast<int>(w), static_cast<int>(h), keyed, src->m_key, used);
      break;
    case 2:
      CopyRows<uint16_t>(view(), static_cast<int>(x), static_cast<int>(y), src->view(), s.left, s.top,
                         static_cast<int>(w), static_cast<int>(h), keyed, src->m_key, used);
      break;
    default:
      CopyRows<uint32_t>(view(), static_cast<int>(x), static_cast<int>(y), src->view(), s.left, s.top,
                         static_cast<int>(w), static_cast<int>(h), keyed, src->m_key, used);
      break;
  }
  PostIfFront();
  return DD_OK;
}

HRESULT Surface::Blt(RECT* dstRect, IDirectDrawSurface7* srcFace, RECT* srcRect, DWORD flags, DDBLTFX* fx) {
  if (HRESULT hr = TakeInjectedFailure("Blt")) return hr;
  if (flags & ~(DDBLT_WAIT | DDBLT_KEYSRC | DDBLT_COLORFILL)) return DDERR_INVALIDPARAMS;
  const bool fill = flags & DDBLT_COLORFILL;
  auto* src = fill ? nullptr : static_cast<Surface*>(srcFace);
  if (fill ? (!fx || fx->dwSize != sizeof(DDBLTFX)) : !src) return DDERR_INVALIDPARAMS;
  if (HRESULT hr = CheckUsable(src)) return hr;

  // The destination: screen coordinates moved to the client area when clipped.
  RECT full = dstRect ? *dstRect : Whole(m_pixels.view());
  if (full.left >= full.right || full.top >= full.bottom) return DDERR_INVALIDRECT;
  RECT d = full;
  if (m_clipper && dstRect) {
    const POINT origin = ClientOrigin(m_clipper->window());
    full.left -= origin.x;
    full.right -= origin.x;
    full.top -= origin.y;
    full.bottom -= origin.y;
    d.left = std::max<LONG>(full.left, 0);
    d.top = std::max<LONG>(full.top, 0);
    d.right = std::min<LONG>(full.right, m_pixels.width());
    d.bottom = std::min<LONG>(full.bottom, m_pixels.height());
    if (d.left >= d.right || d.top >= d.bottom) return DD_OK;  // wholly clipped away
  } else {
    d = full;
    if (!Valid(d, m_pixels.width(), m_pixels.height())) return DDERR_INVALIDRECT;
  }

  const int bytes = BytesPerPixel(format());
  if (fill) {
    const uint32_t value = fx->dwFillColor & UsedBits(format());
    if (m_role == Role::OffScreen && d.left == 0 && d.top == 0 && d.right == m_pixels.width() &&
        d.bottom == m_pixels.height()) {
      m_pendingFill = true;
      m_fillValue = value;
      m_pendingWrite = nullptr;  // the fill covers it
      return DD_OK;
    }
    if (bytes == 1)
      FillRows<uint8_t>(view(), d, value);
    else if (bytes == 2)
      FillRows<uint16_t>(view(), d, value);
    else
      FillRows<uint32_t>(view(), d, value);
    PostIfFront();
    return DD_OK;
  }

  const RECT s = srcRect ? *srcRect : Whole(src->view());
  if (!Valid(s, src->view().width, src->view().height)) return DDERR_INVALIDRECT;
  const bool keyed = (flags & DDBLT_KEYSRC) && src->m_hasKey;
  const uint32_t used = UsedBits(format());
  const bool sameSize = (s.right - s.left) == (full.right - full.left) && (s.bottom - s.top) == (full.bottom - full.top);
  if (sameSize) {
    const int sx = s.left + (d.left - full.left), sy = s.top + (d.top - full.top);
    const int w = d.right - d.left, h = d.bottom - d.top;
    if (bytes == 1)
      CopyRows<uint8_t>(view(), d.left, d.top, src->view(), sx, sy, w, h, keyed, src->m_key, used);
    else if (bytes == 2)
      CopyRows<uint16_t>(view(), d.left, d.top, src->view(), sx, sy, w, h, keyed, src->m_key, used);
    else
      CopyRows<uint32_t>(view(), d.left, d.top, src->view(), sx, sy, w, h, keyed, src->m_key, used);
  } else {
    // A stretch reading its own pixels reads a copy of them.
    PixelBuffer copy;
    PixelView in = src->view();
    if (src == this) {
      copy = PixelBuffer(in.width, in.height, in.format);
      for (int y = 0; y < in.height; ++y)
        std::memcpy(copy.view().Row(y), in.Row(y), static_cast<size_t>(in.width) * bytes);
      in = copy.view();
    }
    if (bytes == 1)
      StretchRows<uint8_t>(view(), d, full, in, s, keyed, src->m_key, used);
    else if (bytes == 2)
      StretchRows<uint16_t>(view(), d, full, in, s, keyed, src->m_key, used);
    else
      StretchRows<uint32_t>(view(), d, full, in, s, keyed, src->m_key, used);
  }
  PostIfFront();
  return DD_OK;
}

HRESULT Surface::Lock(RECT* rect, DDSURFACEDESC2* desc, DWORD flags, void*) {
  if (HRESULT hr = TakeInjectedFailure("Lock")) return hr;
  if (rect || !desc || desc->dwSize != sizeof(DDSURFACEDESC2) || (flags & ~DDLOCK_WAIT)) return DDERR_INVALIDPARAMS;
  if (m_lost) return DDERR_SURFACELOST;
  if (busy()) return DDERR_SURFACEBUSY;
  m_lock = LockState::Locked;
  desc->dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_LPSURFACE | DDSD_PIXELFORMAT;
  desc->dwWidth = static_cast<DWORD>(view().width);
  desc->dwHeight = static_cast<DWORD>(view().height);
  desc->lPitch = view().pitch;
  desc->lpSurface = view().bits;
  desc->ddsCaps = DDSCAPS2{};
  desc->ddsCaps.dwCaps = ScreenCaps();
  desc->ddpfPixelFormat = DDPIXELFORMAT{};
  desc->ddpfPixelFormat.dwSize = sizeof(DDPIXELFORMAT);
  GetPixelFormat(&desc->ddpfPixelFormat);
  return DD_OK;
}

HRESULT Surface::Unlock(RECT* rect) {
  if (rect) return DDERR_INVALIDPARAMS;
  if (m_lock != LockState::Locked) return DDERR_NOTLOCKED;
  m_lock = LockState::None;
  PostIfFront();
  return DD_OK;
}

HRESULT Surface::GetDC(HDC* dc) {
  if (HRESULT hr = TakeInjectedFailure("GetDC")) return hr;
  if (!dc) return DDERR_INVALIDPARAMS;
  *dc = nullptr;
  if (m_lost) return DDERR_SURFACELOST;
  if (busy()) return DDERR_SURFACEBUSY;
  m_dc = CreateViewDC(view(), [this] { return DisplayPalette(); });
  m_lock = LockState::Dc;
  *dc = m_dc;
  return DD_OK;
}

HRESULT Surface::ReleaseDC(HDC dc) {
  if (!dc || dc != m_dc || m_lock != LockState::Dc) return DDERR_INVALIDPARAMS;
  DestroyViewDC(m_dc);
  m_dc = nullptr;
  m_lock = LockState::None;
  PostIfFront();
  return DD_OK;
}

HRESULT Surface::Restore() {
  if (HRESULT hr = TakeInjectedFailure("Restore")) return hr;
  auto restoreOne = [](Surface* s) {
    if (!s->m_lost) return;
    if (!s->m_systemMemory) {
      s->m_pixels.Clear();
      s->m_pendingFill = false;
      s->m_pendingWrite = nullptr;
    }
    s->m_lost = false;
  };
  restoreOne(this);
  for (Surface* back : m_backs) restoreOne(back);
  return DD_OK;
}

HRESULT Surface::Flip(IDirectDrawSurface7* target, DWORD flags) {
  if (HRESULT hr = TakeInjectedFailure("Flip")) return hr;
  if (target || (flags & ~DDFLIP_WAIT) || m_role != Role::Primary || m_backs.empty()) return DDERR_INVALIDPARAMS;
  if (HRESULT hr = CheckUsable(nullptr)) return hr;
  for (Surface* back : m_backs)
    if (HRESULT hr = back->CheckUsable(nullptr)) return hr;
  WaitForVBlank();
  // The front takes the first back buffer's picture, each back buffer the next one's,
  // and the last back buffer the old front.
  Surface* previous = this;
  for (Surface* back : m_backs) {
    previous->m_pixels.swap(back->m_pixels);
    previous = back;
  }
  PostIfFront();
  return DD_OK;
}

HRESULT Surface::SetColorKey(DWORD flags, DDCOLORKEY* key) {
  if (HRESULT hr = TakeInjectedFailure("SetColorKey")) return hr;
  if (flags != DDCKEY_SRCBLT) return DDERR_INVALIDPARAMS;
  if (!key) {
    m_hasKey = false;
    return DD_OK;
  }
  if (key->dwColorSpaceLowValue != key->dwColorSpaceHighValue) return DDERR_INVALIDPARAMS;
  m_hasKey = true;
  m_key = key->dwColorSpaceLowValue & UsedBits(format());
  return DD_OK;
}

HRESULT Surface::SetPalette(IDirectDrawPalette* paletteFace) {
  if (HRESULT hr = TakeInjectedFailure("SetPalette")) return hr;
  if (format() != PixelFormat::Index8) return DDERR_INVALIDPARAMS;
  auto* palette = static_cast<Palette*>(paletteFace);
  if (palette) palette->AddRef();
  if (m_palette) m_palette->Release();
  m_palette = palette;
  if (m_role == Role::Primary && m_palette) PostPalette(m_palette->entries());
  return DD_OK;
}

HRESULT Surface::SetClipper(IDirectDrawClipper* clipperFace) {
  if (HRESULT hr = TakeInjectedFailure("SetClipper")) return hr;
  auto* clipper = static_cast<Clipper*>(clipperFace);
  if (clipper) clipper->AddRef();
  if (m_clipper) m_clipper->Release();
  m_clipper = clipper;
  return DD_OK;
}

HRESULT Surface::GetPixelFormat(DDPIXELFORMAT* pf) {
  if (!pf || pf->dwSize != sizeof(DDPIXELFORMAT)) return DDERR_INVALIDPARAMS;
  const FormatInfo& info = Info(format());
  pf->dwFlags = DDPF_RGB | (format() == PixelFormat::Index8 ? DDPF_PALETTEINDEXED8 : 0);
  pf->dwFourCC = 0;
  pf->dwRGBBitCount = static_cast<DWORD>(info.bits);
  pf->dwRBitMask = info.rMask;
  pf->dwGBitMask = info.gMask;
  pf->dwBBitMask = info.bMask;
  pf->dwRGBAlphaBitMask = info.aMask;
  return DD_OK;
}

// --- DirectDraw bodies -----------------------------------------------------------------------

HRESULT DirectDraw::SetCooperativeLevel(HWND window, DWORD flags) {
  if (HRESULT hr = TakeInjectedFailure("SetCooperativeLevel")) return hr;
  const DWORD exclusive = DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE;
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
    const int w = (m_exclusive && m_modeSet) ? m_width : kClientWidth;
    const int h = (m_exclusive && m_modeSet) ? m_height : kClientHeight;
    const uint64_t bytes = static_cast<uint64_t>(PixelBuffer::PitchFor(w, format, PitchPadding())) * h;
    if (!ReserveVideoMemory(bytes * (1 + backs))) return DDERR_OUTOFVIDEOMEMORY;
    auto* primary = new Surface(this, Surface::Role::Primary, w, h, format, false, bytes);
    for (int i = 0; i < backs; ++i) {
      auto* back = new Surface(this, Surface::Role::BackBuffer, w, h, format, false, bytes);
      back->m_front = primary;
      back->DropImplicitCount();
      primary->m_backs.push_back(back);
    }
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
      if (caps & DDSCAPS_VIDEOMEMORY) return DDERR_OUTOFVIDEOMEMORY;
      system = true;
    }
  }
  const bool zero = !(desc->dwFlags & DDSD_CAPS) || !(desc->ddsCaps.dwCaps4 & DDSCAPS4_UNCLEARED);
  auto* surface = new Surface(this, Surface::Role::OffScreen, w, h, format, system, system ? 0 : bytes, zero);
  AddRef();
  *out = surface;
  return DD_OK;
}

HRESULT DirectDraw::CreatePalette(DWORD flags, PALETTEENTRY* entries, IDirectDrawPalette** out, void* outer) {
  if (HRESULT hr = TakeInjectedFailure("CreatePalette")) return hr;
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
  if (free) *free = static_cast<DWORD>(std::min(budget > used ? budget - used : 0, kMax));
  return DD_OK;
}

Surface* SurfaceOf(IDirectDrawSurface7* face) { return static_cast<Surface*>(face); }

}  // namespace

void LoseSurfaces(bool systemMemoryToo) {
  std::lock_guard<std::mutex> lock(g_registryMutex);
  for (Surface* s : g_surfaces)
    if (systemMemoryToo || !s->systemMemory()) s->Lose();
}

bool DeferSurfaceWrite(IDirectDrawSurface7* surface, std::function<void(const PixelView&)> write) {
  return surface && SurfaceOf(surface)->DeferWrite(std::move(write));
}

PixelView SurfacePixels(IDirectDrawSurface7* surface) {
  return surface ? SurfaceOf(surface)->view() : PixelView{};
}

bool DumpSurface(IDirectDrawSurface7* surface, const std::string& osPath) {
  if (!surface) return false;
  Surface* s = SurfaceOf(surface);
  return SaveBmpFile(osPath, s->view(), s->DisplayPalette());
}

void SetClientOriginSource(std::function<POINT(HWND)> source) {
  std::lock_guard<std::mutex> lock(g_originMutex);
  g_originSource = std::move(source);
}

}  // namespace plat::gfx

HRESULT DirectDrawCreateEx(GUID* guid, void** directDraw, REFIID iid, void* outer) {
  if (HRESULT hr = plat::gfx::TakeInjectedFailure("DirectDrawCreateEx")) return hr;
  if (!directDraw || guid || outer || !plat::gfx::SameIid(iid, IID_IDirectDraw7)) return DDERR_INVALIDPARAMS;
  *directDraw = static_cast<IDirectDraw7*>(new plat::gfx::DirectDraw);
  return DD_OK;
}
