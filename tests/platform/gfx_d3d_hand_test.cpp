// A back buffer with packed rows goes to the screen whole at Present instead of being
// copied: what the next frame draws must still land on the frame presented before, unless
// the frame begins by writing the buffer whole.
#include <functional>
#include <string>
#include <vector>

#include "gfx_d3d_support.h"

namespace d3d_test {
namespace {

class D3DHandTest : public D3DTest {
 protected:
  void SetUp() override {
    D3DTest::SetUp();
    plat::gfx::SetPitchPadding(0);  // packed rows: the back buffer is handed over
  }
};

// The back buffer's dots, row by row.
std::vector<uint32_t> Dots(IDirect3DSurface9* back) {
  const PixelView v = plat::gfx::SurfacePixels(back);
  std::vector<uint32_t> dots;
  for (int y = 0; y < v.height; ++y)
    for (int x = 0; x < v.width; ++x) dots.push_back(v.Get(x, y));
  return dots;
}

TEST_F(D3DHandTest, WhatAFrameDrawsLandsOnTheFramePresentedBefore) {
  for (D3DFORMAT format : {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5}) {
    SCOPED_TRACE(format == D3DFMT_X8R8G8B8 ? "32 bits" : "16 bits");
    plat::gfx::ResetPresentState();
    plat::gfx::NullPresenter screen;
    Device d(FullScreenParams(format));
    IDirect3DTexture9* picture =
        d.Texture(64, 64, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, 0, [](int x, int y) { return OpaqueTexel(x, y, 3); });
    d.dev->SetTexture(0, picture);
    const RECT left{0, 0, 320, 480}, right{320, 0, 640, 480}, corner{10, 10, 30, 20};
    struct Case {
      const char* name;
      std::function<void()> begin;  // what the frame draws after the frame before it
    } const cases[] = {
        {"nothing", [] {}},
        {"a clear of a small rectangle", [&] { d.dev->Clear(1, &corner, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0); }},
        {"a quad over part of it",
         [&] {
           d.dev->BeginScene();
           d.Quad(99.5f, 49.5f, 163.5f, 113.5f, 0, 0, 1, 1, 0xFFFFFFFF);
           d.dev->EndScene();
         }},
        {"a lock", [&] {
           D3DLOCKED_RECT lr{};
           ASSERT_EQ(d.back->LockRect(&lr, nullptr, 0), D3D_OK);
           static_cast<uint8_t*>(lr.pBits)[lr.Pitch * 7 + 4] ^= 0x5A;
           d.back->UnlockRect();
         }},
        {"a clear of the whole buffer", [&] { d.dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF123456, 1.0f, 0); }},
        {"a clear of rectangles that cover it",
         [&] {
           const RECT halves[] = {left, right};
           d.dev->Clear(2, halves, D3DCLEAR_TARGET, 0xFF654321, 1.0f, 0);
         }},
        {"a clear of rectangles that leave a column",
         [&] {
           const RECT most[] = {left, RECT{320, 0, 639, 480}};
           d.dev->Clear(2, most, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
         }},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      // Three frames of their own first, so that the buffers the screen gives back hold
      // other pictures than the frame presented last.
      for (uint32_t k = 1; k <= 3; ++k) {
        d.dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u | k * 0x00203040u, 1.0f, 0);
        d.dev->Clear(1, &corner, D3DCLEAR_TARGET, 0xFF000000u | k * 0x00050607u, 1.0f, 0);
        ASSERT_EQ(d.dev->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        plat::gfx::PumpPresenter(screen);
      }
      // What the frame is to hold: the frame before (got back by the look at it), drawn on.
      const std::vector<uint32_t> before = Dots(d.back);
      c.begin();
      const std::vector<uint32_t> expected = Dots(d.back);
      // The same again, the frame before being presented first: the device then draws
      // over a buffer the screen gave back, which holds an older picture.
      d.dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u | 3 * 0x00203040u, 1.0f, 0);
      d.dev->Clear(1, &corner, D3DCLEAR_TARGET, 0xFF000000u | 3 * 0x00050607u, 1.0f, 0);
      ASSERT_EQ(Dots(d.back), before);
      ASSERT_EQ(d.dev->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
      ASSERT_TRUE(plat::gfx::PumpPresenter(screen));
      c.begin();
      ASSERT_EQ(d.dev->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
      ASSERT_TRUE(plat::gfx::PumpPresenter(screen));
      EXPECT_EQ(Dots(d.back), expected) << "the back buffer after Present";
      std::vector<uint32_t> shown;
      for (uint32_t dot : expected) shown.push_back(plat::gfx::ToArgb(plat::gfx::PixelFormatOf(format), dot));
      EXPECT_EQ(screen.frame(), shown) << "the frame shown";
    }
  }
}

}  // namespace
}  // namespace d3d_test
