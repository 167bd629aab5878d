// The blit-built effects and one fade step, each on a 64 x 64 character picture and on a
// 640 x 480 screen picture, at 16 bits (full screen) and 32 bits (window) on both back
// ends.  The "frame" counter is the time of one call as a fraction of a 60 Hz frame.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench_draw_support.h"
#include "draw/blit/scene.h"
#include "draw/effect/blit_effects.h"
#include "draw/fade/fade.h"

namespace {

// The layer open on one configuration with the two pictures loaded (table 1: 64 x 64
// with transparent dots, table 2: the screen picture).
struct EffectLayer {
  cBenchLayer layer;
  std::vector<DDSURFACEDATA>& table = layer.m_Table;
  bool ok = false;

  EffectLayer(bool d3d, int bpp) {
    static const cBenchFolder folder(
        "bench_effect_blit",
        [](int i) { return PALETTEENTRY{static_cast<BYTE>(i), static_cast<BYTE>(255 - i), static_cast<BYTE>(i * 5), 0}; },
        {{"chara.bmp", 64, 64, [](int x, int y) { return (x * y) % 7 == 0 ? 0 : 1 + (x + 2 * y) % 250; }},
         {"screen.bmp", 640, 480, [](int x, int y) { return 1 + (x / 8 + y / 8) % 250; }}});
    layer.Define(0, "pal.bmp");
    layer.Define(1, "chara.bmp", 1);
    layer.Define(2, "screen.bmp");
    ok = layer.Open(folder, d3d, bpp) && layer.Load({1, 2});
  }
};

enum Effect { kWave, kSplit, kBurst, kFlip, kCircle, kFade };
const char* const kEffectNames[] = {"wave", "split", "burst", "turn in depth", "circle", "fade step"};

// One call of the effect with the stage's usual parameters for its size; frame counts
// the calls so that the moving values move.
void DrawEffect(Effect e, EffectLayer& layer, bool screen, int frame) {
  DDSURFACEDATA* src = &layer.table[screen ? 2 : 1];
  const int w = screen ? 640 : 64, h = screen ? 480 : 64, x = screen ? 0 : 288, y = screen ? 0 : 208;
  const int flags = screen ? 0 : 1;
  switch (e) {
    case kWave:
      DDBltWave(&BackBuffer, x, y, w, h, screen ? 4 : 2, screen ? 32.0 : 16.0, frame % 360, screen ? 8 : 2, src, 0, 0,
                flags, 1);
      break;
    case kSplit:
      DDBltInterlace(&BackBuffer, x, y, w, h, screen ? 32 : 16, frame % 32, src, 0, 0, flags, 0);
      break;
    case kBurst: DDBltBurst(&BackBuffer, x, y, w, h, src, 0, 0, frame % 32, flags); break;
    case kFlip: DDBltFlip(&BackBuffer, x, y, w, h, src, 0, 0, src, 0, 0, w, h, flags, frame % (2 * w), 0); break;
    case kCircle:
      DDCircleCopy(&BackBuffer, x + w / 2, y + h / 2, w / 2, h / 2, screen ? 200 : 32, screen ? 8 : 2, src, w / 2,
                   h / 2, flags);
      break;
    case kFade: DDFadeOut(g_PaletteCopy, 0, 255, 0, 0, 0, 10, g_Palette, 0); break;
  }
}

void BM_BlitEffect(benchmark::State& state) {
  const bool d3d = state.range(0) != 0;
  const int bpp = static_cast<int>(state.range(1));
  const Effect effect = static_cast<Effect>(state.range(2));
  const bool screen = state.range(3) != 0;
  EffectLayer layer(d3d, bpp);
  if (!layer.ok) {
    state.SkipWithError("the layer did not open");
    return;
  }
  int frame = 0;
  DDBeginScene();
  for (auto _ : state) DrawEffect(effect, layer, screen, frame++);
  DDEndScene();
  DDFadeOut(g_PaletteCopy, 0, 255, 0, 0, 0, 10, g_Palette, 1);  // the next run starts a fresh fade
  state.counters["frame"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * (1.0 / 60.0), benchmark::Counter::kIsRate |
                                                                                  benchmark::Counter::kInvert);
  state.SetLabel(std::string(d3d ? "Direct3D " : "DirectDraw ") + std::to_string(bpp) + ", " +
                 kEffectNames[effect] + (screen ? ", 640 x 480" : ", 64 x 64"));
}

void EffectArgs(benchmark::internal::Benchmark* b) {
  for (int d3d : {0, 1})
    for (int bpp : {16, 32})
      for (int effect = kWave; effect <= kFade; ++effect)
        for (int screen : {0, 1})
          if (effect != kFade || screen) b->Args({d3d, bpp, effect, screen});
}
BENCHMARK(BM_BlitEffect)->Apply(EffectArgs)->Unit(benchmark::kMicrosecond);

}  // namespace
