// The drawing layer drawing a stage-like scene: a 640 x 480 background, 4 layers of
// 32 x 32 chips (20 x 15 each), 300 colour-keyed 32 x 32 sprites of which half come from
// the mirrored sheet; on DirectDraw 32-bit and Direct3D 32-bit, through the layer's
// DDBlt and, next to it, through the platform calls alone (the same rectangles, clipped
// beforehand) on the same surfaces.  With Direct3D also through the layer inside a sorted
// batch that enters the chip and character sheets, as the stage draws.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench_draw_support.h"
#include "draw/blit/batch.h"
#include "draw/blit/blit.h"
#include "draw/blit/scene.h"
#include "platform/gfx/present/present.h"

namespace {

struct Sprite {
  int x, y, cell;
  bool mirrored;
};

struct Stage {
  cBenchLayer bench;
  std::vector<DDSURFACEDATA>& table = bench.m_Table;
  std::vector<Sprite> sprites;
  bool ok = false;

  explicit Stage(bool d3d) {
    static const cBenchFolder folder(
        "bench_draw",
        [](int i) { return PALETTEENTRY{static_cast<BYTE>(i), static_cast<BYTE>(255 - i), static_cast<BYTE>(i * 3), 0}; },
        {{"bg.bmp", 640, 480, [](int x, int y) { return 1 + (x / 4 + y / 4) % 250; }},
         {"chip.bmp", 256, 256, [](int x, int y) { return (x + y) % 9 == 0 ? 0 : 1 + (x * y) % 250; }},
         {"chara.bmp", 256, 32, [](int x, int y) { return (x * 3 + y) % 4 == 0 ? 0 : 1 + (x + y) % 250; }}});
    bench.Define(0, "pal.bmp");
    bench.Define(1, "bg.bmp");
    bench.Define(2, "chip.bmp", 1);
    bench.Define(3, "chara.bmp", 1);
    bench.Define(4, "chara.bmp", 1, 1, 32);
    if (!bench.Open(folder, d3d, 32)) return;
    table[4].lpShare = &table[3];
    ok = bench.Load({1, 2, 3, 4});
    uint32_t seed = 12345;
    auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    for (int i = 0; i < 300; ++i)
      sprites.push_back({static_cast<int>(next() % 660) - 10, static_cast<int>(next() % 500) - 10,
                         static_cast<int>(next() % 8), i % 2 == 1});
  }

  void DrawThroughLayer() {
    DDBlt(&BackBuffer, 0, 0, 640, 480, &table[1], 0, 0, 0);
    for (int layer = 0; layer < 4; ++layer)
      for (int cy = 0; cy < 15; ++cy)
        for (int cx = 0; cx < 20; ++cx)
          DDBlt(&BackBuffer, cx * 32, cy * 32, 32, 32, &table[2], ((cx + layer) % 8) * 32, ((cy + layer) % 8) * 32, 1);
    for (const Sprite& s : sprites) DDBlt(&BackBuffer, s.x, s.y, 32, 32, &table[s.mirrored ? 4 : 3], s.cell * 32, 0, 1);
  }

  void DrawThroughLayerBatched() {
    DDBeginBatch(1);
    DDBatchTexture(&table[2]);
    DDBatchTexture(&table[3]);
    DrawThroughLayer();
    DDEndBatch();
  }
};

// The same blits as the layer issues them, made with the platform calls directly.
struct Raw {
  Stage& st;
  explicit Raw(Stage& s) : st(s) {}

  void DD(DDSURFACEDATA* src, int x, int y, int sx, int sy, bool key) {
    RECT r{sx, sy, sx + 32, sy + 32};
    if (x < 0) r.left -= x, x = 0;
    if (y < 0) r.top -= y, y = 0;
    r.right = std::min<LONG>(r.right, r.left + 640 - x);
    r.bottom = std::min<LONG>(r.bottom, r.top + 480 - y);
    if (r.right <= r.left || r.bottom <= r.top) return;
    BackBuffer.lpDDPart->lpDDS->BltFast(static_cast<DWORD>(x), static_cast<DWORD>(y), src->lpDDPart->lpDDS, &r,
                                        DDBLTFAST_WAIT | (key ? DDBLTFAST_SRCCOLORKEY : DDBLTFAST_NOCOLORKEY));
  }
  void D3D(DDSURFACEDATA* src, int x, int y, int w, int h, float sx, float sw) {
    DDVERTEX v[4];
    DDMakeQuad(v, x, y, w, h, sx, 0, sw, static_cast<float>(h), src->nTexWidth, src->nTexHeight, 0xFFFFFFFF);
    void* data = nullptr;
    src->lpDT->lpVB->Lock(0, 0, &data, 0);
    std::memcpy(data, v, sizeof(v));
    src->lpDT->lpVB->Unlock();
    lpDevice->SetTexture(0, src->lpDT->lpTexture);
    lpDevice->SetStreamSource(0, src->lpDT->lpVB, 0, sizeof(DDVERTEX));
    lpDevice->SetFVF(DDFVF_VERTEX);
    lpDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
  }
  void Draw() {
    if (lpDTCon) {
      lpDevice->SetRenderTarget(0, BackBuffer.lpDT->lpSurface);
      D3D(&st.table[1], 0, 0, 640, 480, 0, 640);
      // Chips at their own positions (one texel row offset per layer, as the layer draws).
      for (int layer = 0; layer < 4; ++layer)
        for (int cy = 0; cy < 15; ++cy)
          for (int cx = 0; cx < 20; ++cx) {
            DDVERTEX v[4];
            DDMakeQuad(v, cx * 32, cy * 32, 32, 32, static_cast<float>(((cx + layer) % 8) * 32),
                       static_cast<float>(((cy + layer) % 8) * 32), 32, 32, 256, 256, 0xFFFFFFFF);
            void* data = nullptr;
            st.table[2].lpDT->lpVB->Lock(0, 0, &data, 0);
            std::memcpy(data, v, sizeof(v));
            st.table[2].lpDT->lpVB->Unlock();
            lpDevice->SetTexture(0, st.table[2].lpDT->lpTexture);
            lpDevice->SetStreamSource(0, st.table[2].lpDT->lpVB, 0, sizeof(DDVERTEX));
            lpDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
          }
      for (const Sprite& s : st.sprites)
        D3D(&st.table[3], s.x, s.y, 32, 32, static_cast<float>(s.mirrored ? s.cell * 32 + 32 : s.cell * 32),
            s.mirrored ? -32.0f : 32.0f);
      return;
    }
    RECT whole{0, 0, 640, 480};
    BackBuffer.lpDDPart->lpDDS->BltFast(0, 0, st.table[1].lpDDPart->lpDDS, &whole, DDBLTFAST_WAIT);
    for (int layer = 0; layer < 4; ++layer)
      for (int cy = 0; cy < 15; ++cy)
        for (int cx = 0; cx < 20; ++cx) DD(&st.table[2], cx * 32, cy * 32, ((cx + layer) % 8) * 32, ((cy + layer) % 8) * 32, true);
    for (const Sprite& s : st.sprites) DD(&st.table[s.mirrored ? 4 : 3], s.x, s.y, s.cell * 32, 0, true);
  }
};

void BM_Scene(benchmark::State& state) {
  // range(1): 0 platform calls, 1 the layer, 2 the layer inside a sorted batch.
  const bool d3d = state.range(0) != 0, layer = state.range(1) != 0, batched = state.range(1) == 2;
  Stage st(d3d);
  if (!st.ok) {
    state.SkipWithError("the layer did not open");
    return;
  }
  Raw raw(st);
  DDBeginScene();
  for (auto _ : state) {
    if (batched) st.DrawThroughLayerBatched();
    else if (layer) st.DrawThroughLayer();
    else raw.Draw();
  }
  DDEndScene();
  state.SetLabel(std::string(d3d ? "Direct3D 32" : "DirectDraw 32") +
                 (batched ? ", drawing layer, sorted batch" : layer ? ", drawing layer" : ", platform calls"));
}
BENCHMARK(BM_Scene)
    ->Args({0, 1})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Args({1, 2})
    ->Args({1, 0})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

