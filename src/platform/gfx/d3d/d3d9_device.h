// The Direct3D 9 stand-in's objects (platform/gfx/d3d/d3d9.h), shared by its sources:
// d3d9.cpp (the Direct3D object and the device: creation, states, reset, present),
// d3d9_resources.cpp (surfaces, textures, buffers and the copies between them) and
// d3d9_draw.cpp (clears and drawing, handed to the rasteriser of d3d9_raster.h).
#pragma once
#include <algorithm>
#include <atomic>
#include <cstring>
#include <set>
#include <vector>

#include "platform/gfx/d3d/d3d9.h"
#include "platform/gfx/d3d/d3d9_raster.h"
#include "platform/gfx/hooks.h"
#include "platform/gfx/pixel.h"
#include "platform/gfx/present/present.h"

namespace plat::gfx::d3d9_detail {

constexpr DWORD kFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;
constexpr UINT kVertexSize = sizeof(RasterVertex);
constexpr UINT kMaxSurfaceSide = 16384;
constexpr UINT kMaxFullScreenSide = 4096;
constexpr int kStages = 8;
constexpr int kStageStates = 33;
constexpr int kSamplers = 16;
constexpr int kSamplerStates = 14;
constexpr int kRenderStates = 256;

class Device;
class Direct3D;

inline bool IsTextureFormat(D3DFORMAT f) { return f == D3DFMT_A8R8G8B8 || f == D3DFMT_A1R5G5B5; }
inline bool IsBackBufferFormat(D3DFORMAT f) { return f == D3DFMT_X8R8G8B8 || f == D3DFMT_R5G6B5 || f == D3DFMT_A1R5G5B5; }
inline bool IsPowerOfTwo(UINT v) { return v != 0 && (v & (v - 1)) == 0; }

// --- Children of a device --------------------------------------------------------------

// The references of an object made by a device: the program's own, each of which also
// holds the device, and the device's bindings (texture, stream, indices, render target),
// which keep the object alive but do not count on the device.
class Child {
 public:
  explicit Child(Device* device);
  ULONG AddRefPublic() { return ++m_refs; }
  ULONG ReleasePublic();
  void Bind() { ++m_binds; }
  void Unbind() {
    if (--m_binds == 0 && m_refs == 0) delete this;
  }
  Device* device() const { return m_device; }

 protected:
  virtual ~Child() = default;

 private:
  Device* m_device;
  std::atomic<ULONG> m_refs{1};
  std::atomic<ULONG> m_binds{0};
};

// Fills rectangle r (inside the view) of a 16- or 32-bit view with a pixel value.
inline void FillRectPixels(const PixelView& v, const RECT& r, uint32_t value) {
  const bool bits16 = BytesPerPixel(v.format) == 2;
  for (int y = r.top; y < r.bottom; ++y) {
    uint8_t* row = v.Row(y);
    if (bits16)
      std::fill_n(reinterpret_cast<uint16_t*>(row) + r.left, r.right - r.left, static_cast<uint16_t>(value));
    else
      std::fill_n(reinterpret_cast<uint32_t*>(row) + r.left, r.right - r.left, value);
  }
}

class Surface final : public IDirect3DSurface9 {
 public:
  enum class Kind { BackBuffer, TextureLevel, OffscreenPlain };

  Surface(Device* device, Child* owner, Kind kind, UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
          DWORD usage)
      : m_device(device),
        m_owner(owner),
        m_kind(kind),
        m_format(format),
        m_pool(pool),
        m_usage(usage),
        m_pixels(MakePixels(kind, width, height, format)),
        m_pendingFill(kind != Kind::BackBuffer) {}

  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT GetDesc(D3DSURFACE_DESC* desc) override {
    if (!desc) return D3DERR_INVALIDCALL;
    desc->Format = m_format;
    desc->Type = D3DRTYPE_SURFACE;
    desc->Usage = m_usage;
    desc->Pool = m_pool;
    desc->Width = static_cast<UINT>(m_pixels.width());
    desc->Height = static_cast<UINT>(m_pixels.height());
    return D3D_OK;
  }
  HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
  HRESULT UnlockRect() override {
    if (!m_locked) return D3DERR_INVALIDCALL;
    m_locked = false;
    return D3D_OK;
  }

  // The pixels, with pixels handed to the screen got back, or a pending fill of the whole
  // surface or of rectangles, written first.
  const PixelView& view() const {
    if (m_restoreFrom) Restore();
    if (m_pendingFill) WritePendingFill();
    if (!m_pendingRects.empty()) WritePendingRects();
    return m_pixels.view();
  }
  // The pixels for a caller that writes every one of them before anything reads them: a
  // pending fill is dropped unwritten.
  const PixelView& ViewToOverwrite() {
    DropRestore();
    m_pendingFill = false;
    m_pendingRects.clear();
    return m_pixels.view();
  }
  // A fill of the whole surface with a pixel value, written when the pixels are next used.
  void FillLater(uint32_t value) {
    DropRestore();
    m_pendingFill = true;
    m_fillValue = value;
    m_pendingRects.clear();
  }
  // A fill of rectangles (inside the surface, none overlapping another) with a pixel value,
  // written when the pixels are next used unless a draw writes a rectangle whole first.
  void FillRectsLater(const std::vector<RECT>& rects, uint32_t value) {
    if (m_restoreFrom && Cover(rects)) DropRestore();
    view();
    m_pendingRects = rects;
    m_rectsValue = value;
  }
  bool HasPendingRects() const { return !m_pendingRects.empty(); }
  const std::vector<RECT>& pendingRects() const { return m_pendingRects; }
  uint32_t pendingRectsValue() const { return m_rectsValue; }
  // The pixels as they are, pending rectangles unwritten, for a draw that writes one of
  // them whole (DropPendingRect); nothing else pends then.
  const PixelView& ViewUnderPendingRects() const { return m_pixels.view(); }
  void DropPendingRect(size_t k) {
    m_pendingRects[k] = m_pendingRects.back();
    m_pendingRects.pop_back();
  }
  int width() const { return m_pixels.width(); }
  int height() const { return m_pixels.height(); }
  D3DFORMAT format() const { return m_format; }
  D3DPOOL pool() const { return m_pool; }
  DWORD usage() const { return m_usage; }
  Kind kind() const { return m_kind; }
  bool locked() const { return m_locked; }
  bool IsRenderTarget() const { return m_kind == Kind::BackBuffer || (m_usage & D3DUSAGE_RENDERTARGET); }
  Device* device() const { return m_device; }
  void Bind() {
    if (m_owner) m_owner->Bind();
  }
  void Unbind() {
    if (m_owner) m_owner->Unbind();
  }
  void ClearPixels() { FillLater(0); }
  void Reallocate(UINT width, UINT height, D3DFORMAT format) {
    DropRestore();
    m_format = format;
    m_pixels = MakePixels(m_kind, width, height, format);
    m_pendingFill = false;
    m_pendingRects.clear();
  }

 private:
  ~Surface() override { DropRestore(); }
  friend class Texture;
  friend class PlainSurface;
  friend class Device;

  Device* m_device;
  Child* m_owner;  // null for the back buffer, which the device owns
  Kind m_kind;
  D3DFORMAT m_format;
  D3DPOOL m_pool;
  DWORD m_usage;
  PixelBuffer m_pixels;
  // Textures and plain surfaces start as a pending fill with 0 (all bytes 0 when first
  // used), and a clear of a whole render-target texture is kept the same way: a surface is
  // written once by what first fills it, and not at all until it is used.
  mutable bool m_pendingFill;
  uint32_t m_fillValue = 0;
  mutable std::vector<RECT> m_pendingRects;
  uint32_t m_rectsValue = 0;
  bool m_locked = false;
  // The ticket of the frame whose pixels went to the screen whole (HandToScreen) and come
  // back when the surface is next used, unless what uses it first writes it whole.
  mutable uint64_t m_restoreFrom = 0;

  // A back buffer's rows are packed words that go to the screen without a copy (unless
  // a test pads the pitch); every other surface's are ordinary pixel memory.
  static PixelBuffer MakePixels(Kind kind, UINT width, UINT height, D3DFORMAT format) {
    const int w = static_cast<int>(width), h = static_cast<int>(height);
    if (kind == Kind::BackBuffer && PitchPadding() == 0) return PixelBuffer::Swappable(w, h, PixelFormatOf(format));
    return PixelBuffer(w, h, PixelFormatOf(format), PitchPadding(), kind == Kind::BackBuffer);
  }

  // Rectangles inside the surface, none overlapping another, that fill it whole.
  bool Cover(const std::vector<RECT>& rects) const {
    int64_t area = 0;
    for (const RECT& r : rects) area += int64_t{r.right - r.left} * (r.bottom - r.top);
    return area == int64_t{width()} * height();
  }

  void Restore() const {
    CopyHandedFrame(m_restoreFrom, m_pixels.view());
    ReleaseHandedFrame(m_restoreFrom);
    m_restoreFrom = 0;
  }

 public:
  // The pixels are about to be written whole: those handed to the screen are not got back.
  void DropRestore() {
    if (!m_restoreFrom) return;
    ReleaseHandedFrame(m_restoreFrom);
    m_restoreFrom = 0;
  }
  // Hands the pixels to the screen as a frame of `shown` format without copying them
  // (platform/gfx/present/present.h); false, nothing handed, when they cannot go so.
  bool HandToScreen(PixelFormat shown) {
    if (m_locked) return false;
    view();
    // The next frame is drawn into the buffer the mailbox freed last.
    m_restoreFrom = HandBuffer(m_pixels, shown);
    return m_restoreFrom != 0;
  }

 private:
  void WritePendingRects() const {
    for (const RECT& r : m_pendingRects) FillRectPixels(m_pixels.view(), r, m_rectsValue);
    m_pendingRects.clear();
  }

  void WritePendingFill() const {
    m_pendingFill = false;
    const PixelView& v = m_pixels.view();
    const size_t n = static_cast<size_t>(v.width);
    for (int y = 0; y < v.height; ++y) {
      uint8_t* row = v.Row(y);
      if (m_fillValue == 0)
        std::memset(row, 0, n * static_cast<size_t>(BytesPerPixel(v.format)));
      else if (BytesPerPixel(v.format) == 2)
        std::fill_n(reinterpret_cast<uint16_t*>(row), n, static_cast<uint16_t>(m_fillValue));
      else
        std::fill_n(reinterpret_cast<uint32_t*>(row), n, m_fillValue);
    }
  }
};

class Texture final : public IDirect3DTexture9, public Child {
 public:
  Texture(Device* device, UINT width, UINT height, D3DFORMAT format, D3DPOOL pool, DWORD usage, uint64_t videoBytes);
  ULONG AddRef() override { return AddRefPublic(); }
  ULONG Release() override { return ReleasePublic(); }
  HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override {
    if (level != 0) return D3DERR_INVALIDCALL;
    return m_level.GetDesc(desc);
  }
  HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) override {
    if (HRESULT hr = TakeInjectedFailure("GetSurfaceLevel")) return hr;
    if (!surface) return D3DERR_INVALIDCALL;
    *surface = nullptr;
    if (level != 0) return D3DERR_INVALIDCALL;
    AddRefPublic();
    *surface = &m_level;
    return D3D_OK;
  }
  Surface* level() { return &m_level; }

 private:
  ~Texture() override;
  Surface m_level;
  uint64_t m_videoBytes;
};

class PlainSurface final : public Child {
 public:
  PlainSurface(Device* device, UINT width, UINT height, D3DFORMAT format, D3DPOOL pool)
      : Child(device), m_surface(device, this, Surface::Kind::OffscreenPlain, width, height, format, pool, 0) {}
  Surface* surface() { return &m_surface; }

 private:
  ~PlainSurface() override = default;
  Surface m_surface;
};

template <class Interface>
class Buffer final : public Interface, public Child {
 public:
  Buffer(Device* device, std::vector<uint8_t>&& bytes, const char* lockName)
      : Child(device), m_bytes(std::move(bytes)), m_lockName(lockName) {}
  ULONG AddRef() override { return AddRefPublic(); }
  ULONG Release() override { return ReleasePublic(); }
  HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override {
    if (HRESULT hr = TakeInjectedFailure(m_lockName)) return hr;
    if (!data) return D3DERR_INVALIDCALL;
    *data = nullptr;
    if (flags != 0 || offset > m_bytes.size() || size > m_bytes.size() - offset) return D3DERR_INVALIDCALL;
    ++m_locks;
    *data = m_bytes.data() + offset;
    return D3D_OK;
  }
  HRESULT Unlock() override {
    if (m_locks == 0) return D3DERR_INVALIDCALL;
    --m_locks;
    return D3D_OK;
  }
  const std::vector<uint8_t>& bytes() const { return m_bytes; }

 private:
  ~Buffer() override = default;
  std::vector<uint8_t> m_bytes;
  const char* m_lockName;
  int m_locks = 0;
};
typedef Buffer<IDirect3DVertexBuffer9> VertexBuffer;
typedef Buffer<IDirect3DIndexBuffer9> IndexBuffer;

// --- Device ------------------------------------------------------------------------------

class Device final : public IDirect3DDevice9 {
 public:
  Device(Direct3D* d3d, const D3DPRESENT_PARAMETERS& pp);

  ULONG AddRef() override { return ++m_refs; }
  ULONG Release() override {
    const ULONG left = --m_refs;
    if (left == 0) Destroy();
    return left;
  }
  HRESULT TestCooperativeLevel() override {
    int lost = m_lost;
    if (lost < 0) return D3D_OK;
    if (lost == 0) return D3DERR_DEVICENOTRESET;
    m_lost = lost - 1;
    return D3DERR_DEVICELOST;
  }
  UINT GetAvailableTextureMem() override {
    const uint64_t budget = VideoMemoryBudget(), used = VideoMemoryUsed();
    return static_cast<UINT>(std::min<uint64_t>(budget > used ? budget - used : 0, 0xFFFFFFFFu));
  }
  HRESULT Reset(D3DPRESENT_PARAMETERS* params) override;
  HRESULT Present(const RECT* srcRect, const RECT* dstRect, HWND window, const void* dirtyRegion) override;
  HRESULT GetBackBuffer(UINT swapChain, UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** surface) override {
    if (!surface) return D3DERR_INVALIDCALL;
    *surface = nullptr;
    if (swapChain != 0 || index != 0 || type != D3DBACKBUFFER_TYPE_MONO) return D3DERR_INVALIDCALL;
    AddRef();
    *surface = m_back;
    return D3D_OK;
  }
  HRESULT SetDialogBoxMode(BOOL enable) override {
    if (HRESULT hr = TakeInjectedFailure("SetDialogBoxMode")) return hr;
    if (!(m_pp.Flags & D3DPRESENTFLAG_LOCKABLE_BACKBUFFER) || m_scene) return D3DERR_INVALIDCALL;
    m_dialog = enable != FALSE;
    return D3D_OK;
  }
  HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                        IDirect3DTexture9** texture, void* sharedHandle) override;
  HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, IDirect3DVertexBuffer9** buffer,
                             void* sharedHandle) override;
  HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool, IDirect3DIndexBuffer9** buffer,
                            void* sharedHandle) override;
  HRESULT UpdateSurface(IDirect3DSurface9* src, const RECT* srcRect, IDirect3DSurface9* dst,
                        const POINT* dstPoint) override;
  HRESULT GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* dst) override;
  HRESULT CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                      IDirect3DSurface9** surface, void* sharedHandle) override;
  HRESULT SetRenderTarget(DWORD index, IDirect3DSurface9* surface) override;
  HRESULT BeginScene() override {
    if (HRESULT hr = TakeInjectedFailure("BeginScene")) return hr;
    if (m_scene) return D3DERR_INVALIDCALL;
    m_scene = true;
    return D3D_OK;
  }
  HRESULT EndScene() override {
    if (!m_scene) return D3DERR_INVALIDCALL;
    m_scene = false;
    return D3D_OK;
  }
  HRESULT Clear(DWORD count, const RECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) override;
  HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override {
    if ((state == D3DRS_SRCBLEND || state == D3DRS_DESTBLEND) && !IsSupportedBlend(value)) return D3DERR_INVALIDCALL;
    if (state < kRenderStates) m_renderStates[state] = value;
    return D3D_OK;
  }
  HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) override {
    if (stage != 0) return D3DERR_INVALIDCALL;
    auto* t = static_cast<Texture*>(texture);
    if (t) t->Bind();
    if (m_texture) m_texture->Unbind();
    m_texture = t;
    return D3D_OK;
  }
  HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override {
    if (stage >= kStages) return D3DERR_INVALIDCALL;
    if (stage == 0) {
      if ((type == D3DTSS_COLOROP || type == D3DTSS_ALPHAOP) && !IsSupportedTextureOp(value)) return D3DERR_INVALIDCALL;
      if ((type == D3DTSS_COLORARG1 || type == D3DTSS_COLORARG2 || type == D3DTSS_ALPHAARG1 ||
           type == D3DTSS_ALPHAARG2) &&
          !IsSupportedTextureArg(value))
        return D3DERR_INVALIDCALL;
    }
    if (type < kStageStates) m_stageStates[stage][type] = value;
    return D3D_OK;
  }
  HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) override {
    if (sampler >= kSamplers) return D3DERR_INVALIDCALL;
    if (type < kSamplerStates) m_samplerStates[sampler][type] = value;
    return D3D_OK;
  }
  HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) override;
  HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertexIndex, UINT minVertexIndex, UINT numVertices,
                               UINT startIndex, UINT primitiveCount) override;
  HRESULT SetFVF(DWORD fvf) override {
    if (fvf != kFvf) return D3DERR_INVALIDCALL;
    m_fvf = fvf;
    return D3D_OK;
  }
  HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride) override {
    if (stream != 0) return D3DERR_INVALIDCALL;
    auto* b = static_cast<VertexBuffer*>(buffer);
    if (b && stride != kVertexSize) return D3DERR_INVALIDCALL;
    if (b) b->Bind();
    if (m_stream) m_stream->Unbind();
    m_stream = b;
    m_streamOffset = offset;
    m_streamStride = stride;
    return D3D_OK;
  }
  HRESULT SetIndices(IDirect3DIndexBuffer9* buffer) override {
    auto* b = static_cast<IndexBuffer*>(buffer);
    if (b) b->Bind();
    if (m_indices) m_indices->Unbind();
    m_indices = b;
    return D3D_OK;
  }

  // For the stand-in itself.
  void AddTexture(Texture* t) { m_textures.insert(t); }
  void RemoveTexture(Texture* t) { m_textures.erase(t); }
  void Lose(int answers) { m_lost = answers < 0 ? 0 : answers; }
  bool lost() const { return m_lost >= 0; }
  bool sceneOpen() const { return m_scene; }
  bool dialog() const { return m_dialog; }
  bool lockableBackBuffer() const { return (m_pp.Flags & D3DPRESENTFLAG_LOCKABLE_BACKBUFFER) != 0; }
  Surface* target() const { return m_target; }
  const RECT& viewport() const { return m_viewport; }
  DWORD renderState(D3DRENDERSTATETYPE s) const { return s < kRenderStates ? m_renderStates[s] : 0; }
  DWORD stageState(DWORD stage, D3DTEXTURESTAGESTATETYPE t) const {
    return stage < kStages && t < kStageStates ? m_stageStates[stage][t] : 0;
  }
  const DrawCounts& counts() const { return m_counts; }

 private:
  ~Device() override;
  void Destroy();
  void DefaultStates();
  void UnbindAll();
  void SetTarget(Surface* s);
  HRESULT CheckDraw(D3DPRIMITIVETYPE type, UINT primitiveCount) const;
  void DrawStrip(const std::vector<RasterVertex>& vertices);
  bool ReadVertex(size_t index, RasterVertex& out) const;

  Direct3D* m_d3d;
  std::atomic<ULONG> m_refs{1};
  D3DPRESENT_PARAMETERS m_pp;
  Surface m_backSurface;
  Surface* m_back;
  Surface* m_target = nullptr;
  RECT m_viewport{};
  Texture* m_texture = nullptr;
  VertexBuffer* m_stream = nullptr;
  UINT m_streamOffset = 0, m_streamStride = 0;
  IndexBuffer* m_indices = nullptr;
  DWORD m_fvf = 0;
  DWORD m_renderStates[kRenderStates];
  DWORD m_stageStates[kStages][kStageStates];
  DWORD m_samplerStates[kSamplers][kSamplerStates];
  bool m_scene = false;
  bool m_dialog = false;
  std::vector<RECT> m_clearRects;  // Clear's work list
  std::atomic<int> m_lost{-1};  // -1: healthy; else DEVICELOST answers left before NOTRESET
  std::set<Texture*> m_textures;
  DrawCounts m_counts;
  std::vector<RasterVertex> m_vertices;  // the strip being drawn
};

// Copies a whole surface's pixels over another of the same shape (every dot of it written).
void CopyPixels(const PixelView& dst, const PixelView& src);

}  // namespace plat::gfx::d3d9_detail
