// Helpers of the drawing-layer tests: the five back-end configurations, a fixture that
// opens the layer on one of them over the null presenter, 8-bit pictures sharing one
// palette, and the presented frame read back as 0xAARRGGBB.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "draw/surface/surface.h"
#include "support/test_support.h"

namespace draw_test {

struct Config {
  const char* name;
  int bUseD3D;
  int nBpp;
  int nWindowMode;
};

// DirectDraw 8-bit full screen, 16-bit full screen, 32-bit window; Direct3D 16-bit full
// screen, 32-bit window.
const std::vector<Config>& AllConfigs();
std::string ConfigName(const ::testing::TestParamInfo<Config>& info);

// The test palette: entry 0 is the transparent colour (255, 0, 255); no other entry looks
// like it at 16 bits.
const PALETTEENTRY* TestPalette();
constexpr uint32_t kKeyArgb = 0xFFFF00FF;
uint32_t PaletteArgb(int index);

// An 8-bit picture in the test palette, index(x, y) for each dot.
std::string Bmp8(int w, int h, const std::function<int(int, int)>& index);
// The palette picture: 16 x 24, the top-left dot is entry 0, rows 8..23 hold entries
// 0..255.
std::string PaletteBmp();

// How an opaque colour shows in a configuration (channel precision of its path).
uint32_t Shown(const Config& c, uint32_t argb);

class DrawTest : public ::testing::TestWithParam<Config> {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Opens the layer over the table (71 records) with the given definitions; then the
  // palette and the transparent colour from definition 0.
  void Open(const std::vector<DDBMPDEF>& defs);
  // Presents BackBuffer and returns the frame the presenter shows (640 x 480).
  std::vector<uint32_t> Frame();
  uint32_t At(const std::vector<uint32_t>& f, int x, int y) const { return f[static_cast<size_t>(y) * 640 + x]; }
  void Write(const std::string& projectPath, const std::string& bytes);

  testing_support::ScopedTempDir m_dir;
  std::vector<DDSURFACEDATA> m_table;
  std::vector<DDBMPDEF> m_defs;
  bool m_open = false;
};

DDBMPDEF Def(const char* file, int bColorKey = 0, int nDDMem = 0, int nD3DMem = 0, int bShare = 0, int nMirrorW = 0,
             int bOptional = 0);

}  // namespace draw_test
