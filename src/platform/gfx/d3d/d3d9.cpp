/*
 * Runs a Direct3D 9 display in software: the object that answers capability questions and makes
 * devices, and the life of a device from creation through reset and presenting to its end.
 * Creation and reset pass their parameters through the same check, which also fills in defaults,
 * and then make the back buffer the render target. Presenting gives that buffer to the screen.
 * Devices enter themselves in a locked registry so that a loss can be announced to all of them.
 * The free functions at the end turn interface pointers back into the concrete classes to read
 * pixels and state.
 */
#include "platform/gfx/d3d/d3d9.h"

#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/gfx/bmp.h"
#include "platform/gfx/d3d/d3d9_device.h"
#include "platform/gfx/hooks.h"
#include "platform/gfx/present/present.h"

namespace plat::gfx::d3d9_detail {

std::vector<std::string> TakeNotes();

namespace {

// Guards g_devices, which the Device constructor fills, Destroy empties and LoseDevices walks.
std::mutex g_registryMutex;
std::set<Device*> g_devices;

D3DFORMAT DesktopFormat() {
  switch (DesktopDepth()) {
    case 8: return D3DFMT_P8;
    case 16: return SixteenBitFormat() == PixelFormat::X1R5G5B5 ? D3DFMT_X1R5G5B5 : D3DFMT_R5G6B5;
    default: return D3DFMT_X8R8G8B8;
  }
}

// --- Present parameters --------------------------------------------------------------

// Checks the parameters and fills in what the device chooses.
HRESULT CheckParams(D3DPRESENT_PARAMETERS& pp) {
  if (pp.BackBufferCount > 1 || pp.MultiSampleType != D3DMULTISAMPLE_NONE || pp.EnableAutoDepthStencil)
    return D3DERR_INVALIDCALL;
  if (pp.SwapEffect != D3DSWAPEFFECT_DISCARD && pp.SwapEffect != D3DSWAPEFFECT_COPY) return D3DERR_INVALIDCALL;
  if (pp.PresentationInterval != D3DPRESENT_INTERVAL_DEFAULT && pp.PresentationInterval != D3DPRESENT_INTERVAL_ONE &&
      pp.PresentationInterval != D3DPRESENT_INTERVAL_IMMEDIATE)
    return D3DERR_INVALIDCALL;
  // Any flag bit other than the lockable back buffer refuses the whole call.
  if (pp.Flags & ~D3DPRESENTFLAG_LOCKABLE_BACKBUFFER) return D3DERR_INVALIDCALL;
  if (!IsBackBufferFormat(pp.BackBufferFormat)) return D3DERR_INVALIDCALL;
  if (pp.Windowed) {
    if (pp.FullScreen_RefreshRateInHz != 0) return D3DERR_INVALIDCALL;
    // A window shares the desktop's depth, so an R5G6B5 buffer (2 bytes x 8 = 16) is refused on a
    // 32-bit desktop.
    if (BytesPerPixel(PixelFormatOf(pp.BackBufferFormat)) * 8 != DesktopDepth()) return D3DERR_NOTAVAILABLE;
    if (pp.BackBufferWidth == 0) pp.BackBufferWidth = kClientWidth;
    if (pp.BackBufferHeight == 0) pp.BackBufferHeight = kClientHeight;
    if (pp.BackBufferWidth > kMaxSurfaceSide || pp.BackBufferHeight > kMaxSurfaceSide) return D3DERR_INVALIDCALL;
  } else {
    // Full screen has no client area to take a size from, so a zero side is an error here, where a
    // windowed device would get the default.
    if (pp.BackBufferWidth == 0 || pp.BackBufferHeight == 0 || pp.BackBufferWidth > kMaxFullScreenSide ||
        pp.BackBufferHeight > kMaxFullScreenSide)
      return D3DERR_INVALIDCALL;
    // A rate of zero leaves the choice to the display; any other value has to equal the current
    // rate exactly.
    if (pp.FullScreen_RefreshRateInHz != 0 && pp.FullScreen_RefreshRateInHz != static_cast<UINT>(RefreshRate()))
      return D3DERR_INVALIDCALL;
  }
  if (pp.BackBufferCount == 0) pp.BackBufferCount = 1;
  return D3D_OK;
}

}  // namespace

// --- Direct3D object ---------------------------------------------------------------------

class Direct3D final : public IDirect3D9 {
 public:
  ULONG AddRef() override { return ++m_refs; }
  // The count is copied before the delete, because no member may be read once the object is gone.
  ULONG Release() override {
    const ULONG left = --m_refs;
    if (left == 0) delete this;
    return left;
  }
  HRESULT GetAdapterIdentifier(UINT adapter, DWORD, D3DADAPTER_IDENTIFIER9* id) override {
    if (adapter != 0 || !id) return D3DERR_INVALIDCALL;
    // Fields that are not set below, and the rest of each string buffer, read as zero.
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
    // Usages meant for vertex and index buffers make the call itself invalid, whatever the
    // resource type. Other unsupported usages are answered below as not available, which tells the
    // caller to try something else.
    constexpr DWORD kBufferOnly = D3DUSAGE_WRITEONLY | D3DUSAGE_SOFTWAREPROCESSING | D3DUSAGE_DONOTCLIP |
                                  D3DUSAGE_POINTS | D3DUSAGE_RTPATCHES | D3DUSAGE_NPATCHES;
    if (usage & kBufferOnly) return D3DERR_INVALIDCALL;
    if (resourceType == D3DRTYPE_TEXTURE) {
      if (!IsTextureFormat(checkFormat)) return D3DERR_NOTAVAILABLE;
      return (usage & ~(D3DUSAGE_RENDERTARGET | D3DUSAGE_DYNAMIC)) ? D3DERR_NOTAVAILABLE : D3D_OK;
    }
    if (resourceType == D3DRTYPE_SURFACE) {
      if (!IsTextureFormat(checkFormat) && !IsBackBufferFormat(checkFormat)) return D3DERR_NOTAVAILABLE;
      // Dynamic usage is accepted for textures but is an invalid call for plain surfaces, so it is
      // tested before the general mask.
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
    // Exactly one of the two processing flags must be set and nothing else: with both, vp equals
    // neither constant, and with none it is 0.
    if ((behaviorFlags & ~processing) || (vp != D3DCREATE_HARDWARE_VERTEXPROCESSING &&
                                          vp != D3DCREATE_SOFTWARE_VERTEXPROCESSING))
      return D3DERR_INVALIDCALL;
    if (HRESULT hr = TakeInjectedFailure(vp == D3DCREATE_HARDWARE_VERTEXPROCESSING ? "CreateDevice:hardware"
                                                                                  : "CreateDevice:software"))
      return hr;
    // The check fills in a copy, so a refused call leaves the caller's parameters unchanged, while
    // a successful one hands back the values chosen, such as a back buffer count of 1 for 0.
    D3DPRESENT_PARAMETERS pp = *params;
    if (HRESULT hr = CheckParams(pp)) return hr;
    *params = pp;
    *device = new Device(this, pp);
    return D3D_OK;
  }

 private:
  ~Direct3D() override = default;
  // Starts at 1: that reference belongs to whoever called Direct3DCreate9.
  std::atomic<ULONG> m_refs{1};
};

// --- Device ------------------------------------------------------------------------------

Device::Device(Direct3D* d3d, const D3DPRESENT_PARAMETERS& pp)
    : m_d3d(d3d),
      m_pp(pp),
      m_backSurface(this, nullptr, Surface::Kind::BackBuffer, pp.BackBufferWidth, pp.BackBufferHeight,
                    pp.BackBufferFormat, D3DPOOL_DEFAULT, D3DUSAGE_RENDERTARGET),
      m_back(&m_backSurface) {
  // Held until Destroy, so the Direct3D object outlives its devices even if the caller releases it
  // first.
  m_d3d->AddRef();
  DefaultStates();
  SetTarget(m_back);
  if (!m_pp.Windowed) PostFullScreen(true);
  // Registration comes last, so LoseDevices on another thread cannot meet a device that is still
  // being set up.
  std::lock_guard<std::mutex> lock(g_registryMutex);
  g_devices.insert(this);
}

Device::~Device() = default;

// Takes the device apart in a fixed order. It leaves the registry first, so LoseDevices can no
// longer reach it. Bindings are dropped while the back buffer, a member of the device, still
// exists. The Direct3D pointer is copied because members are gone after the delete, and its
// release comes last since that may delete the Direct3D object too.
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
  // States not named below start as 0.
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
  // Stage 0 multiplies the texture's colour by the current colour, which at the first stage is the
  // diffuse one, and takes alpha from the texture alone. Later stages are switched off until the
  // caller sets them.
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
    // Wrapping repeats the texture, so a coordinate of 1.25 reads the same texel as 0.25.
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
  // The new surface is bound before the old one is unbound, so setting the same surface again
  // never leaves it unbound in between. The viewport then covers the whole new target, or is empty
  // without one.
  if (s) s->Bind();
  if (m_target) m_target->Unbind();
  m_target = s;
  m_viewport = s ? RECT{0, 0, s->width(), s->height()} : RECT{};
}

HRESULT Device::Reset(D3DPRESENT_PARAMETERS* params) {
  if (HRESULT hr = TakeInjectedFailure("Reset")) return hr;
  if (!params) return D3DERR_INVALIDCALL;
  if (m_lost > 0) return D3DERR_DEVICELOST;
  // Until the check has passed only this copy changes, so refused parameters leave the device's
  // mode, bindings and states as they were.
  D3DPRESENT_PARAMETERS pp = *params;
  if (HRESULT hr = CheckParams(pp)) return hr;
  *params = pp;
  // Read before m_pp is overwritten; the comparison at the end needs the old mode.
  const bool wasFull = !m_pp.Windowed;
  m_pp = pp;
  m_lost = -1;
  m_scene = false;
  m_dialog = false;
  // The back buffer must not be bound or locked while its storage is replaced. It becomes the
  // target again afterwards, which also gives the viewport the new size.
  UnbindAll();
  if (m_back->locked()) m_back->UnlockRect();
  m_back->Reallocate(pp.BackBufferWidth, pp.BackBufferHeight, pp.BackBufferFormat);
  // Default-pool textures survive a reset as objects but lose their contents; textures in other
  // pools keep their pixels.
  for (Texture* t : m_textures)
    if (t->level()->pool() == D3DPOOL_DEFAULT) t->level()->ClearPixels();
  DefaultStates();
  SetTarget(m_back);
  // Posted only when the mode flips: going from one full-screen size to another posts nothing.
  if (wasFull != !m_pp.Windowed) PostFullScreen(!m_pp.Windowed);
  return D3D_OK;
}

HRESULT Device::Present(const RECT* srcRect, const RECT* dstRect, HWND window, const void* dirtyRegion) {
  if (HRESULT hr = TakeInjectedFailure("Present")) return hr;
  // Only the whole back buffer can be presented, outside a scene and unlocked. A wrong call is
  // reported as such even on a lost device, and a lost device returns before the wait below.
  if (srcRect || dstRect || window || dirtyRegion || m_scene || m_back->locked()) return D3DERR_INVALIDCALL;
  if (lost()) return D3DERR_DEVICELOST;
  // The default interval waits just as an interval of one does.
  if (m_pp.PresentationInterval != D3DPRESENT_INTERVAL_IMMEDIATE) WaitForVBlank();
  // The display shows colours only: the alpha bit of an A1R5G5B5 back buffer is not shown.
  const PixelFormat back = PixelFormatOf(m_back->format());
  const PixelFormat shown = back == PixelFormat::A1R5G5B5 ? PixelFormat::X1R5G5B5 : back;
  // If the surface does not go to the screen this way, its view is posted instead. Only the format
  // label of the view changes; the pixels are not converted.
  if (m_back->HandToScreen(shown)) return D3D_OK;
  PixelView front = m_back->view();
  front.format = shown;
  PostFrame(front, nullptr);
  return D3D_OK;
}

}  // namespace plat::gfx::d3d9_detail

namespace plat::gfx {
namespace {
using d3d9_detail::Device;
using d3d9_detail::Surface;
using d3d9_detail::Texture;
// The casts are unchecked, so the interface must come from a device made here.
Surface* SurfaceOf(IDirect3DSurface9* face) { return static_cast<Surface*>(face); }
Device* DeviceOf(IDirect3DDevice9* face) { return static_cast<Device*>(face); }
}  // namespace

// Formats not listed fall back to X8R8G8B8, so a caller that must refuse them has to test the
// format first, as CheckParams does.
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
  // The lock is held for the whole walk, so Destroy waits and no device vanishes midway. Lose must
  // not create or destroy a device, since this mutex cannot be locked twice by one thread.
  std::lock_guard<std::mutex> lock(d3d9_detail::g_registryMutex);
  for (Device* d : d3d9_detail::g_devices) d->Lose(lostAnswers);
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
  // No palette is passed, so an indexed surface is written with a grey ramp: index 128 appears as
  // grey 128.
  return SaveBmpFile(osPath, SurfaceOf(surface)->view());
}

bool CurrentDrawTarget(IDirect3DDevice9* face, DrawTarget* target) {
  Device* device = DeviceOf(face);
  if (!device || !target || !device->sceneOpen() || !device->target() || device->target()->locked()) return false;
  target->view = device->target()->view();
  // A lost device still yields a target, but with an empty viewport, so drawing clipped to it
  // changes no pixels.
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
std::vector<std::string> TakeDeviceNotes() { return d3d9_detail::TakeNotes(); }

}  // namespace plat::gfx

IDirect3D9* Direct3DCreate9(UINT sdkVersion) {
  if (plat::gfx::TakeInjectedFailure("Direct3DCreate9")) return nullptr;
  // A caller built against another SDK version gets null instead of an object.
  if (sdkVersion != D3D_SDK_VERSION) return nullptr;
  return new plat::gfx::d3d9_detail::Direct3D;
}
