// The Direct3D stand-in drawing what the drawing layer's batches draw: 500 textured 32 x 32
// quads with SRCALPHA / INVSRCALPHA blending into a 640 x 480 target, as one indexed batch
// (the layer's queued blits) and as single quads with a vertex-buffer lock each (its
// unqueued blits).  The sprite is a third transparent texels.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/gfx/d3d/d3d9.h"
#include "platform/gfx/hooks.h"

namespace {

// Measures how fast blended quads are written and rasterised; the timed loops neither clear nor
// present. Scene does the untimed work: it makes the device, sprite, buffers and blend states, and
// its destructor unbinds and releases them. Both benchmarks take their corners from QuadAt and
// draw between BeginScene and EndScene, one with a single lock per frame, the other with a lock
// before each quad. On the X8R8G8B8 back buffer the two therefore cover the same pixels and differ
// in locks and draw calls.
constexpr int kScreenW = 640, kScreenH = 480, kSprite = 32, kQuads = 500;
constexpr DWORD kFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// Field order and sizes must follow kFvf: position with rhw, then diffuse, then one texture pair,
// 16 + 4 + 8 = 28 bytes, which is also the stream stride.
struct Vertex {
  float x, y, z, rhw;
  DWORD diffuse;
  float u, v;
};

enum Target { kBack32 = 0, kTexture8888 = 1, kBack565 = 2 };

struct Scene {
  IDirect3D9* d3d = nullptr;
  IDirect3DDevice9* dev = nullptr;
  IDirect3DTexture9* sprite = nullptr;
  IDirect3DTexture9* target = nullptr;
  IDirect3DSurface9* targetSurface = nullptr;
  IDirect3DVertexBuffer9* one = nullptr;
  IDirect3DVertexBuffer9* batch = nullptr;
  IDirect3DIndexBuffer9* indices = nullptr;

  explicit Scene(int kind) {
    plat::gfx::ResetHooks();
    d3d = Direct3DCreate9(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS pp{};
    pp.Windowed = kind != kBack565;
    pp.BackBufferWidth = kScreenW;
    pp.BackBufferHeight = kScreenH;
    pp.BackBufferFormat = kind == kBack565 ? D3DFMT_R5G6B5 : D3DFMT_X8R8G8B8;
    pp.BackBufferCount = 1;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &dev);
    dev->CreateTexture(kSprite, kSprite, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &sprite, nullptr);
    IDirect3DSurface9* level = nullptr;
    sprite->GetSurfaceLevel(0, &level);
    D3DLOCKED_RECT locked{};
    level->LockRect(&locked, nullptr, 0);
    for (int y = 0; y < kSprite; ++y)
      for (int x = 0; x < kSprite; ++x) {
        // Unsigned arithmetic wraps, so the pattern is the same in every run. Texel (0, 0) gives h
        // = 0 and is transparent; (1, 0) gives 73856093, remainder 2 by 3, and is opaque.
        const uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u;
        reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch)[x] =
            h % 3 == 0 ? 0 : 0xFF000000 | ((h * 2654435761u) & 0xFFFFFF);
      }
    level->UnlockRect();
    level->Release();
    if (kind == kTexture8888) {
      dev->CreateTexture(kScreenW, kScreenH, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target,
                         nullptr);
      target->GetSurfaceLevel(0, &targetSurface);
      dev->SetRenderTarget(0, targetSurface);
    }
    dev->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    dev->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    dev->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    dev->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    dev->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    dev->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    dev->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    dev->SetFVF(kFvf);
    dev->SetTexture(0, sprite);
    dev->CreateVertexBuffer(4 * sizeof(Vertex), D3DUSAGE_WRITEONLY, kFvf, D3DPOOL_MANAGED, &one, nullptr);
    dev->CreateVertexBuffer(kQuads * 4 * sizeof(Vertex), D3DUSAGE_WRITEONLY, kFvf, D3DPOOL_MANAGED, &batch, nullptr);
    // Two bytes per index: 500 quads need 2000 indices, the highest being 1999, which fits 16
    // bits.
    dev->CreateIndexBuffer(kQuads * 4 * 2, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indices, nullptr);
    void* data = nullptr;
    indices->Lock(0, 0, &data, 0);
    for (int i = 0; i < kQuads * 4; ++i) static_cast<uint16_t*>(data)[i] = static_cast<uint16_t>(i);
    indices->Unlock();
  }
  // Unbinds the resources before releasing them, and makes the back buffer the render target again
  // so that the device lets go of the texture's surface. GetBackBuffer adds a reference, hence the
  // Release on back.
  ~Scene() {
    dev->SetTexture(0, nullptr);
    dev->SetStreamSource(0, nullptr, 0, 0);
    dev->SetIndices(nullptr);
    IDirect3DSurface9* back = nullptr;
    dev->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
    dev->SetRenderTarget(0, back);
    back->Release();
    indices->Release();
    batch->Release();
    one->Release();
    if (targetSurface) targetSurface->Release();
    if (target) target->Release();
    sprite->Release();
    dev->Release();
    d3d->Release();
  }
};

// Quad k of a frame: positions walk the screen so that every quad lands somewhere else.
void QuadAt(int k, Vertex* v) {
  // The remainder keeps the sprite on screen: k = 17 gives 629 % 608 = 21, so x is 20.5. Direct3D
  // 9 puts pixel centres at whole coordinates, and the half pixel lines texels up with pixels one
  // to one.
  const float x = static_cast<float>((k * 37) % (kScreenW - kSprite)) - 0.5f;
  const float y = static_cast<float>((k * 29) % (kScreenH - kSprite)) - 0.5f;
  const float s = static_cast<float>(kSprite);
  // Strip order: top left, bottom left, top right, bottom right, so corners 0-1-2 and 1-2-3 form
  // the two triangles.
  v[0] = Vertex{x, y, 0, 1, 0xFFFFFFFF, 0, 0};
  v[1] = Vertex{x, y + s, 0, 1, 0xFFFFFFFF, 0, 1};
  v[2] = Vertex{x + s, y, 0, 1, 0xFFFFFFFF, 1, 0};
  v[3] = Vertex{x + s, y + s, 0, 1, 0xFFFFFFFF, 1, 1};
}

void BM_Batch500Quads32x32(benchmark::State& state) {
  Scene scene(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    void* data = nullptr;
    scene.batch->Lock(0, 0, &data, 0);
    for (int k = 0; k < kQuads; ++k) QuadAt(k, static_cast<Vertex*>(data) + 4 * k);
    scene.batch->Unlock();
    scene.dev->BeginScene();
    scene.dev->SetStreamSource(0, scene.batch, 0, sizeof(Vertex));
    scene.dev->SetIndices(scene.indices);
    // Each quad is a strip of its own starting at index 4 * k; one long strip would join
    // neighbouring quads with stray triangles.
    for (int k = 0; k < kQuads; ++k)
      scene.dev->DrawIndexedPrimitive(D3DPT_TRIANGLESTRIP, 0, 0, kQuads * 4, static_cast<UINT>(4 * k), 2);
    scene.dev->EndScene();
  }
  // Counts pixels covered, 500 * 32 * 32 = 512000 a frame, with overlaps and transparent texels
  // included.
  state.SetItemsProcessed(state.iterations() * kQuads * kSprite * kSprite);
  state.SetLabel(state.range(0) == kBack32 ? "X8R8G8B8 back buffer"
                 : state.range(0) == kTexture8888 ? "A8R8G8B8 render target" : "R5G6B5 back buffer");
}
BENCHMARK(BM_Batch500Quads32x32)->Arg(kBack32)->Arg(kTexture8888)->Arg(kBack565)->Unit(benchmark::kMillisecond);

void BM_Single500Quads32x32(benchmark::State& state) {
  Scene scene(kBack32);
  for (auto _ : state) {
    scene.dev->BeginScene();
    scene.dev->SetStreamSource(0, scene.one, 0, sizeof(Vertex));
    for (int k = 0; k < kQuads; ++k) {
      void* data = nullptr;
      // All quads share these four vertices, so each must be drawn before the next lock overwrites
      // them.
      scene.one->Lock(0, 0, &data, 0);
      QuadAt(k, static_cast<Vertex*>(data));
      scene.one->Unlock();
      scene.dev->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
    }
    scene.dev->EndScene();
  }
  state.SetItemsProcessed(state.iterations() * kQuads * kSprite * kSprite);
  state.SetLabel("X8R8G8B8 back buffer");
}
BENCHMARK(BM_Single500Quads32x32)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
