// The rasteriser's axis-aligned quad path gives the pixels of the triangle path: random
// scenes of rectangles (stretched, mirrored, wrapped, clipped, edges on dot centres, drawn
// at the texture's own size) with random combiner and blend states are drawn both ways
// and compared byte for byte.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "platform/gfx/d3d/d3d9_raster.h"
#include "platform/gfx/d3d/d3d9_raster_detail.h"

namespace {

using plat::gfx::PixelBuffer;
using plat::gfx::PixelFormat;
using plat::gfx::PixelView;
using plat::gfx::RasterState;
using plat::gfx::RasterVertex;

struct GeneralPathOnly {
  GeneralPathOnly() { plat::gfx::SetRasterFastPaths(false); }
  ~GeneralPathOnly() { plat::gfx::SetRasterFastPaths(true); }
};

void FillRandom(const PixelView& v, std::mt19937& rng, bool keyed) {
  for (int y = 0; y < v.height; ++y)
    for (int x = 0; x < v.width; ++x) {
      uint32_t c = rng();
      if (keyed) {  // transparent, opaque or in between
        const uint32_t kind = rng() % 4;
        c = kind == 0 ? 0 : kind == 3 ? c : (c | 0xFF000000);
      }
      std::memcpy(v.Row(y) + x * plat::gfx::BytesPerPixel(v.format), &c, plat::gfx::BytesPerPixel(v.format));
    }
}

DWORD Pick(std::mt19937& rng, std::initializer_list<DWORD> values) {
  return *(values.begin() + rng() % values.size());
}

// A coordinate that lands on a dot centre, a dot edge or anywhere.
float Edge(std::mt19937& rng, int lo, int hi) {
  const float whole = static_cast<float>(lo + static_cast<int>(rng() % static_cast<unsigned>(hi - lo)));
  switch (rng() % 4) {
    case 0: return whole;
    case 1: return whole - 0.5f;
    case 2: return whole + static_cast<float>(rng() % 256) / 256.0f;
    default: return whole + std::uniform_real_distribution<float>(0, 1)(rng);
  }
}

TEST(D3DFastPath, RandomScenesGiveTheSamePixelsOnTheQuadPathAndTheTrianglePath) {
  std::mt19937 rng(1234);
  const PixelFormat targets[] = {PixelFormat::X8R8G8B8, PixelFormat::A8R8G8B8, PixelFormat::R5G6B5,
                                 PixelFormat::A1R5G5B5, PixelFormat::X1R5G5B5};
  int taken = 0, quads = 0;
  for (int scene = 0; scene < 120; ++scene) {
    const PixelFormat format = targets[scene % 5];
    PixelBuffer fast(97, 61, format, 12), general(97, 61, format, 12);
    FillRandom(fast.view(), rng, false);
    for (int y = 0; y < fast.height(); ++y) std::memcpy(general.view().Row(y), fast.view().Row(y), fast.pitch());
    PixelBuffer textures[2] = {PixelBuffer(1 + rng() % 40, 1 + rng() % 40, PixelFormat::A8R8G8B8, 4),
                               PixelBuffer(1 + rng() % 40, 1 + rng() % 40, PixelFormat::A1R5G5B5, 4)};
    for (PixelBuffer& t : textures) FillRandom(t.view(), rng, true);
    const RECT clip{static_cast<LONG>(rng() % 8), static_cast<LONG>(rng() % 8), 97 - static_cast<LONG>(rng() % 8), 61};
    for (int k = 0; k < 40; ++k) {
      RasterState st;
      const int t = static_cast<int>(rng() % 3);
      st.texture = t < 2 ? &textures[t].view() : nullptr;
      const bool layerStates = rng() % 2;
      st.stage.colorOp = layerStates ? Pick(rng, {D3DTOP_MODULATE, D3DTOP_SELECTARG1, D3DTOP_SELECTARG2})
                                     : Pick(rng, {D3DTOP_DISABLE, D3DTOP_SELECTARG1, D3DTOP_SELECTARG2, D3DTOP_MODULATE,
                                                  D3DTOP_ADD, D3DTOP_SUBTRACT, D3DTOP_BLENDFACTORALPHA});
      st.stage.alphaOp = layerStates ? Pick(rng, {D3DTOP_MODULATE, D3DTOP_SELECTARG1, D3DTOP_DISABLE})
                                     : Pick(rng, {D3DTOP_DISABLE, D3DTOP_SELECTARG1, D3DTOP_SELECTARG2, D3DTOP_MODULATE,
                                                  D3DTOP_ADD, D3DTOP_BLENDFACTORALPHA});
      st.stage.colorArg1 = st.stage.alphaArg1 = layerStates ? D3DTA_TEXTURE
                                                            : Pick(rng, {D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTA_TFACTOR});
      st.stage.colorArg2 = Pick(rng, {D3DTA_DIFFUSE, D3DTA_CURRENT, D3DTA_TFACTOR, D3DTA_TEXTURE});
      st.stage.alphaArg2 = Pick(rng, {D3DTA_DIFFUSE, D3DTA_TFACTOR, D3DTA_TEXTURE});
      st.textureFactor = rng();
      st.blend = rng() % 5 != 0;
      st.srcBlend = rng() % 4 ? D3DBLEND_SRCALPHA : Pick(rng, {D3DBLEND_ONE, D3DBLEND_ZERO, D3DBLEND_INVSRCALPHA});
      st.destBlend = rng() % 4 ? D3DBLEND_INVSRCALPHA : Pick(rng, {D3DBLEND_ZERO, D3DBLEND_ONE, D3DBLEND_SRCALPHA});
      const uint32_t diffuse = Pick(rng, {0xFFFFFFFF, 0x7FFFFFFF, 0x80FFFFFF, 0xFF000000, 0x00FFFFFF}) ^ (rng() % 3 ? 0 : rng());

      // Corners, possibly given right to left or bottom to top; coordinates as the layer
      // computes them (dots / texture size) or anything, wrapping beyond 0 .. 1.
      const float x0 = Edge(rng, -10, 100), x1 = Edge(rng, -10, 110), y0 = Edge(rng, -10, 65), y1 = Edge(rng, -10, 70);
      const int tw = st.texture ? st.texture->width : 16, th = st.texture ? st.texture->height : 16;
      float u0, u1, v0, v1;
      if (rng() % 3) {
        u0 = static_cast<float>(static_cast<int>(rng() % 80) - 20) / tw;
        u1 = static_cast<float>(static_cast<int>(rng() % 80) - 20) / tw;
        v0 = static_cast<float>(static_cast<int>(rng() % 80) - 20) / th;
        v1 = static_cast<float>(static_cast<int>(rng() % 80) - 20) / th;
      } else {
        std::uniform_real_distribution<float> any(-2, 3);
        u0 = any(rng), u1 = any(rng), v0 = any(rng), v1 = any(rng);
      }
      float x1d = x1, y1d = y1;
      if (st.texture && rng() % 3 == 0) {
        // Drawn at its own size from texels inside the texture: the columns run one by one.
        const int c0 = static_cast<int>(rng() % tw), r0 = static_cast<int>(rng() % th);
        const int c1 = c0 + 1 + static_cast<int>(rng() % (tw - c0)), r1 = r0 + 1 + static_cast<int>(rng() % (th - r0));
        u0 = static_cast<float>(c0) / tw, u1 = static_cast<float>(c1) / tw;
        v0 = static_cast<float>(r0) / th, v1 = static_cast<float>(r1) / th;
        x1d = x0 + static_cast<float>(c1 - c0), y1d = y0 + static_cast<float>(r1 - r0);
      }
      RasterVertex q[4] = {{x0, y0, 0, 1, diffuse, u0, v0},
                           {x0, y1d, 0, 1, diffuse, u0, v1},
                           {x1d, y0, 0, 1, diffuse, u1, v0},
                           {x1d, y1d, 0, 1, diffuse, u1, v1}};
      if (rng() % 4 == 0) std::swap(q[1], q[2]);  // the other diagonal order
      ++quads;
      if (plat::gfx::raster::DrawAlignedQuad(fast.view(), clip, q, st))
        ++taken;
      else
        plat::gfx::DrawStrip(fast.view(), clip, q, 4, st);
      GeneralPathOnly only;
      plat::gfx::DrawStrip(general.view(), clip, q, 4, st);
    }
    int differ = 0;
    const int bytes = plat::gfx::BytesPerPixel(format);
    for (int y = 0; y < fast.height(); ++y)
      for (int x = 0; x < fast.width(); ++x)
        if (std::memcmp(fast.view().Row(y) + x * bytes, general.view().Row(y) + x * bytes, bytes) != 0 &&
            ++differ <= 3)
          ADD_FAILURE() << "scene " << scene << " dot (" << x << ", " << y << "): " << std::hex
                        << fast.view().Get(x, y) << " != " << general.view().Get(x, y);
    ASSERT_EQ(differ, 0) << "scene " << scene;
  }
  EXPECT_GT(taken, quads / 2) << "the quad path takes most of the quads";
}

// A keyed texture's rows: runs of transparent and of opaque texels (none, a quarter,
// three quarters or all of one kind) and one texel at `odd` of a kind of its own
// (transparent, opaque or in between), so that the loops' runs come wholly transparent,
// wholly opaque and mixed, at every width and with the odd texel at every place.
void FillRuns(const PixelView& v, std::mt19937& rng, int odd) {
  const unsigned density = (odd % 4) + (odd % 4 > 1);
  for (int y = 0; y < v.height; ++y)
    for (int x = 0; x < v.width; ++x) {
      uint32_t c = rng() | 0xFF000000;
      if (rng() % 4 < density) c &= 0x00FFFFFF;
      if (x == odd) c = (odd / 4) % 3 == 0 ? c & 0x00FFFFFF : (odd / 4) % 3 == 1 ? c | 0xFF000000 : (c & 0x7FFFFFFF) | 0x40000000;
      if (v.format == PixelFormat::A1R5G5B5) c = plat::gfx::FromArgb(v.format, c);
      std::memcpy(v.Row(y) + x * plat::gfx::BytesPerPixel(v.format), &c, plat::gfx::BytesPerPixel(v.format));
    }
}

TEST(D3DFastPath, KeyedRunsOfEveryWidthGiveTheSamePixelsOnBothPaths) {
  constexpr int kMaxWidth = 3 * 16 + 7;  // runs of 16 and of 32 dots, and what is left
  std::mt19937 rng(99);
  const PixelFormat targets[] = {PixelFormat::X8R8G8B8, PixelFormat::A8R8G8B8, PixelFormat::R5G6B5,
                                 PixelFormat::X1R5G5B5, PixelFormat::A1R5G5B5};
  for (const PixelFormat format : targets)
    for (const PixelFormat texFormat : {PixelFormat::A8R8G8B8, PixelFormat::A1R5G5B5})
      for (int w = 1; w <= kMaxWidth; ++w)
        for (int odd = 0; odd < w; ++odd) {
          PixelBuffer tex(w, 2, texFormat, 4);
          FillRuns(tex.view(), rng, odd);
          // At the texture's size (its columns one by one) or stretched, over the target
          // or over a clear not yet written (every dot of the quad written).
          const bool stretched = odd % 3 == 1, overClear = odd % 2 == 1;
          const int dw = stretched ? 2 * w + 1 : w, dh = stretched ? 3 : 2;
          PixelBuffer fast(dw + 6, dh + 4, format, 12), general(dw + 6, dh + 4, format, 12);
          FillRandom(fast.view(), rng, false);
          for (int y = 0; y < fast.height(); ++y) std::memcpy(general.view().Row(y), fast.view().Row(y), fast.pitch());
          const float x0 = 2.5f, y0 = 1.5f, x1 = x0 + static_cast<float>(dw), y1 = y0 + static_cast<float>(dh);
          RasterVertex q[4] = {{x0, y0, 0, 1, 0xFFFFFFFF, 0, 0},
                               {x0, y1, 0, 1, 0xFFFFFFFF, 0, 1},
                               {x1, y0, 0, 1, 0xFFFFFFFF, 1, 0},
                               {x1, y1, 0, 1, 0xFFFFFFFF, 1, 1}};
          RasterState st;
          st.texture = &tex.view();
          st.stage.colorOp = D3DTOP_MODULATE;
          st.stage.colorArg2 = D3DTA_DIFFUSE;
          st.stage.alphaOp = D3DTOP_SELECTARG1;
          st.blend = true;
          st.srcBlend = D3DBLEND_SRCALPHA;
          st.destBlend = D3DBLEND_INVSRCALPHA;
          const RECT clip{0, 0, fast.width(), fast.height()};
          const RECT rect{3, 2, 3 + dw, 2 + dh};
          const uint32_t raw = rng() & (plat::gfx::BytesPerPixel(format) == 2 ? 0xFFFFu : 0xFFFFFFFFu);
          if (overClear) {
            plat::gfx::ClearUnder under{&rect, 1, raw};
            ASSERT_TRUE(plat::gfx::DrawStripOverClear(fast.view(), clip, q, 4, st, under));
            for (int y = rect.top; y < rect.bottom; ++y)
              for (int x = rect.left; x < rect.right; ++x) general.view().Set(x, y, raw);
          } else {
            ASSERT_TRUE(plat::gfx::raster::DrawAlignedQuad(fast.view(), clip, q, st));
          }
          {
            GeneralPathOnly only;
            plat::gfx::DrawStrip(general.view(), clip, q, 4, st);
          }
          for (int y = 0; y < fast.height(); ++y)
            for (int x = 0; x < fast.width(); ++x)
              ASSERT_EQ(fast.view().Get(x, y), general.view().Get(x, y))
                  << "target " << static_cast<int>(format) << ", texture " << static_cast<int>(texFormat) << ", width "
                  << w << ", odd texel at " << odd << (stretched ? ", stretched" : "")
                  << (overClear ? ", over a clear" : "") << ", dot (" << x << ", " << y << ")";
        }
}

}  // namespace
