// The same scene of opaque and colour-keyed blits drawn through the DirectDraw stand-in
// and the Direct3D stand-in at 32 bits per pixel gives the same pixels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx_d3d_support.h"
#include "platform/gfx/d3d/d3dx9.h"
#include "platform/gfx/ddraw/ddraw.h"
#include "platform/gfx/gdi/gdi.h"
#include "support/test_support.h"

namespace {

using namespace d3d_test;

constexpr uint32_t kKey = 0x00FF00FF;
constexpr int kW = 96, kH = 64;

uint32_t NotKey(uint32_t c) { return (c & 0xFFFFFF) == kKey ? c ^ 1 : c & 0xFFFFFF; }

// A blit of the scene: a source rectangle of a picture to a destination position.
struct Blit {
  int picture;  // 0: A (no key), 1: B (keyed)
  bool keyed;   // drawn with the transparent colour
  int x, y;     // may reach outside the screen
  RECT src;
};

const std::vector<Blit> kScene = {
    {0, false, 3, 2, {0, 0, 20, 12}},
    {1, true, 10, 5, {0, 0, 16, 16}},    // over A
    {1, true, 20, 30, {0, 0, 16, 16}},
    {1, false, 50, 5, {0, 0, 16, 16}},   // opaque: the key colour shows
    {1, true, 5, 3, {4, 4, 12, 12}},     // a part
    {1, true, -5, 40, {0, 0, 16, 16}},   // cut at the left
    {1, true, 88, 56, {0, 0, 16, 16}},   // cut at the right and bottom
    {0, false, 70, -4, {2, 1, 20, 12}},  // cut at the top
};

class GfxBackEnds : public D3DTest {
 protected:
  testing_support::ScopedTempDir dir;
  void SetUp() override {
    D3DTest::SetUp();
    std::vector<std::vector<uint32_t>> a(12, std::vector<uint32_t>(20)), b(16, std::vector<uint32_t>(16));
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 20; ++x) a[y][x] = NotKey(OpaqueTexel(x, y, 1));
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) b[y][x] = (x + 2 * y) % 3 == 0 ? kKey : NotKey(OpaqueTexel(x, y, 2));
    testing_support::WriteFileBytes(dir.path() + "/a.bmp", Bmp24(a));
    testing_support::WriteFileBytes(dir.path() + "/b.bmp", Bmp24(b));
  }
};

// The DirectDraw side as the layer draws it: pictures copied in with GDI, source keys,
// BltFast of rectangles clipped to the screen first.
std::vector<uint32_t> DrawWithDirectDraw() {
  IDirectDraw7* dd = OpenDirectDraw(32);
  auto surface = [&](int w, int h) { return OffscreenSurface(dd, w, h); };
  auto picture = [&](const char* file, int w, int h, bool key) {
    IDirectDrawSurface7* s = surface(w, h);
    auto* bitmap = static_cast<HBITMAP>(LoadImageA(nullptr, file, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(memory, bitmap);
    HDC dc = nullptr;
    EXPECT_EQ(s->GetDC(&dc), DD_OK);
    EXPECT_TRUE(BitBlt(dc, 0, 0, w, h, memory, 0, 0, SRCCOPY));
    s->ReleaseDC(dc);
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(bitmap);
    if (key) {
      DDCOLORKEY ck{kKey, kKey};
      EXPECT_EQ(s->SetColorKey(DDCKEY_SRCBLT, &ck), DD_OK);
    }
    return s;
  };
  IDirectDrawSurface7* screen = surface(kW, kH);
  IDirectDrawSurface7* pictures[2] = {picture("a.bmp", 20, 12, false), picture("b.bmp", 16, 16, true)};
  DDBLTFX fx{};
  fx.dwSize = sizeof(fx);
  fx.dwFillColor = 0x00203040;
  EXPECT_EQ(screen->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DD_OK);
  for (const Blit& b : kScene) {
    RECT s = b.src;
    int x = b.x, y = b.y;
    if (x < 0) s.left -= x, x = 0;
    if (y < 0) s.top -= y, y = 0;
    s.right = std::min<LONG>(s.right, s.left + kW - x);
    s.bottom = std::min<LONG>(s.bottom, s.top + kH - y);
    EXPECT_EQ(screen->BltFast(static_cast<DWORD>(x), static_cast<DWORD>(y), pictures[b.picture], &s,
                              DDBLTFAST_WAIT | (b.keyed ? DDBLTFAST_SRCCOLORKEY : DDBLTFAST_NOCOLORKEY)),
              DD_OK);
  }
  const PixelView v = plat::gfx::SurfacePixels(screen);
  std::vector<uint32_t> out;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) out.push_back(v.Get(x, y));
  for (IDirectDrawSurface7* p : pictures) p->Release();
  screen->Release();
  EXPECT_EQ(dd->Release(), 0u);
  return out;
}

// The Direct3D side as the layer draws it: textures from the files with the key as
// transparent black (A in a larger texture), quads at x - 0.5 with blending, and the
// destination cleared to the key colour before an opaque blit of a keyed picture.
std::vector<uint32_t> DrawWithDirect3D() {
  D3DPRESENT_PARAMETERS pp = FullScreenParams(D3DFMT_X8R8G8B8);
  pp.BackBufferWidth = kW;
  pp.BackBufferHeight = kH;
  Device d(pp);
  const int texW[2] = {32, 16}, texH[2] = {16, 16};
  IDirect3DTexture9* textures[2] = {};
  const char* files[2] = {"a.bmp", "b.bmp"};
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(D3DXCreateTextureFromFileEx(d.dev, files[i], static_cast<UINT>(texW[i]), static_cast<UINT>(texH[i]), 1, 0,
                                          D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DX_FILTER_NONE, D3DX_DEFAULT,
                                          i == 1 ? 0xFF000000 | kKey : 0, nullptr, nullptr, &textures[i]),
              D3D_OK);
    d.textures.push_back(textures[i]);
  }
  EXPECT_EQ(d.dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF203040, 1.0f, 0), D3D_OK);
  EXPECT_EQ(d.dev->BeginScene(), D3D_OK);
  for (const Blit& b : kScene) {
    const int w = b.src.right - b.src.left, h = b.src.bottom - b.src.top;
    if (!b.keyed && b.picture == 1) {
      const RECT r{b.x, b.y, b.x + w, b.y + h};
      EXPECT_EQ(d.dev->Clear(1, &r, D3DCLEAR_TARGET, 0xFF000000 | kKey, 1.0f, 0), D3D_OK);
    }
    d.dev->SetTexture(0, textures[b.picture]);
    EXPECT_EQ(d.Blit(b.x, b.y, w, h, b.src.left, b.src.top, w, h, texW[b.picture], texH[b.picture]), D3D_OK);
  }
  EXPECT_EQ(d.dev->EndScene(), D3D_OK);
  const PixelView v = plat::gfx::SurfacePixels(d.back);
  std::vector<uint32_t> out;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) out.push_back(v.Get(x, y));
  return out;
}

TEST_F(GfxBackEnds, OpaqueAndKeyedBlitsGiveTheSamePixelsOnBothBackEndsAt32Bits) {
  const std::vector<uint32_t> dd = DrawWithDirectDraw();
  const std::vector<uint32_t> d3d = DrawWithDirect3D();
  ASSERT_EQ(dd.size(), d3d.size());
  int differ = 0, keyShown = 0, background = 0;
  for (size_t i = 0; i < dd.size(); ++i) {
    if (dd[i] != d3d[i] && ++differ <= 5)
      ADD_FAILURE() << "(" << i % kW << ", " << i / kW << ") DirectDraw " << std::hex << dd[i] << " Direct3D " << d3d[i];
    keyShown += dd[i] == kKey;
    background += dd[i] == 0x00203040;
  }
  EXPECT_EQ(differ, 0);
  EXPECT_GT(keyShown, 40) << "the opaque copy of the keyed picture shows its key colour";
  EXPECT_GT(background, 1000);
  EXPECT_EQ(dd[static_cast<size_t>(5 * kW + 13)], NotKey(OpaqueTexel(13 - 3, 5 - 2, 1))) << "A through a key dot of B";
}

}  // namespace
