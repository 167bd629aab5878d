// Blits and fills of the DirectDraw stand-in, next to SDL2 doing the same work with
// SDL_BlitSurface and SDL_FillRect on surfaces of the same format.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/gfx/ddraw/ddraw.h"
#include "platform/gfx/hooks.h"
#include "platform/gfx/present/present.h"
#include "platform/gfx/present/present_convert.h"

namespace {

constexpr int kScreenW = 640, kScreenH = 480, kSprite = 32;

// A 32 x 32 sprite of which about a third is the key colour, the same for every contender.
uint32_t SpriteDot(int x, int y, uint32_t key, uint32_t mask) {
  // The hash depends on the position alone, so both libraries get the same dots at a given depth.
  // Unsigned overflow simply wraps. (0, 0) hashes to 0 and is a key dot; (1, 0) hashes to
  // 73856093, which leaves 2 when divided by 3, and gets a colour.
  const uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u;
  if (h % 3 == 0) return key;
  const uint32_t v = (h * 2654435761u) & mask;
  // A colour that happens to equal the key has its lowest bit flipped, 0xF81F becoming 0xF81E, or
  // it would turn transparent and change the share of key dots.
  return v == key ? (v ^ 1) : v;
}

// Dot x of a row at a depth.
void PutDot(uint8_t* row, int x, int bpp, uint32_t v) {
  // x counts dots, not bytes, so row must point at the start of a row, which the callers work out
  // from the pitch.
  if (bpp == 8) row[x] = static_cast<uint8_t>(v);
  else if (bpp == 16) reinterpret_cast<uint16_t*>(row)[x] = static_cast<uint16_t>(v);
  else reinterpret_cast<uint32_t*>(row)[x] = v;
}

// Magenta at 16 and 32 bits, entry 0 at 8. The 32-bit key has a zero top byte, matching the mask
// below, so key and colours differ only in the bits that carry colour.
uint32_t KeyOf(int bpp) { return bpp == 8 ? 0 : bpp == 16 ? 0xF81F : 0x00FF00FF; }
uint32_t MaskOf(int bpp) { return bpp == 8 ? 0xFF : bpp == 16 ? 0xFFFF : 0x00FFFFFF; }

struct DDScene {
  IDirectDraw7* dd = nullptr;
  IDirectDrawSurface7* screen = nullptr;
  IDirectDrawSurface7* sprite = nullptr;

  explicit DDScene(int bpp) {
    // The depth has to be set before any surface is made: Make gives no pixel format, so its
    // surfaces take that of the desktop.
    plat::gfx::SetDesktopDepth(bpp);
    DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&dd), IID_IDirectDraw7, nullptr);
    dd->SetCooperativeLevel(nullptr, DDSCL_NORMAL);
    screen = Make(kScreenW, kScreenH);
    sprite = Make(kSprite, kSprite);
    DDSURFACEDESC2 desc{};
    // DirectDraw checks dwSize, so it is filled in before the descriptor is passed to Lock.
    desc.dwSize = sizeof(desc);
    sprite->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr);
    for (int y = 0; y < kSprite; ++y)
      for (int x = 0; x < kSprite; ++x) {
        // lPitch is in bytes and may exceed the width of a row, so rows are stepped by it rather
        // than by the sprite's width.
        uint8_t* row = static_cast<uint8_t*>(desc.lpSurface) + y * desc.lPitch;
        const uint32_t v = SpriteDot(x, y, KeyOf(bpp), MaskOf(bpp));
        PutDot(row, x, bpp, v);
      }
    sprite->Unlock(nullptr);
    DDCOLORKEY key{};
    // The key is a range of colours; equal ends narrow it to a single one.
    key.dwColorSpaceLowValue = key.dwColorSpaceHighValue = KeyOf(bpp);
    sprite->SetColorKey(DDCKEY_SRCBLT, &key);
  }
  // Needs dd to be created already. The caller owns the surface returned and must release it
  // before the scene goes, as the scene releases only its own screen and sprite.
  IDirectDrawSurface7* Make(int w, int h) {
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
    desc.dwWidth = static_cast<DWORD>(w);
    desc.dwHeight = static_cast<DWORD>(h);
    IDirectDrawSurface7* s = nullptr;
    dd->CreateSurface(&desc, &s, nullptr);
    return s;
  }
  ~DDScene() {
    sprite->Release();
    screen->Release();
    dd->Release();
    plat::gfx::ResetHooks();
  }
};

Uint32 SdlFormat(int bpp) {
  // SDL's RGB888 has 4 bytes a dot with the top one unused, so it pairs with the 32-bit case and
  // PutDot can write it as uint32_t.
  return bpp == 8 ? SDL_PIXELFORMAT_INDEX8 : bpp == 16 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB888;
}

struct SdlScene {
  SDL_Surface* screen = nullptr;
  SDL_Surface* sprite = nullptr;
  explicit SdlScene(int bpp, bool rle) {
    screen = SDL_CreateRGBSurfaceWithFormat(0, kScreenW, kScreenH, bpp, SdlFormat(bpp));
    sprite = SDL_CreateRGBSurfaceWithFormat(0, kSprite, kSprite, bpp, SdlFormat(bpp));
    // Both 8-bit surfaces get the same palette, so SDL can copy the indices as they are; with
    // different palettes it would translate every dot.
    if (bpp == 8) {
      SDL_Color colours[256];
      for (int i = 0; i < 256; ++i) colours[i] = SDL_Color{static_cast<Uint8>(i), static_cast<Uint8>(i), 0, 255};
      SDL_SetPaletteColors(screen->format->palette, colours, 0, 256);
      SDL_SetPaletteColors(sprite->format->palette, colours, 0, 256);
    }
    SDL_LockSurface(sprite);
    for (int y = 0; y < kSprite; ++y)
      for (int x = 0; x < kSprite; ++x) {
        uint8_t* row = static_cast<uint8_t*>(sprite->pixels) + y * sprite->pitch;
        const uint32_t v = SpriteDot(x, y, KeyOf(bpp), MaskOf(bpp));
        PutDot(row, x, bpp, v);
      }
    SDL_UnlockSurface(sprite);
    SDL_SetColorKey(sprite, SDL_TRUE, KeyOf(bpp));
    // This only asks for run-length encoding. SDL packs the sprite when it is first blitted, so
    // that cost falls on the first timed blit.
    SDL_SetSurfaceRLE(sprite, rle ? 1 : 0);
  }
  ~SdlScene() {
    SDL_FreeSurface(sprite);
    SDL_FreeSurface(screen);
  }
};

// Positions walk the screen so that every blit lands somewhere else.
struct Walk {
  int x = 0, y = 0;
  void Next() {
    // x stays within 0 to 608 and y within 0 to 448, so the sprite is always wholly on the screen
    // and BltFast, which does not clip, can take the position. After 16 steps x is 592; the next
    // makes 629, which wraps to 21 and moves y to 29.
    x += 37;
    if (x > kScreenW - kSprite) {
      x -= kScreenW - kSprite;
      y += 29;
      if (y > kScreenH - kSprite) y -= kScreenH - kSprite;
    }
  }
};

void BM_BltFastKeyed32x32(benchmark::State& state) {
  DDScene scene(static_cast<int>(state.range(0)));
  RECT r{0, 0, kSprite, kSprite};
  Walk walk;
  for (auto _ : state) {
    benchmark::DoNotOptimize(scene.screen->BltFast(static_cast<DWORD>(walk.x), static_cast<DWORD>(walk.y),
                                                   scene.sprite, &r, DDBLTFAST_WAIT | DDBLTFAST_SRCCOLORKEY));
    walk.Next();
  }
  // Counts every dot of the sprite, key dots included, so the rate is of dots examined rather than
  // dots written.
  state.SetItemsProcessed(state.iterations() * kSprite * kSprite);
}
BENCHMARK(BM_BltFastKeyed32x32)->Arg(8)->Arg(16)->Arg(32);

void BM_SdlBlitSurfaceKeyed32x32(benchmark::State& state) {
  SdlScene scene(static_cast<int>(state.range(0)), state.range(1) != 0);
  SDL_Rect r{0, 0, kSprite, kSprite};
  Walk walk;
  for (auto _ : state) {
    // Built anew for each blit because SDL_BlitSurface writes the clipped rectangle back into it.
    SDL_Rect to{walk.x, walk.y, kSprite, kSprite};
    benchmark::DoNotOptimize(SDL_BlitSurface(scene.sprite, &r, scene.screen, &to));
    walk.Next();
  }
  state.SetItemsProcessed(state.iterations() * kSprite * kSprite);
  state.SetLabel(state.range(1) ? "RLE" : "plain");
}
BENCHMARK(BM_SdlBlitSurfaceKeyed32x32)->Args({8, 0})->Args({16, 0})->Args({32, 0})->Args({16, 1})->Args({32, 1});

// A background layer: a 320 x 240 picture whose upper 60 % is the key and the rest long
// runs, tiled keyed over the whole screen, which is then used (locked) so that every copy
// lands.  The picture stays as it is, so its runs of dots that are not the key are kept.
void BM_BltFastKeyedLayer(benchmark::State& state) {
  const int bpp = static_cast<int>(state.range(0));
  DDScene scene(bpp);
  IDirectDrawSurface7* layer = scene.Make(kScreenW / 2, kScreenH / 2);
  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof(desc);
  layer->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr);
  for (int y = 0; y < kScreenH / 2; ++y)
    for (int x = 0; x < kScreenW / 2; ++x) {
      uint8_t* row = static_cast<uint8_t*>(desc.lpSurface) + y * desc.lPitch;
      // The first 144 of 240 rows are key. Below them one 40 x 16 block in three is key as well,
      // which leaves runs of up to 80 dots: in row 144, x 0 to 39 is key and 40 to 119 is not.
      const bool keyed = y < kScreenH * 3 / 10 || (x / 40 + y / 16) % 3 == 0;
      const uint32_t dot = static_cast<uint32_t>(x * 7 + y * 13 + 1) & MaskOf(bpp);
      // Keeps a coloured dot from matching the key. At (281, 144) the sum is 3840, whose low byte
      // is 0, the 8-bit key, so 2 is stored. At 16 and 32 bits the sums stay below 5400 and never
      // reach the key.
      const uint32_t v = keyed ? KeyOf(bpp) : dot == KeyOf(bpp) ? dot ^ 2 : dot;
      PutDot(row, x, bpp, v);
    }
  layer->Unlock(nullptr);
  DDCOLORKEY key{};
  key.dwColorSpaceLowValue = key.dwColorSpaceHighValue = KeyOf(bpp);
  layer->SetColorKey(DDCKEY_SRCBLT, &key);
  for (auto _ : state) {
    // Four copies of the 320 x 240 picture cover the 640 x 480 screen exactly; the null rectangle
    // means the whole source.
    for (int ty = 0; ty < 2; ++ty)
      for (int tx = 0; tx < 2; ++tx)
        scene.screen->BltFast(static_cast<DWORD>(tx * kScreenW / 2), static_cast<DWORD>(ty * kScreenH / 2), layer,
                              nullptr, DDBLTFAST_WAIT | DDBLTFAST_SRCCOLORKEY);
    scene.screen->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr);
    benchmark::DoNotOptimize(desc.lpSurface);
    scene.screen->Unlock(nullptr);
  }
  // Made by this benchmark and not by the scene, so it is released here, while the scene's
  // DirectDraw object still exists.
  layer->Release();
  state.SetItemsProcessed(state.iterations() * kScreenW * kScreenH);
}
BENCHMARK(BM_BltFastKeyedLayer)->Arg(8)->Arg(16)->Arg(32);

void BM_FillFullScreen(benchmark::State& state) {
  DDScene scene(static_cast<int>(state.range(0)));
  DDBLTFX fx{};
  fx.dwSize = sizeof(fx);
  uint32_t colour = 0;
  for (auto _ : state) {
    // A new value each time, so no fill repeats the colour of the one before it. The SDL fill
    // below counts up in the same way.
    fx.dwFillColor = ++colour;
    benchmark::DoNotOptimize(scene.screen->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx));
  }
  state.SetItemsProcessed(state.iterations() * kScreenW * kScreenH);
}
BENCHMARK(BM_FillFullScreen)->Arg(16)->Arg(32);

void BM_SdlFillRectFullScreen(benchmark::State& state) {
  SdlScene scene(static_cast<int>(state.range(0)), false);
  uint32_t colour = 0;
  for (auto _ : state) benchmark::DoNotOptimize(SDL_FillRect(scene.screen, nullptr, ++colour));
  state.SetItemsProcessed(state.iterations() * kScreenW * kScreenH);
}
BENCHMARK(BM_SdlFillRectFullScreen)->Arg(16)->Arg(32);

// A 640 x 480 frame of each back-buffer format posted to the mailbox and shown, and its
// conversion alone (arg: 0 Index8, 1 R5G6B5, 2 X8R8G8B8).
plat::gfx::PixelFormat FrameFormat(int64_t arg) {
  // Any argument other than 0 or 1 selects the 32-bit format.
  return arg == 0 ? plat::gfx::PixelFormat::Index8 : arg == 1 ? plat::gfx::PixelFormat::R5G6B5
                                                             : plat::gfx::PixelFormat::X8R8G8B8;
}

void BM_PresentFrame(benchmark::State& state) {
  // The present state is global, so it is reset before and after to keep frames of one run out of
  // the next.
  plat::gfx::ResetPresentState();
  plat::gfx::PixelBuffer back(kScreenW, kScreenH, FrameFormat(state.range(0)));
  PALETTEENTRY palette[256] = {};
  plat::gfx::NullPresenter presenter;
  for (auto _ : state) {
    // Each frame posted is pumped in the same iteration, so the time covers the pair and no frames
    // pile up between iterations.
    plat::gfx::PostFrame(back.view(), palette);
    benchmark::DoNotOptimize(plat::gfx::PumpPresenter(presenter));
  }
  plat::gfx::ResetPresentState();
}
BENCHMARK(BM_PresentFrame)->Arg(0)->Arg(1)->Arg(2);

void BM_ConvertFrame(benchmark::State& state) {
  plat::gfx::PixelBuffer back(kScreenW, kScreenH, FrameFormat(state.range(0)));
  PALETTEENTRY palette[256] = {};
  // One output buffer of 640 * 480 = 307200 dots is made before the loop and reused, which keeps
  // its allocation out of the timing.
  std::vector<uint32_t> out(kScreenW * kScreenH);
  for (auto _ : state) {
    plat::gfx::ConvertFrameToArgb(back.view(), palette, out.data(), kScreenW);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_ConvertFrame)->Arg(0)->Arg(1)->Arg(2);

}  // namespace

BENCHMARK_MAIN();
