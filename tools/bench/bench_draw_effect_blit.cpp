// The blit-built effects and one fade step, each on a 64 x 64 character picture and on a
// 640 x 480 screen picture, at 16 bits (full screen) and 32 bits (window) on both back
// ends.  The "frame" counter is the time of one call as a fraction of a 60 Hz frame.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "draw/backend/init.h"
#include "draw/blit/scene.h"
#include "draw/effect/blit_effects.h"
#include "draw/fade/fade.h"
#include "draw/palette/palette.h"
#include "draw/surface/bitmaps.h"
#include "platform/gfx/bmp.h"
#include "platform/gfx/hooks.h"
#include "platform/win/msgbox.h"

namespace {

PALETTEENTRY g_BenchPalette[256];

void WriteBenchPicture(const std::string& path, int w, int h, int (*index)(int, int)) {
  plat::gfx::PixelBuffer buf(w, h, plat::gfx::PixelFormat::Index8);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) buf.view().Set(x, y, static_cast<uint32_t>(index(x, y)));
  plat::gfx::SaveBmpFile(path, buf.view(), g_BenchPalette);
}

// The layer open on one configuration with the two pictures loaded (table 1: 64 x 64
// with transparent dots, table 2: the screen picture).
struct EffectLayer {
  std::vector<DDSURFACEDATA> table = std::vector<DDSURFACEDATA>(71);
  std::vector<DDBMPDEF> defs = std::vector<DDBMPDEF>(71);
  bool ok = false;

  EffectLayer(bool d3d, int bpp) {
    static std::string dir;
    if (dir.empty()) {
      char tmpl[] = "/tmp/bench_effect_blit_XXXXXX";
      if (!mkdtemp(tmpl)) return;
      dir = tmpl;
      g_BenchPalette[0] = {255, 0, 255, 0};
      for (int i = 1; i < 256; ++i)
        g_BenchPalette[i] = {static_cast<BYTE>(i), static_cast<BYTE>(255 - i), static_cast<BYTE>(i * 5), 0};
      WriteBenchPicture(dir + "/pal.bmp", 16, 24, [](int x, int y) { return y < 8 ? 0 : 16 * (y - 8) + x; });
      WriteBenchPicture(dir + "/chara.bmp", 64, 64, [](int x, int y) { return (x * y) % 7 == 0 ? 0 : 1 + (x + 2 * y) % 250; });
      WriteBenchPicture(dir + "/screen.bmp", 640, 480, [](int x, int y) { return 1 + (x / 8 + y / 8) % 250; });
    }
    // The pictures are read while the layer opens; the working folder is put back after.
    std::error_code ec;
    const std::filesystem::path old = std::filesystem::current_path(ec);
    if (chdir(dir.c_str()) != 0) return;
    plat::gfx::ResetHooks();
    plat::gfx::SetDesktopDepth(32);
    plat::ForceHeadless(1);
    auto def = [&](int k, const char* file, int key) {
      std::memset(&defs[k], 0, sizeof(DDBMPDEF));
      std::strcpy(defs[k].szFile, file);
      defs[k].bColorKey = key;
    };
    for (int k = 0; k < 71; ++k) def(k, "E", 0);
    def(0, "pal.bmp", 0);
    def(1, "chara.bmp", 1);
    def(2, "screen.bmp", 0);
    const int window = bpp == 32 ? 1 : 0;
    if (DDInit(d3d, nullptr, 640, 480, bpp, 0, window, 1, 60, 0, table.data(), defs.data(), 71) &&
        DDLoadPaletteFromFile(g_Palette, "pal.bmp") && DDSetTransmit("pal.bmp")) {
      std::memcpy(g_PaletteCopy, g_Palette, sizeof(g_Palette));
      const int load[] = {1, 2};
      ok = DDLoadBitmaps(table.data(), load, 2);
    }
    if (!old.empty()) std::filesystem::current_path(old, ec);
  }
  ~EffectLayer() {
    DDUnInit();
    DDResetGlobals();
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
