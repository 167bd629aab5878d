// The frame of the locked pixel effects: layouts per depth and back end, the transparency
// tests, the full-screen back buffer, the lock order and its failures, and the textured
// quad that Direct3D draws instead of locking.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "draw/blit/scene.h"
#include "pixel_support.h"
#include "platform/gfx/d3d/d3d9.h"
#include "platform/gfx/ddraw/ddraw.h"
#include "platform/gfx/hooks.h"

namespace draw_test {
namespace {

using PixelFrame = PixelEffectTest;

// Checks raw composed values for the back buffer and for a picture, since the two can differ in
// format within one configuration.
TEST_P(PixelFrame, ComposedPixelsPerDepthAndBackEnd) {
  DDSURFACEDATA* tex = Make(4, 4);
  const DDPIXELLAYOUT back = DDDestLayout(&BackBuffer), pic = DDDestLayout(tex);
  struct Expect {
    uint32_t back16, pic16;  // Compose of texel channels (16, 16, 16) with ComposeTexel
    uint32_t compose32;      // Compose(1, 2, 3, old 0xAB000000)
  };
  // Green tells the 16-bit rows apart. In 0x8210 the 16 sits unchanged in the 6-bit field, in
  // 0x8410 it is doubled to 32, and 0xC210 holds three 5-bit fields of 16 below the alpha bit.
  const std::map<std::string, Expect> table = {
      {"DD16Full", {0x8210, 0x8210, 0}},          // R5G6B5 display, no alpha bit
      {"DD32Window", {0, 0, 0xAB010203}},         // byte 3 of the old pixel kept
      {"D3D16Full", {0x8410, 0xC210, 0}},         // back buffer R5G6B5, green doubled, no alpha
      {"D3D16Window", {0xC210, 0xC210, 0}},       // A1R5G5B5 everywhere, alpha bit set
      {"D3D32Window", {0, 0, 0xFF010203}},        // alpha 255
      {"D3D32Full", {0, 0, 0xFF010203}},
  };
  const std::string name = GetParam().name;
  // Palette pixels have no channels, so this configuration has no row and must return before the
  // lookup.
  if (name == "DD8Full") {
    EXPECT_EQ(back.nBytes, 1);
    EXPECT_EQ(back.nMax[0] | back.nMax[1] | back.nMax[2], 0u);
    return;
  }
  // at() throws for an unknown name, so a configuration added to PixelConfigs needs a row in the
  // table.
  const Expect& e = table.at(name);
  if (GetParam().nBpp == 16) {
    EXPECT_EQ(back.nBytes, 2);
    EXPECT_EQ(back.ComposeTexel(16, 16, 16), e.back16);
    EXPECT_EQ(pic.ComposeTexel(16, 16, 16), e.pic16);
    EXPECT_EQ(pic.Channel(pic.ComposeTexel(31, 5, 31), DDCH_GREEN), 5u);
  } else {
    EXPECT_EQ(back.nBytes, 4);
    EXPECT_EQ(back.Compose(1, 2, 3, 0xAB000000u), e.compose32);
    EXPECT_EQ(pic.Compose(1, 2, 3, 0xAB000000u), e.compose32);
    EXPECT_EQ(pic.Channel(0x00102030u, DDCH_RED), 0x10u);
  }
}

TEST_P(PixelFrame, TexelsForTheFullScreenBackBuffer) {
  if (!D3D() || GetParam().nBpp != 16 || GetParam().nWindowMode) GTEST_SKIP() << "16-bit Direct3D full screen only";
  // Red and blue stay 31 and green 31 becomes 62, which leaves the lowest green bit 0 and gives
  // 0xFFDF.
  EXPECT_EQ(DDTexelToBack(0xFFFF), 0xFFDFu);
  EXPECT_EQ(DDTexelToBack(0x8000 | 16 << 10 | 16 << 5 | 16), 0x8410u);
  EXPECT_EQ(DDTexelToBack(0x001F), 0x001Fu);
}

TEST_P(PixelFrame, TransparentSourcePixels) {
  struct Case {
    uint32_t p;
    bool transparent;
  };
  std::vector<Case> cases;
  // At 16 bits 0x5FFF is still transparent although bit 14 is set, while bit 13 or bit 15 alone
  // makes a pixel opaque.
  if (D3D() && GetParam().nBpp == 16)
    cases = {{0x0000, true}, {0x1FFF, true}, {0x5FFF, true}, {0x2000, false}, {0x8000, false}};
  else if (D3D())
    cases = {{0x00FFFFFF, true}, {0, true}, {0x01000000, false}, {0xFF000000, false}};
  else
    cases = {{g_dwColorKey, true}, {g_dwColorKey ^ 1, false}};
  for (const Case& c : cases) EXPECT_EQ(DDIsTransparentPixel(c.p), c.transparent) << std::hex << c.p;
}

TEST_P(PixelFrame, FullScreenBackBufferOnly) {
  DDSURFACEDATA* tex = Make(4, 4);
  EXPECT_EQ(DDIsFullScreenBack(&BackBuffer), GetParam().nWindowMode == 0);
  EXPECT_FALSE(DDIsFullScreenBack(tex));
  EXPECT_FALSE(DDIsFullScreenBack(&VirBackBuffer));
}

// Locking through BackBuffer or a sharing surface must reach the surface that really holds the
// pixels, and the frame's flags must describe that one.
TEST_P(PixelFrame, LocksReachTheOwnerAndTheVirtualBackBuffer) {
  DDSURFACEDATA* owner = Make(8, 8);
  DDSURFACEDATA* shared = Make(8, 8);
  shared->lpShare = owner;
  if (D3D()) DDSetVirBackBuffer(1);
  {
    cPixelFrame f;
    ASSERT_TRUE(f.Lock(&BackBuffer, shared));
    EXPECT_EQ(f.Dst(), D3D() ? &VirBackBuffer : &BackBuffer);
    // Only Direct3D follows lpShare to the owner; DirectDraw locks the surface it was given.
    EXPECT_EQ(f.Src(), D3D() ? owner : shared);
    // With the virtual back buffer on, the Direct3D destination is no longer the full-screen back
    // buffer, so the flag is false there.
    EXPECT_EQ(f.m_bBack, !D3D() && GetParam().nWindowMode == 0);
    EXPECT_TRUE(f.InDst(639, 479));
    EXPECT_FALSE(f.InDst(640, 0));
    EXPECT_FALSE(f.InSrc(0, -1));
  }
  // The frame's scope has ended, so the locks are gone before the sharing and the virtual back
  // buffer are undone for TearDown.
  shared->lpShare = nullptr;
  if (D3D()) DDSetVirBackBuffer(0);
}

TEST_P(PixelFrame, AFailedLockLeavesBothSurfacesUnlocked) {
  // Destination a render target (read back first) on Direct3D, any surface on DirectDraw.
  DDSURFACEDATA* dst = Make(8, 8);
  // A system-memory destination needs no read-back, so on Direct3D the failure injected further
  // down strikes the source and not the destination.
  DDSURFACEDATA* sys = Make(8, 8, true);
  DDSURFACEDATA* src = Make(8, 8);
  {
    // The injected failure hits the first lock, that of the destination.
    plat::gfx::FailNext(D3D() ? "GetRenderTargetData" : "Lock", D3D() ? D3DERR_INVALIDCALL : DDERR_GENERIC);
    cPixelFrame f;
    EXPECT_FALSE(f.Lock(dst, src));
    EXPECT_EQ(f.Dst(), nullptr);
    EXPECT_EQ(f.Src(), nullptr);
  }
  {
    // The source fails after the destination was locked.
    if (D3D())
      plat::gfx::FailNext("GetRenderTargetData", D3DERR_INVALIDCALL);
    else
      plat::gfx::LoseSurfaces(false);
    cPixelFrame f;
    EXPECT_FALSE(f.Lock(sys, src));
    EXPECT_EQ(f.Dst(), nullptr);
    // The lost surfaces are restored so that the locks below can succeed; the system-memory one
    // locks again without it.
    if (!D3D())
      for (DDSURFACEDATA* lost : {src, dst}) lost->lpDDPart->lpDDS->Restore();
  }
  // New locks succeed only if the failed frames left nothing locked.
  cSurfaceLock a, b;
  EXPECT_TRUE(a.Lock(sys));
  EXPECT_TRUE(b.Lock(dst));
  cPixelFrame missing;
  EXPECT_FALSE(missing.Lock(nullptr, src));
}

TEST_P(PixelFrame, UnlockUploadsTheDestination) {
  DDSURFACEDATA* dst = Make(4, 4);
  DDSURFACEDATA* src = Make(4, 4);
  const uint32_t v = Rgb(200, 100, 50);
  {
    // The frame unlocks when its scope ends, and only then can Px take its own lock and see the
    // written dot.
    cPixelFrame f;
    ASSERT_TRUE(f.Lock(dst, src));
    EXPECT_EQ(f.GetSrc(1, 2), 0u);
    f.SetDst(1, 2, v);
  }
  EXPECT_EQ(Px(dst, 1, 2), v);
  EXPECT_EQ(Px(src, 1, 2), 0u);
}

// The quad replaces locking only on Direct3D and only when neither surface is in system memory.
TEST_P(PixelFrame, QuadPathChoice) {
  DDSURFACEDATA* target = Make(8, 8);
  DDSURFACEDATA* sys = Make(8, 8, true);
  EXPECT_EQ(DDUseEffectQuad(&BackBuffer, target), D3D());
  EXPECT_FALSE(DDUseEffectQuad(&BackBuffer, sys));
  EXPECT_FALSE(DDUseEffectQuad(sys, target));
}

TEST_P(PixelFrame, TexturedQuadDrawsTheSourceRectangle) {
  if (!D3D()) GTEST_SKIP() << "Direct3D only";
  DDSURFACEDATA* src = Make(8, 8);
  const uint32_t a = Rgb(255, 0, 0), b = Rgb(0, 0, 255);
  Fill(src, [&](int x, int) { return x < 4 ? a : b; });
  DDVERTEX v[4];
  // A 4 x 2 quad at (10, 20) shows source columns 2 to 5: two red ones at x = 10 and 11, then two
  // blue ones at 12 and 13, so x = 14 is already background.
  DDMakeQuad(v, 10, 20, 4, 2, 2, 0, 4, 2, src->nTexWidth, src->nTexHeight, 0xFFFFFFFF);
  int stagesCalled = 0;
  auto stages = [&] {
    ++stagesCalled;
    DDSetEffectStage(D3DTOP_MODULATE, D3DTA_DIFFUSE, D3DTOP_MODULATE, D3DTA_DIFFUSE);
  };
  EXPECT_TRUE(DDDrawEffectQuad(&BackBuffer, src, v, stages));
  DDMakeQuad(v, 30, 20, 4, 2, 2, 0, 4, 2, src->nTexWidth, src->nTexHeight, 0xFFFFFFFF);
  plat::gfx::FailNext("VertexBuffer::Lock", D3DERR_INVALIDCALL);
  EXPECT_FALSE(DDDrawEffectQuad(&BackBuffer, src, v, stages));
  // The count stays at 1 because the vertex buffer is locked before the stages are set, and the
  // failed second call never gets that far.
  EXPECT_EQ(stagesCalled, 1);
  const auto f = Frame();
  EXPECT_EQ(At(f, 10, 20), Shown(GetParam(), 0xFFFF0000));
  EXPECT_EQ(At(f, 11, 21), Shown(GetParam(), 0xFFFF0000));
  EXPECT_EQ(At(f, 12, 20), Shown(GetParam(), 0xFF0000FF));
  EXPECT_EQ(At(f, 14, 20), 0xFF000000u);
  EXPECT_EQ(At(f, 30, 20), 0xFF000000u) << "a failed vertex-buffer lock draws nothing";
}

INSTANTIATE_TEST_SUITE_P(Configs, PixelFrame, ::testing::ValuesIn(PixelConfigs()), ConfigName);

}  // namespace
}  // namespace draw_test
