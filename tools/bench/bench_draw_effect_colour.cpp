// The colour change, the translucent blits, the whole-surface tint and the rotation on a
// 64 x 64 picture and on the full screen, at 16 and 32 bits, on DirectDraw and on
// Direct3D (the quad path from a video-memory picture, the pixel path from a
// system-memory one), drawn onto the back buffer.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "draw/backend/init.h"
#include "draw/blit/scene.h"
#include "draw/effect/colour_change.h"
#include "draw/effect/rotate.h"
#include "draw/effect/translucent.h"
#include "draw/palette/palette.h"
#include "draw/palette/palette_fx.h"
#include "draw/surface/create.h"
#include "draw/surface/lock.h"
#include "platform/gfx/bmp.h"
#include "platform/gfx/hooks.h"
#include "platform/win/msgbox.h"

namespace {

enum Effect { kColourChange, kHalf, kAlpha, kChangeColour, kRotate };
enum Path { kDirectDraw, kQuad, kPixels };

const char* const kEffectNames[] = {"DDColorChange", "DDBltHalf", "DDBltAlpha", "DDChangeColor", "DDRotate"};
const char* const kPathNames[] = {"DirectDraw", "Direct3D quad", "Direct3D pixels"};

struct Layer {
  std::vector<DDSURFACEDATA> table = std::vector<DDSURFACEDATA>(71);
  std::vector<DDBMPDEF> defs = std::vector<DDBMPDEF>(71);
  DDSURFACEDATA picture;
  bool ok = false;

  Layer(Path path, int bpp, int w, int h) {
    static std::string dir;
    if (dir.empty()) {
      char tmpl[] = "/tmp/bench_colour_XXXXXX";
      dir = mkdtemp(tmpl);
      PALETTEENTRY pal[256];
      pal[0] = {255, 0, 255, 0};
      for (int i = 1; i < 256; ++i) pal[i] = {static_cast<BYTE>(i), static_cast<BYTE>(255 - i), static_cast<BYTE>(i * 5), 0};
      plat::gfx::PixelBuffer buf(16, 24, plat::gfx::PixelFormat::Index8);
      for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 16; ++x) buf.view().Set(x, y, static_cast<uint32_t>(y < 8 ? 0 : 16 * (y - 8) + x));
      plat::gfx::SaveBmpFile(dir + "/pal.bmp", buf.view(), pal);
      if (chdir(dir.c_str()) != 0) return;
    }
    plat::gfx::ResetHooks();
    plat::ForceHeadless(1);
    const int window = bpp == 32;
    plat::gfx::SetDesktopDepth(32);
    for (auto& d : defs) {
      std::memset(&d, 0, sizeof(d));
      std::strcpy(d.szFile, "E");
    }
    std::strcpy(defs[0].szFile, "pal.bmp");
    if (!DDInit(path != kDirectDraw, nullptr, 640, 480, bpp, 0, window, 1, 60, 0, table.data(), defs.data(), 71))
      return;
    DDLoadPaletteFromFile(g_Palette, "pal.bmp");
    DDSetTransmit("pal.bmp");
    for (int i = 0; i < 65536; ++i) g_BlendTable[i] = static_cast<uint8_t>((i >> 8) + i);
    const bool system = path != kQuad;
    if (!DDCreateSurface(&picture, w, h, 1, system ? 1 : 0,
                         system ? DTMEMORYTYPE_SYSTEM : DTMEMORYTYPE_VIDEO_RT, 0, 0))
      return;
    cSurfaceLock lock;
    if (!lock.Lock(&picture)) return;
    for (int y = 0; y < picture.nHeight; ++y)
      for (int x = 0; x < picture.nWidth; ++x)
        lock.Set(x, y, (x + y) % 7 == 0 ? g_dwColorKey : 0xFF008000u | (x * 0x010305u + y * 0x030100u));
    lock.Unlock();
    ok = true;
  }
  ~Layer() {
    DDReleaseSurfaceData(&picture);
    DDUnInit();
    DDResetGlobals();
  }
};

void BM_ColourEffect(benchmark::State& state) {
  const auto effect = static_cast<Effect>(state.range(0));
  const auto path = static_cast<Path>(state.range(1));
  const int bpp = static_cast<int>(state.range(2));
  const bool full = state.range(3) != 0;
  const int w = full ? 640 : 64, h = full ? 480 : 64;
  Layer layer(path, bpp, w, h);
  if (!layer.ok) {
    state.SkipWithError("the layer did not open");
    return;
  }
  DDSURFACEDATA* pic = &layer.picture;
  DDBeginScene();
  int angle = 0;
  for (auto _ : state) {
    switch (effect) {
      case kColourChange: DDColorChange(&BackBuffer, 0, 0, w, h, pic, 0, 0, 1, g_Palette, g_BlendTable, 40, 3); break;
      case kHalf: DDBltHalf(&BackBuffer, 0, 0, w, h, pic, 0, 0, 1, g_BlendTable); break;
      case kAlpha: DDBltAlpha(&BackBuffer, 0, 0, w, h, pic, 0, 0, 1, g_BlendTable, 100); break;
      case kChangeColour: DDChangeColor(&BackBuffer, 0, 0, 640, 480, 96, 255, 128, 0); break;
      case kRotate:
        DDRotate(&BackBuffer, 320, 240, w, h, w >> 1, h >> 1, angle, pic, 0, 0, 1);
        angle = (angle + 7) % 360;
        break;
    }
  }
  if (lpDevice) lpDevice->Present(nullptr, nullptr, nullptr, nullptr);
  DDEndScene();
  state.SetLabel(std::string(kEffectNames[effect]) + ", " + kPathNames[path] + " " + std::to_string(bpp) + ", " +
                 (full ? "640 x 480" : "64 x 64"));
}

void Args(benchmark::internal::Benchmark* b) {
  for (int effect = kColourChange; effect <= kRotate; ++effect)
    for (int path = kDirectDraw; path <= kPixels; ++path) {
      if (effect == kChangeColour && path != kQuad) continue;  // Direct3D only, one quad whatever the source
      for (int bpp : {16, 32})
        for (int full : {0, 1}) b->Args({effect, path, bpp, full});
    }
}
BENCHMARK(BM_ColourEffect)->Apply(Args)->Unit(benchmark::kMicrosecond);

}  // namespace
