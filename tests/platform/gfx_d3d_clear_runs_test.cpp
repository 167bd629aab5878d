// A texture's record of clear texels: the quad path drawing only the record's runs gives
// the pixels of the whole row on random keyed rows of every width up to a few vectors,
// with every position of an odd texel, and every way of writing a texture drops the
// record, so that texels written where it was clear show.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "gfx_d3d_support.h"
#include "platform/gfx/d3d/d3d9_clear_runs.h"
#include "platform/gfx/d3d/d3d9_raster.h"
#include "platform/gfx/d3d/d3d9_raster_detail.h"

namespace {

using plat::gfx::ClearRuns;
using plat::gfx::PixelBuffer;
using plat::gfx::PixelFormat;
using plat::gfx::RasterState;
using plat::gfx::RasterVertex;

// Row y of a keyed texture: clear and opaque stretches of random lengths (some shorter,
// some longer than the record's smallest gap), a few translucent texels, and the texel at
// `odd` of a kind of its own.
void FillKeyedRows(const plat::gfx::PixelView& v, std::mt19937& rng, int odd) {
  for (int y = 0; y < v.height; ++y) {
    int x = 0;
    while (x < v.width) {
      // Stretches run from 1 to 40 or from 1 to 6 texels, and the inner loop cuts the last one at
      // the row's end.
      const int len = 1 + static_cast<int>(rng() % (rng() % 2 ? 40 : 6));
      const uint32_t kind = rng() % 3;
      for (int e = std::min(v.width, x + len); x < e; ++x) {
        uint32_t c = rng();
        // Clear texels keep random colour bits with alpha 0, so a record that looked for a whole
        // value of zero would not find them. In the third kind about one texel in eight keeps a
        // random alpha and the others are opaque.
        c = kind == 0 ? (c & 0x00FFFFFF) : kind == 1 ? (c | 0xFF000000) : (rng() % 8 ? c | 0xFF000000 : c);
        std::memcpy(v.Row(y) + 4 * x, &c, 4);
      }
    }
    // The kind depends on y + odd, so over three rows the same column holds a clear, an opaque and
    // a half transparent texel once each.
    if (odd < v.width) {
      const uint32_t kinds[] = {0x00123456u, 0xFF654321u, 0x80ABCDEFu};
      std::memcpy(v.Row(y) + 4 * odd, &kinds[(y + odd) % 3], 4);
    }
  }
}

TEST(D3DClearRuns, TheRecordCoversEveryTexelThatShowsAndTheQuadDrawnFromItMatchesTheWholeRow) {
  // The fixed seed makes every run draw the same pictures, so a failure can be repeated.
  std::mt19937 rng(78);
  const PixelFormat targets[] = {PixelFormat::X8R8G8B8, PixelFormat::A8R8G8B8};
  int used = 0;
  for (int w = 1; w <= 3 * 16 + 7; ++w) {
    for (int odd = 0; odd < w; odd += (w > 20 ? 3 : 1)) {
      PixelBuffer tex(w, 3, PixelFormat::A8R8G8B8, 4);
      FillKeyedRows(tex.view(), rng, odd);
      ClearRuns runs;
      // The smallest gap varies from 1 to 20, so the same sort of stretch is sometimes split into
      // runs and sometimes bridged.
      ASSERT_TRUE(plat::gfx::BuildClearRuns(tex.view(), runs, 1 + static_cast<int>(rng() % 20)));
      for (int y = 0; y < 3; ++y) {
        std::vector<bool> in(static_cast<size_t>(w), false);
        // Entries first[y] up to first[y + 1] number the runs of row y, and run u covers the
        // columns from runs[2 * u] up to, but not including, runs[2 * u + 1]. An empty run is an
        // error.
        for (uint32_t u = runs.first[y]; u < runs.first[y + 1]; ++u) {
          ASSERT_LT(runs.runs[2 * u], runs.runs[2 * u + 1]);
          for (int x = runs.runs[2 * u]; x < runs.runs[2 * u + 1]; ++x) in[static_cast<size_t>(x)] = true;
        }
        for (int x = 0; x < w; ++x) {
          // Checked in one direction only: a texel with any alpha must lie in a run, while a clear
          // one may lie in a run too, since short gaps can be bridged.
          if (tex.view().Get(x, y) >> 24) {
            ASSERT_TRUE(in[static_cast<size_t>(x)]) << "width " << w << " (" << x << ", " << y << ")";
          }
        }
      }
      // Drawn at its own size from a piece of it, over a target of random pixels.
      const int c0 = static_cast<int>(rng() % w), c1 = c0 + 1 + static_cast<int>(rng() % (w - c0));
      const PixelFormat format = targets[(w + odd) % 2];
      PixelBuffer plain(w + 9, 4, format, 8), recorded(w + 9, 4, format, 8);
      for (int y = 0; y < 4; ++y)
        for (int x = 0; x < w + 9; ++x) {
          const uint32_t c = rng();
          plain.view().Set(x, y, c);
          recorded.view().Set(x, y, c);
        }
      // Direct3D 9 has pixel centres at whole coordinates, so edges at -0.5 enclose whole pixels.
      // As the quad is c1 - c0 wide, each texel falls on one pixel. The left edge is at most 6.5,
      // which keeps the quad inside the w + 9 columns.
      const float x0 = static_cast<float>(rng() % 8) - 0.5f, y0 = -0.5f;
      const float u0 = static_cast<float>(c0) / w, u1 = static_cast<float>(c1) / w;
      const float x1 = x0 + static_cast<float>(c1 - c0);
      const RasterVertex q[4] = {{x0, y0, 0, 1, 0xFFFFFFFF, u0, 0},
                                 {x0, y0 + 3, 0, 1, 0xFFFFFFFF, u0, 1},
                                 {x1, y0, 0, 1, 0xFFFFFFFF, u1, 0},
                                 {x1, y0 + 3, 0, 1, 0xFFFFFFFF, u1, 1}};
      RasterState st;
      st.texture = &tex.view();
      // Source alpha weighs the texel and its inverse the target, so a texel of alpha 0 leaves the
      // target as it was. Leaving out the clear texels is only equal to drawing the whole row
      // under such a blend.
      st.blend = true;
      st.srcBlend = D3DBLEND_SRCALPHA;
      st.destBlend = D3DBLEND_INVSRCALPHA;
      st.stage.colorOp = D3DTOP_MODULATE;
      st.stage.alphaOp = D3DTOP_SELECTARG1;
      st.stage.colorArg2 = D3DTA_DIFFUSE;
      const RECT clip{0, 0, w + 9, 4};
      ASSERT_TRUE(plat::gfx::raster::DrawAlignedQuad(plain.view(), clip, q, st));
      // The first quad was drawn without a record and is the reference; the second differs in
      // nothing but this pointer.
      st.clearRuns = &runs;
      ASSERT_TRUE(plat::gfx::raster::DrawAlignedQuad(recorded.view(), clip, q, st));
      ++used;
      // Whole rows are compared, including the fourth row and the columns beside the quad, so a
      // stray write outside it fails as well.
      for (int y = 0; y < 4; ++y)
        ASSERT_EQ(std::memcmp(plain.view().Row(y), recorded.view().Row(y), static_cast<size_t>(w + 9) * 4), 0)
            << "width " << w << ", odd texel at " << odd << ", columns " << c0 << " - " << c1 << ", row " << y;
    }
  }
  // Guards against loops that quietly shrink. Widths 1 to 20 give 210 quads and widths 21 to 55,
  // in steps of 3, give 455, together 665.
  EXPECT_GT(used, 600);
}

class D3DClearRunsDevice : public d3d_test::D3DTest {};

constexpr int kW = 64, kH = 4;
constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00;
// The picture before: columns 0 - 3 red, the rest clear; after: columns 40 - 47 green too.
uint32_t Before(int x, int) { return x < 4 ? kRed : 0; }
uint32_t After(int x, int y) { return x >= 40 && x < 48 ? kGreen : Before(x, y); }

// One frame: the texture drawn onto the back buffer cleared to black, and presented; the
// back buffer's dot (44, 1).
uint32_t DrawAndLook(d3d_test::Device& d, IDirect3DTexture9* t) {
  // Set anew for each frame, because some of the writes below leave the texture itself as the
  // render target.
  EXPECT_EQ(d.dev->SetRenderTarget(0, d.back), D3D_OK);
  EXPECT_EQ(d.dev->BeginScene(), D3D_OK);
  EXPECT_EQ(d.dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0), D3D_OK);
  d.dev->SetTexture(0, t);
  EXPECT_EQ(d.Blit(0, 0, kW, kH, 0, 0, kW, kH, kW, kH), D3D_OK);
  d.dev->SetTexture(0, nullptr);
  EXPECT_EQ(d.dev->EndScene(), D3D_OK);
  // Read before Present, since a back buffer's content need not survive it. The dot lies in
  // columns 40 - 47, which are clear before the write and green after it.
  const uint32_t dot = d3d_test::Raw(d.back, 44, 1);
  EXPECT_EQ(d.dev->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  return dot;
}

TEST_F(D3DClearRunsDevice, EveryWayOfWritingATextureDropsItsRecord) {
  struct Case {
    const char* name;
    D3DPOOL pool;
    DWORD usage;
    std::function<void(d3d_test::Device&, IDirect3DTexture9*)> write;
  };
  const Case cases[] = {
      {"a lock", D3DPOOL_MANAGED, 0,
       [](d3d_test::Device& d, IDirect3DTexture9* t) {
         IDirect3DSurface9* level = d.Level(t);
         D3DLOCKED_RECT locked{};
         ASSERT_EQ(level->LockRect(&locked, nullptr, 0), D3D_OK);
         for (int y = 0; y < kH; ++y)
           for (int x = 40; x < 48; ++x) std::memcpy(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch + 4 * x, &kGreen, 4);
         ASSERT_EQ(level->UnlockRect(), D3D_OK);
       }},
      {"an upload from system memory", D3DPOOL_DEFAULT, 0,
       [](d3d_test::Device& d, IDirect3DTexture9* t) {
         IDirect3DTexture9* system = d.Texture(kW, kH, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, 0, After);
         ASSERT_EQ(d.dev->UpdateSurface(d.Level(system), nullptr, d.Level(t), nullptr), D3D_OK);
       }},
      {"a draw into it", D3DPOOL_DEFAULT, D3DUSAGE_RENDERTARGET,
       [](d3d_test::Device& d, IDirect3DTexture9* t) {
         ASSERT_EQ(d.dev->SetRenderTarget(0, d.Level(t)), D3D_OK);
         ASSERT_EQ(d.dev->BeginScene(), D3D_OK);
         d.dev->SetTexture(0, nullptr);
         // With no texture bound, colour and alpha both come from the second argument. DrawAndLook
         // sets no stage operations of its own, so the layer states have to be put back before the
         // next frame.
         d.Ops(D3DTOP_SELECTARG2, D3DTOP_SELECTARG2);
         ASSERT_EQ(d.Blit(40, 0, 8, kH, 0, 0, 8, kH, kW, kH, kGreen), D3D_OK);
         d.SetLayerStates();
         ASSERT_EQ(d.dev->EndScene(), D3D_OK);
       }},
      {"a clear of a rectangle of it", D3DPOOL_DEFAULT, D3DUSAGE_RENDERTARGET,
       [](d3d_test::Device& d, IDirect3DTexture9* t) {
         ASSERT_EQ(d.dev->SetRenderTarget(0, d.Level(t)), D3D_OK);
         ASSERT_EQ(d.dev->BeginScene(), D3D_OK);
         const RECT rect{40, 0, 48, kH};
         ASSERT_EQ(d.dev->Clear(1, &rect, D3DCLEAR_TARGET, kGreen, 1.0f, 0), D3D_OK);
         ASSERT_EQ(d.dev->EndScene(), D3D_OK);
       }},
      {"a draw that reads its pixels", D3DPOOL_MANAGED, 0,
       [](d3d_test::Device&, IDirect3DTexture9* t) {
         // No lock or device call announces this write: handing out the view has to drop the
         // record by itself.
         const plat::gfx::PixelView v = plat::gfx::TexturePixels(t);
         for (int y = 0; y < kH; ++y)
           for (int x = 40; x < 48; ++x) v.Set(x, y, kGreen);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    d3d_test::Device d;
    IDirect3DTexture9* t = d.Texture(kW, kH, D3DFMT_A8R8G8B8, c.pool, c.usage, Before);
    if (c.usage & D3DUSAGE_RENDERTARGET) {  // written by a draw from a picture of it
      IDirect3DTexture9* picture = d.Texture(kW, kH, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, 0, Before);
      ASSERT_EQ(d.dev->SetRenderTarget(0, d.Level(t)), D3D_OK);
      ASSERT_EQ(d.dev->BeginScene(), D3D_OK);
      d.dev->SetTexture(0, picture);
      // Blending is off so that texels of alpha 0 are copied as they are; blended, they would
      // leave whatever the target held before.
      d.dev->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
      ASSERT_EQ(d.Blit(0, 0, kW, kH, 0, 0, kW, kH, kW, kH), D3D_OK);
      d.dev->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
      ASSERT_EQ(d.dev->EndScene(), D3D_OK);
    }
    EXPECT_EQ(DrawAndLook(d, t), 0u);
    EXPECT_FALSE(plat::gfx::TextureKeepsClearRuns(t)) << "drawn from in one frame only";
    EXPECT_EQ(DrawAndLook(d, t), 0u);
    ASSERT_TRUE(plat::gfx::TextureKeepsClearRuns(t)) << "drawn from in two frames unchanged";
    {  // a lock only for reading keeps the record
      IDirect3DSurface9* level = d.Level(t);
      D3DLOCKED_RECT locked{};
      // Not every texture here can be locked, as those in the default pool show, so a refused lock
      // skips the check instead of failing the case.
      if (level->LockRect(&locked, nullptr, D3DLOCK_READONLY) == D3D_OK) {
        EXPECT_EQ(level->UnlockRect(), D3D_OK);
        EXPECT_TRUE(plat::gfx::TextureKeepsClearRuns(t));
      }
    }
    // The first frame after the write must show green, which a stale record would leave out. The
    // second counts as another unchanged use, after which a record exists again, now with the new
    // columns in it.
    c.write(d, t);
    EXPECT_FALSE(plat::gfx::TextureKeepsClearRuns(t));
    EXPECT_EQ(DrawAndLook(d, t), kGreen & 0x00FFFFFF);
    EXPECT_EQ(DrawAndLook(d, t), kGreen & 0x00FFFFFF) << "drawn from the record made after the write";
    EXPECT_TRUE(plat::gfx::TextureKeepsClearRuns(t));
  }
}

}  // namespace
