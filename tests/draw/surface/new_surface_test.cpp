// Empty surfaces as they are made, on each configuration: one with a colour key shows
// nothing when drawn with its key; one without shows the transparent colour.  With
// Direct3D only a render target is cleared, and at 16 bits the opaque form of that colour
// holds the 5-bit components where the clear reads 8-bit ones (a dark magenta), so there
// the plain case is checked on render targets at 32 bits.
#include <gtest/gtest.h>

#include "draw/blit/blit.h"
#include "draw/blit/fill.h"
#include "draw/draw_support.h"
#include "draw/surface/create.h"

namespace draw_test {
namespace {

class NewSurfaces : public DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    Open({Def("bmp\\plt\\Palette.bmp", 0, 1)});
  }
};

TEST_P(NewSurfaces, KeyedOnesAreTransparent) {
  // Small odd sizes as well as a texture-sized one; DirectDraw memory 0 and 1, Direct3D
  // render target and system memory.
  struct Case {
    int w, h, nDDMem, nMemType;
  };
  for (const Case k : {Case{2, 2, 0, 0}, Case{7, 3, 1, 0}, Case{64, 64, 0, 1}}) {
    SCOPED_TRACE(testing::Message() << k.w << "x" << k.h << " mem " << k.nDDMem << "/" << k.nMemType);
    DDSURFACEDATA keyed, plain;
    ASSERT_TRUE(DDCreateSurface(&keyed, k.w, k.h, 1, k.nDDMem, k.nMemType, 0, 0));
    ASSERT_TRUE(DDCreateSurface(&plain, k.w, k.h, 0, k.nDDMem, k.nMemType, 0, 0));
    DDFillPal(&BackBuffer, 20);
    DDBlt(&BackBuffer, 10, 10, k.w, k.h, &keyed, 0, 0, DDBLT_TRANSPARENT);
    DDBlt(&BackBuffer, 100, 10, k.w, k.h, &plain, 0, 0, DDBLT_OPAQUE);
    const std::vector<uint32_t> f = Frame();
    const uint32_t back = Shown(GetParam(), PaletteArgb(20)), key = Shown(GetParam(), kKeyArgb);
    for (int y = 0; y < k.h; ++y) {
      for (int x = 0; x < k.w; ++x) {
        EXPECT_EQ(At(f, 10 + x, 10 + y), back) << "keyed " << x << "," << y;
        if (!lpDTCon || (g_nBpp == 32 && k.nMemType == 0)) {
          EXPECT_EQ(At(f, 100 + x, 10 + y), key) << "plain " << x << "," << y;
        }
      }
    }
    DDReleaseSurfaceData(&keyed);
    DDReleaseSurfaceData(&plain);
  }
}

INSTANTIATE_TEST_SUITE_P(Configs, NewSurfaces, testing::ValuesIn(AllConfigs()), ConfigName);

}  // namespace
}  // namespace draw_test
