// Support of the pixel-effect tests: the layer opened with the test palette, small empty
// surfaces made and released by the fixture, and raw pixel access to any surface.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "draw/effect/pixel_frame.h"
#include "draw/draw_support.h"

namespace draw_test {

class PixelEffectTest : public DrawTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // An empty surface of w x h (on Direct3D a render target with its system copy, or a
  // system-memory texture with bSystem), its pixels 0.
  DDSURFACEDATA* Make(int w, int h, bool bSystem = false);
  // Raw pixels of a surface (reached as the effects reach it).
  uint32_t Px(DDSURFACEDATA* lpSD, int x, int y);
  void Fill(DDSURFACEDATA* lpSD, const std::function<uint32_t(int, int)>& raw);
  void Put(DDSURFACEDATA* lpSD, int x, int y, uint32_t raw);

  // The raw opaque pixel of a colour given in 0..255 channels, as a texture (source) pixel
  // of the configuration; at 8 bits the palette index nearest to it.
  uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) const;
  // A transparent source pixel of the configuration.
  uint32_t Clear() const;
  bool Is8() const { return GetParam().nBpp == 8; }
  bool D3D() const { return GetParam().bUseD3D != 0; }

  std::deque<DDSURFACEDATA> m_surfaces;
};

// The configurations with their back buffer locked as the effects lock it: the five of
// AllConfigs plus Direct3D 16-bit window and 32-bit full screen.
const std::vector<Config>& PixelConfigs();

}  // namespace draw_test
