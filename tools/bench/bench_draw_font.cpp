// A full screen of 16-dot Japanese text (40 x 30 cells, kana and kanji) drawn with one
// cFont::DrawText per frame, on DirectDraw 32-bit and Direct3D 32-bit, with the font
// cached (cells copied from the atlases) and uncached (every glyph rendered).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "draw/backend/init.h"
#include "draw/blit/fill.h"
#include "draw/blit/scene.h"
#include "draw/font/font.h"
#include "draw/palette/palette.h"
#include "platform/gfx/bmp.h"
#include "platform/gfx/hooks.h"
#include "platform/win/msgbox.h"

namespace {

// 30 lines of 40 full-width characters: kana of the fixed set and kanji that are
// registered on their first frame.
std::string ScreenText() {
  static const char kChars[] =
      "あいうえおかきくけこアイウエオカキクケコ漢字表示速度試験文章画面全体日本語東西南北春夏秋冬"
      "山川森林海空雨雪風花鳥月星光影音楽時間世界言葉物語始終上下左右前後内外大小高低";
  const size_t count = std::strlen(kChars) / 2;
  std::string text;
  size_t k = 0;
  for (int line = 0; line < 30; ++line) {
    for (int col = 0; col < 40; ++col, ++k) text.append(kChars + 2 * (k % count), 2);
    if (line < 29) text += '\n';
  }
  return text;
}

struct FontScreen {
  DDSURFACEDATA table[1];
  DDBMPDEF defs[1];
  FONTDATA def{};
  cFont font;
  bool ok = false;

  FontScreen(bool d3d, int cache) {
    char cwd[4096];
    const std::string back = getcwd(cwd, sizeof(cwd)) ? cwd : ".";
    char tmpl[] = "/tmp/bench_draw_font_XXXXXX";
    if (!mkdtemp(tmpl) || chdir(tmpl) != 0) return;
    PALETTEENTRY pal[256];
    for (int i = 0; i < 256; ++i) pal[i] = {static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(255 - i), 0};
    pal[0] = {255, 0, 255, 0};
    plat::gfx::PixelBuffer buf(16, 24, plat::gfx::PixelFormat::Index8);
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 16; ++x) buf.view().Set(x, y, static_cast<uint32_t>(y < 8 ? 0 : 16 * (y - 8) + x));
    plat::gfx::SaveBmpFile("pal.bmp", buf.view(), pal);
    plat::gfx::ResetHooks();
    plat::ForceHeadless(1);
    std::memset(defs, 0, sizeof(defs));
    std::strcpy(defs[0].szFile, "pal.bmp");
    ok = DDInit(d3d, nullptr, 640, 480, 32, 0, 1, 1, 60, 0, table, defs, 1) && DDLoadPaletteFromFile(g_Palette, "pal.bmp") &&
         DDSetTransmit("pal.bmp");
    std::memcpy(g_PaletteCopy, g_Palette, sizeof(g_Palette));
    std::strcpy(def.szFace, "ＭＳ ゴシック");
    def.nHeight = 16;
    def.nCellW = def.nCellH = 16;
    def.nColor = 241;
    def.nWindow = def.nSymbol = -1;
    def.nCacheMode = cache;
    if (ok) DDCreateFonts(&font, &def, 1);
    if (chdir(back.c_str()) != 0) ok = false;
  }
  ~FontScreen() {
    font.Release();
    DDUnInit();
    DDResetGlobals();
  }
};

void BM_FontScreen(benchmark::State& state) {
  const bool d3d = state.range(0) != 0;
  const int cache = static_cast<int>(state.range(1));
  FontScreen screen(d3d, cache);
  if (!screen.ok) {
    state.SkipWithError("the layer did not open");
    return;
  }
  const std::string text = ScreenText();
  DDBeginScene();
  for (auto _ : state) {
    DDFillPal(&BackBuffer, 16);
    screen.font.DrawText(&BackBuffer, 0, 0, text.c_str());
  }
  DDEndScene();
  state.SetLabel(std::string(d3d ? "Direct3D 32" : "DirectDraw 32") + (cache ? ", cached" : ", uncached"));
}
BENCHMARK(BM_FontScreen)->Args({0, 1})->Args({0, 0})->Args({1, 0})->Args({1, 1})->Unit(benchmark::kMillisecond);

}  // namespace
