// One heavy stage frame drawn three ways: a 640 x 480 background, 4 half-transparent
// full-screen layers, 300 colour-keyed 32 x 32 sprites and 100 translucent quads (50
// fills of 64 x 48 and 50 sprite cells stretched to 64 x 64 at half strength), then the
// frame is shown.
// - Direct3D stand-in: as the drawing layer issues it.  Single blits lock the picture's
//   112-byte vertex buffer and draw one strip; the sprites are one queued run (a vertex and
//   an index buffer made for the run, one indexed strip per sprite); half strength is the
//   vertex alpha 127 with MODULATE on colour and alpha; fills set the texture factor and
//   select it; blending SRCALPHA / INVSRCALPHA throughout; Present posts the frame.
// - DirectDraw stand-in: what it can do of the frame.  It has no translucency, so the
//   layers and the stretched cells are colour-keyed copies and the fills opaque colour
//   fills; BltFast for same-size copies, Blt for stretches and fills, and the frame shown
//   by a Blt to the primary surface.
// - SDL2's software renderer over a 640 x 480 surface of the same depth: textures with
//   alpha (keyed dots transparent) in blend mode BLEND, half strength by alpha mod 128,
//   fills with the draw blend mode BLEND, SDL_RenderPresent at the end.
// Each at 32 and at 16 bits per pixel.  Figures for one core: taskset -c 2.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "platform/gfx/d3d/d3d9.h"
#include "platform/gfx/ddraw/ddraw.h"
#include "platform/gfx/hooks.h"
#include "platform/gfx/present/present.h"

namespace {

// Compares three drawing paths on the same scene. The picture functions and the placement
// functions depend on nothing but their arguments, so each path gets the same dots at the same
// places in every run. D3DFrame, DDFrame and SdlFrame each build their device and pictures from a
// bit depth in the constructor and draw one whole frame in Draw; BM_HeavyFrame times Draw alone.
// The order inside Draw matters, because later pieces cover or blend with earlier ones:
// background, layers, sprites, then fills and stretched cells in turn.
constexpr int kW = 640, kH = 480, kSprite = 32, kSheet = 256, kLayers = 4, kSprites = 300, kTranslucent = 100;

// Mixes the coordinates with wrapping unsigned products; the shift folds high bits into the low
// ones before the last product. The seed keeps pictures apart: 1 for the background, 2 to 5 for
// the layers, 9 and 10 for the sheet, 11 for the fills.
uint32_t Hash(int x, int y, int seed) {
  uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u ^
               static_cast<uint32_t>(seed) * 83492791u;
  return (h ^ (h >> 13)) * 2654435761u;
}
// The pictures as ARGB; alpha 0 is the key colour's place.
uint32_t Background(int x, int y) { return 0xFF000000 | (Hash(x, y, 1) & 0xFFFFFF); }
// Cuts the layer into 16-pixel blocks and leaves every fourth diagonal of blocks transparent; i
// shifts the diagonals from layer to layer. Dot (40, 20) has 2 + 1 = 3, so it is opaque in layer 0
// and transparent in layer 1, where the sum is 4.
uint32_t Layer(int i, int x, int y) {
  return (x / 16 + y / 16 + i) % 4 == 0 ? 0 : 0xFF000000 | (Hash(x, y, 2 + i) & 0xFFFFFF);
}
// One seed picks the transparent dots and another the colours, so the holes do not depend on the
// colour shown.
uint32_t Sheet(int x, int y) { return Hash(x, y, 9) % 3 == 0 ? 0 : 0xFF000000 | (Hash(x, y, 10) & 0xFFFFFF); }

// x and y are the top left corner on the screen, sx and sy that of the source cell in the sheet.
struct Place {
  int x, y, sx, sy;
};
// The sheet holds 8 x 8 cells, walked row by row and started again after 64 sprites. Sprite 100
// lands at x = 3700 % 608 = 52, y = 2900 % 448 = 212, with its cell at (128, 128).
Place SpriteAt(int k) {
  return Place{(k * 37) % (kW - kSprite), (k * 29) % (kH - kSprite), (k % 8) * kSprite, (k / 8 % 8) * kSprite};
}
// The 64 subtracted is the larger size drawn here, so both the 64 x 48 fills and the 64 x 64 cells
// stay on screen. Fills ignore sx and sy.
Place TranslucentAt(int k) { return Place{(k * 53) % (kW - 64), (k * 41) % (kH - 64), (k % 8) * kSprite, 0}; }
// The top byte 0x80 is alpha 128, about half; the DirectDraw path cannot use it and fills
// opaquely.
uint32_t FillColour(int k) { return 0x80000000 | (Hash(k, 0, 11) & 0xFFFFFF); }

// --- Direct3D stand-in ------------------------------------------------------------------------

constexpr DWORD kFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;
struct Vertex {
  float x, y, z, rhw;
  DWORD diffuse;
  float u, v;
};

// Turns pixel rectangles into a four-corner strip; texW and texH must not be 0, since they divide
// the source rectangle. A cell at sx = 32, 32 wide, in the 256-wide sheet gets u from 0.125 to
// 0.25.
void QuadVertices(Vertex* v, int x, int y, int w, int h, int sx, int sy, int sw, int sh, int texW, int texH,
                  DWORD diffuse) {
  const float x0 = x - 0.5f, y0 = y - 0.5f, x1 = x + w - 0.5f, y1 = y + h - 0.5f;
  const float u0 = static_cast<float>(sx) / texW, v0 = static_cast<float>(sy) / texH;
  const float u1 = static_cast<float>(sx + sw) / texW, v1 = static_cast<float>(sy + sh) / texH;
  v[0] = Vertex{x0, y0, 0, 1, diffuse, u0, v0};
  v[1] = Vertex{x0, y1, 0, 1, diffuse, u0, v1};
  v[2] = Vertex{x1, y0, 0, 1, diffuse, u1, v0};
  v[3] = Vertex{x1, y1, 0, 1, diffuse, u1, v1};
}

struct D3DFrame {
  IDirect3D9* d3d = nullptr;
  IDirect3DDevice9* dev = nullptr;
  IDirect3DTexture9* background = nullptr;
  IDirect3DTexture9* layers[kLayers] = {};
  IDirect3DTexture9* sheet = nullptr;
  IDirect3DVertexBuffer9* vb = nullptr;  // a picture's own four-vertex buffer

  // The device has to exist before Texture is called. The desktop stays at 32 bits in both cases:
  // the 16-bit case runs full screen with its own mode, the 32-bit one in a window, where the
  // refresh rate must be 0.
  explicit D3DFrame(int bpp) {
    plat::gfx::ResetHooks();
    plat::gfx::SetDesktopDepth(32);
    d3d = Direct3DCreate9(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS pp{};
    pp.Windowed = bpp == 32;
    pp.BackBufferWidth = kW;
    pp.BackBufferHeight = kH;
    pp.BackBufferFormat = bpp == 16 ? D3DFMT_R5G6B5 : D3DFMT_X8R8G8B8;
    pp.BackBufferCount = 1;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.FullScreen_RefreshRateInHz = bpp == 16 ? 60 : 0;
    pp.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &dev);
    // One alpha bit is enough for 16-bit pictures, since their dots are either opaque or fully
    // transparent; half strength comes from the vertex alpha.
    const D3DFORMAT tf = bpp == 16 ? D3DFMT_A1R5G5B5 : D3DFMT_A8R8G8B8;
    background = Texture(kW, kH, tf, Background);
    for (int i = 0; i < kLayers; ++i) layers[i] = Texture(kW, kH, tf, [i](int x, int y) { return Layer(i, x, y); });
    sheet = Texture(kSheet, kSheet, tf, Sheet);
    dev->CreateVertexBuffer(4 * sizeof(Vertex), D3DUSAGE_WRITEONLY, kFvf, D3DPOOL_MANAGED, &vb, nullptr);
    // The layer's fixed states.
    dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    dev->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    dev->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    dev->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    dev->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    dev->SetFVF(kFvf);
  }
  // Fills a new texture dot by dot through a PixelView, which carries the pitch and the format, so
  // one ARGB function serves both depths. The caller owns the texture returned; the surface level
  // is released here.
  IDirect3DTexture9* Texture(int w, int h, D3DFORMAT format, const std::function<uint32_t(int, int)>& argb) {
    IDirect3DTexture9* t = nullptr;
    dev->CreateTexture(static_cast<UINT>(w), static_cast<UINT>(h), 1, 0, format, D3DPOOL_MANAGED, &t, nullptr);
    IDirect3DSurface9* level = nullptr;
    t->GetSurfaceLevel(0, &level);
    D3DLOCKED_RECT locked{};
    level->LockRect(&locked, nullptr, 0);
    plat::gfx::PixelView v{static_cast<uint8_t*>(locked.pBits), w, h, locked.Pitch, plat::gfx::PixelFormatOf(format)};
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) v.Set(x, y, plat::gfx::FromArgb(v.format, argb(x, y)));
    level->UnlockRect();
    level->Release();
    return t;
  }
  // Unbinds the texture and the stream first, then releases the resources before the device and
  // the device before the Direct3D object. The index buffer needs no unbinding here because Draw
  // has already done it.
  ~D3DFrame() {
    dev->SetTexture(0, nullptr);
    dev->SetStreamSource(0, nullptr, 0, 0);
    vb->Release();
    sheet->Release();
    for (IDirect3DTexture9* t : layers) t->Release();
    background->Release();
    dev->Release();
    d3d->Release();
    plat::gfx::ResetPresentState();
  }
  // Sets colour and alpha with the same pair of arguments: the texture first, arg2 second.
  // SELECTARG1 thus takes the texture alone, SELECTARG2 takes arg2 alone, and MODULATE multiplies
  // the two.
  void Ops(DWORD colorOp, DWORD alphaOp, DWORD arg2 = D3DTA_DIFFUSE) {
    dev->SetTextureStageState(0, D3DTSS_COLOROP, colorOp);
    dev->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    dev->SetTextureStageState(0, D3DTSS_COLORARG2, arg2);
    dev->SetTextureStageState(0, D3DTSS_ALPHAOP, alphaOp);
    dev->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    dev->SetTextureStageState(0, D3DTSS_ALPHAARG2, arg2);
  }
  // One unqueued blit: the picture's vertex buffer locked, filled and drawn.
  void Blit(IDirect3DTexture9* t, int texW, int texH, int x, int y, int w, int h, int sx, int sy, int sw, int sh,
            DWORD diffuse) {
    void* data = nullptr;
    vb->Lock(0, 0, &data, 0);
    QuadVertices(static_cast<Vertex*>(data), x, y, w, h, sx, sy, sw, sh, texW, texH, diffuse);
    vb->Unlock();
    dev->SetTexture(0, t);
    // The stream is set on each blit because the sprite run binds another buffer and then clears
    // the binding.
    dev->SetStreamSource(0, vb, 0, sizeof(Vertex));
    dev->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
  }
  void Draw() {
    dev->BeginScene();
    Ops(D3DTOP_MODULATE, D3DTOP_SELECTARG1);
    Blit(background, kW, kH, 0, 0, kW, kH, 0, 0, kW, kH, 0xFFFFFFFF);
    Ops(D3DTOP_MODULATE, D3DTOP_MODULATE);  // half strength
    // Alpha 0x7F scales the texel's alpha by 127 / 255, while the FF colour bytes leave its colour
    // alone. Transparent texels stay at 0 and so leave the picture below untouched.
    for (IDirect3DTexture9* t : layers) Blit(t, kW, kH, 0, 0, kW, kH, 0, 0, kW, kH, 0x7FFFFFFF);
    // The sprites as one queued run.
    IDirect3DVertexBuffer9* run = nullptr;
    IDirect3DIndexBuffer9* indices = nullptr;
    // The run's buffers are made and released inside Draw, so their cost counts in the frame time:
    // 1200 vertices of 28 bytes and 1200 indices of 2.
    dev->CreateVertexBuffer(kSprites * 4 * sizeof(Vertex), D3DUSAGE_WRITEONLY, kFvf, D3DPOOL_MANAGED, &run, nullptr);
    dev->CreateIndexBuffer(kSprites * 4 * 2, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indices, nullptr);
    void* data = nullptr;
    run->Lock(0, 0, &data, 0);
    for (int k = 0; k < kSprites; ++k) {
      const Place p = SpriteAt(k);
      QuadVertices(static_cast<Vertex*>(data) + 4 * k, p.x, p.y, kSprite, kSprite, p.sx, p.sy, kSprite, kSprite,
                   kSheet, kSheet, 0xFFFFFFFF);
    }
    run->Unlock();
    indices->Lock(0, 0, &data, 0);
    for (int i = 0; i < kSprites * 4; ++i) static_cast<uint16_t*>(data)[i] = static_cast<uint16_t>(i);
    indices->Unlock();
    Ops(D3DTOP_MODULATE, D3DTOP_SELECTARG1);
    dev->SetTexture(0, sheet);
    dev->SetStreamSource(0, run, 0, sizeof(Vertex));
    dev->SetIndices(indices);
    for (int k = 0; k < kSprites; ++k)
      dev->DrawIndexedPrimitive(D3DPT_TRIANGLESTRIP, 0, 0, kSprites * 4, static_cast<UINT>(4 * k), 2);
    // Unbinds the run's buffers before the releases below, so that the device holds on to neither
    // of them.
    dev->SetStreamSource(0, nullptr, 0, 0);
    dev->SetIndices(nullptr);
    indices->Release();
    run->Release();
    for (int k = 0; k < kTranslucent; ++k) {
      const Place p = TranslucentAt(k);
      if (k % 2 == 0) {  // a fill: the texture factor selected
        dev->SetRenderState(D3DRS_TEXTUREFACTOR, FillColour(k));
        Ops(D3DTOP_SELECTARG2, D3DTOP_SELECTARG2, D3DTA_TFACTOR);
        // A fill has no texture, so the size 1 x 1 only keeps the divisions in QuadVertices valid
        // and the coordinates come out as 0. The diffuse colour passed has no effect while the
        // texture factor is selected.
        Blit(nullptr, 1, 1, p.x, p.y, 64, 48, 0, 0, 0, 0, FillColour(k));
      } else {
        // Set again for each cell because the fill before it left the texture factor selected.
        Ops(D3DTOP_MODULATE, D3DTOP_MODULATE);
        Blit(sheet, kSheet, kSheet, p.x, p.y, 64, 64, p.sx, p.sy, kSprite, kSprite, 0x7FFFFFFF);
      }
    }
    dev->EndScene();
    dev->Present(nullptr, nullptr, nullptr, nullptr);
  }
};

// --- DirectDraw stand-in ----------------------------------------------------------------------

struct DDFrame {
  IDirectDraw7* dd = nullptr;
  IDirectDrawSurface7* primary = nullptr;
  IDirectDrawSurface7* back = nullptr;
  IDirectDrawSurface7* background = nullptr;
  IDirectDrawSurface7* layers[kLayers] = {};
  IDirectDrawSurface7* sheet = nullptr;
  uint32_t key = 0;
  plat::gfx::PixelFormat format;

  explicit DDFrame(int bpp) {
    plat::gfx::ResetHooks();
    // The desktop takes the tested depth here because the primary surface has the desktop's
    // format, and surfaces created without a pixel format follow it.
    plat::gfx::SetDesktopDepth(bpp);
    DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&dd), IID_IDirectDraw7, nullptr);
    dd->SetCooperativeLevel(nullptr, DDSCL_NORMAL);
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    dd->CreateSurface(&desc, &primary, nullptr);
    // Made without a picture, so Make returns before it uses key, which is still 0 at this point.
    back = Make(kW, kH, nullptr);
    format = plat::gfx::SurfacePixels(back).format;
    // Full red and blue without green, in each depth's own layout. It must be set before the first
    // picture is made, since Make writes it into the transparent dots.
    key = bpp == 16 ? 0xF81F : 0x00FF00FF;
    background = Make(kW, kH, Background);
    for (int i = 0; i < kLayers; ++i) layers[i] = Make(kW, kH, [i](int x, int y) { return Layer(i, x, y); });
    sheet = Make(kSheet, kSheet, Sheet);
  }
  IDirectDrawSurface7* Make(int w, int h, const std::function<uint32_t(int, int)>& argb) {
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
    desc.dwWidth = static_cast<DWORD>(w);
    desc.dwHeight = static_cast<DWORD>(h);
    IDirectDrawSurface7* s = nullptr;
    dd->CreateSurface(&desc, &s, nullptr);
    if (!argb) return s;
    const plat::gfx::PixelView v = plat::gfx::SurfacePixels(s);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const uint32_t c = argb(x, y);
        uint32_t p = plat::gfx::FromArgb(v.format, c);
        // An opaque dot that happens to equal the key would vanish when copied, so its lowest bit
        // is flipped: 0xF81F becomes 0xF81E.
        if (p == key) p ^= 1;
        // The alpha of the ARGB colour decides, not the converted pixel.
        v.Set(x, y, c >> 24 ? p : key);
      }
    DDCOLORKEY ck{key, key};
    s->SetColorKey(DDCKEY_SRCBLT, &ck);
    return s;
  }
  // Surfaces go before the DirectDraw object that made them; the resets then keep this frame's
  // desktop depth and present state from reaching the next benchmark.
  ~DDFrame() {
    sheet->Release();
    for (IDirectDrawSurface7* s : layers) s->Release();
    background->Release();
    back->Release();
    primary->Release();
    dd->Release();
    plat::gfx::ResetHooks();
    plat::gfx::ResetPresentState();
  }
  void Draw() {
    RECT whole{0, 0, kW, kH};
    // The background has no transparent dots, so the copy skips the key test although Make gave
    // the surface a key.
    back->BltFast(0, 0, background, &whole, DDBLTFAST_WAIT | DDBLTFAST_NOCOLORKEY);
    for (IDirectDrawSurface7* s : layers) back->BltFast(0, 0, s, &whole, DDBLTFAST_WAIT | DDBLTFAST_SRCCOLORKEY);
    for (int k = 0; k < kSprites; ++k) {
      const Place p = SpriteAt(k);
      // Right and bottom lie one past the last dot, as RECT has it.
      RECT r{p.sx, p.sy, p.sx + kSprite, p.sy + kSprite};
      back->BltFast(static_cast<DWORD>(p.x), static_cast<DWORD>(p.y), sheet, &r,
                    DDBLTFAST_WAIT | DDBLTFAST_SRCCOLORKEY);
    }
    for (int k = 0; k < kTranslucent; ++k) {
      const Place p = TranslucentAt(k);
      if (k % 2 == 0) {
        RECT to{p.x, p.y, p.x + 64, p.y + 48};
        DDBLTFX fx{};
        fx.dwSize = sizeof(fx);
        fx.dwFillColor = plat::gfx::FromArgb(format, FillColour(k));
        back->Blt(&to, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
      } else {
        RECT to{p.x, p.y, p.x + 64, p.y + 64}, from{p.sx, p.sy, p.sx + kSprite, p.sy + kSprite};
        back->Blt(&to, sheet, &from, DDBLT_WAIT | DDBLT_KEYSRC, nullptr);
      }
    }
    // Null rectangles mean the whole of both surfaces. This copy is inside Draw, so showing the
    // frame is timed as it is on the other paths.
    primary->Blt(nullptr, back, nullptr, DDBLT_WAIT, nullptr);
  }
};

// --- SDL2's software renderer -----------------------------------------------------------------

struct SdlFrame {
  SDL_Surface* screen = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* background = nullptr;
  SDL_Texture* layers[kLayers] = {};
  SDL_Texture* sheet = nullptr;

  explicit SdlFrame(int bpp) {
    screen = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, bpp, bpp == 16 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB888);
    // The renderer draws straight into screen, so the surface must outlive it.
    renderer = SDL_CreateSoftwareRenderer(screen);
    background = Texture(kW, kH, Background, SDL_BLENDMODE_NONE);
    for (int i = 0; i < kLayers; ++i) {
      layers[i] = Texture(kW, kH, [i](int x, int y) { return Layer(i, x, y); }, SDL_BLENDMODE_BLEND);
      SDL_SetTextureAlphaMod(layers[i], 128);
    }
    sheet = Texture(kSheet, kSheet, Sheet, SDL_BLENDMODE_BLEND);
  }
  // Textures are ARGB8888 at both depths, so in the 16-bit case the renderer converts while it
  // draws. The pitch given to SDL_UpdateTexture is in bytes, w * 4.
  SDL_Texture* Texture(int w, int h, const std::function<uint32_t(int, int)>& argb, SDL_BlendMode mode) {
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) pixels[static_cast<size_t>(y) * w + x] = argb(x, y);
    SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    SDL_UpdateTexture(t, nullptr, pixels.data(), w * 4);
    SDL_SetTextureBlendMode(t, mode);
    return t;
  }
  // Textures go first, because destroying the renderer would free them too and leave these
  // pointers dangling; the surface goes last.
  ~SdlFrame() {
    SDL_DestroyTexture(sheet);
    for (SDL_Texture* t : layers) SDL_DestroyTexture(t);
    SDL_DestroyTexture(background);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(screen);
  }
  void Draw() {
    SDL_RenderCopy(renderer, background, nullptr, nullptr);
    for (SDL_Texture* t : layers) SDL_RenderCopy(renderer, t, nullptr, nullptr);
    // Sprites and stretched cells share this texture, and the frame before left its alpha at 128.
    SDL_SetTextureAlphaMod(sheet, 255);
    for (int k = 0; k < kSprites; ++k) {
      const Place p = SpriteAt(k);
      const SDL_Rect from{p.sx, p.sy, kSprite, kSprite}, to{p.x, p.y, kSprite, kSprite};
      SDL_RenderCopy(renderer, sheet, &from, &to);
    }
    SDL_SetTextureAlphaMod(sheet, 128);
    // Applies to the fills alone; copies follow the blend mode set on their texture.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    for (int k = 0; k < kTranslucent; ++k) {
      const Place p = TranslucentAt(k);
      if (k % 2 == 0) {
        const uint32_t c = FillColour(k);
        SDL_SetRenderDrawColor(renderer, (c >> 16) & 255, (c >> 8) & 255, c & 255, c >> 24);
        const SDL_Rect to{p.x, p.y, 64, 48};
        SDL_RenderFillRect(renderer, &to);
      } else {
        const SDL_Rect from{p.sx, p.sy, kSprite, kSprite}, to{p.x, p.y, 64, 64};
        SDL_RenderCopy(renderer, sheet, &from, &to);
      }
    }
    // SDL may hold draw calls in a queue, and presenting flushes it, so the drawing falls inside
    // the timed call.
    SDL_RenderPresent(renderer);
  }
};

// Frame needs a constructor taking the bit depth and a Draw without arguments. Setup and teardown
// stay outside the timed loop.
template <class Frame>
void BM_HeavyFrame(benchmark::State& state) {
  Frame frame(static_cast<int>(state.range(0)));
  for (auto _ : state) frame.Draw();
  state.SetLabel(state.range(0) == 16 ? "16 bits" : "32 bits");
}
BENCHMARK_TEMPLATE(BM_HeavyFrame, D3DFrame)->Name("HeavyFrame/Direct3D")->Arg(32)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_HeavyFrame, DDFrame)->Name("HeavyFrame/DirectDraw")->Arg(32)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_HeavyFrame, SdlFrame)->Name("HeavyFrame/SdlSoftware")->Arg(32)->Arg(16)->Unit(benchmark::kMillisecond);

}  // namespace
