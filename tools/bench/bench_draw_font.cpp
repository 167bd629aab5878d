// A full screen of 16-dot Japanese text (40 x 30 cells, kana and kanji) drawn with one
// cFont::DrawText per frame, on DirectDraw 32-bit and Direct3D 32-bit, with the font
// cached (cells copied from the atlases) and uncached (every glyph rendered).
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "bench_draw_support.h"
#include "draw/blit/fill.h"
#include "draw/blit/scene.h"
#include "draw/font/font.h"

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
  cBenchLayer layer;
  FONTDATA def{};
  cFont font;
  bool ok = false;

  FontScreen(bool d3d, int cache) {
    static const cBenchFolder folder("bench_draw_font", [](int i) {
      return PALETTEENTRY{static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(255 - i), 0};
    });
    layer.Define(0, "pal.bmp");
    ok = layer.Open(folder, d3d, 32);
    std::strcpy(def.szFace, "ＭＳ ゴシック");
    def.nHeight = 16;
    def.nCellW = def.nCellH = 16;
    def.nColor = 241;
    def.nWindow = def.nSymbol = -1;
    def.nCacheMode = cache;
    if (ok) DDCreateFonts(&font, &def, 1);
  }
  ~FontScreen() { font.Release(); }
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
