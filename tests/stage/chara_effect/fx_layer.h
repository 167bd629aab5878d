// The drawing layer opened over the program's slot table for the stage's effect tests:
// a character picture (two 32 x 32 cells) in its first and second set, the mark and
// accessory pictures, and the stage's work surfaces; the frame read back for reference
// checksums.  Parameterised by back end.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "draw/surface/surface.h"
#include "shell/globals/bitmap_table.h"
#include "stage/draw/draw_source.h"
#include "support/test_support.h"

namespace fxtest {

struct BACKEND {
  const char* name;
  int bUseD3D;
  int nBpp;
};
const std::vector<BACKEND>& Backends();
std::string BackendName(const ::testing::TestParamInfo<BACKEND>& info);

// Slots of the fixture's pictures.
constexpr int kCharaSlot = 4, kCharaMirrorSlot = 5, kCharaTwinSlot = 22, kCharaTwinMirrorSlot = 23;
constexpr int kAccessorySlot = 49;

class FxLayerTest : public ::testing::TestWithParam<BACKEND> {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The draw record of the character picture's cell (column 0 or 1), as the picture
  // sources give it for a character facing left at scale 1.
  DRAWSOURCE CharaSource(int column = 0) const;
  // A scene on the back buffer: bands of colours across the screen.
  void DrawScene();
  // The presented frame, 640 x 480, 0xAARRGGBB.
  std::vector<uint32_t> Frame();
  // FNV-1a of the presented frame.
  uint32_t FrameSum();
  uint32_t At(const std::vector<uint32_t>& f, int x, int y) const { return f[static_cast<size_t>(y) * 640 + x]; }
  // The colour palette entry i shows as in the presented frame.
  uint32_t Shown(int index) const;

  testing_support::ScopedTempDir m_dir;
  DDBMPDEF m_savedDefs[kSurfaceSlots];
  bool m_open = false;
};

}  // namespace fxtest
