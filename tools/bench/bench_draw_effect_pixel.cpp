// The locked pixel effects (blur, mosaic, lens) on a 64 x 64 character picture drawn to
// the back buffer and on the whole screen (from the 640 x 480 work surface to the back
// buffer), at 16 bits (full screen) and 32 bits (window) on both back ends.
#include <benchmark/benchmark.h>

#include <climits>
#include <string>
#include <vector>

#include "bench_draw_support.h"
#include "draw/blit/blit.h"
#include "draw/blit/scene.h"
#include "draw/effect/blur.h"
#include "draw/effect/lens.h"
#include "draw/effect/mosaic.h"
#include "platform/gfx/present/present.h"

namespace {

// The layer opened on one configuration with the character picture in table entry 1 and
// a screen-sized picture copied into the screen copy the screen effects work from (the
// work surface on Direct3D, the screen copy on DirectDraw).
struct PixelLayer {
  cBenchLayer layer;
  std::vector<DDSURFACEDATA>& table = layer.m_Table;
  bool ok = false;

  PixelLayer(bool d3d, int bpp) {
    static const cBenchFolder folder(
        "bench_pixel",
        [](int i) { return PALETTEENTRY{static_cast<BYTE>(i), static_cast<BYTE>(255 - i), static_cast<BYTE>(i * 3), 0}; },
        {// A character: an opaque disc on the transparent colour.
         {"chara.bmp", 64, 64,
          [](int x, int y) { return (x - 32) * (x - 32) + (y - 32) * (y - 32) < 900 ? 1 + (x * 5 + y * 3) % 250 : 0; }},
         {"screen.bmp", 640, 480, [](int x, int y) { return 1 + (x / 4 + y / 4) % 250; }}});
    layer.Define(0, "pal.bmp");
    layer.Define(1, "chara.bmp", 1);
    layer.Define(2, "screen.bmp");
    ok = layer.Open(folder, d3d, bpp) && layer.Load({1, 2});
    if (ok) DDBlt(ScreenSource(), 0, 0, 640, 480, &table[2], 0, 0, 0);
  }
  static DDSURFACEDATA* ScreenSource() { return lpDTCon ? &WorkSD : &ScreenCopySD; }
};

enum Effect { kBlur, kMosaic, kLens };

// Arguments: effect, Direct3D, depth, whole screen.
void BM_PixelEffect(benchmark::State& state) {
  const auto effect = static_cast<Effect>(state.range(0));
  const bool d3d = state.range(1) != 0, screen = state.range(3) != 0;
  const int bpp = static_cast<int>(state.range(2));
  PixelLayer layer(d3d, bpp);
  if (!layer.ok) {
    state.SkipWithError("the layer did not open");
    return;
  }
  DDSURFACEDATA* src = screen ? PixelLayer::ScreenSource() : &layer.table[1];
  const int w = screen ? 640 : 64, h = screen ? 480 : 64;
  const int x = screen ? 0 : 288, y = screen ? 0 : 208;
  const int flags = screen ? 0 : 1;
  bool drawn = true;
  DDBeginScene();
  for (auto _ : state) {
    switch (effect) {
      case kBlur: drawn = DDBlur(&BackBuffer, x, y, w, h, 4, 4, src, 0, 0, flags); break;
      case kMosaic: drawn = DDMosaic(&BackBuffer, x, y, w, h, 8, src, 0, 0, flags); break;
      case kLens: drawn = DDLens(&BackBuffer, x + w / 2, y + h / 2, h / 2, 50, src, w / 2, h / 2, flags, 0); break;
    }
    benchmark::DoNotOptimize(drawn);
  }
  DDEndScene();
  if (!drawn) state.SkipWithError("the effect could not lock its surfaces");
  static const char* const names[] = {"blur r 4", "mosaic n 8", "lens"};
  state.SetLabel(std::string(names[effect]) + (d3d ? ", Direct3D " : ", DirectDraw ") + std::to_string(bpp) +
                 (screen ? ", 640 x 480" : ", 64 x 64"));
}
BENCHMARK(BM_PixelEffect)
    ->ArgsProduct({{kBlur, kMosaic, kLens}, {0, 1}, {16, 32}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// The full-screen effects as a stage draws them, from the screen copy onto the back buffer:
// mosaic cells of one and of eight dots, and a lens centred on the screen whose circle
// covers it (radius 452) at distances 1500 and 750.  "frame_share" is the time as a
// fraction of a 16.7 ms frame.
void BM_ScreenEffect(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));
  const bool d3d = state.range(1) != 0;
  const int bpp = static_cast<int>(state.range(2));
  PixelLayer layer(d3d, bpp);
  if (!layer.ok) {
    state.SkipWithError("the layer did not open");
    return;
  }
  DDSURFACEDATA* src = PixelLayer::ScreenSource();
  bool drawn = true;
  DDBeginScene();
  for (auto _ : state) {
    if (kind < 2)
      drawn = DDMosaic(&BackBuffer, 0, 0, 640, 480, kind == 0 ? 1 : 8, src, 0, 0, 0);
    else
      drawn = DDLens(&BackBuffer, 320, 240, 452, kind == 2 ? 1500 : 750, src, 320, 240, 0, 0);
    benchmark::DoNotOptimize(drawn);
  }
  DDEndScene();
  if (!drawn) state.SkipWithError("the effect could not lock its surfaces");
  state.counters["frame_share"] = benchmark::Counter(static_cast<double>(state.iterations()) * 16.7e-3,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  static const char* const names[] = {"mosaic n 1", "mosaic n 8", "lens t 1500", "lens t 750"};
  state.SetLabel(std::string(names[kind]) + (d3d ? ", Direct3D " : ", DirectDraw ") + std::to_string(bpp));
}
BENCHMARK(BM_ScreenEffect)->ArgsProduct({{0, 1, 2, 3}, {0, 1}, {16, 32}})->Unit(benchmark::kMicrosecond);

}  // namespace
