/*
 * Opens the drawing layer with a palette for each test, creates zero-filled surfaces on demand and
 * reads or writes their raw pixels. Each access takes its own surface lock, so a test must not
 * hold one on the same surface meanwhile. Colours are built in the source layout of the running
 * configuration, which lets one test body serve all depths and both back ends.
 */
#include "pixel_support.h"

#include "draw/surface/create.h"
#include "platform/gfx/pixel.h"

namespace draw_test {

const std::vector<Config>& PixelConfigs() {
  static std::vector<Config> configs = [] {
    std::vector<Config> c = AllConfigs();
    c.push_back({"D3D16Window", 1, 16, 1});
    c.push_back({"D3D32Full", 1, 32, 0});
    return c;
  }();
  return configs;
}

void PixelEffectTest::SetUp() {
  DrawTest::SetUp();
  Open({Def("bmp\\plt\\Palette.bmp", 0, 1)});
}

void PixelEffectTest::TearDown() {
  // The surfaces go before the base teardown runs.
  for (DDSURFACEDATA& sd : m_surfaces) DDReleaseSurfaceData(&sd);
  m_surfaces.clear();
  DrawTest::TearDown();
}

DDSURFACEDATA* PixelEffectTest::Make(int w, int h, bool bSystem) {
  // A deque keeps earlier elements in place as it grows, so pointers returned by previous calls
  // stay valid.
  m_surfaces.emplace_back();
  DDSURFACEDATA* sd = &m_surfaces.back();
  EXPECT_TRUE(DDCreateSurface(sd, w, h, 0, bSystem ? 1 : 0, bSystem ? DTMEMORYTYPE_SYSTEM : DTMEMORYTYPE_VIDEO_RT,
                              0, 0));
  Fill(sd, [](int, int) { return 0u; });
  return sd;
}

uint32_t PixelEffectTest::Px(DDSURFACEDATA* lpSD, int x, int y) {
  cSurfaceLock lock;
  EXPECT_TRUE(lock.Lock(lpSD));
  // The fallback value does not fit in 8 or 16 bits, so there it cannot match a real pixel.
  return lock.m_lpBits ? lock.Get(x, y) : 0xDEADBEEFu;
}

void PixelEffectTest::Fill(DDSURFACEDATA* lpSD, const std::function<uint32_t(int, int)>& raw) {
  cSurfaceLock lock;
  ASSERT_TRUE(lock.Lock(lpSD));
  for (int y = 0; y < lock.m_lpSD->nHeight; ++y)
    for (int x = 0; x < lock.m_lpSD->nWidth; ++x) lock.Set(x, y, raw(x, y));
}

void PixelEffectTest::Put(DDSURFACEDATA* lpSD, int x, int y, uint32_t raw) {
  cSurfaceLock lock;
  ASSERT_TRUE(lock.Lock(lpSD));
  lock.Set(x, y, raw);
}

uint32_t PixelEffectTest::Rgb(uint32_t r, uint32_t g, uint32_t b) const {
  if (Is8())
    return static_cast<uint32_t>(plat::gfx::NearestPaletteIndex(g_Palette, 256, static_cast<BYTE>(r),
                                                                 static_cast<BYTE>(g), static_cast<BYTE>(b)));
  const DDPIXELLAYOUT l = DDSourceLayout();
  const uint32_t alpha = D3D() ? (GetParam().nBpp == 16 ? 0x8000u : 0xFF000000u) : 0u;
  return DDFrom255(r, l.nMax[0]) << l.nShift[0] | DDFrom255(g, l.nMax[1]) << l.nShift[1] |
         DDFrom255(b, l.nMax[2]) << l.nShift[2] | alpha;
}

uint32_t PixelEffectTest::Clear() const { return D3D() ? 0u : g_dwColorKey; }

}  // namespace draw_test
