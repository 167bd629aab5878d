// A clear of rectangles kept until the quads drawn over it: the pixels are those of the
// clear written at once, whether a quad covers a rectangle exactly (and writes its dots
// itself), covers part of it, or leaves it to be read.
#include <gtest/gtest.h>

#include <vector>

#include "gfx_d3d_support.h"

namespace {

using namespace d3d_test;

struct FastPaths {
  explicit FastPaths(bool on) { plat::gfx::SetRasterFastPaths(on); }
  ~FastPaths() { plat::gfx::SetRasterFastPaths(true); }
};

// The back buffer after a picture, a clear of three rectangles and keyed quads over them.
// With the fast paths off every strip is drawn as triangles over the written clear.
std::vector<uint32_t> ClearThenQuads(const D3DPRESENT_PARAMETERS& pp, bool fast) {
  FastPaths paths(fast);
  Device d(pp);
  IDirect3DTexture9* under =
      d.Texture(64, 48, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, 0, [](int x, int y) { return OpaqueTexel(x, y, 1); });
  IDirect3DTexture9* keyed = d.Texture(32, 32, D3DFMT_A1R5G5B5, D3DPOOL_MANAGED, 0, [](int x, int y) {
    return (x * 7 + y * 3) % 5 == 0 ? 0u : OpaqueTexel(x, y, 2);
  });
  EXPECT_EQ(d.dev->BeginScene(), D3D_OK);
  d.dev->SetTexture(0, under);
  d.Blit(0, 0, 64, 48, 0, 0, 64, 48, 64, 48);
  const RECT rects[3] = {{2, 3, 34, 35}, {36, 0, 52, 20}, {40, 30, 61, 47}};
  EXPECT_EQ(d.dev->Clear(3, rects, D3DCLEAR_TARGET, 0xFF204060, 1.0f, 0), D3D_OK);
  d.dev->SetTexture(0, keyed);
  d.Blit(2, 3, 32, 32, 0, 0, 32, 32, 32, 32);                // all of the first
  d.Blit(36, 0, 16, 12, 0, 0, 16, 12, 32, 32);               // part of the second
  d.Blit(40, 30, 21, 17, 3, 1, 21, 17, 32, 32, 0x80FFFFFF);  // all of the third, half transparent
  d.Blit(2, 3, 32, 32, 5, 5, 32, 32, 32, 32);                // the first again, over what it shows
  EXPECT_EQ(d.dev->EndScene(), D3D_OK);
  std::vector<uint32_t> dots;
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) dots.push_back(Raw(d.back, x, y));
  return dots;
}

TEST_F(D3DTest, QuadsOverAPendingClearShowTheClearAsIfWrittenFirst) {
  for (const D3DPRESENT_PARAMETERS& pp : {WindowParams(), FullScreenParams()}) {
    const std::vector<uint32_t> fused = ClearThenQuads(pp, true), written = ClearThenQuads(pp, false);
    EXPECT_EQ(fused, written) << "back buffer format " << pp.BackBufferFormat;
  }
}

}  // namespace
