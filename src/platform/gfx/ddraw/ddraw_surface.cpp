// Surfaces of the DirectDraw stand-in: their life and loss, locks, device contexts, flips,
// colour keys, palettes and clippers.
#include <algorithm>

#include "platform/gfx/ddraw/ddraw_objects.h"

namespace plat::gfx::ddraw_detail {

// --- Surface bodies --------------------------------------------------------------------------

void Surface::WritePendingFill() const {
  // The flag goes down first, and the fill uses m_pixels.view() rather than view(), which tests
  // the flag and would call back into here.
  m_pendingFill = false;
  FillWhole(m_pixels.view(), m_fillValue);
}

void Surface::WritePendingWrite() const {
  // The function is moved out and the member emptied before the call, so a use of view() from
  // inside it does not start the same write again. The explicit null is needed because a
  // moved-from std::function may still hold something.
  std::function<void(const PixelView&)> write = std::move(m_pendingWrite);
  m_pendingWrite = nullptr;
  write(m_pixels.view());
}

bool Surface::DeferWrite(std::function<void(const PixelView&)> write) {
  if (!write || m_role != Role::OffScreen || m_lost || format() == PixelFormat::Index8) return false;
  // view() also runs an earlier deferred write, which the assignment below would otherwise lose,
  // and lands held copies, which would otherwise be written over the new picture.
  view();  // what is pending is written first
  Changed();
  m_pendingWrite = std::move(write);
  return true;
}

ULONG Surface::Release() {
  if (m_role == Role::BackBuffer) {
    // Back buffers live as long as their primary; releasing them only drops the count.
    ULONG refs = m_refs;
    // A failed exchange reloads refs, so the loop ends either with one count taken or at zero. The
    // count never wraps below zero, even for a back buffer nobody asked for.
    while (refs > 0 && !m_refs.compare_exchange_weak(refs, refs - 1)) {
    }
    return refs > 0 ? refs - 1 : 0;
  }
  const ULONG left = --m_refs;
  if (left == 0) Destroy();
  return left;
}

void Surface::Destroy() {
  // Copies held back from this surface are written while it is there; those into it go.
  if (Surface* holder = g_holder.load(std::memory_order_relaxed); holder == this)
    DropHeld();
  else if (holder)
    holder->WriteHeld();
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
  // The owner is copied out because the members are gone after delete this. Its count is released
  // last, since that may delete the DirectDraw object PrimaryGone has just used.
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

const KeySpans* Surface::Spans() const {
  if (!m_hasKey) return nullptr;
  if (m_spansAt != m_changes) {
    // With m_changes at 5, the first keyed use only notes 5 in m_spansSeen and returns null; the
    // second builds the spans and sets m_spansAt to 5; later ones reuse them until Changed() makes
    // it 6.
    if (m_spansSeen != m_changes) {
      m_spansSeen = m_changes;
      return nullptr;
    }
    m_spans = std::make_unique<KeySpans>(view(), m_key, UsedBits(format()));
    m_spansAt = m_changes;
  }
  // Spans that do not pay are kept too, so they are not built again before the next change.
  return m_spans->usable() ? m_spans.get() : nullptr;
}

void Surface::PostIfFront() {
  if (m_role != Role::Primary) return;
  // m_pixels is read directly because a primary has nothing pending: fills, deferred writes and
  // held copies are kept back only on other roles.
  PostFrame(m_pixels.view(), format() == PixelFormat::Index8 ? DisplayPalette() : nullptr);
}

HRESULT Surface::CheckUsable(Surface* src) const {
  // src is null for fills and flips. Loss is reported ahead of a lock, and formats must match
  // because the pixel loops move raw values without converting them.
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
  // This count is the caller's to release; back at zero, the buffer still lives on with its
  // primary.
  m_backs.front()->AddRef();
  *surface = m_backs.front();
  return DD_OK;
}

HRESULT Surface::Lock(RECT* rect, DDSURFACEDESC2* desc, DWORD flags, void*) {
  if (HRESULT hr = TakeInjectedFailure("Lock")) return hr;
  if (rect || !desc || desc->dwSize != sizeof(DDSURFACEDESC2) || (flags & ~DDLOCK_WAIT)) return DDERR_INVALIDPARAMS;
  if (m_lost) return DDERR_SURFACELOST;
  if (busy()) return DDERR_SURFACEBUSY;
  Changed();
  // From here busy() makes CheckUsable refuse blits and flips, so the pixels are not swapped away
  // under the caller's pointer.
  m_lock = LockState::Locked;
  desc->dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_LPSURFACE | DDSD_PIXELFORMAT;
  desc->dwWidth = static_cast<DWORD>(view().width);
  desc->dwHeight = static_cast<DWORD>(view().height);
  desc->lPitch = view().pitch;
  desc->lpSurface = view().bits;
  desc->ddsCaps = DDSCAPS2{};
  desc->ddsCaps.dwCaps = ScreenCaps();
  desc->ddpfPixelFormat = DDPIXELFORMAT{};
  // GetPixelFormat rejects a structure whose dwSize is not set.
  desc->ddpfPixelFormat.dwSize = sizeof(DDPIXELFORMAT);
  GetPixelFormat(&desc->ddpfPixelFormat);
  return DD_OK;
}

HRESULT Surface::Unlock(RECT* rect) {
  if (rect) return DDERR_INVALIDPARAMS;
  if (m_lock != LockState::Locked) return DDERR_NOTLOCKED;
  Changed();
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
  Changed();
  // The callback looks the palette up when it is called and captures this, so the DC must not
  // outlive the surface; Destroy() removes one still open.
  m_dc = CreateViewDC(view(), [this] { return DisplayPalette(); });
  m_lock = LockState::Dc;
  *dc = m_dc;
  return DD_OK;
}

HRESULT Surface::ReleaseDC(HDC dc) {
  if (!dc || dc != m_dc || m_lock != LockState::Dc) return DDERR_INVALIDPARAMS;
  DestroyViewDC(m_dc);
  Changed();
  m_dc = nullptr;
  m_lock = LockState::None;
  PostIfFront();
  return DD_OK;
}

HRESULT Surface::Restore() {
  if (HRESULT hr = TakeInjectedFailure("Restore")) return hr;
  auto restoreOne = [](Surface* s) {
    if (!s->m_lost) return;
    s->Changed();
    if (!s->m_systemMemory) {
      // A video memory surface comes back cleared. Anything still pending would put old content
      // over that at the next view(); a system memory surface keeps its pixels and pending work.
      s->DropHeld();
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
  // The whole chain is checked before anything moves, so a failure leaves every picture in place.
  if (HRESULT hr = CheckUsable(nullptr)) return hr;
  for (Surface* back : m_backs)
    if (HRESULT hr = back->CheckUsable(nullptr)) return hr;
  WaitForVBlank();
  // Copies held back from or into the chain land before the swap.
  Changed();
  for (Surface* back : m_backs) {
    back->Changed();
    // Pending work belongs to the surface, not to its pixel buffer, so after the swap it would
    // land on the wrong picture.
    back->view();
  }
  // The front takes the first back buffer's picture, each back buffer the next one's,
  // and the last back buffer the old front.
  Surface* previous = this;
  // With pictures A, B, C from the front, the first swap gives B, A, C and the second B, C, A.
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
  // This must come before m_key changes: WriteHeld() reads the source's key when it writes, so
  // keyed copies held from this surface need the old one.
  Changed();
  if (!key) {
    m_hasKey = false;
    return DD_OK;
  }
  if (key->dwColorSpaceLowValue != key->dwColorSpaceHighValue) return DDERR_INVALIDPARAMS;
  m_hasKey = true;
  // The loops compare only the used bits of a dot, so a key with other bits set would never match.
  // If the used bits were 0x7FFF, 0xFC1F would be stored as 0x7C1F.
  m_key = key->dwColorSpaceLowValue & UsedBits(format());
  return DD_OK;
}

HRESULT Surface::SetPalette(IDirectDrawPalette* paletteFace) {
  if (HRESULT hr = TakeInjectedFailure("SetPalette")) return hr;
  if (format() != PixelFormat::Index8) return DDERR_INVALIDPARAMS;
  auto* palette = static_cast<Palette*>(paletteFace);
  // The new palette is counted before the old one is released, so setting the same palette again
  // cannot destroy it.
  if (palette) palette->AddRef();
  if (m_palette) m_palette->Release();
  m_palette = palette;
  if (m_role == Role::Primary && m_palette) PostPalette(m_palette->entries());
  return DD_OK;
}

HRESULT Surface::SetClipper(IDirectDrawClipper* clipperFace) {
  if (HRESULT hr = TakeInjectedFailure("SetClipper")) return hr;
  auto* clipper = static_cast<Clipper*>(clipperFace);
  // Counted before the release below for the same reason as in SetPalette; null just removes the
  // clipper.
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

}  // namespace plat::gfx::ddraw_detail
