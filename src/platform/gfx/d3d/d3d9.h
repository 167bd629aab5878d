// Direct3D 9 stand-in: a software device that draws triangle strips of transformed,
// coloured and textured vertices into its back buffer and into render-target textures,
// shown through the frame mailbox of platform/gfx/present.h.
//
// What it offers and how it behaves:
// - Direct3DCreate9(D3D_SDK_VERSION) gives an IDirect3D9 with one adapter (0) and the
//   HAL device type.  GetAdapterDisplayMode reports the emulated display (640 x 480, the
//   desktop depth and refresh rate of the plat::gfx hooks); GetDeviceCaps reports the
//   configurable caps of the hooks (maximum texture size, power-of-two and square-only
//   textures, dynamic textures, full-screen discard) in a whole D3DCAPS9 whose other
//   members describe the software device; GetAdapterIdentifier names the
//   software driver; CheckDeviceFormat answers from a fixed table: textures of A8R8G8B8
//   and A1R5G5B5 with usage 0, RENDERTARGET or DYNAMIC and surfaces of those and the
//   back-buffer formats with usage 0 or RENDERTARGET are available; depth-stencil,
//   displacement-map and mipmap-generation usages are not (D3DERR_NOTAVAILABLE);
//   buffer-only usages are invalid (D3DERR_INVALIDCALL).
// - CreateDevice takes HAL with hardware or software vertex processing.  Present
//   parameters: windowed (back buffer 0 x 0 = the 640 x 480 client area, a format of the
//   desktop's depth) or full screen (any size, refresh rate 0 or the display's); one back
//   buffer of X8R8G8B8, R5G6B5 or A1R5G5B5; no multisampling, no depth buffer; swap
//   effect DISCARD or COPY; interval DEFAULT, ONE or IMMEDIATE; flag
//   D3DPRESENTFLAG_LOCKABLE_BACKBUFFER or none.  Sizes chosen by the device are written
//   back into the parameters.
// - Resources: textures of one level in A8R8G8B8 or A1R5G5B5 (render targets in the
//   default pool, dynamic textures in the system-memory pool, and in the default pool when
//   the caps offer dynamic textures, plain ones in the managed pool), off-screen plain
//   surfaces in system memory, vertex buffers of D3DFVF_XYZRHW | D3DFVF_DIFFUSE |
//   D3DFVF_TEX1 vertices and 16-bit index buffers in the managed pool.  Default-pool
//   textures count against the video-memory budget of the hooks
//   (D3DERR_OUTOFVIDEOMEMORY beyond it).  A texture larger than the caps' maximum is
//   noted (TakeDeviceNotes) and made all the same, up to 16384 dots a side; one that is
//   not a power of two / not square when the caps say so is refused.  New pixels are 0.
//   Every resource (and every surface handed out) holds a reference on the device, so the
//   device's Release returns the count of references still alive.
// - LockRect(&locked, NULL, 0) hands out the whole surface of a managed or system-memory
//   texture, an off-screen plain surface and the back buffer when it was made lockable;
//   default-pool textures refuse (D3DERR_INVALIDCALL) as real hardware does, and so does a
//   surface already locked.  GetRenderTargetData copies a render target into a
//   system-memory surface and UpdateSurface a system-memory surface into a default-pool
//   texture, byte for byte (same size and format, whole surfaces).
// - Drawing: BeginScene / EndScene bracket the draws; DrawPrimitive and
//   DrawIndexedPrimitive outside a scene are refused.  Clear(count, rects,
//   D3DCLEAR_TARGET, argb, z, stencil) writes the colour converted to the target's format
//   (alpha included) without blending, also outside a scene; rectangles are clipped to the
//   viewport.  SetRenderTarget(0, surface) takes the back buffer or a render-target
//   texture's level and resets the viewport to the whole surface.
// - Present(NULL, NULL, NULL, NULL) outside a scene, with the back buffer unlocked, posts a
//   copy of the back buffer to the mailbox (its colours: the alpha bit of an A1R5G5B5 back
//   buffer is not shown); with interval DEFAULT or ONE it first waits for the emulated
//   vertical blank, with IMMEDIATE it posts at once.  The back buffer keeps its contents
//   after Present whatever the swap effect (the frame drawn last stays in it).
// - Loss: plat::gfx::LoseDevices makes devices lost: Present answers D3DERR_DEVICELOST and
//   draws, clears and read-backs do nothing; TestCooperativeLevel answers
//   D3DERR_DEVICELOST a chosen number of times, then D3DERR_DEVICENOTRESET; Reset then
//   brings the device back.  Reset (also of a healthy device) drops the contents of the
//   back buffer and of every default-pool texture (all bytes 0) and keeps managed and
//   system-memory resources as they are; it sets every state back to its default, the
//   back buffer as render target, and unbinds textures, streams and indices.
// - SetDialogBoxMode needs a lockable back buffer and no open scene; dialogs are drawn
//   into the frame itself, so nothing else changes.
// - Failures can be injected by call name (plat::gfx::FailNext): "Direct3DCreate9" (null
//   result), "CreateDevice:hardware", "CreateDevice:software", "CreateTexture",
//   "CreateOffscreenPlainSurface", "CreateVertexBuffer", "CreateIndexBuffer",
//   "VertexBuffer::Lock", "IndexBuffer::Lock", "LockRect", "GetSurfaceLevel",
//   "BeginScene", "SetRenderTarget", "GetRenderTargetData", "UpdateSurface", "Present",
//   "Reset", "SetDialogBoxMode", "CheckDeviceFormat".
//
// The rasteriser (platform/gfx/d3d9_raster.h) holds these decisions:
// - Pixel centres lie at integer coordinates and the top-left fill rule applies, so a quad
//   with corners at x - 0.5 .. x + w - 0.5 covers exactly the columns x .. x + w - 1 and
//   quads that share an edge neither overlap nor leave a gap.  Positions are snapped to
//   1/256 dot.  Every triangle is drawn whatever its winding.
// - Sampling is by point with wrap on both axes, whatever the sampler states say: texel
//   floor(u x width), floor(v x height) of the texture's own size, with u x width and
//   v x height snapped to 1/256 texel and interpolated exactly, so that both triangles of
//   a quad sample alike and a stretched quad samples dot centres as the DirectDraw
//   stand-in's stretched Blt does.
// - Texture stage 0 combines; colour operations DISABLE, SELECTARG1, SELECTARG2, MODULATE,
//   ADD, SUBTRACT and BLENDFACTORALPHA, alpha operations the same; arguments TEXTURE,
//   DIFFUSE, TFACTOR and CURRENT (the diffuse colour on stage 0).  Other operations and
//   arguments are refused by SetTextureStageState.  Products round: a x b / 255 to the
//   nearest, so white is the identity of MODULATE.
// - A stage with no texture bound samples opaque white (0xFFFFFFFF).
// - An alpha operation DISABLE yields the diffuse alpha (also with the colour operation
//   enabled), and a colour operation DISABLE yields the diffuse colour and alpha.
// - Blending (D3DRS_ALPHABLENDENABLE) takes the factors ZERO, ONE, SRCALPHA and
//   INVSRCALPHA for source and destination: channel = (s x Fs + d x Fd + 127) / 255,
//   limited to 255, alpha included, so that source alpha 0 leaves the destination
//   byte-identical and 255 writes the source exactly; an A8R8G8B8 target blends its alpha
//   with the same factors.  Targets without alpha read as opaque.
// - A texture that is also the render target is sampled as it was before the draw.
// - Render, sampler and stage states the device does not use are accepted and ignored
//   (culling, depth, lighting sources, addressing and filters, stages above 0).
#pragma once
#include <cstdint>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/gfx/pixel.h"
#include "platform/gfx/wintypes.h"

typedef uint32_t D3DCOLOR;
typedef int INT;

union LARGE_INTEGER {
  struct {
    DWORD LowPart;
    LONG HighPart;
  };
  int64_t QuadPart;
};

// Results (public numbers: logs print them with "%x").
constexpr HRESULT D3D_OK = 0;
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT D3DERR_OUTOFVIDEOMEMORY = static_cast<HRESULT>(0x8876017Cu);
constexpr HRESULT D3DERR_DEVICELOST = static_cast<HRESULT>(0x88760868u);
constexpr HRESULT D3DERR_DEVICENOTRESET = static_cast<HRESULT>(0x88760869u);
constexpr HRESULT D3DERR_NOTAVAILABLE = static_cast<HRESULT>(0x8876086Au);
constexpr HRESULT D3DERR_INVALIDCALL = static_cast<HRESULT>(0x8876086Cu);

constexpr UINT D3D_SDK_VERSION = 32;
constexpr UINT D3DADAPTER_DEFAULT = 0;

enum D3DFORMAT : uint32_t {
  D3DFMT_UNKNOWN = 0,
  D3DFMT_A8R8G8B8 = 21,
  D3DFMT_X8R8G8B8 = 22,
  D3DFMT_R5G6B5 = 23,
  D3DFMT_X1R5G5B5 = 24,
  D3DFMT_A1R5G5B5 = 25,
  D3DFMT_P8 = 41,
  D3DFMT_INDEX16 = 101,
};

enum D3DPOOL : uint32_t { D3DPOOL_DEFAULT = 0, D3DPOOL_MANAGED = 1, D3DPOOL_SYSTEMMEM = 2 };
enum D3DDEVTYPE : uint32_t { D3DDEVTYPE_HAL = 1 };
enum D3DRESOURCETYPE : uint32_t { D3DRTYPE_SURFACE = 1, D3DRTYPE_TEXTURE = 3 };
enum D3DMULTISAMPLE_TYPE : uint32_t { D3DMULTISAMPLE_NONE = 0 };
enum D3DSWAPEFFECT : uint32_t { D3DSWAPEFFECT_DISCARD = 1, D3DSWAPEFFECT_FLIP = 2, D3DSWAPEFFECT_COPY = 3 };
enum D3DBACKBUFFER_TYPE : uint32_t { D3DBACKBUFFER_TYPE_MONO = 0 };
enum D3DPRIMITIVETYPE : uint32_t { D3DPT_TRIANGLESTRIP = 5 };

// Usages.
constexpr DWORD D3DUSAGE_RENDERTARGET = 0x00000001;
constexpr DWORD D3DUSAGE_DEPTHSTENCIL = 0x00000002;
constexpr DWORD D3DUSAGE_DMAP = 0x00004000;
constexpr DWORD D3DUSAGE_WRITEONLY = 0x00000008;
constexpr DWORD D3DUSAGE_SOFTWAREPROCESSING = 0x00000010;
constexpr DWORD D3DUSAGE_DONOTCLIP = 0x00000020;
constexpr DWORD D3DUSAGE_POINTS = 0x00000040;
constexpr DWORD D3DUSAGE_RTPATCHES = 0x00000080;
constexpr DWORD D3DUSAGE_NPATCHES = 0x00000100;
constexpr DWORD D3DUSAGE_DYNAMIC = 0x00000200;
constexpr DWORD D3DUSAGE_AUTOGENMIPMAP = 0x00000400;

// Device creation and presentation.
constexpr DWORD D3DCREATE_SOFTWARE_VERTEXPROCESSING = 0x00000020;
constexpr DWORD D3DCREATE_HARDWARE_VERTEXPROCESSING = 0x00000040;
constexpr DWORD D3DPRESENTFLAG_LOCKABLE_BACKBUFFER = 0x00000001;
constexpr UINT D3DPRESENT_INTERVAL_DEFAULT = 0x00000000;
constexpr UINT D3DPRESENT_INTERVAL_ONE = 0x00000001;
constexpr UINT D3DPRESENT_INTERVAL_IMMEDIATE = 0x80000000;

// Caps bits.
constexpr DWORD D3DCAPS2_DYNAMICTEXTURES = 0x20000000;
constexpr DWORD D3DCAPS3_ALPHA_FULLSCREEN_FLIP_OR_DISCARD = 0x00000020;
constexpr DWORD D3DPTEXTURECAPS_POW2 = 0x00000002;
constexpr DWORD D3DPTEXTURECAPS_SQUAREONLY = 0x00000020;

// Vertex format, clears.
constexpr DWORD D3DFVF_XYZRHW = 0x004;
constexpr DWORD D3DFVF_DIFFUSE = 0x040;
constexpr DWORD D3DFVF_TEX1 = 0x100;
constexpr DWORD D3DCLEAR_TARGET = 0x00000001;
constexpr DWORD D3DCLEAR_ZBUFFER = 0x00000002;
constexpr DWORD D3DCLEAR_STENCIL = 0x00000004;

enum D3DRENDERSTATETYPE : uint32_t {
  D3DRS_ZENABLE = 7,
  D3DRS_SRCBLEND = 19,
  D3DRS_DESTBLEND = 20,
  D3DRS_CULLMODE = 22,
  D3DRS_ALPHABLENDENABLE = 27,
  D3DRS_TEXTUREFACTOR = 60,
  D3DRS_COLORVERTEX = 141,
  D3DRS_DIFFUSEMATERIALSOURCE = 145,
};
enum D3DBLEND : uint32_t { D3DBLEND_ZERO = 1, D3DBLEND_ONE = 2, D3DBLEND_SRCALPHA = 5, D3DBLEND_INVSRCALPHA = 6 };
enum D3DCULL : uint32_t { D3DCULL_NONE = 1, D3DCULL_CW = 2, D3DCULL_CCW = 3 };
enum D3DZBUFFERTYPE : uint32_t { D3DZB_FALSE = 0, D3DZB_TRUE = 1 };
enum D3DMATERIALCOLORSOURCE : uint32_t { D3DMCS_MATERIAL = 0, D3DMCS_COLOR1 = 1 };

enum D3DSAMPLERSTATETYPE : uint32_t {
  D3DSAMP_ADDRESSU = 1,
  D3DSAMP_ADDRESSV = 2,
  D3DSAMP_MAGFILTER = 5,
  D3DSAMP_MINFILTER = 6,
};
enum D3DTEXTUREADDRESS : uint32_t { D3DTADDRESS_WRAP = 1 };
enum D3DTEXTUREFILTERTYPE : uint32_t { D3DTEXF_NONE = 0, D3DTEXF_POINT = 1 };

enum D3DTEXTURESTAGESTATETYPE : uint32_t {
  D3DTSS_COLOROP = 1,
  D3DTSS_COLORARG1 = 2,
  D3DTSS_COLORARG2 = 3,
  D3DTSS_ALPHAOP = 4,
  D3DTSS_ALPHAARG1 = 5,
  D3DTSS_ALPHAARG2 = 6,
};
enum D3DTEXTUREOP : uint32_t {
  D3DTOP_DISABLE = 1,
  D3DTOP_SELECTARG1 = 2,
  D3DTOP_SELECTARG2 = 3,
  D3DTOP_MODULATE = 4,
  D3DTOP_ADD = 7,
  D3DTOP_SUBTRACT = 10,
  D3DTOP_BLENDFACTORALPHA = 14,
};
// Texture stage arguments.
constexpr DWORD D3DTA_DIFFUSE = 0x00000000;
constexpr DWORD D3DTA_CURRENT = 0x00000001;
constexpr DWORD D3DTA_TEXTURE = 0x00000002;
constexpr DWORD D3DTA_TFACTOR = 0x00000003;

struct D3DDISPLAYMODE {
  UINT Width;
  UINT Height;
  UINT RefreshRate;
  D3DFORMAT Format;
};

// The shader 2.0 caps of D3DCAPS9.
struct D3DVSHADERCAPS2_0 {
  DWORD Caps;
  INT DynamicFlowControlDepth;
  INT NumTemps;
  INT StaticFlowControlDepth;
};
struct D3DPSHADERCAPS2_0 {
  DWORD Caps;
  INT DynamicFlowControlDepth;
  INT NumTemps;
  INT StaticFlowControlDepth;
  INT NumInstructionSlots;
};

// The caps the device reports, every member in its public order.  The software device
// has no shaders, no depth or stencil buffer, no vertex processing of its own and no
// cursor; what it does have is described by the bits below.
struct D3DCAPS9 {
  D3DDEVTYPE DeviceType;
  UINT AdapterOrdinal;
  DWORD Caps;
  DWORD Caps2;
  DWORD Caps3;
  DWORD PresentationIntervals;
  DWORD CursorCaps;
  DWORD DevCaps;
  DWORD PrimitiveMiscCaps;
  DWORD RasterCaps;
  DWORD ZCmpCaps;
  DWORD SrcBlendCaps;
  DWORD DestBlendCaps;
  DWORD AlphaCmpCaps;
  DWORD ShadeCaps;
  DWORD TextureCaps;
  DWORD TextureFilterCaps;
  DWORD CubeTextureFilterCaps;
  DWORD VolumeTextureFilterCaps;
  DWORD TextureAddressCaps;
  DWORD VolumeTextureAddressCaps;
  DWORD LineCaps;
  DWORD MaxTextureWidth;
  DWORD MaxTextureHeight;
  DWORD MaxVolumeExtent;
  DWORD MaxTextureRepeat;
  DWORD MaxTextureAspectRatio;
  DWORD MaxAnisotropy;
  float MaxVertexW;
  float GuardBandLeft;
  float GuardBandTop;
  float GuardBandRight;
  float GuardBandBottom;
  float ExtentsAdjust;
  DWORD StencilCaps;
  DWORD FVFCaps;
  DWORD TextureOpCaps;
  DWORD MaxTextureBlendStages;
  DWORD MaxSimultaneousTextures;
  DWORD VertexProcessingCaps;
  DWORD MaxActiveLights;
  DWORD MaxUserClipPlanes;
  DWORD MaxVertexBlendMatrices;
  DWORD MaxVertexBlendMatrixIndex;
  float MaxPointSize;
  DWORD MaxPrimitiveCount;
  DWORD MaxVertexIndex;
  DWORD MaxStreams;
  DWORD MaxStreamStride;
  DWORD VertexShaderVersion;
  DWORD MaxVertexShaderConst;
  DWORD PixelShaderVersion;
  float PixelShader1xMaxValue;
  DWORD DevCaps2;
  float MaxNpatchTessellationLevel;
  DWORD Reserved5;
  UINT MasterAdapterOrdinal;
  UINT AdapterOrdinalInGroup;
  UINT NumberOfAdaptersInGroup;
  DWORD DeclTypes;
  DWORD NumSimultaneousRTs;
  DWORD StretchRectFilterCaps;
  D3DVSHADERCAPS2_0 VS20Caps;
  D3DPSHADERCAPS2_0 PS20Caps;
  DWORD VertexTextureFilterCaps;
  DWORD MaxVShaderInstructionsExecuted;
  DWORD MaxPShaderInstructionsExecuted;
  DWORD MaxVertexShader30InstructionSlots;
  DWORD MaxPixelShader30InstructionSlots;
};

struct D3DADAPTER_IDENTIFIER9 {
  char Driver[512];
  char Description[512];
  char DeviceName[32];
  LARGE_INTEGER DriverVersion;  // product, version, sub-version, build: 16 bits each, high first
};

struct D3DPRESENT_PARAMETERS {
  UINT BackBufferWidth;
  UINT BackBufferHeight;
  D3DFORMAT BackBufferFormat;
  UINT BackBufferCount;
  D3DMULTISAMPLE_TYPE MultiSampleType;
  DWORD MultiSampleQuality;
  D3DSWAPEFFECT SwapEffect;
  HWND hDeviceWindow;
  BOOL Windowed;
  BOOL EnableAutoDepthStencil;
  D3DFORMAT AutoDepthStencilFormat;
  DWORD Flags;
  UINT FullScreen_RefreshRateInHz;
  UINT PresentationInterval;
};

struct D3DSURFACE_DESC {
  D3DFORMAT Format;
  D3DRESOURCETYPE Type;
  DWORD Usage;
  D3DPOOL Pool;
  UINT Width;
  UINT Height;
};

struct D3DLOCKED_RECT {
  int Pitch;
  void* pBits;
};

class IDirect3DDevice9;

class IDirect3DSurface9 {
 public:
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;
  virtual HRESULT GetDesc(D3DSURFACE_DESC* desc) = 0;
  // rect must be null (the whole surface) and flags 0.
  virtual HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) = 0;
  virtual HRESULT UnlockRect() = 0;

 protected:
  virtual ~IDirect3DSurface9() = default;
};

class IDirect3DBaseTexture9 {
 public:
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

 protected:
  virtual ~IDirect3DBaseTexture9() = default;
};

class IDirect3DTexture9 : public IDirect3DBaseTexture9 {
 public:
  virtual HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) = 0;
  // The surface of a level (level 0 only); it holds a reference on the texture.
  virtual HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) = 0;

 protected:
  ~IDirect3DTexture9() override = default;
};

class IDirect3DVertexBuffer9 {
 public:
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;
  // size 0 locks from offset to the end; flags must be 0.
  virtual HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) = 0;
  virtual HRESULT Unlock() = 0;

 protected:
  virtual ~IDirect3DVertexBuffer9() = default;
};

class IDirect3DIndexBuffer9 {
 public:
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;
  virtual HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) = 0;
  virtual HRESULT Unlock() = 0;

 protected:
  virtual ~IDirect3DIndexBuffer9() = default;
};

class IDirect3DDevice9 {
 public:
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;
  virtual HRESULT TestCooperativeLevel() = 0;
  // Free video memory in bytes.
  virtual UINT GetAvailableTextureMem() = 0;
  virtual HRESULT Reset(D3DPRESENT_PARAMETERS* params) = 0;
  // Every argument must be null (the whole back buffer to the device window).
  virtual HRESULT Present(const RECT* srcRect, const RECT* dstRect, HWND window, const void* dirtyRegion) = 0;
  virtual HRESULT GetBackBuffer(UINT swapChain, UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** surface) = 0;
  virtual HRESULT SetDialogBoxMode(BOOL enable) = 0;
  // levels must be 1; sharedHandle must be null.
  virtual HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                IDirect3DTexture9** texture, void* sharedHandle) = 0;
  virtual HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                     IDirect3DVertexBuffer9** buffer, void* sharedHandle) = 0;
  virtual HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                    IDirect3DIndexBuffer9** buffer, void* sharedHandle) = 0;
  // Whole surfaces only: srcRect and dstPoint must be null.
  virtual HRESULT UpdateSurface(IDirect3DSurface9* src, const RECT* srcRect, IDirect3DSurface9* dst,
                                const POINT* dstPoint) = 0;
  virtual HRESULT GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* dst) = 0;
  virtual HRESULT CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                              IDirect3DSurface9** surface, void* sharedHandle) = 0;
  virtual HRESULT SetRenderTarget(DWORD index, IDirect3DSurface9* surface) = 0;
  virtual HRESULT BeginScene() = 0;
  virtual HRESULT EndScene() = 0;
  virtual HRESULT Clear(DWORD count, const RECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) = 0;
  virtual HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) = 0;
  // Stage 0 only (one texture at a time); null unbinds.
  virtual HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) = 0;
  virtual HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) = 0;
  virtual HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) = 0;
  virtual HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) = 0;
  virtual HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertexIndex, UINT minVertexIndex,
                                       UINT numVertices, UINT startIndex, UINT primitiveCount) = 0;
  // Only D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1.
  virtual HRESULT SetFVF(DWORD fvf) = 0;
  // Stream 0 only; the stride must be the vertex size (28 bytes).
  virtual HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride) = 0;
  virtual HRESULT SetIndices(IDirect3DIndexBuffer9* buffer) = 0;

 protected:
  virtual ~IDirect3DDevice9() = default;
};

class IDirect3D9 {
 public:
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;
  virtual HRESULT GetAdapterIdentifier(UINT adapter, DWORD flags, D3DADAPTER_IDENTIFIER9* identifier) = 0;
  virtual HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) = 0;
  virtual HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                                    D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) = 0;
  virtual HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) = 0;
  virtual HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviorFlags,
                               D3DPRESENT_PARAMETERS* params, IDirect3DDevice9** device) = 0;

 protected:
  virtual ~IDirect3D9() = default;
};

// Null for an SDK version other than D3D_SDK_VERSION.
IDirect3D9* Direct3DCreate9(UINT sdkVersion);

namespace plat::gfx {

// The caps of the software device as GetDeviceCaps reports them (the hooks' settings
// included).
void SoftwareDeviceCaps(D3DCAPS9* caps);

// The members of D3DCAPS9 in declaration order (the shader 2.0 members by their dotted
// names, "VS20Caps.NumTemps"), each with its type, so that a report can list them all.
struct CapsMember {
  enum Type { Dword, Int, Uint, Float };
  const char* name;
  Type type;
  size_t offset;
};
const CapsMember* CapsMembers(size_t* count);
// A member's value as stored (Dword, Int and Uint) or its float.
uint32_t CapsMemberBits(const D3DCAPS9& caps, const CapsMember& member);
float CapsMemberFloat(const D3DCAPS9& caps, const CapsMember& member);

// Notes the device wrote (a texture larger than the caps' maximum), oldest first; taken
// notes are removed.  Every note is also written to standard error.
std::vector<std::string> TakeDeviceNotes();

// The pixel format of a surface format (X8R8G8B8 for formats without one).
PixelFormat PixelFormatOf(D3DFORMAT format);

// Makes every device lost; TestCooperativeLevel then answers D3DERR_DEVICELOST
// `lostAnswers` times before D3DERR_DEVICENOTRESET.
void LoseDevices(int lostAnswers = 1);

// The pixels of a surface or of a texture's level 0 as they stand (no lock is taken);
// tools, tests and the D3DX stand-in.  A texture's clear of the whole texture is written
// when its pixels are next asked for: a view taken before it does not show it.
PixelView SurfacePixels(IDirect3DSurface9* surface);
PixelView TexturePixels(IDirect3DTexture9* texture);
// The same for a caller that writes every pixel before anything reads them (the D3DX
// stand-in loading a picture that covers the whole texture): they are not cleared first.
PixelView TexturePixelsToOverwrite(IDirect3DTexture9* texture);
// Writes a surface to a BMP file.
bool DumpSurface(IDirect3DSurface9* surface, const std::string& osPath);

// What the device's current render target receives, for drawing that bypasses the
// pipeline (the D3DX font): its pixels and viewport.  False outside a scene; a lost
// device gives true with an empty viewport.
struct DrawTarget {
  PixelView view;
  RECT viewport{};
};
bool CurrentDrawTarget(IDirect3DDevice9* device, DrawTarget* target);

// Device state as set (tests).
DWORD RenderStateOf(IDirect3DDevice9* device, D3DRENDERSTATETYPE state);
DWORD TextureStageStateOf(IDirect3DDevice9* device, DWORD stage, D3DTEXTURESTAGESTATETYPE type);
bool DialogBoxModeOf(IDirect3DDevice9* device);

// What a device has drawn since it was made (tests and benchmarks): the draw calls it
// took (DrawPrimitive, DrawIndexedPrimitive) and the index buffers made on it.
struct DrawCounts {
  uint64_t draws = 0;
  uint64_t indexedDraws = 0;
  uint64_t indexBuffers = 0;
};
DrawCounts DrawCountsOf(IDirect3DDevice9* device);

}  // namespace plat::gfx
