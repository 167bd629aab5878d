// The locked pixel effects (blur, mosaic, lens) on a 64 x 64 character picture drawn to
// the back buffer and on the whole screen (from the 640 x 480 work surface to the back
// buffer), at 16 bits (full screen) and 32 bits (window) on both back ends.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "draw/backend/init.h"
#include "draw/blit/blit.h"
#include "draw/blit/scene.h"
#include "draw/effect/blur.h"
#include "draw/effect/lens.h"
#include "draw/effect/mosaic.h"
#include "draw/palette/palette.h"
#include "draw/surface/bitmaps.h"
#include "platform/gfx/bmp.h"
#include "platform/gfx/hooks.h"
#include "platform/gfx/present/present.h"
#include "platform/win/msgbox.h"

namespace {

// The layer opened on one configuration with the character picture in table entry 1 and
// a screen-sized picture copied into the screen copy the screen effects work from (the
// work surface on Direct3D, the screen copy on DirectDraw).
struct PixelLayer {
  std::vector<DDSURFACEDATA> table = std::vector<DDSURFACEDATA>(71);
  std::vector<DDBMPDEF> defs = std::vector<DDBMPDEF>(71);
  bool ok = false;

  static const std::string& Folder() {
    static std::string dir;
    if (dir.empty()) {
      char tmpl[] = "/tmp/bench_pixel_XXXXXX";
      dir = mkdtemp(tmpl);
      PALETTEENTRY pal[256];
      pal[0] = {255, 0, 255, 0};
      for (int i = 1; i < 256; ++i)
        pal[i] = {static_cast<BYTE>(i), static_cast<BYTE>(255 - i), static_cast<BYTE>(i * 3), 0};
      auto write = [&](const char* name, int w, int h, int (*index)(int, int)) {
        plat::gfx::PixelBuffer buf(w, h, plat::gfx::PixelFormat::Index8);
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x) buf.view().Set(x, y, static_cast<uint32_t>(index(x, y)));
        plat::gfx::SaveBmpFile(dir + "/" + name, buf.view(), pal);
      };
      write("pal.bmp", 16, 24, [](int x, int y) { return y < 8 ? 0 : 16 * (y - 8) + x; });
      // A character: an opaque disc on the transparent colour.
      write("chara.bmp", 64, 64, [](int x, int y) {
        return (x - 32) * (x - 32) + (y - 32) * (y - 32) < 900 ? 1 + (x * 5 + y * 3) % 250 : 0;
      });
      write("screen.bmp", 640, 480, [](int x, int y) { return 1 + (x / 4 + y / 4) % 250; });
    }
    return dir;
  }

  PixelLayer(bool d3d, int bpp) {
    const std::string& dir = Folder();
    char old[4096];
    if (!getcwd(old, sizeof(old)) || chdir(dir.c_str()) != 0) return;
    plat::gfx::ResetHooks();
    plat::ForceHeadless(1);
    const int window = bpp == 32 ? 1 : 0;
    plat::gfx::SetDesktopDepth(window ? bpp : 32);
    for (int k = 0; k < 71; ++k) {
      std::memset(&defs[k], 0, sizeof(DDBMPDEF));
      std::strcpy(defs[k].szFile, "E");
    }
    std::strcpy(defs[0].szFile, "pal.bmp");
    std::strcpy(defs[1].szFile, "chara.bmp");
    defs[1].bColorKey = 1;
    std::strcpy(defs[2].szFile, "screen.bmp");
    if (DDInit(d3d, nullptr, 640, 480, bpp, 0, window, 1, 60, 0, table.data(), defs.data(), 71)) {
      DDLoadPaletteFromFile(g_Palette, "pal.bmp");
      DDSetTransmit("pal.bmp");
      const int load[] = {1, 2};
      ok = DDLoadBitmaps(table.data(), load, 2);
      if (ok) DDBlt(ScreenSource(), 0, 0, 640, 480, &table[2], 0, 0, 0);
    }
    if (chdir(old) != 0) ok = false;
  }
  static DDSURFACEDATA* ScreenSource() { return lpDTCon ? &WorkSD : &ScreenCopySD; }
  ~PixelLayer() {
    DDUnInit();
    DDResetGlobals();
  }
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

}  // namespace
