// Helpers of the Direct3D stand-in tests: a fixture with the hooks reset, padded pitches
// and a fast clock, a device with the blending states the drawing layer sets, textures
// filled with known texels and quads drawn as the layer draws them.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/gfx/d3d/d3d9.h"
#include "platform/gfx/d3d/d3d9_raster.h"
#include "platform/gfx/ddraw/ddraw.h"
#include "platform/gfx/hooks.h"
#include "platform/gfx/present/present.h"
#include "platform/win/clock.h"
#include "support/fast_clock.h"

namespace d3d_test {

using plat::gfx::PixelFormat;
using plat::gfx::PixelView;
using plat::gfx::RasterVertex;

class D3DTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::gfx::ResetHooks();
    plat::gfx::ResetPresentState();
    plat::gfx::SetPitchPadding(16);  // code that assumes pitch = width x bytes fails
    testing_support::UseFastClock();
  }
  void TearDown() override {
    plat::SetClockSource(nullptr);
    plat::gfx::ResetHooks();
    plat::gfx::ResetPresentState();
  }
};

// A deterministic opaque colour for texel (x, y) of picture `seed`.
inline uint32_t OpaqueTexel(int x, int y, int seed = 0) {
  uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u ^
               static_cast<uint32_t>(seed) * 83492791u;
  h = (h ^ (h >> 13)) * 2654435761u;
  return 0xFF000000 | (h & 0x00FFFFFF);
}

inline D3DPRESENT_PARAMETERS WindowParams(D3DFORMAT format = D3DFMT_X8R8G8B8) {
  D3DPRESENT_PARAMETERS pp{};
  pp.Windowed = TRUE;
  pp.BackBufferFormat = format;
  pp.BackBufferCount = 1;
  pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
  pp.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
  pp.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
  return pp;
}

inline D3DPRESENT_PARAMETERS FullScreenParams(D3DFORMAT format = D3DFMT_R5G6B5) {
  D3DPRESENT_PARAMETERS pp = WindowParams(format);
  pp.Windowed = FALSE;
  pp.BackBufferWidth = 640;
  pp.BackBufferHeight = 480;
  pp.FullScreen_RefreshRateInHz = 60;
  return pp;
}

// A device with the layer's fixed states: blending SRCALPHA / INVSRCALPHA, stage 0
// MODULATE texture x diffuse and SELECTARG1 texture alpha, the vertex format and one
// four-vertex buffer.
struct Device {
  IDirect3D9* d3d = nullptr;
  IDirect3DDevice9* dev = nullptr;
  IDirect3DSurface9* back = nullptr;
  IDirect3DVertexBuffer9* vb = nullptr;
  std::vector<IDirect3DTexture9*> textures;
  std::vector<IDirect3DSurface9*> surfaces;
  D3DPRESENT_PARAMETERS pp{};

  explicit Device(const D3DPRESENT_PARAMETERS& params = WindowParams()) : pp(params) {
    d3d = Direct3DCreate9(D3D_SDK_VERSION);
    EXPECT_NE(d3d, nullptr);
    if (!d3d) return;
    EXPECT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &dev), D3D_OK);
    if (!dev) return;
    EXPECT_EQ(dev->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
    SetLayerStates();
    EXPECT_EQ(dev->CreateVertexBuffer(112, D3DUSAGE_WRITEONLY, D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1,
                                      D3DPOOL_MANAGED, &vb, nullptr),
              D3D_OK);
  }
  void SetLayerStates() {
    dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    dev->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    dev->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    dev->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    dev->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    Ops(D3DTOP_MODULATE, D3DTOP_SELECTARG1);
  }
  void Ops(DWORD colorOp, DWORD alphaOp, DWORD arg1 = D3DTA_TEXTURE, DWORD arg2 = D3DTA_DIFFUSE) {
    EXPECT_EQ(dev->SetTextureStageState(0, D3DTSS_COLOROP, colorOp), D3D_OK);
    EXPECT_EQ(dev->SetTextureStageState(0, D3DTSS_COLORARG1, arg1), D3D_OK);
    EXPECT_EQ(dev->SetTextureStageState(0, D3DTSS_COLORARG2, arg2), D3D_OK);
    EXPECT_EQ(dev->SetTextureStageState(0, D3DTSS_ALPHAOP, alphaOp), D3D_OK);
    EXPECT_EQ(dev->SetTextureStageState(0, D3DTSS_ALPHAARG1, arg1), D3D_OK);
    EXPECT_EQ(dev->SetTextureStageState(0, D3DTSS_ALPHAARG2, arg2), D3D_OK);
  }
  ~Device() {
    if (dev) {
      dev->SetTexture(0, nullptr);
      dev->SetStreamSource(0, nullptr, 0, 0);
    }
    for (IDirect3DSurface9* s : surfaces) s->Release();
    for (IDirect3DTexture9* t : textures) t->Release();
    if (vb) vb->Release();
    if (back) back->Release();
    if (dev) {
      EXPECT_EQ(dev->Release(), 0u) << "device references left";
    }
    if (d3d) {
      EXPECT_EQ(d3d->Release(), 0u);
    }
  }

  // A texture whose texel (x, y) is texel(x, y), written through a lock (managed and
  // system-memory pools) or uploaded from a system-memory surface (default pool).
  IDirect3DTexture9* Texture(int w, int h, D3DFORMAT format, D3DPOOL pool, DWORD usage,
                             const std::function<uint32_t(int, int)>& texel) {
    IDirect3DTexture9* t = nullptr;
    EXPECT_EQ(dev->CreateTexture(static_cast<UINT>(w), static_cast<UINT>(h), 1, usage, format, pool, &t, nullptr),
              D3D_OK);
    if (!t) return nullptr;
    textures.push_back(t);
    IDirect3DSurface9* level = nullptr;
    EXPECT_EQ(t->GetSurfaceLevel(0, &level), D3D_OK);
    IDirect3DSurface9* write = level;
    IDirect3DSurface9* system = nullptr;
    if (pool == D3DPOOL_DEFAULT) {
      EXPECT_EQ(dev->CreateOffscreenPlainSurface(static_cast<UINT>(w), static_cast<UINT>(h), format,
                                                 D3DPOOL_SYSTEMMEM, &system, nullptr),
                D3D_OK);
      write = system;
    }
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(write->LockRect(&locked, nullptr, 0), D3D_OK);
    PixelView view;
    view.bits = static_cast<uint8_t*>(locked.pBits);
    view.width = w;
    view.height = h;
    view.pitch = locked.Pitch;
    view.format = plat::gfx::PixelFormatOf(format);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) view.Set(x, y, plat::gfx::FromArgb(view.format, texel(x, y)));
    EXPECT_EQ(write->UnlockRect(), D3D_OK);
    if (system) {
      EXPECT_EQ(dev->UpdateSurface(system, nullptr, level, nullptr), D3D_OK);
      system->Release();
    }
    level->Release();
    return t;
  }
  IDirect3DSurface9* Level(IDirect3DTexture9* t) {
    IDirect3DSurface9* s = nullptr;
    EXPECT_EQ(t->GetSurfaceLevel(0, &s), D3D_OK);
    if (s) surfaces.push_back(s);
    return s;
  }

  // A quad with corners (x0, y0) - (x1, y1), texture coordinates (u0, v0) - (u1, v1), in
  // the strip order top-left, bottom-left, top-right, bottom-right.
  HRESULT Quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
               uint32_t diffuse = 0xFFFFFFFF) {
    const RasterVertex q[4] = {{x0, y0, 0, 1, diffuse, u0, v0},
                               {x0, y1, 0, 1, diffuse, u0, v1},
                               {x1, y0, 0, 1, diffuse, u1, v0},
                               {x1, y1, 0, 1, diffuse, u1, v1}};
    return Strip(q, 4);
  }
  HRESULT Strip(const RasterVertex* vertices, int count) {
    IDirect3DVertexBuffer9* buffer = vb;
    if (count > 4) {
      EXPECT_EQ(dev->CreateVertexBuffer(static_cast<UINT>(count) * 28, D3DUSAGE_WRITEONLY,
                                        D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1, D3DPOOL_MANAGED, &buffer,
                                        nullptr),
                D3D_OK);
    }
    void* data = nullptr;
    EXPECT_EQ(buffer->Lock(0, 0, &data, 0), D3D_OK);
    std::memcpy(data, vertices, static_cast<size_t>(count) * sizeof(RasterVertex));
    buffer->Unlock();
    dev->SetStreamSource(0, buffer, 0, 28);
    dev->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    const HRESULT hr = dev->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, static_cast<UINT>(count - 2));
    if (buffer != vb) {
      dev->SetStreamSource(0, vb, 0, 28);
      buffer->Release();
    }
    return hr;
  }
  // The layer's blit: destination (x, y, w, h) from source (sx, sy, sw, sh) of a texture of
  // the given size, corners 0.5 dot up and left, coordinates = dots / texture size.
  HRESULT Blit(int x, int y, int w, int h, int sx, int sy, int sw, int sh, int texW, int texH,
               uint32_t diffuse = 0xFFFFFFFF) {
    return Quad(x - 0.5f, y - 0.5f, x + w - 0.5f, y + h - 0.5f, static_cast<float>(sx) / texW,
                static_cast<float>(sy) / texH, static_cast<float>(sx + sw) / texW, static_cast<float>(sy + sh) / texH,
                diffuse);
  }
};

// A 24-bit BMP file of colours 0x00RRGGBB, rows top to bottom.
inline std::string Bmp24(const std::vector<std::vector<uint32_t>>& rows) {
  auto put16 = [](std::string& s, uint32_t v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>((v >> 8) & 0xFF));
  };
  auto put32 = [&](std::string& s, uint32_t v) {
    put16(s, v & 0xFFFF);
    put16(s, v >> 16);
  };
  const int h = static_cast<int>(rows.size()), w = static_cast<int>(rows[0].size());
  const int stride = (w * 24 + 31) / 32 * 4;
  std::string s = "BM";
  put32(s, static_cast<uint32_t>(54 + stride * h));
  put32(s, 0);
  put32(s, 54);
  put32(s, 40);
  put32(s, static_cast<uint32_t>(w));
  put32(s, static_cast<uint32_t>(h));
  put16(s, 1);
  put16(s, 24);
  for (int i = 0; i < 6; ++i) put32(s, 0);
  for (int y = h - 1; y >= 0; --y) {
    std::string row;
    for (uint32_t c : rows[y]) {
      row.push_back(static_cast<char>(c & 0xFF));
      row.push_back(static_cast<char>((c >> 8) & 0xFF));
      row.push_back(static_cast<char>((c >> 16) & 0xFF));
    }
    row.resize(static_cast<size_t>(stride), '\0');
    s += row;
  }
  return s;
}

// Raw pixel of a surface.
inline uint32_t Raw(IDirect3DSurface9* s, int x, int y) { return plat::gfx::SurfacePixels(s).Get(x, y); }

// A DirectDraw object in window mode on a desktop of `bpp` bits, for comparing with it.
inline IDirectDraw7* OpenDirectDraw(int bpp) {
  plat::gfx::SetDesktopDepth(bpp);
  IDirectDraw7* dd = nullptr;
  EXPECT_EQ(DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&dd), IID_IDirectDraw7, nullptr), DD_OK);
  EXPECT_EQ(dd->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
  return dd;
}

// An off-screen plain surface of w x h in the display format.
inline IDirectDrawSurface7* OffscreenSurface(IDirectDraw7* dd, int w, int h) {
  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof(desc);
  desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
  desc.dwWidth = static_cast<DWORD>(w);
  desc.dwHeight = static_cast<DWORD>(h);
  IDirectDrawSurface7* s = nullptr;
  EXPECT_EQ(dd->CreateSurface(&desc, &s, nullptr), DD_OK);
  return s;
}

}  // namespace d3d_test
