// Support of the colour-change, translucency and rotation tests: the layer opened on one
// configuration with a few surfaces whose raw pixels the tests write and read.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "../draw_support.h"

namespace draw_test {

// Where a surface lives: a system-memory picture (the pixel paths on Direct3D), a
// render target (a quad destination, or a quad source).
enum class Mem { kSystem, kTarget };

class EffectTest : public DrawTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // An empty w x h surface, cleared to pixel value 0.
  DDSURFACEDATA* Make(int w, int h, Mem mem);
  uint32_t Get(DDSURFACEDATA* sd, int x, int y);
  void Put(DDSURFACEDATA* sd, int x, int y, uint32_t pixel);
  void Fill(DDSURFACEDATA* sd, const std::function<uint32_t(int, int)>& pixel);
  std::vector<uint32_t> All(DDSURFACEDATA* sd);

  bool D3D() const { return GetParam().bUseD3D != 0; }
  int Bpp() const { return GetParam().nBpp; }
  // A composed pixel of the picture format (textures on Direct3D, the display on
  // DirectDraw; 16-bit channels in their own ranges).
  uint32_t Pixel(uint32_t r, uint32_t g, uint32_t b) const;
  // The channels of a 16-bit pixel of a format.
  static uint32_t Ch(uint32_t p, int shift, int max) { return (p >> shift) & static_cast<uint32_t>(max); }

  std::vector<DDSURFACEDATA*> m_made;
};

// Configurations by name, for suites that run on some of them.
std::vector<Config> Configs(std::initializer_list<const char*> names);

}  // namespace draw_test
