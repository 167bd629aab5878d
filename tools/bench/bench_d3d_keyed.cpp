// Keyed pictures drawn by the Direct3D stand-in's rasteriser as a stage draws them: a
// full-screen layer whose upper part is transparent (hills before a sky), and 160 figures
// (a body with wings and holes, transparent round it) at scales 1 to 4, each over the
// other, blended SRCALPHA / INVSRCALPHA.  At 32 bits (A8R8G8B8 pictures onto X8R8G8B8)
// and 16 (A1R5G5B5 onto R5G6B5), as the drawing layer makes them.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/gfx/d3d/d3d9_raster.h"

namespace {

using plat::gfx::PixelBuffer;
using plat::gfx::PixelFormat;
using plat::gfx::RasterState;
using plat::gfx::RasterVertex;

constexpr int kScreenW = 640, kScreenH = 480, kCell = 32, kFigures = 160;

uint32_t Hash(int x, int y) {
  const uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u;
  return (h ^ (h >> 13)) * 2654435761u;
}

// The figure: an oval body, two wings narrowing outwards, two holes for the eyes.
bool FigureDot(int x, int y) {
  const int dx = x - 16, dy = y - 16;
  if ((dx == -3 || dx == 3) && dy == -3) return false;
  if (dx * dx * 4 + dy * dy * 9 <= 9 * 36) return true;
  const int ax = dx < 0 ? -dx : dx;
  return ax > 4 && ax < 16 && dy > -8 + ax / 2 && dy < 2;
}

struct Scene {
  PixelFormat target, texture;
  PixelBuffer back, layer, figure;
  explicit Scene(int bits)
      : target(bits == 32 ? PixelFormat::X8R8G8B8 : PixelFormat::R5G6B5),
        texture(bits == 32 ? PixelFormat::A8R8G8B8 : PixelFormat::A1R5G5B5),
        back(kScreenW, kScreenH, target),
        layer(kScreenW / 2, kScreenH, texture),
        figure(kCell, kCell, texture) {
    for (int y = 0; y < kScreenH; ++y)
      for (int x = 0; x < kScreenW / 2; ++x) {
        const int top = 300 + static_cast<int>(Hash(x / 8, 0) % 60);
        const uint32_t c = y < top ? 0 : 0xFF000000 | (Hash(x, y) & 0xFFFFFF);
        layer.view().Set(x, y, plat::gfx::FromArgb(texture, c));
      }
    for (int y = 0; y < kCell; ++y)
      for (int x = 0; x < kCell; ++x)
        figure.view().Set(x, y, plat::gfx::FromArgb(texture, FigureDot(x, y) ? 0xFF000000 | (Hash(x, y) & 0xFFFFFF) : 0));
  }
};

void Quad(const PixelBuffer& target, const PixelBuffer& picture, float x, float y, float w, float h) {
  RasterState st;
  st.texture = &picture.view();
  st.stage.colorArg2 = D3DTA_DIFFUSE;
  st.blend = true;
  st.srcBlend = D3DBLEND_SRCALPHA;
  st.destBlend = D3DBLEND_INVSRCALPHA;
  const RasterVertex v[4] = {{x - 0.5f, y - 0.5f, 0, 1, 0xFFFFFFFF, 0, 0},
                             {x - 0.5f, y + h - 0.5f, 0, 1, 0xFFFFFFFF, 0, 1},
                             {x + w - 0.5f, y - 0.5f, 0, 1, 0xFFFFFFFF, 1, 0},
                             {x + w - 0.5f, y + h - 0.5f, 0, 1, 0xFFFFFFFF, 1, 1}};
  const RECT clip{0, 0, target.width(), target.height()};
  plat::gfx::DrawStrip(target.view(), clip, v, 4, st);
}

void BM_KeyedLayer(benchmark::State& state) {
  Scene scene(static_cast<int>(state.range(0)));
  for (auto _ : state)
    for (int tile = 0; tile < 2; ++tile)
      Quad(scene.back, scene.layer, static_cast<float>(tile * kScreenW / 2), 0, kScreenW / 2.0f, kScreenH);
  state.SetItemsProcessed(state.iterations() * kScreenW * kScreenH);
}
BENCHMARK(BM_KeyedLayer)->Arg(32)->Arg(16)->Unit(benchmark::kMicrosecond);

void BM_KeyedFigures(benchmark::State& state) {
  Scene scene(static_cast<int>(state.range(0)));
  int64_t dots = 0;
  for (auto _ : state)
    for (int k = 0; k < kFigures; ++k) {
      const int scale = 1 + k % 4, size = kCell * scale;
      const float x = static_cast<float>((k * 97) % (kScreenW - size)), y = static_cast<float>((k * 61) % (kScreenH - size));
      Quad(scene.back, scene.figure, x, y, static_cast<float>(size), static_cast<float>(size));
      dots += int64_t{size} * size;
    }
  state.SetItemsProcessed(dots);
}
BENCHMARK(BM_KeyedFigures)->Arg(32)->Arg(16)->Unit(benchmark::kMicrosecond);

}  // namespace
