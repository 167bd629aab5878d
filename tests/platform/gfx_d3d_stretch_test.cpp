// Stretched Direct3D quads sample as the DirectDraw stand-in's stretched Blt does: dot k of
// a destination of d dots over a source of s dots shows texel trunc((k + 0.5) x s / d), on
// both triangles of the quad alike; a mirrored quad shows that picture mirrored.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "gfx_d3d_support.h"
#include "platform/gfx/ddraw/ddraw.h"

namespace {

using namespace d3d_test;

// Texel (x, y) differs from every other texel of a 32 x 32 window, so that a dot showing a
// neighbouring row or column is seen, also after narrowing to 15 bits.
uint32_t Picture(int x, int y) {
  const uint32_t r = static_cast<uint32_t>(x) & 31, g = static_cast<uint32_t>(y) & 31;
  const uint32_t b = static_cast<uint32_t>(x / 32 * 7 + y / 32 * 3) & 31;
  return 0xFF000000 | (r << 19) | (g << 11) | (b << 3);
}

struct StretchCase {
  const char* name;
  int texW, texH;      // texture (and DirectDraw picture) size
  int sx, sy, sw, sh;  // source rectangle
  int x, y, w, h;      // destination
  bool mirrorX, mirrorY;
};

void PrintTo(const StretchCase& c, std::ostream* os) { *os << c.name; }

// The DirectDraw stand-in's stretched Blt of the source rectangle, as raw pixels of the
// display format, w x h rows.
std::vector<uint32_t> DirectDrawStretch(const StretchCase& c, int bpp, PixelFormat texFormat) {
  IDirectDraw7* dd = OpenDirectDraw(bpp);
  auto surface = [&](int w, int h) { return OffscreenSurface(dd, w, h); };
  IDirectDrawSurface7* picture = surface(c.texW, c.texH);
  IDirectDrawSurface7* screen = surface(640, 480);
  const PixelView in = plat::gfx::SurfacePixels(picture);
  for (int y = 0; y < c.texH; ++y)
    for (int x = 0; x < c.texW; ++x)  // the colour as the texture holds it
      in.Set(x, y, plat::gfx::FromArgb(in.format, plat::gfx::ToArgb(texFormat, plat::gfx::FromArgb(texFormat, Picture(x, y)))));
  RECT src{c.sx, c.sy, c.sx + c.sw, c.sy + c.sh}, dst{c.x, c.y, c.x + c.w, c.y + c.h};
  EXPECT_EQ(screen->Blt(&dst, picture, &src, DDBLT_WAIT, nullptr), DD_OK);
  const PixelView out = plat::gfx::SurfacePixels(screen);
  std::vector<uint32_t> pixels;
  for (int j = 0; j < c.h; ++j)
    for (int i = 0; i < c.w; ++i) pixels.push_back(out.Get(c.x + i, c.y + j));
  picture->Release();
  screen->Release();
  EXPECT_EQ(dd->Release(), 0u);
  return pixels;
}

class D3DStretch : public D3DTest, public ::testing::WithParamInterface<StretchCase> {
 protected:
  void Check(int bpp) {
    const StretchCase& c = GetParam();
    const D3DFORMAT texFormat = bpp == 16 ? D3DFMT_A1R5G5B5 : D3DFMT_A8R8G8B8;
    const std::vector<uint32_t> expected = DirectDrawStretch(c, bpp, plat::gfx::PixelFormatOf(texFormat));
    Device d(bpp == 16 ? FullScreenParams(D3DFMT_R5G6B5) : WindowParams(D3DFMT_X8R8G8B8));
    ASSERT_NE(d.dev, nullptr);
    IDirect3DTexture9* t = d.Texture(c.texW, c.texH, texFormat, D3DPOOL_MANAGED, 0, Picture);
    ASSERT_EQ(d.dev->BeginScene(), D3D_OK);
    d.dev->SetTexture(0, t);
    const int sx = c.mirrorX ? c.sx + c.sw : c.sx, sw = c.mirrorX ? -c.sw : c.sw;
    const int sy = c.mirrorY ? c.sy + c.sh : c.sy, sh = c.mirrorY ? -c.sh : c.sh;
    ASSERT_EQ(d.Blit(c.x, c.y, c.w, c.h, sx, sy, sw, sh, c.texW, c.texH), D3D_OK);
    ASSERT_EQ(d.dev->EndScene(), D3D_OK);
    const PixelView out = plat::gfx::SurfacePixels(d.back);
    int wrong = 0, rowsWrong = 0;
    for (int j = 0; j < c.h; ++j) {
      bool rowWrong = false;
      for (int i = 0; i < c.w; ++i) {
        const int ei = c.mirrorX ? c.w - 1 - i : i, ej = c.mirrorY ? c.h - 1 - j : j;
        const uint32_t want = expected[static_cast<size_t>(ej) * c.w + ei], got = out.Get(c.x + i, c.y + j);
        if (got == want) continue;
        rowWrong = true;
        if (++wrong <= 5)
          ADD_FAILURE() << c.name << " at " << bpp << " bits, dot (" << i << ", " << j << "): " << std::hex << got
                        << " != " << want;
      }
      rowsWrong += rowWrong;
    }
    EXPECT_EQ(wrong, 0) << rowsWrong << " of " << c.h << " rows differ";
  }
};

TEST_P(D3DStretch, AQuadShowsTheTexelsOfTheDirectDrawStretchAt16Bits) { Check(16); }
TEST_P(D3DStretch, AQuadShowsTheTexelsOfTheDirectDrawStretchAt32Bits) { Check(32); }

INSTANTIATE_TEST_SUITE_P(
    Table, D3DStretch,
    ::testing::Values(
        StretchCase{"half_640x480", 640, 480, 0, 0, 640, 480, 0, 0, 320, 240, false, false},
        StretchCase{"double_320x240", 320, 240, 0, 0, 320, 240, 0, 0, 640, 480, false, false},
        StretchCase{"shrink_non_integer", 400, 300, 13, 7, 333, 211, 5, 9, 100, 75, false, false},
        StretchCase{"enlarge_non_integer", 200, 150, 13, 7, 100, 75, 5, 9, 333, 211, false, false},
        StretchCase{"three_halves", 64, 48, 0, 0, 64, 48, 100, 100, 96, 72, false, false},
        StretchCase{"two_thirds", 96, 72, 0, 0, 96, 72, 100, 100, 64, 48, false, false},
        StretchCase{"one_axis_only", 48, 40, 8, 4, 32, 30, 20, 20, 32, 90, false, false},
        StretchCase{"tiny_to_screen", 17, 13, 0, 0, 17, 13, 0, 0, 640, 480, false, false},
        StretchCase{"screen_to_tiny", 640, 480, 0, 0, 640, 480, 300, 200, 7, 5, false, false},
        StretchCase{"mirrored_enlarge", 96, 48, 32, 0, 32, 48, 10, 10, 100, 60, true, false},
        StretchCase{"mirrored_half", 128, 64, 0, 0, 128, 64, 10, 10, 64, 32, true, false},
        StretchCase{"flipped_shrink", 50, 40, 0, 0, 50, 40, 30, 40, 75, 20, false, true},
        StretchCase{"mirrored_and_flipped", 90, 70, 5, 5, 80, 60, 200, 100, 123, 47, true, true}),
    [](const ::testing::TestParamInfo<StretchCase>& info) { return std::string(info.param.name); });

}  // namespace
