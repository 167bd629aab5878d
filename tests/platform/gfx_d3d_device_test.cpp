// Direct3D stand-in, device: creation and present parameters, adapter queries and caps,
// resource rules and the video-memory budget, locks, read-back and upload, clears, scenes
// and draw checks, present through the mailbox and its pacing, loss and reset, reference
// counts, dialog-box mode and injected failures.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <ostream>
#include <functional>
#include <string>
#include <vector>

#include "gfx_d3d_support.h"

namespace {

using namespace d3d_test;

// Hands back the new device, or null when creation is refused, since dev starts as null; the
// HRESULT goes out through result. pp is passed by reference because CreateDevice writes the size
// and count it settled on into it, and the parameter test reads them afterwards. The caller owns
// the returned reference and still owns d3d.
IDirect3DDevice9* Create(IDirect3D9* d3d, D3DPRESENT_PARAMETERS& pp, HRESULT* result,
                         DWORD flags = D3DCREATE_HARDWARE_VERTEXPROCESSING) {
  IDirect3DDevice9* dev = nullptr;
  *result = d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, flags, &pp, &dev);
  return dev;
}

// One row of the parameter table. The test sets the desktop first, then starts from WindowParams()
// and lets change edit that, so a windowed row names just what differs, while a full-screen row
// replaces the whole structure.
struct ParamCase {
  const char* name;
  // Bits per pixel of the desktop. It decides windowed cases: an A1R5G5B5 back buffer in a window
  // is made on a 16-bit desktop and gets D3DERR_NOTAVAILABLE on a 32-bit one.
  int desktopDepth;
  int refreshRate;
  std::function<void(D3DPRESENT_PARAMETERS&)> change;
  HRESULT expected;
};

// Found by GoogleTest through argument-dependent lookup when it reports a parameter; without it
// the row would be printed as raw bytes.
void PrintTo(const ParamCase& c, std::ostream* os) { *os << c.name; }

class D3DParams : public D3DTest, public ::testing::WithParamInterface<ParamCase> {};

TEST_P(D3DParams, CreateDeviceAcceptsOrRefusesTheParameters) {
  const ParamCase& c = GetParam();
  // The desktop has to be set before the device is created, because depth and refresh rate take
  // part in the answer: 75 Hz full screen is refused on a 60 Hz display and accepted on a 75 Hz
  // one.
  plat::gfx::SetDesktopDepth(c.desktopDepth);
  plat::gfx::SetRefreshRate(c.refreshRate);
  IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
  ASSERT_NE(d3d, nullptr);
  D3DPRESENT_PARAMETERS pp = WindowParams();
  c.change(pp);
  // A copy from before the call, because CreateDevice overwrites pp. Without it a requested width
  // of 0 could no longer be told from the width that was filled in.
  const D3DPRESENT_PARAMETERS asked = pp;
  HRESULT hr;
  IDirect3DDevice9* dev = Create(d3d, pp, &hr);
  EXPECT_EQ(hr, c.expected);
  // A refusal must leave no device and a success must give one, so the code and the pointer are
  // checked against each other.
  EXPECT_EQ(dev != nullptr, c.expected == D3D_OK);
  if (dev) {
    IDirect3DSurface9* back = nullptr;
    ASSERT_EQ(dev->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
    D3DSURFACE_DESC desc{};
    back->GetDesc(&desc);
    EXPECT_EQ(desc.Format, asked.BackBufferFormat);
    EXPECT_EQ(desc.Width, asked.BackBufferWidth ? asked.BackBufferWidth : 640u);  // 0 in a window: the client area
    EXPECT_EQ(desc.Height, asked.BackBufferHeight ? asked.BackBufferHeight : 480u);
    EXPECT_EQ(pp.BackBufferWidth, desc.Width);  // written back
    // Holds for each accepted row, including the one that asks for 0 back buffers: 0 is taken as 1
    // and written back, while 2 is refused in its own row.
    EXPECT_EQ(pp.BackBufferCount, 1u);
    // The surface holds a reference to the device, so it has to go first for the device's own
    // Release to reach 0.
    back->Release();
    EXPECT_EQ(dev->Release(), 0u);
  }
  EXPECT_EQ(d3d->Release(), 0u);
}

// Many refused rows have an accepted neighbour that differs in one condition, so a failure points
// at the rule involved. The last argument turns name into the test's suffix, which is why names
// use just letters, digits and underscores and must be unique.
INSTANTIATE_TEST_SUITE_P(
    Table, D3DParams,
    ::testing::Values(
        ParamCase{"window_x8r8g8b8", 32, 60, [](D3DPRESENT_PARAMETERS&) {}, D3D_OK},
        ParamCase{"window_count_0", 32, 60, [](D3DPRESENT_PARAMETERS& p) { p.BackBufferCount = 0; }, D3D_OK},
        ParamCase{"window_1555_on_32_desktop", 32, 60, [](D3DPRESENT_PARAMETERS& p) { p.BackBufferFormat = D3DFMT_A1R5G5B5; }, D3DERR_NOTAVAILABLE},
        ParamCase{"window_1555_on_16_desktop", 16, 60, [](D3DPRESENT_PARAMETERS& p) { p.BackBufferFormat = D3DFMT_A1R5G5B5; }, D3D_OK},
        ParamCase{"window_copy_default_interval", 32, 60,
                  [](D3DPRESENT_PARAMETERS& p) {
                    // Three fields change together: copy instead of the usual swap effect, the
                    // default interval, and no flags, which also gives up the lockable back
                    // buffer.
                    p.SwapEffect = D3DSWAPEFFECT_COPY;
                    p.PresentationInterval = D3DPRESENT_INTERVAL_DEFAULT;
                    p.Flags = 0;
                  },
                  D3D_OK},
        ParamCase{"full_565", 32, 60, [](D3DPRESENT_PARAMETERS& p) { p = FullScreenParams(D3DFMT_R5G6B5); }, D3D_OK},
        ParamCase{"full_x8r8g8b8_any_size", 16, 60,
                  [](D3DPRESENT_PARAMETERS& p) {
                    // The desktop is 16 bits deep here while the back buffer has 32, which shows
                    // that a full-screen device is not bound to the desktop's depth as a windowed
                    // one is.
                    p = FullScreenParams(D3DFMT_X8R8G8B8);
                    p.BackBufferWidth = 800;
                    p.BackBufferHeight = 600;
                  },
                  D3D_OK},
        ParamCase{"full_refresh_not_the_displays", 32, 60, [](D3DPRESENT_PARAMETERS& p) { p = FullScreenParams(); p.FullScreen_RefreshRateInHz = 75; }, D3DERR_INVALIDCALL},
        ParamCase{"full_at_75_hz", 32, 75, [](D3DPRESENT_PARAMETERS& p) { p = FullScreenParams(); p.FullScreen_RefreshRateInHz = 75; }, D3D_OK},
        ParamCase{"full_without_size", 32, 60, [](D3DPRESENT_PARAMETERS& p) { p = FullScreenParams(); p.BackBufferWidth = 0; }, D3DERR_INVALIDCALL},
        ParamCase{"window_refresh_rate", 32, 60, [](D3DPRESENT_PARAMETERS& p) { p.FullScreen_RefreshRateInHz = 60; }, D3DERR_INVALIDCALL},
        ParamCase{"two_back_buffers", 32, 60, [](D3DPRESENT_PARAMETERS& p) { p.BackBufferCount = 2; }, D3DERR_INVALIDCALL},
        ParamCase{"multisample", 32, 60, [](D3DPRESENT_PARAMETERS& p) { p.MultiSampleType = static_cast<D3DMULTISAMPLE_TYPE>(2); }, D3DERR_INVALIDCALL},
        ParamCase{"depth_buffer", 32, 60, [](D3DPRESENT_PARAMETERS& p) { p.EnableAutoDepthStencil = TRUE; }, D3DERR_INVALIDCALL},
        ParamCase{"flip_swap_effect", 32, 60, [](D3DPRESENT_PARAMETERS& p) { p.SwapEffect = D3DSWAPEFFECT_FLIP; }, D3DERR_INVALIDCALL},
        ParamCase{"interval_two", 32, 60, [](D3DPRESENT_PARAMETERS& p) { p.PresentationInterval = 2; }, D3DERR_INVALIDCALL},
        ParamCase{"unknown_flag", 32, 60, [](D3DPRESENT_PARAMETERS& p) { p.Flags |= 0x100; }, D3DERR_INVALIDCALL},
        ParamCase{"texture_format_back_buffer", 32, 60, [](D3DPRESENT_PARAMETERS& p) { p.BackBufferFormat = D3DFMT_A8R8G8B8; }, D3DERR_INVALIDCALL}),
    [](const ::testing::TestParamInfo<ParamCase>& info) { return std::string(info.param.name); });

TEST_F(D3DTest, EachKindOfVertexProcessingCanBeMadeToFail) {
  // A version number other than D3D_SDK_VERSION gives null instead of an object.
  EXPECT_EQ(Direct3DCreate9(31), nullptr);
  // FailNext arms one failure for the named call. The next Direct3DCreate9 uses it up, so the one
  // after that succeeds without anything being reset.
  plat::gfx::FailNext("Direct3DCreate9", E_FAIL);
  EXPECT_EQ(Direct3DCreate9(D3D_SDK_VERSION), nullptr);
  IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
  ASSERT_NE(d3d, nullptr);
  D3DPRESENT_PARAMETERS pp = WindowParams();
  HRESULT hr;
  // The name carries the kind of vertex processing, so a program that falls back from hardware to
  // software can be tested: the hardware attempt uses up the failure and the software attempt with
  // the same parameters succeeds.
  plat::gfx::FailNext("CreateDevice:hardware", D3DERR_NOTAVAILABLE);
  EXPECT_EQ(Create(d3d, pp, &hr), nullptr);
  EXPECT_EQ(hr, D3DERR_NOTAVAILABLE);
  IDirect3DDevice9* dev = Create(d3d, pp, &hr, D3DCREATE_SOFTWARE_VERTEXPROCESSING);
  ASSERT_NE(dev, nullptr);
  EXPECT_EQ(dev->Release(), 0u);
  plat::gfx::FailNext("CreateDevice:software", D3DERR_OUTOFVIDEOMEMORY);
  EXPECT_EQ(Create(d3d, pp, &hr, D3DCREATE_SOFTWARE_VERTEXPROCESSING), nullptr);
  EXPECT_EQ(hr, D3DERR_OUTOFVIDEOMEMORY);
  // The two kinds exclude each other; asking for both is a malformed call, not a missing feature,
  // hence D3DERR_INVALIDCALL.
  EXPECT_EQ(Create(d3d, pp, &hr, D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_HARDWARE_VERTEXPROCESSING), nullptr);
  EXPECT_EQ(hr, D3DERR_INVALIDCALL);
  EXPECT_EQ(d3d->Release(), 0u);
}

TEST_F(D3DTest, AdapterModeIdentifierCapsAndFormatAnswers) {
  plat::gfx::SetRefreshRate(75);
  plat::gfx::SetDesktopDepth(16);
  IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
  D3DDISPLAYMODE mode{};
  ASSERT_EQ(d3d->GetAdapterDisplayMode(0, &mode), D3D_OK);
  EXPECT_EQ(mode.RefreshRate, 75u);
  // The 16-bit desktop is reported as R5G6B5, even though a window on it may have an A1R5G5B5 back
  // buffer.
  EXPECT_EQ(mode.Format, D3DFMT_R5G6B5);
  // There is one adapter, number 0, so index 1 is out of range.
  EXPECT_EQ(d3d->GetAdapterDisplayMode(1, &mode), D3DERR_INVALIDCALL);

  D3DADAPTER_IDENTIFIER9 id;
  ASSERT_EQ(d3d->GetAdapterIdentifier(0, 0, &id), D3D_OK);
  EXPECT_STRNE(id.Driver, "");
  // The driver version is four 16-bit parts packed into two 32-bit halves. A high half of
  // 0x00010000 gives 1 and 00, a low half of 1 gives 0000 and 0001, which prints as
  // 1.00.0000.0001. LowPart is unsigned, so its parts are cast to int to match %d.
  char version[64];
  std::snprintf(version, sizeof(version), "%1d.%02d.%04d.%04d", id.DriverVersion.HighPart >> 16,
                id.DriverVersion.HighPart & 0xFFFF, static_cast<int>(id.DriverVersion.LowPart >> 16),
                static_cast<int>(id.DriverVersion.LowPart & 0xFFFF));
  EXPECT_STREQ(version, "1.00.0000.0001");

  D3DCAPS9 caps;
  ASSERT_EQ(d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps), D3D_OK);
  EXPECT_EQ(caps.MaxTextureWidth, 4096u);
  EXPECT_EQ(caps.TextureCaps & (D3DPTEXTURECAPS_POW2 | D3DPTEXTURECAPS_SQUAREONLY), 0u);
  EXPECT_NE(caps.Caps2 & D3DCAPS2_DYNAMICTEXTURES, 0u);
  EXPECT_NE(caps.Caps3 & D3DCAPS3_ALPHA_FULLSCREEN_FLIP_OR_DISCARD, 0u);
  EXPECT_EQ(caps.MaxTextureBlendStages, 1u);
  // The settings change after d3d was created, and the same object then reports them: caps are
  // looked up at each query, not fixed at creation.
  plat::gfx::DeviceCapsSettings settings;
  settings.maxTextureWidth = 1024;
  settings.maxTextureHeight = 512;
  settings.pow2 = settings.squareOnly = true;
  settings.dynamicTextures = settings.fullScreenDiscard = false;
  plat::gfx::SetD3DCapsSettings(settings);
  ASSERT_EQ(d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps), D3D_OK);
  EXPECT_EQ(caps.MaxTextureWidth, 1024u);
  EXPECT_EQ(caps.MaxTextureHeight, 512u);
  // Compared as a whole, unlike the masked checks above, so an additional texture cap would fail
  // here too.
  EXPECT_EQ(caps.TextureCaps, D3DPTEXTURECAPS_POW2 | D3DPTEXTURECAPS_SQUAREONLY);
  EXPECT_EQ(caps.Caps2 & D3DCAPS2_DYNAMICTEXTURES, 0u);
  EXPECT_EQ(caps.Caps3, 0u);

  // Two kinds of refusal are kept apart: D3DERR_NOTAVAILABLE for a proper question whose answer is
  // no, and D3DERR_INVALIDCALL for a usage that may not be asked about with that resource type.
  // The caps set above still have dynamic textures off, yet the dynamic A8R8G8B8 texture row
  // answers D3D_OK, so this query does not follow that cap.
  struct {
    DWORD usage;
    D3DRESOURCETYPE type;
    D3DFORMAT format;
    HRESULT expected;
  } const answers[] = {
      {0, D3DRTYPE_TEXTURE, D3DFMT_A8R8G8B8, D3D_OK},
      {D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, D3DFMT_A1R5G5B5, D3D_OK},
      {D3DUSAGE_DYNAMIC, D3DRTYPE_TEXTURE, D3DFMT_A8R8G8B8, D3D_OK},
      {0, D3DRTYPE_TEXTURE, D3DFMT_X8R8G8B8, D3DERR_NOTAVAILABLE},
      {D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_TEXTURE, D3DFMT_A8R8G8B8, D3DERR_NOTAVAILABLE},
      {D3DUSAGE_AUTOGENMIPMAP, D3DRTYPE_SURFACE, D3DFMT_X8R8G8B8, D3DERR_NOTAVAILABLE},
      {D3DUSAGE_WRITEONLY, D3DRTYPE_TEXTURE, D3DFMT_A8R8G8B8, D3DERR_INVALIDCALL},
      {D3DUSAGE_POINTS, D3DRTYPE_SURFACE, D3DFMT_X8R8G8B8, D3DERR_INVALIDCALL},
      {D3DUSAGE_RENDERTARGET, D3DRTYPE_SURFACE, D3DFMT_X8R8G8B8, D3D_OK},
      {D3DUSAGE_DYNAMIC, D3DRTYPE_SURFACE, D3DFMT_X8R8G8B8, D3DERR_INVALIDCALL},
  };
  for (const auto& a : answers)
    EXPECT_EQ(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, a.usage, a.type, a.format), a.expected)
        << a.usage << " " << a.type << " " << a.format;
  EXPECT_EQ(d3d->Release(), 0u);
}

TEST_F(D3DTest, TexturesFollowTheCapsPoolsAndTheVideoMemoryBudget) {
  Device d;
  IDirect3DTexture9* t = nullptr;
  // Reports just the result of creating a texture and releases the texture at once, so successive
  // calls do not pile up in video memory. t is cleared first so that a refused call cannot release
  // the previous call's pointer a second time.
  auto make = [&](UINT w, UINT h, DWORD usage, D3DFORMAT f, D3DPOOL pool, UINT levels = 1) {
    t = nullptr;
    const HRESULT hr = d.dev->CreateTexture(w, h, levels, usage, f, pool, &t, nullptr);
    if (t) t->Release();
    return hr;
  };
  EXPECT_EQ(make(100, 60, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED), D3D_OK);
  EXPECT_EQ(make(100, 60, D3DUSAGE_RENDERTARGET, D3DFMT_A1R5G5B5, D3DPOOL_DEFAULT), D3D_OK);
  EXPECT_EQ(make(100, 60, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM), D3D_OK);
  // Four rules, one broken in each call: a single mip level, no X8R8G8B8 texture, and neither
  // render targets nor dynamic textures in the managed pool.
  EXPECT_EQ(make(100, 60, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, 2), D3DERR_INVALIDCALL);
  EXPECT_EQ(make(100, 60, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED), D3DERR_INVALIDCALL);
  EXPECT_EQ(make(100, 60, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED), D3DERR_INVALIDCALL);
  EXPECT_EQ(make(100, 60, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED), D3DERR_INVALIDCALL);
  // Larger than the caps' maximum: noted, and made all the same (up to the device's own limit).
  plat::gfx::TakeDeviceNotes();
  EXPECT_EQ(make(4097, 60, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED), D3D_OK);
  EXPECT_EQ(make(60, 5000, D3DUSAGE_RENDERTARGET, D3DFMT_A1R5G5B5, D3DPOOL_DEFAULT), D3D_OK);
  // Taking the notes also empties the list. The call before the two creations drops older notes so
  // that exactly two are left here, and the later check for an empty list speaks just for the
  // 16385 case.
  const std::vector<std::string> notes = plat::gfx::TakeDeviceNotes();
  ASSERT_EQ(notes.size(), 2u);
  // The width is one past the reported maximum of 4096. The first note is searched for the size
  // asked for, the second for the limit it went over.
  EXPECT_NE(notes[0].find("4097 x 60"), std::string::npos) << notes[0];
  EXPECT_NE(notes[1].find("4096 x 4096"), std::string::npos) << notes[1];
  // This is past the device's own limit, so it is refused outright and leaves no note.
  EXPECT_EQ(make(16385, 60, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED), D3DERR_INVALIDCALL);
  EXPECT_TRUE(plat::gfx::TakeDeviceNotes().empty());
  EXPECT_EQ(make(0, 60, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED), D3DERR_INVALIDCALL);

  plat::gfx::DeviceCapsSettings caps;
  caps.pow2 = true;
  caps.dynamicTextures = false;
  plat::gfx::SetD3DCapsSettings(caps);
  // With pow2 set, 100 is refused for not being a power of two, although 64 is one; 128 x 64
  // passes until squareOnly is added below.
  EXPECT_EQ(make(100, 64, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED), D3DERR_INVALIDCALL);
  EXPECT_EQ(make(128, 64, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED), D3D_OK);
  // Without the dynamic-texture cap only the default pool refuses dynamic textures.
  EXPECT_EQ(make(128, 64, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM), D3D_OK);
  EXPECT_EQ(make(128, 64, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT), D3DERR_INVALIDCALL);
  caps.squareOnly = true;
  plat::gfx::SetD3DCapsSettings(caps);
  EXPECT_EQ(make(128, 64, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED), D3DERR_INVALIDCALL);
  EXPECT_EQ(make(128, 128, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED), D3D_OK);
  // Puts the default caps back so that the checks below turn on memory alone.
  plat::gfx::SetD3DCapsSettings({});

  // Render targets count against the budget; managed and system-memory textures do not.
  plat::gfx::SetVideoMemoryBudget(plat::gfx::VideoMemoryUsed() + 300 * 1024);
  const UINT before = d.dev->GetAvailableTextureMem();
  IDirect3DTexture9* rt = nullptr;
  ASSERT_EQ(d.dev->CreateTexture(256, 256, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &rt, nullptr),
            D3D_OK);
  // Less than before - 262144 + 1 means a drop of at least 256 KB, leaving room for row padding to
  // cost more.
  EXPECT_LT(d.dev->GetAvailableTextureMem(), before - 256u * 1024u + 1u);
  EXPECT_EQ(make(256, 256, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT), D3DERR_OUTOFVIDEOMEMORY);
  EXPECT_EQ(make(256, 256, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED), D3D_OK);
  rt->Release();
  // The release must return the full amount at once, otherwise the creation that follows would
  // still run out.
  EXPECT_EQ(d.dev->GetAvailableTextureMem(), before);
  EXPECT_EQ(make(256, 256, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT), D3D_OK);
  plat::gfx::FailNext("CreateTexture", D3DERR_OUTOFVIDEOMEMORY);
  EXPECT_EQ(make(8, 8, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED), D3DERR_OUTOFVIDEOMEMORY);
}

// Works through one surface of each origin, then the refusals that leave a surface's lock state as
// it was.
TEST_F(D3DTest, LocksAreRefusedWhereHardwareRefusesThem) {
  Device d;
  auto fill = [](int, int) { return 0u; };
  IDirect3DSurface9* rt = d.Level(d.Texture(20, 10, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, D3DUSAGE_RENDERTARGET, fill));
  IDirect3DSurface9* managed = d.Level(d.Texture(20, 10, D3DFMT_A1R5G5B5, D3DPOOL_MANAGED, 0, fill));
  IDirect3DSurface9* system = d.Level(d.Texture(20, 10, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, D3DUSAGE_DYNAMIC, fill));
  IDirect3DSurface9* plain = nullptr;
  ASSERT_EQ(d.dev->CreateOffscreenPlainSurface(20, 10, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &plain, nullptr), D3D_OK);
  d.surfaces.push_back(plain);
  D3DLOCKED_RECT lr{};
  EXPECT_EQ(rt->LockRect(&lr, nullptr, 0), D3DERR_INVALIDCALL);
  // Surfaces that can be locked whole. The back buffer belongs here because WindowParams() asks
  // for a lockable one; the device made at the end without flags refuses.
  for (IDirect3DSurface9* s : {managed, system, plain, d.back}) {
    ASSERT_EQ(s->LockRect(&lr, nullptr, 0), D3D_OK);
    D3DSURFACE_DESC desc{};
    s->GetDesc(&desc);
    // A row is at least 16 bytes longer than its pixels: 20 pixels take 80 bytes at 32 bits, so
    // the pitch is 96 or more, and 56 or more at 16 bits. Code that steps by width instead of
    // pitch therefore goes visibly wrong.
    EXPECT_GE(lr.Pitch, static_cast<int>(desc.Width) * (desc.Format == D3DFMT_A1R5G5B5 ? 2 : 4) + 16);  // padded
    // Locks do not nest. The refused second lock adds nothing, so one UnlockRect ends the lock and
    // another is an error.
    EXPECT_EQ(s->LockRect(&lr, nullptr, 0), D3DERR_INVALIDCALL) << "locked twice";
    EXPECT_EQ(s->UnlockRect(), D3D_OK);
    EXPECT_EQ(s->UnlockRect(), D3DERR_INVALIDCALL);
  }
  const RECT part{0, 0, 2, 2};
  // A lock has to cover the whole surface; even a rectangle well inside it is refused.
  EXPECT_EQ(managed->LockRect(&lr, &part, 0), D3DERR_INVALIDCALL);
  plat::gfx::FailNext("LockRect", D3DERR_INVALIDCALL);
  EXPECT_EQ(managed->LockRect(&lr, nullptr, 0), D3DERR_INVALIDCALL);
  // The injected failure must not leave the surface half locked: there is nothing to unlock after
  // it.
  EXPECT_EQ(managed->UnlockRect(), D3DERR_INVALIDCALL);

  D3DPRESENT_PARAMETERS pp = WindowParams();
  // Drops the request for a lockable back buffer and keeps everything else the same.
  pp.Flags = 0;
  Device unlockable(pp);
  EXPECT_EQ(unlockable.back->LockRect(&lr, nullptr, 0), D3DERR_INVALIDCALL);
}

TEST_F(D3DTest, ReadBackAndUploadCopyEveryByte) {
  for (D3DFORMAT format : {D3DFMT_A8R8G8B8, D3DFMT_A1R5G5B5}) {
    Device d;
    // An odd width keeps the pixel bytes from filling a row: 37 pixels are 148 or 74 bytes, and
    // padding follows. A copy that mistakes pitch for width shows in the row comparison.
    const int w = 37, h = 11;
    IDirect3DSurface9* rt = d.Level(d.Texture(w, h, format, D3DPOOL_DEFAULT, D3DUSAGE_RENDERTARGET, [](int, int) { return 0u; }));
    IDirect3DSurface9 *up = nullptr, *down = nullptr;
    ASSERT_EQ(d.dev->CreateOffscreenPlainSurface(w, h, format, D3DPOOL_SYSTEMMEM, &up, nullptr), D3D_OK);
    ASSERT_EQ(d.dev->CreateOffscreenPlainSurface(w, h, format, D3DPOOL_SYSTEMMEM, &down, nullptr), D3D_OK);
    d.surfaces.push_back(up);
    d.surfaces.push_back(down);
    // Both views are taken before the copies and used across them, so they must point at the
    // surfaces' own storage: bytes written through in are what UpdateSurface sends, and out shows
    // what GetRenderTargetData wrote later.
    const PixelView in = plat::gfx::SurfacePixels(up), out = plat::gfx::SurfacePixels(down);
    const size_t rowBytes = static_cast<size_t>(w) * (format == D3DFMT_A1R5G5B5 ? 2 : 4);
    // Fills bytes, not pixels, so the alpha byte or bit gets a pattern as well and a copy that
    // lost it would be caught.
    for (int y = 0; y < h; ++y)
      for (size_t i = 0; i < rowBytes; ++i) in.Row(y)[i] = static_cast<uint8_t>(OpaqueTexel(static_cast<int>(i), y));
    ASSERT_EQ(d.dev->UpdateSurface(up, nullptr, rt, nullptr), D3D_OK);
    ASSERT_EQ(d.dev->GetRenderTargetData(rt, down), D3D_OK);
    // Compares just the pixel bytes; the padding behind them is no part of the picture.
    for (int y = 0; y < h; ++y) EXPECT_EQ(std::memcmp(in.Row(y), out.Row(y), rowBytes), 0) << "row " << y;

    // Whole surfaces of one size and format, system memory to the default pool and back.
    IDirect3DSurface9* other = nullptr;
    // One pixel wider than the target, which is enough for both directions to be refused: nothing
    // is cropped or stretched.
    ASSERT_EQ(d.dev->CreateOffscreenPlainSurface(w + 1, h, format, D3DPOOL_SYSTEMMEM, &other, nullptr), D3D_OK);
    d.surfaces.push_back(other);
    IDirect3DSurface9* managed = d.Level(d.Texture(w, h, format, D3DPOOL_MANAGED, 0, [](int, int) { return 0u; }));
    EXPECT_EQ(d.dev->UpdateSurface(other, nullptr, rt, nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(d.dev->GetRenderTargetData(rt, other), D3DERR_INVALIDCALL);
    // The other side of each copy must be in the default pool, so a managed texture of the right
    // size and format will not do.
    EXPECT_EQ(d.dev->UpdateSurface(up, nullptr, managed, nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(d.dev->GetRenderTargetData(managed, down), D3DERR_INVALIDCALL);
    const RECT part{0, 0, 1, 1};
    EXPECT_EQ(d.dev->UpdateSurface(up, &part, rt, nullptr), D3DERR_INVALIDCALL);
  }
  // The back buffer reads back too.
  Device d;
  IDirect3DSurface9* down = nullptr;
  // Has to match the back buffer in size and format, or the read-back would be refused as in the
  // loop above.
  ASSERT_EQ(d.dev->CreateOffscreenPlainSurface(640, 480, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, &down, nullptr), D3D_OK);
  d.surfaces.push_back(down);
  ASSERT_EQ(d.dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF123456, 1.0f, 0), D3D_OK);
  ASSERT_EQ(d.dev->GetRenderTargetData(d.back, down), D3D_OK);
  // The last pixel shows that the whole surface came over. The clear's alpha of 0xFF reads as 0,
  // since X8R8G8B8 stores the unused byte as 0.
  EXPECT_EQ(Raw(down, 639, 479), 0x00123456u);
}

// Format and kind of target together choose the setup: a render-target texture of that format, or
// a device whose back buffer has it.
struct ClearCase {
  const char* name;
  D3DFORMAT format;
  bool backBuffer;
  uint32_t expected;  // the raw value of 0x80FF8040
};

// Keeps GoogleTest's reports to the case name instead of the structure's bytes.
void PrintTo(const ClearCase& c, std::ostream* os) { *os << c.name; }

class D3DClear : public D3DTest, public ::testing::WithParamInterface<ClearCase> {};

TEST_P(D3DClear, WritesTheColourInTheTargetsFormatWithoutBlending) {
  const ClearCase& c = GetParam();
  D3DPRESENT_PARAMETERS pp = WindowParams(D3DFMT_X8R8G8B8);
  // The two 16-bit back buffers need different devices: R5G6B5 is taken full screen, A1R5G5B5 in a
  // window, which in turn needs a 16-bit desktop set before the device is made.
  if (c.backBuffer && c.format == D3DFMT_R5G6B5) pp = FullScreenParams(D3DFMT_R5G6B5);
  if (c.backBuffer && c.format == D3DFMT_A1R5G5B5) {
    plat::gfx::SetDesktopDepth(16);
    pp = WindowParams(D3DFMT_A1R5G5B5);
  }
  Device d(pp);
  IDirect3DSurface9* target = d.back;
  if (!c.backBuffer) {
    // 30 x 20 puts the last pixel at (29, 19), inside the part of the second rectangle that is
    // left after clipping.
    target = d.Level(d.Texture(30, 20, c.format, D3DPOOL_DEFAULT, D3DUSAGE_RENDERTARGET, [](int, int) { return 0; }));
    ASSERT_EQ(d.dev->SetRenderTarget(0, target), D3D_OK);
  }
  // Right and bottom are exclusive: of {2, 3, 5, 6} the pixel (4, 5) is the last one painted and
  // (5, 5) is just outside, while (24, 15) lies one column left of the second rectangle.
  const RECT rects[2] = {{2, 3, 5, 6}, {25, 15, 100, 100}};  // the second reaches outside
  ASSERT_EQ(d.dev->Clear(2, rects, D3DCLEAR_TARGET, 0x80FF8040, 1.0f, 0), D3D_OK);
  const PixelView v = plat::gfx::SurfacePixels(target);
  EXPECT_EQ(v.Get(2, 3), c.expected);
  EXPECT_EQ(v.Get(4, 5), c.expected);
  EXPECT_EQ(v.Get(29, 19), c.expected);
  EXPECT_EQ(v.Get(5, 5), 0u);
  EXPECT_EQ(v.Get(24, 15), 0u);
  ASSERT_EQ(d.dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0x80FF8040, 1.0f, 0), D3D_OK);  // whole target
  // (A whole texture's clear is written when its pixels are next asked for.)
  const PixelView after = plat::gfx::SurfacePixels(target);
  EXPECT_EQ(after.Get(0, 0), c.expected);
  EXPECT_EQ(after.Get(29, 19), c.expected);
  // No depth buffer can be made here, so asking to clear one is an error, and the target is not
  // cleared by halves. The call after it is refused because it promises one rectangle and passes
  // none.
  EXPECT_EQ(d.dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3DERR_INVALIDCALL);
  EXPECT_EQ(d.dev->Clear(1, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0), D3DERR_INVALIDCALL);
}

// The colour 0x80FF8040 traced: in 1555 alpha gives 0x8000, red 31 gives 0x7C00, green 16 gives
// 0x200 and blue 8 gives 8, together 0xFE08. In 565 red gives 0xF800, green 32 gives 0x400 and
// blue 8, together 0xFC08. X888 drops the alpha. A blend by the alpha of 0x80 would give other
// values.
INSTANTIATE_TEST_SUITE_P(Formats, D3DClear,
                         ::testing::Values(ClearCase{"texture_8888", D3DFMT_A8R8G8B8, false, 0x80FF8040},
                                           ClearCase{"texture_1555", D3DFMT_A1R5G5B5, false, 0xFE08},
                                           ClearCase{"back_x888", D3DFMT_X8R8G8B8, true, 0x00FF8040},
                                           ClearCase{"back_565", D3DFMT_R5G6B5, true, 0xFC08},
                                           ClearCase{"back_1555", D3DFMT_A1R5G5B5, true, 0xFE08}),
                         [](const ::testing::TestParamInfo<ClearCase>& info) { return std::string(info.param.name); });

// New textures and plain surfaces read all bytes 0 however their memory was used before
// (storage of released surfaces is handed on), and a clear of a whole render-target
// texture shows to every later reader: a lock, a read-back, and a draw over part of it.
TEST_F(D3DTest, NewSurfacesReadZeroAndAWholeClearShowsLater) {
  Device d;
  const int w = 160, h = 120;  // large enough for released storage to be kept
  // The first round leaves painted storage behind, and the second can then be given it, so its
  // checks for zero are the ones that catch storage handed on without clearing.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    IDirect3DTexture9* managed = d.Texture(w, h, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, 0, [](int, int) { return 0; });
    IDirect3DSurface9* plain = nullptr;
    ASSERT_EQ(d.dev->CreateOffscreenPlainSurface(w, h, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &plain, nullptr), D3D_OK);
    EXPECT_EQ(plat::gfx::SurfacePixels(plain).Get(w - 1, h - 1), 0u);
    EXPECT_EQ(plat::gfx::TexturePixels(managed).Get(w / 2, h / 2), 0u);
    IDirect3DTexture9* rt = nullptr;
    ASSERT_EQ(d.dev->CreateTexture(w, h, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &rt, nullptr),
              D3D_OK);
    IDirect3DSurface9* level = nullptr;
    ASSERT_EQ(rt->GetSurfaceLevel(0, &level), D3D_OK);
    EXPECT_EQ(plat::gfx::SurfacePixels(level).Get(3, 4), 0u);
    ASSERT_EQ(d.dev->SetRenderTarget(0, level), D3D_OK);
    ASSERT_EQ(d.dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0x80FF8040, 1.0f, 0), D3D_OK);
    // A partial clear straight after a whole one: the small rectangle must land on top of the
    // earlier colour, and a whole clear still waiting to be written must not cover it.
    const RECT part{10, 10, 20, 20};
    ASSERT_EQ(d.dev->Clear(1, &part, D3DCLEAR_TARGET, 0xFF000011, 1.0f, 0), D3D_OK);
    ASSERT_EQ(d.dev->GetRenderTargetData(level, plain), D3D_OK);
    const PixelView back = plat::gfx::SurfacePixels(plain);
    EXPECT_EQ(back.Get(0, 0), 0x80FF8040u);
    EXPECT_EQ(back.Get(w - 1, h - 1), 0x80FF8040u);
    EXPECT_EQ(back.Get(15, 15), 0xFF000011u);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(plain->LockRect(&locked, nullptr, 0), D3D_OK);
    uint32_t v = 0;
    // Reads the pixel at (30, 5): five rows by pitch, then 30 pixels of 4 bytes. It lies outside
    // the small rectangle, so it has to show the colour of the whole clear.
    std::memcpy(&v, static_cast<uint8_t*>(locked.pBits) + 5 * locked.Pitch + 4 * 30, 4);
    EXPECT_EQ(v, 0x80FF8040u);
    ASSERT_EQ(plain->UnlockRect(), D3D_OK);
    // Paint what is released, so that the next round's surfaces may start from it.
    for (const PixelView& used : {plat::gfx::TexturePixels(rt), plat::gfx::SurfacePixels(plain)})
      for (int y = 0; y < h; ++y) std::memset(used.Row(y), 0x5A, static_cast<size_t>(4 * w));
    // The device keeps a set target alive. Unless the target is moved away first, the releases
    // below would not free the texture and its storage could not be handed on.
    ASSERT_EQ(d.dev->SetRenderTarget(0, d.back), D3D_OK);
    plain->Release();
    level->Release();
    rt->Release();
  }
}

TEST_F(D3DTest, DrawsNeedAnOpenSceneAndWellFormedInput) {
  Device d;
  // The same quad is refused here and accepted after BeginScene, so the scene is the sole
  // difference.
  EXPECT_EQ(d.Quad(0, 0, 4, 4, 0, 0, 1, 1), D3DERR_INVALIDCALL) << "outside a scene";
  ASSERT_EQ(d.dev->BeginScene(), D3D_OK);
  EXPECT_EQ(d.dev->BeginScene(), D3DERR_INVALIDCALL);
  EXPECT_EQ(d.Quad(0, 0, 4, 4, 0, 0, 1, 1), D3D_OK);
  // A strip of two triangles reads four vertices, so starting at 1 it would need vertices 1 to 4,
  // and number 4 is not there.
  EXPECT_EQ(d.dev->DrawPrimitive(D3DPT_TRIANGLESTRIP, 1, 2), D3DERR_INVALIDCALL) << "past the buffer";
  EXPECT_EQ(d.dev->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 0), D3DERR_INVALIDCALL);
  // 4 is the triangle list, a primitive type that is refused even with a count of 1.
  EXPECT_EQ(d.dev->DrawPrimitive(static_cast<D3DPRIMITIVETYPE>(4), 0, 1), D3DERR_INVALIDCALL);
  // The stride must be 28: four floats of position, a 4-byte colour and two floats of texture
  // coordinates, 16 + 4 + 8. Streams other than 0 are refused as well, and so is a vertex format
  // without the texture coordinates.
  EXPECT_EQ(d.dev->SetStreamSource(0, d.vb, 0, 32), D3DERR_INVALIDCALL);
  EXPECT_EQ(d.dev->SetStreamSource(1, d.vb, 0, 28), D3DERR_INVALIDCALL);
  EXPECT_EQ(d.dev->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE), D3DERR_INVALIDCALL);
  EXPECT_EQ(d.dev->DrawIndexedPrimitive(D3DPT_TRIANGLESTRIP, 0, 0, 4, 0, 2), D3DERR_INVALIDCALL) << "no indices";
  EXPECT_EQ(d.dev->SetTexture(1, nullptr), D3DERR_INVALIDCALL);
  // An unsupported operation is an error where it would affect drawing, in stage 0. The same value
  // in stage 1 is accepted below, since that stage takes no part.
  EXPECT_EQ(d.dev->SetTextureStageState(0, D3DTSS_COLOROP, 5 /* MODULATE2X */), D3DERR_INVALIDCALL);
  EXPECT_EQ(d.dev->SetTextureStageState(0, D3DTSS_COLORARG1, 0x12 /* TEXTURE | COMPLEMENT */), D3DERR_INVALIDCALL);
  EXPECT_EQ(d.dev->SetTextureStageState(1, D3DTSS_COLOROP, 5), D3D_OK) << "later stages are not used";
  EXPECT_EQ(d.dev->SetRenderState(D3DRS_SRCBLEND, 9 /* DESTALPHA */), D3DERR_INVALIDCALL);
  // Render states without effect on these draws are accepted, while a blend factor that would
  // matter and is not supported is refused.
  EXPECT_EQ(d.dev->SetRenderState(static_cast<D3DRENDERSTATETYPE>(137) /* LIGHTING */, FALSE), D3D_OK);
  EXPECT_EQ(d.dev->SetSamplerState(1, D3DSAMP_MINFILTER, D3DTEXF_POINT), D3D_OK);
  IDirect3DSurface9* managed = d.Level(d.Texture(4, 4, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, 0, [](int, int) { return 0; }));
  // A target has to be a render target, go to index 0 and not be null; each of the three calls
  // breaks one of these.
  EXPECT_EQ(d.dev->SetRenderTarget(0, managed), D3DERR_INVALIDCALL);
  EXPECT_EQ(d.dev->SetRenderTarget(1, d.back), D3DERR_INVALIDCALL);
  EXPECT_EQ(d.dev->SetRenderTarget(0, nullptr), D3DERR_INVALIDCALL);
  D3DLOCKED_RECT lr;
  // The lock is taken while the scene is still open. Draws and clears are refused until it ends,
  // and the unlock must come before anything else writes to the target.
  ASSERT_EQ(d.back->LockRect(&lr, nullptr, 0), D3D_OK);
  EXPECT_EQ(d.Quad(0, 0, 4, 4, 0, 0, 1, 1), D3DERR_INVALIDCALL) << "into a locked target";
  EXPECT_EQ(d.dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0), D3DERR_INVALIDCALL);
  d.back->UnlockRect();
  ASSERT_EQ(d.dev->EndScene(), D3D_OK);
  EXPECT_EQ(d.dev->EndScene(), D3DERR_INVALIDCALL);
}

TEST_F(D3DTest, IndexedStripsDrawOneQuadOfABatchEach) {
  Device d;
  IDirect3DTexture9* t = d.Texture(16, 8, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, 0,
                                   [](int x, int y) { return OpaqueTexel(x, y, 5); });
  const int n = 3;
  std::vector<RasterVertex> v;
  for (int q = 0; q < n; ++q) {  // quad q copies the 4 x 4 cell at (4q, 0) to (10q, 2)
    // Direct3D 9 has pixel centres at whole coordinates, so the half-pixel shift makes the quad
    // cover whole pixels: for q = 1 it runs from 9.5 to 13.5 and covers columns 10 to 13; rows 2
    // to 5 come from 1.5 to 5.5.
    const float x0 = 10.0f * q - 0.5f, x1 = x0 + 4, y0 = 1.5f, y1 = 5.5f;
    // The cell's edges as fractions of the 16-pixel width: for q = 1 they are 0.25 and 0.5. The
    // 0.5 used for v below is 4 of the 8 rows.
    const float u0 = q * 4 / 16.0f, u1 = (q * 4 + 4) / 16.0f;
    // Strip order: top left, bottom left, top right, bottom right, so that the second triangle
    // reuses the last two corners of the first.
    v.push_back({x0, y0, 0, 1, 0xFFFFFFFF, u0, 0});
    v.push_back({x0, y1, 0, 1, 0xFFFFFFFF, u0, 0.5f});
    v.push_back({x1, y0, 0, 1, 0xFFFFFFFF, u1, 0});
    v.push_back({x1, y1, 0, 1, 0xFFFFFFFF, u1, 0.5f});
  }
  IDirect3DVertexBuffer9* vb = nullptr;
  IDirect3DIndexBuffer9* ib = nullptr;
  // 112 bytes are four vertices of 28. The index buffer below has 8 bytes for each quad, four
  // 16-bit indices.
  ASSERT_EQ(d.dev->CreateVertexBuffer(n * 112, D3DUSAGE_WRITEONLY, D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1,
                                      D3DPOOL_MANAGED, &vb, nullptr),
            D3D_OK);
  ASSERT_EQ(d.dev->CreateIndexBuffer(n * 8, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib, nullptr), D3D_OK);
  void* p = nullptr;
  ASSERT_EQ(vb->Lock(0, 0, &p, 0), D3D_OK);
  std::memcpy(p, v.data(), v.size() * sizeof(RasterVertex));
  vb->Unlock();
  ASSERT_EQ(ib->Lock(0, 0, &p, 0), D3D_OK);
  // Index i names vertex i, so quad q is reached through its starting index, 4q, with no base
  // vertex.
  for (uint16_t i = 0; i < 4 * n; ++i) static_cast<uint16_t*>(p)[i] = i;
  ib->Unlock();
  // The buffer has 24 bytes, and 24 bytes from offset 4 would end at 28. The refused lock leaves
  // the buffer unlocked, so the Unlock after it is an error.
  EXPECT_EQ(ib->Lock(4, n * 8, &p, 0), D3DERR_INVALIDCALL) << "past the end";
  EXPECT_EQ(ib->Unlock(), D3DERR_INVALIDCALL);
  ASSERT_EQ(d.dev->BeginScene(), D3D_OK);
  d.dev->SetTexture(0, t);
  d.dev->SetStreamSource(0, vb, 0, 28);
  d.dev->SetIndices(ib);
  d.dev->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
  vb->Release();  // the device holds what is set
  ib->Release();
  for (int q = 0; q < n; ++q)
    ASSERT_EQ(d.dev->DrawIndexedPrimitive(D3DPT_TRIANGLESTRIP, 0, 0, 4 * n, 4 * q, 2), D3D_OK);
  // The call declares vertices 0 to 3, but the indices from position 4 on name 4 to 7. The next
  // call declares enough vertices but starts at index 10 and needs 10 to 13, where the buffer ends
  // at 11.
  EXPECT_EQ(d.dev->DrawIndexedPrimitive(D3DPT_TRIANGLESTRIP, 0, 0, 4, 4, 2), D3DERR_INVALIDCALL) << "outside the range";
  EXPECT_EQ(d.dev->DrawIndexedPrimitive(D3DPT_TRIANGLESTRIP, 0, 0, 4 * n, 4 * n - 2, 2), D3DERR_INVALIDCALL);
  ASSERT_EQ(d.dev->EndScene(), D3D_OK);
  // The test gave up its own references above, so unsetting the buffers lets go of the last ones.
  d.dev->SetIndices(nullptr);
  d.dev->SetStreamSource(0, nullptr, 0, 0);
  const PixelView out = plat::gfx::SurfacePixels(d.back);
  for (int q = 0; q < n; ++q)
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) EXPECT_EQ(out.Get(10 * q + x, 2 + y), OpaqueTexel(4 * q + x, y, 5) & 0xFFFFFF);
  // The first pixel right of quad 0 stays black, so a quad one column too wide would be noticed.
  EXPECT_EQ(out.Get(4, 2), 0u);
}

TEST_F(D3DTest, PresentPostsTheBackBufferAndKeepsIt) {
  plat::gfx::NullPresenter screen;
  Device d;
  ASSERT_EQ(d.dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF336699, 1.0f, 0), D3D_OK);
  ASSERT_EQ(d.dev->BeginScene(), D3D_OK);
  // Present needs the scene closed. The refusal leaves the scene open, so the EndScene that
  // follows still succeeds.
  EXPECT_EQ(d.dev->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_INVALIDCALL) << "inside a scene";
  ASSERT_EQ(d.dev->EndScene(), D3D_OK);
  const RECT r{0, 0, 1, 1};
  EXPECT_EQ(d.dev->Present(&r, nullptr, nullptr, nullptr), D3DERR_INVALIDCALL);
  ASSERT_EQ(d.dev->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  // Present just posts the frame; the screen has it once PumpPresenter fetches it, and true means
  // that a frame was waiting.
  ASSERT_TRUE(plat::gfx::PumpPresenter(screen));
  EXPECT_EQ(screen.width(), 640);
  // The presenter's pixels are opaque, with alpha 0xFF, while the back buffer's own value a few
  // lines below has 0 in that byte.
  EXPECT_EQ(screen.Pixel(320, 240), 0xFF336699u);
  EXPECT_FALSE(screen.state().fullScreen);
  EXPECT_EQ(Raw(d.back, 320, 240), 0x00336699u) << "kept after Present";
  D3DLOCKED_RECT lr;
  ASSERT_EQ(d.back->LockRect(&lr, nullptr, 0), D3D_OK);
  EXPECT_EQ(d.dev->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_INVALIDCALL) << "a locked back buffer";
  d.back->UnlockRect();
}

TEST_F(D3DTest, TheAlphaBitOfASixteenBitWindowIsNotShown) {
  plat::gfx::SetDesktopDepth(16);
  plat::gfx::NullPresenter screen;
  Device d(WindowParams(D3DFMT_A1R5G5B5));
  ASSERT_EQ(d.dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00FF0000, 1.0f, 0), D3D_OK);  // alpha bit clear
  // Red 31 shifted by 10 is 0x7C00, with the top bit 0 as the clear asked. On the screen the same
  // pixel must come out fully opaque, with red widened from 31 to 0xFF.
  EXPECT_EQ(Raw(d.back, 0, 0), 0x7C00u);
  ASSERT_EQ(d.dev->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  ASSERT_TRUE(plat::gfx::PumpPresenter(screen));
  EXPECT_EQ(screen.Pixel(0, 0), 0xFFFF0000u);
}

TEST_F(D3DTest, TheDefaultIntervalWaitsForTheVerticalBlankAndImmediateDoesNot) {
  // Counts how often the clock is read. Time moves forward by these reads alone, so a wait ends
  // after a known number of looks and the test needs no real time.
  DWORD looks = 0;
  plat::SetClockSource([&looks] { return 1000 + ++looks; });  // 1 ms per look
  plat::gfx::NullPresenter screen;
  D3DPRESENT_PARAMETERS pp = FullScreenParams(D3DFMT_X8R8G8B8);
  pp.PresentationInterval = D3DPRESENT_INTERVAL_DEFAULT;
  {
    // The inner block destroys the device at its end, so that the return to the window can be
    // checked after the next pump.
    Device d(pp);
    plat::gfx::PumpPresenter(screen);
    EXPECT_TRUE(screen.state().fullScreen);
    // Starts the count after creation and pumping, so that just the looks made by Present are
    // counted. A 60 Hz tick comes about every 16.7 ms, and a look is 1 ms, which makes 10 a
    // cautious lower bound.
    looks = 0;
    ASSERT_EQ(d.dev->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    EXPECT_GE(looks, 10u) << "waited for the next 60 Hz tick";
  }
  // The screen learns of the change when it is pumped, not at the moment the device goes away.
  plat::gfx::PumpPresenter(screen);
  EXPECT_FALSE(screen.state().fullScreen) << "the window comes back with the device";
  pp.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
  Device d(pp);
  looks = 0;
  ASSERT_EQ(d.dev->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  // An immediate present must not read the clock at all, which is stricter than merely not
  // waiting.
  EXPECT_EQ(looks, 0u);
}

TEST_F(D3DTest, AResetDropsDefaultPoolContentsAndKeepsManagedAndSystemMemory) {
  Device d;
  auto picture = [](int x, int y) { return OpaqueTexel(x, y, 1); };
  IDirect3DTexture9* rt = d.Texture(16, 16, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, D3DUSAGE_RENDERTARGET, picture);
  IDirect3DTexture9* managed = d.Texture(16, 16, D3DFMT_A1R5G5B5, D3DPOOL_MANAGED, 0, picture);
  IDirect3DTexture9* system = d.Texture(16, 16, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, D3DUSAGE_DYNAMIC, picture);
  // The back buffer and the bound texture get values other than their defaults, so that what the
  // reset does to them can be seen.
  ASSERT_EQ(d.dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF445566, 1.0f, 0), D3D_OK);
  d.dev->SetTexture(0, managed);
  // The raw 16-bit value is kept to compare with, because the 32-bit picture lost bits on its way
  // into A1R5G5B5.
  const uint32_t managedTexel = plat::gfx::TexturePixels(managed).Get(3, 4);

  // The number counts TestCooperativeLevel calls: the next two answer D3DERR_DEVICELOST and the
  // later ones D3DERR_DEVICENOTRESET. The Present and the early Reset in between do not use up the
  // count.
  plat::gfx::LoseDevices(2);
  EXPECT_EQ(d.dev->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
  ASSERT_EQ(d.dev->BeginScene(), D3D_OK);
  // A lost device still reports D3D_OK for scenes and draws. That nothing was drawn is shown by
  // the pixel below, which keeps the colour of the clear.
  EXPECT_EQ(d.Quad(-0.5f, -0.5f, 9.5f, 9.5f, 0, 0, 1, 1, 0xFF000000), D3D_OK) << "draws quietly do nothing";
  ASSERT_EQ(d.dev->EndScene(), D3D_OK);
  EXPECT_EQ(Raw(d.back, 5, 5), 0x00445566u);
  EXPECT_EQ(d.dev->TestCooperativeLevel(), D3DERR_DEVICELOST);
  EXPECT_EQ(d.dev->Reset(&d.pp), D3DERR_DEVICELOST) << "not yet resettable";
  EXPECT_EQ(d.dev->TestCooperativeLevel(), D3DERR_DEVICELOST);
  EXPECT_EQ(d.dev->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
  EXPECT_EQ(d.dev->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
  ASSERT_EQ(d.dev->Reset(&d.pp), D3D_OK);
  EXPECT_EQ(d.dev->TestCooperativeLevel(), D3D_OK);

  const PixelView rtPixels = plat::gfx::TexturePixels(rt), systemPixels = plat::gfx::TexturePixels(system);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      // The render target exists after the reset but its contents are gone, so a program has to
      // draw it again; the system-memory texture next to it must be intact.
      ASSERT_EQ(rtPixels.Get(x, y), 0u);
      ASSERT_EQ(systemPixels.Get(x, y), picture(x, y));
    }
  EXPECT_EQ(plat::gfx::TexturePixels(managed).Get(3, 4), managedTexel);
  EXPECT_EQ(Raw(d.back, 5, 5), 0u);
  // States are back at their defaults and the back buffer is the target again.
  EXPECT_EQ(plat::gfx::RenderStateOf(d.dev, D3DRS_ALPHABLENDENABLE), static_cast<DWORD>(FALSE));
  EXPECT_EQ(plat::gfx::TextureStageStateOf(d.dev, 0, D3DTSS_COLOROP), static_cast<DWORD>(D3DTOP_MODULATE));
  EXPECT_EQ(d.dev->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);

  // A reset may change the back buffer.
  D3DPRESENT_PARAMETERS full = FullScreenParams(D3DFMT_R5G6B5);
  // d.back was obtained before the reset and is used again below: the same surface object lives on
  // and reports the new format.
  ASSERT_EQ(d.dev->Reset(&full), D3D_OK);
  D3DSURFACE_DESC desc{};
  d.back->GetDesc(&desc);
  EXPECT_EQ(desc.Format, D3DFMT_R5G6B5);
  D3DPRESENT_PARAMETERS bad = full;
  bad.BackBufferCount = 3;
  // A refused reset must not spoil the device, which the successful one after it shows.
  EXPECT_EQ(d.dev->Reset(&bad), D3DERR_INVALIDCALL);
  EXPECT_EQ(d.dev->Reset(&d.pp), D3D_OK);
}

TEST_F(D3DTest, TheDeviceCountsTheReferencesItsChildrenHold) {
  Device d;
  IDirect3DTexture9* t = nullptr;
  ASSERT_EQ(d.dev->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr), D3D_OK);
  IDirect3DSurface9* level = nullptr;
  ASSERT_EQ(t->GetSurfaceLevel(0, &level), D3D_OK);
  // The texture is not freed here: its surface level still counts on it, and that is given up when
  // level is released further down.
  EXPECT_EQ(t->Release(), 1u) << "the level holds the texture";
  EXPECT_EQ(d.dev->AddRef(), 5u);  // the test's, the back buffer's, the buffer's, the texture's and this one
  EXPECT_EQ(d.dev->Release(), 4u);
  // A released texture that is still set stays usable until it is unset.
  IDirect3DTexture9* set = d.Texture(8, 8, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, 0, [](int, int) { return 0xFF00FF00; });
  // The test releases this texture itself, so d must forget the pointer or it would be released
  // twice.
  d.textures.clear();
  ASSERT_EQ(d.dev->SetTexture(0, set), D3D_OK);
  // The count reaches 0 although the texture is still set, so the device's own hold is not part of
  // the number returned. The draw that follows proves the pixels are still there.
  EXPECT_EQ(set->Release(), 0u);
  ASSERT_EQ(d.dev->BeginScene(), D3D_OK);
  EXPECT_EQ(d.Blit(0, 0, 4, 4, 0, 0, 4, 4, 8, 8), D3D_OK);
  ASSERT_EQ(d.dev->EndScene(), D3D_OK);
  EXPECT_EQ(Raw(d.back, 3, 3), 0x0000FF00u);
  EXPECT_EQ(level->Release(), 0u);
  // So does a render target.
  IDirect3DTexture9* rt = nullptr;
  ASSERT_EQ(d.dev->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &rt, nullptr), D3D_OK);
  ASSERT_EQ(rt->GetSurfaceLevel(0, &level), D3D_OK);
  ASSERT_EQ(d.dev->SetRenderTarget(0, level), D3D_OK);
  // Both of the test's references go while the surface is the current target. The clear must still
  // work, and setting the back buffer again lets the old target go.
  level->Release();
  rt->Release();
  EXPECT_EQ(d.dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0), D3D_OK);
  EXPECT_EQ(d.dev->SetRenderTarget(0, d.back), D3D_OK);
}

TEST_F(D3DTest, DialogBoxModeNeedsALockableBackBufferAndNoScene) {
  Device d(FullScreenParams());
  ASSERT_EQ(d.dev->BeginScene(), D3D_OK);
  // Refused although the back buffer is lockable, so the open scene is the reason; the same call
  // succeeds after EndScene.
  EXPECT_EQ(d.dev->SetDialogBoxMode(TRUE), D3DERR_INVALIDCALL);
  ASSERT_EQ(d.dev->EndScene(), D3D_OK);
  EXPECT_EQ(d.dev->SetDialogBoxMode(TRUE), D3D_OK);
  EXPECT_TRUE(plat::gfx::DialogBoxModeOf(d.dev));
  EXPECT_EQ(d.dev->SetDialogBoxMode(FALSE), D3D_OK);
  EXPECT_FALSE(plat::gfx::DialogBoxModeOf(d.dev));
  D3DPRESENT_PARAMETERS pp = FullScreenParams();
  // Without flags the back buffer cannot be locked, and this time no scene is open, so that alone
  // causes the refusal.
  pp.Flags = 0;
  Device plain(pp);
  EXPECT_EQ(plain.dev->SetDialogBoxMode(TRUE), D3DERR_INVALIDCALL);
}

TEST_F(D3DTest, InjectedFailuresComeBackFromTheirCalls) {
  Device d;
  IDirect3DTexture9* t = d.Texture(4, 4, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, 0, [](int, int) { return 0; });
  // Compared for equality, so the exact code must reach the caller, not just some failure.
  const HRESULT kFail = static_cast<HRESULT>(0x88760827u);
  // Each row pairs the name FailNext knows with a call that uses it. The pointers the calls would
  // fill are dropped, since no object is expected from a failed call. BeginScene failing leaves no
  // scene open, which matters because Present would otherwise be refused for that reason.
  struct {
    const char* name;
    std::function<HRESULT()> call;
  } const calls[] = {
      {"BeginScene", [&] { return d.dev->BeginScene(); }},
      {"SetRenderTarget", [&] { return d.dev->SetRenderTarget(0, d.back); }},
      {"Present", [&] { return d.dev->Present(nullptr, nullptr, nullptr, nullptr); }},
      {"Reset", [&] { return d.dev->Reset(&d.pp); }},
      {"SetDialogBoxMode", [&] { return d.dev->SetDialogBoxMode(FALSE); }},
      {"GetSurfaceLevel", [&] { IDirect3DSurface9* s = nullptr; return t->GetSurfaceLevel(0, &s); }},
      {"VertexBuffer::Lock", [&] { void* p = nullptr; return d.vb->Lock(0, 0, &p, 0); }},
      {"CreateVertexBuffer", [&] { IDirect3DVertexBuffer9* b = nullptr; return d.dev->CreateVertexBuffer(112, 0, 0, D3DPOOL_MANAGED, &b, nullptr); }},
      {"CreateIndexBuffer", [&] { IDirect3DIndexBuffer9* b = nullptr; return d.dev->CreateIndexBuffer(8, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &b, nullptr); }},
      {"CreateOffscreenPlainSurface", [&] { IDirect3DSurface9* s = nullptr; return d.dev->CreateOffscreenPlainSurface(4, 4, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &s, nullptr); }},
  };
  for (const auto& c : calls) {
    // Armed directly before its call, and used up by it, so no failure carries over to the next
    // row.
    plat::gfx::FailNext(c.name, kFail);
    EXPECT_EQ(c.call(), kFail) << c.name;
  }
}

}  // namespace
