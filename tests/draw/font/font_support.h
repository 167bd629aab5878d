// Helpers of the font tests: a layer opened with a window picture and a symbol picture,
// a 16-dot font made from the standard definition, and ink found in surface regions.
#pragma once
#include <memory>
#include <vector>

#include "draw/font/font.h"
#include "draw/draw_support.h"

namespace draw_test {

// Inked dots of a region: their count and bounding box (x0, y0 inclusive; x1, y1
// exclusive); count 0 leaves the box empty.
struct Ink {
  int count = 0;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// Table entries the font tests load.
constexpr int kWindowPicture = 1;  // 300 x 200, palette 20
constexpr int kSymbolPicture = 2;  // 26 cells of 16 x 16, cell k in palette 30 + k

class FontTest : public DrawTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // The 16-dot definition: face, 16 x 16 cells, colour 241, fill 240, border 1.
  FONTDATA Def16(int nCacheMode) const;
  // A font made from a definition (kept until TearDown).
  cFont* Make(const FONTDATA& def);
  // Dots of lpSD in the region that differ from `blank`.
  Ink InkIn(DDSURFACEDATA* lpSD, int x, int y, int w, int h, uint32_t blank);
  uint32_t PixelAt(DDSURFACEDATA* lpSD, int x, int y);
  // Back buffer cleared to palette 3; its pixel value.
  uint32_t ClearBack();

  std::vector<std::unique_ptr<cFont>> m_fonts;
  std::vector<std::unique_ptr<FONTDATA>> m_fontDefs;
};

}  // namespace draw_test
