#include "colour_support.h"

#include <cstring>

#include "draw/surface/create.h"
#include "draw/surface/lock.h"

namespace draw_test {

std::vector<Config> Configs(std::initializer_list<const char*> names) {
  std::vector<Config> out;
  for (const Config& c : AllConfigs())
    for (const char* n : names)
      if (std::strcmp(c.name, n) == 0) out.push_back(c);
  return out;
}

void EffectTest::SetUp() {
  DrawTest::SetUp();
  Open({Def("bmp\\plt\\Palette.bmp", 0, 1)});
}

void EffectTest::TearDown() {
  for (DDSURFACEDATA* sd : m_made) {
    DDReleaseSurfaceData(sd);
    delete sd;
  }
  m_made.clear();
  DrawTest::TearDown();
}

DDSURFACEDATA* EffectTest::Make(int w, int h, Mem mem) {
  auto* sd = new DDSURFACEDATA();
  m_made.push_back(sd);
  const bool system = mem == Mem::kSystem;
  EXPECT_TRUE(DDCreateSurface(sd, w, h, 1, system ? 1 : 0, system ? DTMEMORYTYPE_SYSTEM : DTMEMORYTYPE_VIDEO_RT, 0, 0));
  Fill(sd, [](int, int) { return 0u; });
  return sd;
}

uint32_t EffectTest::Get(DDSURFACEDATA* sd, int x, int y) {
  cSurfaceLock lock;
  EXPECT_TRUE(lock.Lock(sd));
  return lock.m_lpBits ? lock.Get(x, y) : 0;
}

void EffectTest::Put(DDSURFACEDATA* sd, int x, int y, uint32_t pixel) {
  cSurfaceLock lock;
  ASSERT_TRUE(lock.Lock(sd));
  lock.Set(x, y, pixel);
}

void EffectTest::Fill(DDSURFACEDATA* sd, const std::function<uint32_t(int, int)>& pixel) {
  cSurfaceLock lock;
  ASSERT_TRUE(lock.Lock(sd));
  for (int y = 0; y < lock.m_lpSD->nHeight; ++y)
    for (int x = 0; x < lock.m_lpSD->nWidth; ++x) lock.Set(x, y, pixel(x, y));
}

std::vector<uint32_t> EffectTest::All(DDSURFACEDATA* sd) {
  cSurfaceLock lock;
  EXPECT_TRUE(lock.Lock(sd));
  std::vector<uint32_t> out;
  if (!lock.m_lpBits) return out;
  for (int y = 0; y < lock.m_lpSD->nHeight; ++y)
    for (int x = 0; x < lock.m_lpSD->nWidth; ++x) out.push_back(lock.Get(x, y));
  return out;
}

uint32_t EffectTest::Pixel(uint32_t r, uint32_t g, uint32_t b) const {
  if (Bpp() == 32) return (D3D() ? 0xFF000000u : 0u) | r << 16 | g << 8 | b;
  const DDPIXELINFO& pi = g_PixelInfo;
  return r << pi.nShiftR | g << pi.nShiftG | b << pi.nShiftB | (D3D() ? 1u << pi.nShiftA : 0u);
}

}  // namespace draw_test
