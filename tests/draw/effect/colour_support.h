// Support of the colour-change, translucency and rotation tests: the pixel-effect
// fixture with raw pixels composed in channel units.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "pixel_support.h"

namespace draw_test {

// Where a surface lives: a system-memory picture (the pixel paths on Direct3D), a
// render target (a quad destination, or a quad source).
enum class Mem { kSystem, kTarget };

class EffectTest : public PixelEffectTest {
 protected:
  DDSURFACEDATA* Make(int w, int h, Mem mem) { return PixelEffectTest::Make(w, h, mem == Mem::kSystem); }
  uint32_t Get(DDSURFACEDATA* sd, int x, int y) { return Px(sd, x, y); }
  std::vector<uint32_t> All(DDSURFACEDATA* sd);

  int Bpp() const { return GetParam().nBpp; }
  // A composed pixel of the picture format (textures on Direct3D, the display on
  // DirectDraw) with channels in their own ranges (0..31 or 0..63 at 16 bits).
  uint32_t Pixel(uint32_t r, uint32_t g, uint32_t b) const;
  // A channel of a 16-bit pixel.
  static uint32_t Ch(uint32_t p, int shift, int max) { return (p >> shift) & static_cast<uint32_t>(max); }
};

// The configurations of AllConfigs with the given names.
std::vector<Config> Configs(std::initializer_list<const char*> names);

}  // namespace draw_test
