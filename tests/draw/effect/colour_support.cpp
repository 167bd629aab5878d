/*
 * Picks test configurations by name, reads whole surfaces back through a lock and composes raw
 * picture pixels from channel values.
 */
#include "colour_support.h"

#include <cstring>

#include "draw/surface/lock.h"

namespace draw_test {

std::vector<Config> Configs(std::initializer_list<const char*> names) {
  std::vector<Config> out;
  // The result follows the order of AllConfigs, and an unknown name adds nothing.
  for (const Config& c : AllConfigs())
    for (const char* n : names)
      if (std::strcmp(c.name, n) == 0) out.push_back(c);
  return out;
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
  // Channels are not masked, so a value above its range spills into the neighbouring channel.
  return r << pi.nShiftR | g << pi.nShiftG | b << pi.nShiftB | (D3D() ? 1u << pi.nShiftA : 0u);
}

}  // namespace draw_test
