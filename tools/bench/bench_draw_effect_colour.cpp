// The colour change, the translucent blits, the whole-surface tint and the rotation on a
// 64 x 64 picture and on the full screen, at 16 and 32 bits, on DirectDraw and on
// Direct3D (the quad path from a video-memory picture, the pixel path from a
// system-memory one), drawn onto the back buffer.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_draw_support.h"
#include "draw/blit/scene.h"
#include "draw/effect/colour_change.h"
#include "draw/effect/rotate.h"
#include "draw/effect/translucent.h"
#include "draw/palette/palette.h"
#include "draw/palette/palette_fx.h"
#include "draw/surface/create.h"
#include "draw/surface/lock.h"

namespace {

// The order of both enums is fixed by use: the benchmark arguments are cast to them and the values
// index the two name tables below, so an entry added or moved here must be added or moved there
// too.
enum Effect { kColourChange, kHalf, kAlpha, kChangeColour, kRotate };
enum Path { kDirectDraw, kQuad, kPixels };

const char* const kEffectNames[] = {"DDColorChange", "DDBltHalf", "DDBltAlpha", "DDChangeColor", "DDRotate"};
const char* const kPathNames[] = {"DirectDraw", "Direct3D quad", "Direct3D pixels"};

// The back end opened on one path with a picture of w x h to draw from. ok turns true only as the
// last step, so a failure at any point leaves it false and the benchmark skips that run.
struct Layer {
  cBenchLayer layer;
  DDSURFACEDATA picture;
  bool ok = false;

  Layer(Path path, int bpp, int w, int h) {
    static const cBenchFolder folder("bench_colour", [](int i) {
      return PALETTEENTRY{static_cast<BYTE>(i), static_cast<BYTE>(255 - i), static_cast<BYTE>(i * 5), 0};
    });
    layer.Define(0, "pal.bmp");
    if (!layer.Open(folder, path != kDirectDraw, bpp)) return;
    // The stored byte is the low byte of the sum of the index's high and low bytes: index 0x1234
    // gives 0x12 + 0x34 = 0x46, and 0xFFFF wraps to 0xFE.
    for (int i = 0; i < 65536; ++i) g_BlendTable[i] = static_cast<uint8_t>((i >> 8) + i);
    // Only the quad path takes its picture from video memory; DirectDraw and the pixel path both
    // get a system-memory one.
    const bool system = path != kQuad;
    if (!DDCreateSurface(&picture, w, h, 1, system ? 1 : 0,
                         system ? DTMEMORYTYPE_SYSTEM : DTMEMORYTYPE_VIDEO_RT, 0, 0))
      return;
    cSurfaceLock lock;
    if (!lock.Lock(&picture)) return;
    // A dot whose x + y is a multiple of 7, such as (3, 4), becomes transparent. In the others the
    // sum may carry past 24 bits, but the alpha byte is already 0xFF, so the OR leaves it opaque.
    for (int y = 0; y < picture.nHeight; ++y)
      for (int x = 0; x < picture.nWidth; ++x)
        lock.Set(x, y, (x + y) % 7 == 0 ? g_dwColorKey : 0xFF008000u | (x * 0x010305u + y * 0x030100u));
    lock.Unlock();
    ok = true;
  }
  // The destructor body runs before the members are destroyed, so the picture is released before
  // cBenchLayer shuts the drawing layer down.
  ~Layer() { DDReleaseSurfaceData(&picture); }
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
        // 7 and 360 share no factor, so all 360 angles come up before one repeats: 0, 7, ... 357,
        // then 4.
        angle = (angle + 7) % 360;
        break;
    }
  }
  if (lpDevice) lpDevice->Present(nullptr, nullptr, nullptr, nullptr);
  DDEndScene();
  state.SetLabel(std::string(kEffectNames[effect]) + ", " + kPathNames[path] + " " + std::to_string(bpp) + ", " +
                 (full ? "640 x 480" : "64 x 64"));
}

// Four effects on three paths plus DDChangeColor on one make 13 pairs; two depths and two sizes
// bring that to 52 runs.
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
