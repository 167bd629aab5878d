#include "platform/gfx/d3d/d3d9.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <utility>
#include <set>
#include <vector>

#include "platform/gfx/bmp.h"
#include "platform/gfx/d3d/d3d9_raster.h"
#include "platform/gfx/hooks.h"
#include "platform/gfx/present/present.h"

namespace plat::gfx {
namespace {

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

std::mutex g_registryMutex;
std::set<Device*> g_devices;

bool IsTextureFormat(D3DFORMAT f) { return f == D3DFMT_A8R8G8B8 || f == D3DFMT_A1R5G5B5; }
bool IsBackBufferFormat(D3DFORMAT f) { return f == D3DFMT_X8R8G8B8 || f == D3DFMT_R5G6B5 || f == D3DFMT_A1R5G5B5; }
bool IsPowerOfTwo(UINT v) { return v != 0 && (v & (v - 1)) == 0; }

D3DFORMAT DesktopFormat() {
  switch (DesktopDepth()) {
    case 8: return D3DFMT_P8;
    case 16: return SixteenBitFormat() == PixelFormat::X1R5G5B5 ? D3DFMT_X1R5G5B5 : D3DFMT_R5G6B5;
    default: return D3DFMT_X8R8G8B8;
  }
}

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
        m_pixels(static_cast<int>(width), static_cast<int>(height), PixelFormatOf(format), PitchPadding(),
                 kind == Kind::BackBuffer),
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

  // The pixels, with a pending fill of the whole surface written first.
  const PixelView& view() const {
    if (m_pendingFill) WritePendingFill();
    return m_pixels.view();
  }
  // The pixels for a caller that writes every one of them before anything reads them: a
  // pending fill is dropped unwritten.
  const PixelView& ViewToOverwrite() {
    m_pendingFill = false;
    return m_pixels.view();
  }
  // A fill of the whole surface with a pixel value, written when the pixels are next used.
  void FillLater(uint32_t value) {
    m_pendingFill = true;
    m_fillValue = value;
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
    m_format = format;
    m_pixels = PixelBuffer(static_cast<int>(width), static_cast<int>(height), PixelFormatOf(format), PitchPadding());
    m_pendingFill = false;
  }

 private:
  ~Surface() override = default;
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
  bool m_locked = false;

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

// --- Present parameters --------------------------------------------------------------

// Checks the parameters and fills in what the device chooses.
HRESULT CheckParams(D3DPRESENT_PARAMETERS& pp) {
  if (pp.BackBufferCount > 1 || pp.MultiSampleType != D3DMULTISAMPLE_NONE || pp.EnableAutoDepthStencil)
    return D3DERR_INVALIDCALL;
  if (pp.SwapEffect != D3DSWAPEFFECT_DISCARD && pp.SwapEffect != D3DSWAPEFFECT_COPY) return D3DERR_INVALIDCALL;
  if (pp.PresentationInterval != D3DPRESENT_INTERVAL_DEFAULT && pp.PresentationInterval != D3DPRESENT_INTERVAL_ONE &&
      pp.PresentationInterval != D3DPRESENT_INTERVAL_IMMEDIATE)
    return D3DERR_INVALIDCALL;
  if (pp.Flags & ~D3DPRESENTFLAG_LOCKABLE_BACKBUFFER) return D3DERR_INVALIDCALL;
  if (!IsBackBufferFormat(pp.BackBufferFormat)) return D3DERR_INVALIDCALL;
  if (pp.Windowed) {
    if (pp.FullScreen_RefreshRateInHz != 0) return D3DERR_INVALIDCALL;
    if (BytesPerPixel(PixelFormatOf(pp.BackBufferFormat)) * 8 != DesktopDepth()) return D3DERR_NOTAVAILABLE;
    if (pp.BackBufferWidth == 0) pp.BackBufferWidth = kClientWidth;
    if (pp.BackBufferHeight == 0) pp.BackBufferHeight = kClientHeight;
    if (pp.BackBufferWidth > kMaxSurfaceSide || pp.BackBufferHeight > kMaxSurfaceSide) return D3DERR_INVALIDCALL;
  } else {
    if (pp.BackBufferWidth == 0 || pp.BackBufferHeight == 0 || pp.BackBufferWidth > kMaxFullScreenSide ||
        pp.BackBufferHeight > kMaxFullScreenSide)
      return D3DERR_INVALIDCALL;
    if (pp.FullScreen_RefreshRateInHz != 0 && pp.FullScreen_RefreshRateInHz != static_cast<UINT>(RefreshRate()))
      return D3DERR_INVALIDCALL;
  }
  if (pp.BackBufferCount == 0) pp.BackBufferCount = 1;
  return D3D_OK;
}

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
  std::atomic<int> m_lost{-1};  // -1: healthy; else DEVICELOST answers left before NOTRESET
  std::set<Texture*> m_textures;
  DrawCounts m_counts;
};

// --- Direct3D object ---------------------------------------------------------------------

class Direct3D final : public IDirect3D9 {
 public:
  ULONG AddRef() override { return ++m_refs; }
  ULONG Release() override {
    const ULONG left = --m_refs;
    if (left == 0) delete this;
    return left;
  }
  HRESULT GetAdapterIdentifier(UINT adapter, DWORD, D3DADAPTER_IDENTIFIER9* id) override {
    if (adapter != 0 || !id) return D3DERR_INVALIDCALL;
    std::memset(id, 0, sizeof(*id));
    std::strcpy(id->Driver, "plat_swd3d9");
    std::strcpy(id->Description, "Software display");
    std::strcpy(id->DeviceName, "\\\\.\\DISPLAY1");
    id->DriverVersion.HighPart = (1 << 16) | 0;  // product 1, version 0
    id->DriverVersion.LowPart = (0 << 16) | 1;   // sub-version 0, build 1
    return D3D_OK;
  }
  HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) override {
    if (adapter != 0 || !mode) return D3DERR_INVALIDCALL;
    mode->Width = kClientWidth;
    mode->Height = kClientHeight;
    mode->RefreshRate = static_cast<UINT>(RefreshRate());
    mode->Format = DesktopFormat();
    return D3D_OK;
  }
  HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                            D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) override {
    if (HRESULT hr = TakeInjectedFailure("CheckDeviceFormat")) return hr;
    if (adapter != 0 || type != D3DDEVTYPE_HAL) return D3DERR_INVALIDCALL;
    if (adapterFormat != D3DFMT_X8R8G8B8 && adapterFormat != D3DFMT_R5G6B5 && adapterFormat != D3DFMT_X1R5G5B5 &&
        adapterFormat != D3DFMT_A1R5G5B5)
      return D3DERR_NOTAVAILABLE;
    constexpr DWORD kBufferOnly = D3DUSAGE_WRITEONLY | D3DUSAGE_SOFTWAREPROCESSING | D3DUSAGE_DONOTCLIP |
                                  D3DUSAGE_POINTS | D3DUSAGE_RTPATCHES | D3DUSAGE_NPATCHES;
    if (usage & kBufferOnly) return D3DERR_INVALIDCALL;
    if (resourceType == D3DRTYPE_TEXTURE) {
      if (!IsTextureFormat(checkFormat)) return D3DERR_NOTAVAILABLE;
      return (usage & ~(D3DUSAGE_RENDERTARGET | D3DUSAGE_DYNAMIC)) ? D3DERR_NOTAVAILABLE : D3D_OK;
    }
    if (resourceType == D3DRTYPE_SURFACE) {
      if (!IsTextureFormat(checkFormat) && !IsBackBufferFormat(checkFormat)) return D3DERR_NOTAVAILABLE;
      if (usage & D3DUSAGE_DYNAMIC) return D3DERR_INVALIDCALL;
      return (usage & ~D3DUSAGE_RENDERTARGET) ? D3DERR_NOTAVAILABLE : D3D_OK;
    }
    return D3DERR_INVALIDCALL;
  }
  HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) override {
    if (adapter != 0 || !caps) return D3DERR_INVALIDCALL;
    if (type != D3DDEVTYPE_HAL) return D3DERR_NOTAVAILABLE;
    SoftwareDeviceCaps(caps);
    return D3D_OK;
  }
  HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND, DWORD behaviorFlags, D3DPRESENT_PARAMETERS* params,
                       IDirect3DDevice9** device) override {
    if (!device || !params) return D3DERR_INVALIDCALL;
    *device = nullptr;
    if (adapter != 0) return D3DERR_INVALIDCALL;
    if (type != D3DDEVTYPE_HAL) return D3DERR_NOTAVAILABLE;
    const DWORD processing = D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_SOFTWARE_VERTEXPROCESSING;
    const DWORD vp = behaviorFlags & processing;
    if ((behaviorFlags & ~processing) || (vp != D3DCREATE_HARDWARE_VERTEXPROCESSING &&
                                          vp != D3DCREATE_SOFTWARE_VERTEXPROCESSING))
      return D3DERR_INVALIDCALL;
    if (HRESULT hr = TakeInjectedFailure(vp == D3DCREATE_HARDWARE_VERTEXPROCESSING ? "CreateDevice:hardware"
                                                                                  : "CreateDevice:software"))
      return hr;
    D3DPRESENT_PARAMETERS pp = *params;
    if (HRESULT hr = CheckParams(pp)) return hr;
    *params = pp;
    *device = new Device(this, pp);
    return D3D_OK;
  }

 private:
  ~Direct3D() override = default;
  std::atomic<ULONG> m_refs{1};
};

// --- Bodies ------------------------------------------------------------------------------

Child::Child(Device* device) : m_device(device) { m_device->AddRef(); }

ULONG Child::ReleasePublic() {
  const ULONG left = --m_refs;
  if (left == 0) {
    Device* device = m_device;
    if (m_binds == 0) delete this;  // otherwise the device lets it go when it unbinds it
    device->Release();
  }
  return left;
}

ULONG Surface::AddRef() { return m_owner ? m_owner->AddRefPublic() : m_device->AddRef(); }
ULONG Surface::Release() { return m_owner ? m_owner->ReleasePublic() : m_device->Release(); }

HRESULT Surface::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) {
  if (HRESULT hr = TakeInjectedFailure("LockRect")) return hr;
  if (!locked || rect || flags != 0 || m_locked) return D3DERR_INVALIDCALL;
  bool lockable = true;
  switch (m_kind) {
    case Kind::BackBuffer: lockable = m_device->lockableBackBuffer(); break;
    case Kind::TextureLevel: lockable = m_pool != D3DPOOL_DEFAULT || (m_usage & D3DUSAGE_DYNAMIC); break;
    case Kind::OffscreenPlain: break;
  }
  if (!lockable) return D3DERR_INVALIDCALL;
  m_locked = true;
  locked->Pitch = view().pitch;
  locked->pBits = view().bits;
  return D3D_OK;
}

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

Device::Device(Direct3D* d3d, const D3DPRESENT_PARAMETERS& pp)
    : m_d3d(d3d),
      m_pp(pp),
      m_backSurface(this, nullptr, Surface::Kind::BackBuffer, pp.BackBufferWidth, pp.BackBufferHeight,
                    pp.BackBufferFormat, D3DPOOL_DEFAULT, D3DUSAGE_RENDERTARGET),
      m_back(&m_backSurface) {
  m_d3d->AddRef();
  DefaultStates();
  SetTarget(m_back);
  if (!m_pp.Windowed) PostFullScreen(true);
  std::lock_guard<std::mutex> lock(g_registryMutex);
  g_devices.insert(this);
}

Device::~Device() = default;

void Device::Destroy() {
  {
    std::lock_guard<std::mutex> lock(g_registryMutex);
    g_devices.erase(this);
  }
  UnbindAll();
  if (!m_pp.Windowed) PostFullScreen(false);
  Direct3D* d3d = m_d3d;
  delete this;
  d3d->Release();
}

void Device::DefaultStates() {
  std::memset(m_renderStates, 0, sizeof(m_renderStates));
  m_renderStates[D3DRS_ZENABLE] = D3DZB_FALSE;
  m_renderStates[D3DRS_SRCBLEND] = D3DBLEND_ONE;
  m_renderStates[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
  m_renderStates[D3DRS_CULLMODE] = D3DCULL_CCW;
  m_renderStates[D3DRS_ALPHABLENDENABLE] = FALSE;
  m_renderStates[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFF;
  m_renderStates[D3DRS_COLORVERTEX] = TRUE;
  m_renderStates[D3DRS_DIFFUSEMATERIALSOURCE] = D3DMCS_COLOR1;
  std::memset(m_stageStates, 0, sizeof(m_stageStates));
  for (int s = 0; s < kStages; ++s) {
    m_stageStates[s][D3DTSS_COLOROP] = s == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
    m_stageStates[s][D3DTSS_COLORARG1] = D3DTA_TEXTURE;
    m_stageStates[s][D3DTSS_COLORARG2] = D3DTA_CURRENT;
    m_stageStates[s][D3DTSS_ALPHAOP] = s == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
    m_stageStates[s][D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
    m_stageStates[s][D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
  }
  std::memset(m_samplerStates, 0, sizeof(m_samplerStates));
  for (auto& sampler : m_samplerStates) {
    sampler[D3DSAMP_ADDRESSU] = D3DTADDRESS_WRAP;
    sampler[D3DSAMP_ADDRESSV] = D3DTADDRESS_WRAP;
    sampler[D3DSAMP_MAGFILTER] = D3DTEXF_POINT;
    sampler[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
  }
  m_fvf = 0;
}

void Device::UnbindAll() {
  SetTexture(0, nullptr);
  SetStreamSource(0, nullptr, 0, 0);
  SetIndices(nullptr);
  SetTarget(nullptr);
}

void Device::SetTarget(Surface* s) {
  if (s) s->Bind();
  if (m_target) m_target->Unbind();
  m_target = s;
  m_viewport = s ? RECT{0, 0, s->width(), s->height()} : RECT{};
}

HRESULT Device::Reset(D3DPRESENT_PARAMETERS* params) {
  if (HRESULT hr = TakeInjectedFailure("Reset")) return hr;
  if (!params) return D3DERR_INVALIDCALL;
  if (m_lost > 0) return D3DERR_DEVICELOST;
  D3DPRESENT_PARAMETERS pp = *params;
  if (HRESULT hr = CheckParams(pp)) return hr;
  *params = pp;
  const bool wasFull = !m_pp.Windowed;
  m_pp = pp;
  m_lost = -1;
  m_scene = false;
  m_dialog = false;
  UnbindAll();
  if (m_back->locked()) m_back->UnlockRect();
  m_back->Reallocate(pp.BackBufferWidth, pp.BackBufferHeight, pp.BackBufferFormat);
  for (Texture* t : m_textures)
    if (t->level()->pool() == D3DPOOL_DEFAULT) t->level()->ClearPixels();
  DefaultStates();
  SetTarget(m_back);
  if (wasFull != !m_pp.Windowed) PostFullScreen(!m_pp.Windowed);
  return D3D_OK;
}

HRESULT Device::Present(const RECT* srcRect, const RECT* dstRect, HWND window, const void* dirtyRegion) {
  if (HRESULT hr = TakeInjectedFailure("Present")) return hr;
  if (srcRect || dstRect || window || dirtyRegion || m_scene || m_back->locked()) return D3DERR_INVALIDCALL;
  if (lost()) return D3DERR_DEVICELOST;
  if (m_pp.PresentationInterval != D3DPRESENT_INTERVAL_IMMEDIATE) WaitForVBlank();
  // The display shows colours only: the alpha bit of an A1R5G5B5 back buffer is not shown.
  PixelView front = m_back->view();
  if (front.format == PixelFormat::A1R5G5B5) front.format = PixelFormat::X1R5G5B5;
  PostFrame(front, nullptr);
  return D3D_OK;
}

std::mutex g_notesMutex;
std::vector<std::string> g_notes;

// A texture larger than the caps say is made all the same: the drawing code that asks for
// one has already warned in its own log, and draws with it.
void NoteTextureAboveCaps(UINT width, UINT height, const DeviceCapsSettings& caps) {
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
  if (!texture || sharedHandle) return D3DERR_INVALIDCALL;
  *texture = nullptr;
  if (levels != 1 || !IsTextureFormat(format) || width == 0 || height == 0) return D3DERR_INVALIDCALL;
  const DeviceCapsSettings caps = D3DCapsSettings();
  if (width > kMaxSurfaceSide || height > kMaxSurfaceSide) return D3DERR_INVALIDCALL;
  if (caps.pow2 && (!IsPowerOfTwo(width) || !IsPowerOfTwo(height))) return D3DERR_INVALIDCALL;
  if (caps.squareOnly && width != height) return D3DERR_INVALIDCALL;
  if (usage & ~(D3DUSAGE_RENDERTARGET | D3DUSAGE_DYNAMIC)) return D3DERR_INVALIDCALL;
  if ((usage & D3DUSAGE_RENDERTARGET) && pool != D3DPOOL_DEFAULT) return D3DERR_INVALIDCALL;
  if ((usage & D3DUSAGE_DYNAMIC) && (pool == D3DPOOL_MANAGED || (pool == D3DPOOL_DEFAULT && !caps.dynamicTextures)))
    return D3DERR_INVALIDCALL;
  if (pool != D3DPOOL_DEFAULT && pool != D3DPOOL_MANAGED && pool != D3DPOOL_SYSTEMMEM) return D3DERR_INVALIDCALL;
  if (width > static_cast<UINT>(caps.maxTextureWidth) || height > static_cast<UINT>(caps.maxTextureHeight))
    NoteTextureAboveCaps(width, height, caps);
  uint64_t videoBytes = 0;
  if (pool == D3DPOOL_DEFAULT) {
    videoBytes = static_cast<uint64_t>(PixelBuffer::PitchFor(static_cast<int>(width), PixelFormatOf(format),
                                                             PitchPadding())) *
                 height;
    if (!ReserveVideoMemory(videoBytes)) return D3DERR_OUTOFVIDEOMEMORY;
  }
  try {
    *texture = new Texture(this, width, height, format, pool, usage, videoBytes);
  } catch (const std::bad_alloc&) {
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
  if (length == 0 || (usage & ~D3DUSAGE_WRITEONLY) || (fvf != 0 && fvf != kFvf) || pool != D3DPOOL_MANAGED)
    return D3DERR_INVALIDCALL;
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
    ++m_counts.indexBuffers;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  return D3D_OK;
}

void CopyPixels(const PixelView& dst, const PixelView& src) {
  const size_t rowBytes = static_cast<size_t>(src.width) * BytesPerPixel(src.format);
  for (int y = 0; y < src.height; ++y) std::memcpy(dst.Row(y), src.Row(y), rowBytes);
}

bool SameShape(const Surface* a, const Surface* b) {
  return a->format() == b->format() && a->view().width == b->view().width && a->view().height == b->view().height;
}

HRESULT Device::UpdateSurface(IDirect3DSurface9* srcFace, const RECT* srcRect, IDirect3DSurface9* dstFace,
                              const POINT* dstPoint) {
  if (HRESULT hr = TakeInjectedFailure("UpdateSurface")) return hr;
  auto* src = static_cast<Surface*>(srcFace);
  auto* dst = static_cast<Surface*>(dstFace);
  if (!src || !dst || srcRect || dstPoint || src == dst) return D3DERR_INVALIDCALL;
  if (src->pool() != D3DPOOL_SYSTEMMEM || dst->pool() != D3DPOOL_DEFAULT || dst->kind() == Surface::Kind::BackBuffer)
    return D3DERR_INVALIDCALL;
  if (!SameShape(src, dst) || src->locked() || dst->locked()) return D3DERR_INVALIDCALL;
  if (lost()) return D3D_OK;
  CopyPixels(dst->view(), src->view());
  return D3D_OK;
}

HRESULT Device::GetRenderTargetData(IDirect3DSurface9* targetFace, IDirect3DSurface9* dstFace) {
  if (HRESULT hr = TakeInjectedFailure("GetRenderTargetData")) return hr;
  auto* src = static_cast<Surface*>(targetFace);
  auto* dst = static_cast<Surface*>(dstFace);
  if (!src || !dst || !src->IsRenderTarget() || dst->pool() != D3DPOOL_SYSTEMMEM) return D3DERR_INVALIDCALL;
  if (!SameShape(src, dst) || src->locked() || dst->locked()) return D3DERR_INVALIDCALL;
  if (lost()) return D3DERR_DEVICELOST;
  CopyPixels(dst->view(), src->view());
  return D3D_OK;
}

HRESULT Device::CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                            IDirect3DSurface9** surface, void* sharedHandle) {
  if (HRESULT hr = TakeInjectedFailure("CreateOffscreenPlainSurface")) return hr;
  if (!surface || sharedHandle) return D3DERR_INVALIDCALL;
  *surface = nullptr;
  if (pool != D3DPOOL_SYSTEMMEM || width == 0 || height == 0 || width > kMaxSurfaceSide || height > kMaxSurfaceSide)
    return D3DERR_INVALIDCALL;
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
  if (index != 0 || !s || !s->IsRenderTarget() || s->device() != this) return D3DERR_INVALIDCALL;
  SetTarget(s);
  return D3D_OK;
}

HRESULT Device::Clear(DWORD count, const RECT* rects, DWORD flags, D3DCOLOR color, float, DWORD) {
  if (flags != D3DCLEAR_TARGET || (count > 0 && !rects)) return D3DERR_INVALIDCALL;
  if (!m_target || m_target->locked()) return D3DERR_INVALIDCALL;
  if (lost()) return D3D_OK;
  const uint32_t value = FromArgb(PixelFormatOf(m_target->format()), color);
  if (count == 0 && m_target->kind() == Surface::Kind::TextureLevel && m_viewport.left <= 0 && m_viewport.top <= 0 &&
      m_viewport.right >= m_target->width() && m_viewport.bottom >= m_target->height()) {
    m_target->FillLater(value);
    return D3D_OK;
  }
  const PixelView& view = m_target->view();
  auto fill = [&](RECT r) {
    r.left = std::max(r.left, m_viewport.left);
    r.top = std::max(r.top, m_viewport.top);
    r.right = std::min(r.right, m_viewport.right);
    r.bottom = std::min(r.bottom, m_viewport.bottom);
    if (r.right <= r.left) return;
    const bool bits16 = BytesPerPixel(view.format) == 2;
    for (int y = r.top; y < r.bottom; ++y) {
      uint8_t* row = view.Row(y);
      if (bits16)
        std::fill_n(reinterpret_cast<uint16_t*>(row) + r.left, r.right - r.left, static_cast<uint16_t>(value));
      else
        std::fill_n(reinterpret_cast<uint32_t*>(row) + r.left, r.right - r.left, value);
    }
  };
  if (count == 0) {
    fill(m_viewport);
  } else {
    for (DWORD i = 0; i < count; ++i) fill(rects[i]);
  }
  return D3D_OK;
}

HRESULT Device::CheckDraw(D3DPRIMITIVETYPE type, UINT primitiveCount) const {
  if (type != D3DPT_TRIANGLESTRIP || primitiveCount == 0 || !m_scene) return D3DERR_INVALIDCALL;
  if (m_fvf != kFvf || !m_stream || m_streamStride != kVertexSize) return D3DERR_INVALIDCALL;
  if (!m_target || m_target->locked()) return D3DERR_INVALIDCALL;
  return D3D_OK;
}

bool Device::ReadVertex(size_t index, RasterVertex& out) const {
  const std::vector<uint8_t>& bytes = m_stream->bytes();
  const size_t at = m_streamOffset + index * kVertexSize;
  if (index > bytes.size() || at > bytes.size() || bytes.size() - at < kVertexSize) return false;
  std::memcpy(&out, bytes.data() + at, kVertexSize);
  return true;
}

void Device::DrawStrip(const std::vector<RasterVertex>& vertices) {
  RasterState st;
  st.stage.colorOp = m_stageStates[0][D3DTSS_COLOROP];
  st.stage.colorArg1 = m_stageStates[0][D3DTSS_COLORARG1];
  st.stage.colorArg2 = m_stageStates[0][D3DTSS_COLORARG2];
  st.stage.alphaOp = m_stageStates[0][D3DTSS_ALPHAOP];
  st.stage.alphaArg1 = m_stageStates[0][D3DTSS_ALPHAARG1];
  st.stage.alphaArg2 = m_stageStates[0][D3DTSS_ALPHAARG2];
  st.textureFactor = m_renderStates[D3DRS_TEXTUREFACTOR];
  st.blend = m_renderStates[D3DRS_ALPHABLENDENABLE] != FALSE;
  st.srcBlend = m_renderStates[D3DRS_SRCBLEND];
  st.destBlend = m_renderStates[D3DRS_DESTBLEND];
  // A texture that is also the target is read as it was before the draw (a draw that
  // does not read its texel, such as a fill, needs no copy).
  PixelBuffer snapshot;
  PixelView textureView;
  if (m_texture) {
    textureView = m_texture->level()->view();
    if (m_texture->level() == m_target && StageReadsTexture(st.stage)) {
      snapshot = PixelBuffer(textureView.width, textureView.height, textureView.format);
      CopyPixels(snapshot.view(), textureView);
      textureView = snapshot.view();
    }
    st.texture = &textureView;
  }
  plat::gfx::DrawStrip(m_target->view(), m_viewport, vertices.data(), vertices.size(), st);
}

HRESULT Device::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) {
  if (HRESULT hr = CheckDraw(type, primitiveCount)) return hr;
  const size_t bytes = m_stream->bytes().size();
  const uint64_t available = m_streamOffset > bytes ? 0 : (bytes - m_streamOffset) / kVertexSize;
  if (static_cast<uint64_t>(startVertex) + primitiveCount + 2 > available) return D3DERR_INVALIDCALL;
  std::vector<RasterVertex> vertices(static_cast<size_t>(primitiveCount) + 2);
  for (size_t i = 0; i < vertices.size(); ++i)
    if (!ReadVertex(startVertex + i, vertices[i])) return D3DERR_INVALIDCALL;
  ++m_counts.draws;
  if (lost()) return D3D_OK;
  DrawStrip(vertices);
  return D3D_OK;
}

HRESULT Device::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertexIndex, UINT minVertexIndex,
                                     UINT numVertices, UINT startIndex, UINT primitiveCount) {
  if (HRESULT hr = CheckDraw(type, primitiveCount)) return hr;
  if (!m_indices) return D3DERR_INVALIDCALL;
  const std::vector<uint8_t>& indexBytes = m_indices->bytes();
  const size_t count = static_cast<size_t>(primitiveCount) + 2;
  if (startIndex > indexBytes.size() / 2 || indexBytes.size() / 2 - startIndex < count) return D3DERR_INVALIDCALL;
  std::vector<RasterVertex> vertices(count);
  for (size_t i = 0; i < count; ++i) {
    uint16_t index;
    std::memcpy(&index, indexBytes.data() + (startIndex + i) * 2, 2);
    if (index < minVertexIndex || index - static_cast<uint64_t>(minVertexIndex) >= numVertices)
      return D3DERR_INVALIDCALL;
    const int64_t at = static_cast<int64_t>(baseVertexIndex) + index;
    if (at < 0 || !ReadVertex(static_cast<size_t>(at), vertices[i])) return D3DERR_INVALIDCALL;
  }
  ++m_counts.indexedDraws;
  if (lost()) return D3D_OK;
  DrawStrip(vertices);
  return D3D_OK;
}

Surface* SurfaceOf(IDirect3DSurface9* face) { return static_cast<Surface*>(face); }
Device* DeviceOf(IDirect3DDevice9* face) { return static_cast<Device*>(face); }

}  // namespace

PixelFormat PixelFormatOf(D3DFORMAT format) {
  switch (format) {
    case D3DFMT_A8R8G8B8: return PixelFormat::A8R8G8B8;
    case D3DFMT_R5G6B5: return PixelFormat::R5G6B5;
    case D3DFMT_X1R5G5B5: return PixelFormat::X1R5G5B5;
    case D3DFMT_A1R5G5B5: return PixelFormat::A1R5G5B5;
    case D3DFMT_P8: return PixelFormat::Index8;
    default: return PixelFormat::X8R8G8B8;
  }
}

void LoseDevices(int lostAnswers) {
  std::lock_guard<std::mutex> lock(g_registryMutex);
  for (Device* d : g_devices) d->Lose(lostAnswers);
}

PixelView SurfacePixels(IDirect3DSurface9* surface) { return surface ? SurfaceOf(surface)->view() : PixelView{}; }

PixelView TexturePixels(IDirect3DTexture9* texture) {
  return texture ? static_cast<Texture*>(texture)->level()->view() : PixelView{};
}

PixelView TexturePixelsToOverwrite(IDirect3DTexture9* texture) {
  return texture ? static_cast<Texture*>(texture)->level()->ViewToOverwrite() : PixelView{};
}

bool DumpSurface(IDirect3DSurface9* surface, const std::string& osPath) {
  if (!surface) return false;
  return SaveBmpFile(osPath, SurfaceOf(surface)->view());
}

bool CurrentDrawTarget(IDirect3DDevice9* face, DrawTarget* target) {
  Device* device = DeviceOf(face);
  if (!device || !target || !device->sceneOpen() || !device->target() || device->target()->locked()) return false;
  target->view = device->target()->view();
  target->viewport = device->lost() ? RECT{} : device->viewport();
  return true;
}

DWORD RenderStateOf(IDirect3DDevice9* device, D3DRENDERSTATETYPE state) {
  return device ? DeviceOf(device)->renderState(state) : 0;
}

DWORD TextureStageStateOf(IDirect3DDevice9* device, DWORD stage, D3DTEXTURESTAGESTATETYPE type) {
  return device ? DeviceOf(device)->stageState(stage, type) : 0;
}

bool DialogBoxModeOf(IDirect3DDevice9* device) { return device && DeviceOf(device)->dialog(); }

DrawCounts DrawCountsOf(IDirect3DDevice9* device) { return device ? DeviceOf(device)->counts() : DrawCounts{}; }

std::vector<std::string> TakeDeviceNotes() {
  std::lock_guard<std::mutex> lock(g_notesMutex);
  std::vector<std::string> notes;
  notes.swap(g_notes);
  return notes;
}

}  // namespace plat::gfx

IDirect3D9* Direct3DCreate9(UINT sdkVersion) {
  if (plat::gfx::TakeInjectedFailure("Direct3DCreate9")) return nullptr;
  if (sdkVersion != D3D_SDK_VERSION) return nullptr;
  return new plat::gfx::Direct3D;
}
