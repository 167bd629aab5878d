// The drawing layer opened over the program's slot table for the stage drawing tests:
// DirectDraw at 8 bits (pixels read back as palette indices) or another back end and
// depth, a small stage world, test pictures written into a private folder, and pixels
// read back from any surface.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "draw/surface/surface.h"
#include "stage/stage_support.h"
#include "support/test_support.h"

namespace drawtest {

struct Flavour {
  const char* name;
  int bUseD3D;
  int nBpp;
  int nWindowMode;
};

// The palette of the test pictures: entry 0 is the transparent colour (255, 0, 255),
// entry i (r, g, b) = (i, 255 - i, 7 i).
const PALETTEENTRY* Palette();

class StageDrawTest : public ::testing::Test {
 protected:
  void SetUp() override { Open({"DD8Full", 0, 8, 0}); }
  void TearDown() override;
  // Opens the layer over g_SurfaceTable with the program's definitions.
  void Open(const Flavour& flavour);

  // An 8-bit picture file of the test palette, index(x, y) for each dot.
  void WriteBmp(const std::string& file, int w, int h, const std::function<int(int, int)>& index);
  // Loads slot k from a picture file written with WriteBmp.
  void LoadSlot(int k, const std::string& file, int mirrorW = 0);
  // A slot's surface made empty (w x h) and filled with palette colour c.
  void MakeSlot(int k, int w, int h, int c = 0);
  // A pixel as stored (8 bits: the palette index).
  uint32_t Px(DDSURFACEDATA* sd, int x, int y);
  uint32_t Screen(int x, int y) { return Px(&BackBuffer, x, y); }

  std::unique_ptr<testing_support::ScopedTempDir> m_dir;
  std::unique_ptr<stagetest::StageWorld> m_world;
  bool m_open = false;
};

// The same on each flavour of the parameter.
class StageDrawFlavourTest : public StageDrawTest, public ::testing::WithParamInterface<Flavour> {
 protected:
  void SetUp() override { Open(GetParam()); }
};

// DirectDraw 8 and 32 bits, Direct3D 16 and 32 bits.
const std::vector<Flavour>& Flavours();
std::string FlavourName(const ::testing::TestParamInfo<Flavour>& info);

}  // namespace drawtest
