// Surfaces, textures, vertex and index buffers of the Direct3D stand-in, and the copies
// between surfaces.
#include <cstdio>
#include <mutex>
#include <new>
#include <string>

#include "platform/gfx/d3d/d3d9_device.h"

namespace plat::gfx::d3d9_detail {

// Every child holds one reference on its device, which ReleasePublic gives back when the last
// public reference goes.
Child::Child(Device* device) : m_device(device) { m_device->AddRef(); }

ULONG Child::ReleasePublic() {
  const ULONG left = --m_refs;
  if (left == 0) {
    // The pointer is copied out first because deleting this object destroys m_device. The device
    // is released last, since destructors such as Texture's still call into it.
    Device* device = m_device;
    if (m_binds == 0) delete this;  // otherwise the device lets it go when it unbinds it
    device->Release();
  }
  return left;
}

// A surface keeps no count of its own. With an owner, such as a texture for its level, a reference
// on the surface keeps the owner alive; without one it counts on the device.
ULONG Surface::AddRef() { return m_owner ? m_owner->AddRefPublic() : m_device->AddRef(); }
ULONG Surface::Release() { return m_owner ? m_owner->ReleasePublic() : m_device->Release(); }

HRESULT Surface::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) {
  if (HRESULT hr = TakeInjectedFailure("LockRect")) return hr;
  // Only whole-surface locks without flags are accepted, and a second lock fails while the first
  // is held.
  if (!locked || rect || flags != 0 || m_locked) return D3DERR_INVALIDCALL;
  bool lockable = true;
  switch (m_kind) {
    case Kind::BackBuffer: lockable = m_device->lockableBackBuffer(); break;
    // Managed and system memory levels can be locked, while a default pool level needs
    // D3DUSAGE_DYNAMIC. A default pool texture made with only D3DUSAGE_RENDERTARGET is therefore
    // refused.
    case Kind::TextureLevel: lockable = m_pool != D3DPOOL_DEFAULT || (m_usage & D3DUSAGE_DYNAMIC); break;
    case Kind::OffscreenPlain: break;
  }
  if (!lockable) return D3DERR_INVALIDCALL;
  // While this is set, UpdateSurface and GetRenderTargetData refuse the surface too.
  m_locked = true;
  locked->Pitch = view().pitch;
  locked->pBits = view().bits;
  return D3D_OK;
}

// videoBytes must already be reserved by the caller; once construction succeeds, the destructor
// owns giving it back. It is 0 outside the default pool.
Texture::Texture(Device* device, UINT width, UINT height, D3DFORMAT format, D3DPOOL pool, DWORD usage,
                 uint64_t videoBytes)
    : Child(device),
      m_level(device, this, Surface::Kind::TextureLevel, width, height, format, pool, usage),
      m_videoBytes(videoBytes) {
  device->AddTexture(this);
}

Texture::~Texture() {
  device()->RemoveTexture(this);
  if (m_videoBytes) FreeVideoMemory(m_videoBytes);
}

// Guards g_notes, which NoteTextureAboveCaps fills and TakeNotes empties.
std::mutex g_notesMutex;
std::vector<std::string> g_notes;

// A texture larger than the caps say is made all the same: the drawing code that asks for
// one has already warned in its own log, and draws with it.
void NoteTextureAboveCaps(UINT width, UINT height, const DeviceCapsSettings& caps) {
  // The fixed text and four numbers of full 32-bit length come to about 100 characters, so nothing
  // is cut off.
  char text[160];
  std::snprintf(text, sizeof(text), "d3d9: texture %u x %u is larger than the device's maximum %d x %d", width,
                height, caps.maxTextureWidth, caps.maxTextureHeight);
  std::fprintf(stderr, "%s\n", text);
  std::lock_guard<std::mutex> lock(g_notesMutex);
  g_notes.emplace_back(text);
}

HRESULT Device::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DTexture9** texture, void* sharedHandle) {
  if (HRESULT hr = TakeInjectedFailure("CreateTexture")) return hr;
  // A failure up to here leaves the caller's pointer untouched; any later one leaves it null.
  if (!texture || sharedHandle) return D3DERR_INVALIDCALL;
  *texture = nullptr;
  if (levels != 1 || !IsTextureFormat(format) || width == 0 || height == 0) return D3DERR_INVALIDCALL;
  // One copy of the settings serves all the checks below, so they judge by the same values.
  const DeviceCapsSettings caps = D3DCapsSettings();
  if (width > kMaxSurfaceSide || height > kMaxSurfaceSide) return D3DERR_INVALIDCALL;
  // With pow2 set, 640 x 512 is refused because 640 is not a power of two, even though 512 is.
  if (caps.pow2 && (!IsPowerOfTwo(width) || !IsPowerOfTwo(height))) return D3DERR_INVALIDCALL;
  if (caps.squareOnly && width != height) return D3DERR_INVALIDCALL;
  if (usage & ~(D3DUSAGE_RENDERTARGET | D3DUSAGE_DYNAMIC)) return D3DERR_INVALIDCALL;
  if ((usage & D3DUSAGE_RENDERTARGET) && pool != D3DPOOL_DEFAULT) return D3DERR_INVALIDCALL;
  // Dynamic textures are never managed, and in the default pool they depend on the caps. In system
  // memory they pass either way.
  if ((usage & D3DUSAGE_DYNAMIC) && (pool == D3DPOOL_MANAGED || (pool == D3DPOOL_DEFAULT && !caps.dynamicTextures)))
    return D3DERR_INVALIDCALL;
  if (pool != D3DPOOL_DEFAULT && pool != D3DPOOL_MANAGED && pool != D3DPOOL_SYSTEMMEM) return D3DERR_INVALIDCALL;
  // Unlike kMaxSurfaceSide above, which is a hard limit, exceeding the caps only leaves a note.
  if (width > static_cast<UINT>(caps.maxTextureWidth) || height > static_cast<UINT>(caps.maxTextureHeight))
    NoteTextureAboveCaps(width, height, caps);
  uint64_t videoBytes = 0;
  if (pool == D3DPOOL_DEFAULT) {
    // The pitch, padding included, is what gets charged, not just the visible pixels. It is
    // widened before multiplying because 65536 bytes by 65536 rows would wrap to 0 in 32 bits.
    videoBytes = static_cast<uint64_t>(PixelBuffer::PitchFor(static_cast<int>(width), PixelFormatOf(format),
                                                             PitchPadding())) *
                 height;
    if (!ReserveVideoMemory(videoBytes)) return D3DERR_OUTOFVIDEOMEMORY;
  }
  try {
    *texture = new Texture(this, width, height, format, pool, usage, videoBytes);
  } catch (const std::bad_alloc&) {
    // The destructor does not run for a texture whose construction failed, so the reservation has
    // to be returned here.
    if (videoBytes) FreeVideoMemory(videoBytes);
    return E_OUTOFMEMORY;
  }
  return D3D_OK;
}

HRESULT Device::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, IDirect3DVertexBuffer9** buffer,
                                   void* sharedHandle) {
  if (HRESULT hr = TakeInjectedFailure("CreateVertexBuffer")) return hr;
  if (!buffer || sharedHandle) return D3DERR_INVALIDCALL;
  *buffer = nullptr;
  // The vertex format may be left as 0 or be kFvf, and only the managed pool is taken, so no video
  // memory is reserved.
  if (length == 0 || (usage & ~D3DUSAGE_WRITEONLY) || (fvf != 0 && fvf != kFvf) || pool != D3DPOOL_MANAGED)
    return D3DERR_INVALIDCALL;
  // The zero-filled storage is allocated inside the try as well, so a huge length ends in
  // E_OUTOFMEMORY instead of an exception reaching the caller.
  try {
    *buffer = new VertexBuffer(this, std::vector<uint8_t>(length, 0), "VertexBuffer::Lock");
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  return D3D_OK;
}

HRESULT Device::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                  IDirect3DIndexBuffer9** buffer, void* sharedHandle) {
  if (HRESULT hr = TakeInjectedFailure("CreateIndexBuffer")) return hr;
  if (!buffer || sharedHandle) return D3DERR_INVALIDCALL;
  *buffer = nullptr;
  if (length == 0 || (usage & ~D3DUSAGE_WRITEONLY) || format != D3DFMT_INDEX16 || pool != D3DPOOL_MANAGED)
    return D3DERR_INVALIDCALL;
  try {
    *buffer = new IndexBuffer(this, std::vector<uint8_t>(length, 0), "IndexBuffer::Lock");
    // Counted only after construction has succeeded, so failed calls do not show in the total.
    ++m_counts.indexBuffers;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  return D3D_OK;
}

// Size and format come from src alone and nothing is converted, so callers must first check
// SameShape. The two views must not overlap.
void CopyPixels(const PixelView& dst, const PixelView& src) {
  const size_t rowBytes = static_cast<size_t>(src.width) * BytesPerPixel(src.format);
  // Rows are copied one at a time because the pitches may differ. At 100 pixels of 4 bytes, 400
  // bytes are copied per row, whatever padding follows.
  for (int y = 0; y < src.height; ++y) std::memcpy(dst.Row(y), src.Row(y), rowBytes);
}

// (Without reading the pixels, which would write a pending fill.)
bool SameShape(const Surface* a, const Surface* b) {
  return a->format() == b->format() && a->width() == b->width() && a->height() == b->height();
}

HRESULT Device::UpdateSurface(IDirect3DSurface9* srcFace, const RECT* srcRect, IDirect3DSurface9* dstFace,
                              const POINT* dstPoint) {
  if (HRESULT hr = TakeInjectedFailure("UpdateSurface")) return hr;
  auto* src = static_cast<Surface*>(srcFace);
  auto* dst = static_cast<Surface*>(dstFace);
  if (!src || !dst || srcRect || dstPoint || src == dst) return D3DERR_INVALIDCALL;
  // Uploads go from system memory to the default pool only; the back buffer is excluded by kind,
  // whatever its pool.
  if (src->pool() != D3DPOOL_SYSTEMMEM || dst->pool() != D3DPOOL_DEFAULT || dst->kind() == Surface::Kind::BackBuffer)
    return D3DERR_INVALIDCALL;
  if (!SameShape(src, dst) || src->locked() || dst->locked()) return D3DERR_INVALIDCALL;
  // A lost device reports success and leaves dst unchanged, but only after the arguments have
  // passed, so bad calls still fail.
  if (lost()) return D3D_OK;
  // The copy replaces every pixel of dst, so its old contents are not needed.
  CopyPixels(dst->ViewToOverwrite(), src->view());
  return D3D_OK;
}

HRESULT Device::GetRenderTargetData(IDirect3DSurface9* targetFace, IDirect3DSurface9* dstFace) {
  if (HRESULT hr = TakeInjectedFailure("GetRenderTargetData")) return hr;
  auto* src = static_cast<Surface*>(targetFace);
  auto* dst = static_cast<Surface*>(dstFace);
  if (!src || !dst || !src->IsRenderTarget() || dst->pool() != D3DPOOL_SYSTEMMEM) return D3DERR_INVALIDCALL;
  if (!SameShape(src, dst) || src->locked() || dst->locked()) return D3DERR_INVALIDCALL;
  // Unlike UpdateSurface, this reports the loss: the caller is about to read dst, which has
  // received no pixels.
  if (lost()) return D3DERR_DEVICELOST;
  CopyPixels(dst->ViewToOverwrite(), src->view());
  return D3D_OK;
}

HRESULT Device::CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                            IDirect3DSurface9** surface, void* sharedHandle) {
  if (HRESULT hr = TakeInjectedFailure("CreateOffscreenPlainSurface")) return hr;
  if (!surface || sharedHandle) return D3DERR_INVALIDCALL;
  *surface = nullptr;
  if (pool != D3DPOOL_SYSTEMMEM || width == 0 || height == 0 || width > kMaxSurfaceSide || height > kMaxSurfaceSide)
    return D3DERR_INVALIDCALL;
  // Back buffer formats are allowed besides texture formats, so that a surface can match a back
  // buffer in the SameShape check of GetRenderTargetData.
  if (!IsTextureFormat(format) && !IsBackBufferFormat(format)) return D3DERR_INVALIDCALL;
  try {
    *surface = (new PlainSurface(this, width, height, format, pool))->surface();
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  return D3D_OK;
}

HRESULT Device::SetRenderTarget(DWORD index, IDirect3DSurface9* face) {
  if (HRESULT hr = TakeInjectedFailure("SetRenderTarget")) return hr;
  auto* s = static_cast<Surface*>(face);
  // There is a single target slot, index 0, and it cannot be cleared with null. A surface from
  // another device is refused.
  if (index != 0 || !s || !s->IsRenderTarget() || s->device() != this) return D3DERR_INVALIDCALL;
  SetTarget(s);
  return D3D_OK;
}

std::vector<std::string> TakeNotes() {
  std::lock_guard<std::mutex> lock(g_notesMutex);
  std::vector<std::string> notes;
  // Swapping under the lock empties the shared list in the same step, so each note is handed out
  // once.
  notes.swap(g_notes);
  return notes;
}

}  // namespace plat::gfx::d3d9_detail
