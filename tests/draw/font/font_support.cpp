/*
 * Sets up what the font tests share and reads their results back. SetUp writes a window picture
 * and a symbol picture to disk, opens a layer whose table lists them, and loads both. Make then
 * turns a definition, usually from Def16, into a font, and PixelAt and InkIn lock a surface to
 * look at what was drawn.
 */
#include "draw/font/font_support.h"

#include <algorithm>
#include <cstdio>

#include "draw/blit/fill.h"
#include "draw/surface/bitmaps.h"
#include "draw/surface/lock.h"

namespace draw_test {

void FontTest::SetUp() {
  DrawTest::SetUp();
  Write("bmp\\Window.bmp", Bmp8(300, 200, [](int, int) { return 20; }));
  Write("bmp\\Symbol.bmp", Bmp8(26 * 16, 16, [](int x, int y) {
          // A transparent rim around each symbol.
          const int cx = x % 16;
          // x / 16 is the cell: x = 37 is column 5 of cell 2, so palette 32.
          return cx == 0 || cx == 15 || y == 0 || y == 15 ? 0 : 30 + x / 16;
        }));
  // The order matters: kWindowPicture and kSymbolPicture index this table.
  Open({Def("bmp\\plt\\Palette.bmp", 0, 1), Def("bmp\\Window.bmp", 0), Def("bmp\\Symbol.bmp", 1)});
  const int load[] = {kWindowPicture, kSymbolPicture};
  ASSERT_TRUE(DDLoadBitmaps(m_table.data(), load, 2));
}

void FontTest::TearDown() {
  m_fonts.clear();  // before the back end closes
  DrawTest::TearDown();
}

FONTDATA FontTest::Def16(int nCacheMode) const {
  FONTDATA d{};
  std::snprintf(d.szFace, sizeof(d.szFace), "%s", "ＭＳ ゴシック");
  d.nHeight = 16;
  d.nCellW = d.nCellH = 16;
  d.nColor = 241;
  d.nWindow = kWindowPicture;
  d.nBorder = 1;
  d.nFill = 240;
  d.nSymbol = kSymbolPicture;
  d.nCacheMode = nCacheMode;
  return d;
}

cFont* FontTest::Make(const FONTDATA& def) {
  // A heap copy keeps its address when the vector grows, and it outlives the caller's definition.
  m_fontDefs.push_back(std::make_unique<FONTDATA>(def));
  m_fonts.push_back(std::make_unique<cFont>());
  DDCreateFonts(m_fonts.back().get(), m_fontDefs.back().get(), 1);
  return m_fonts.back().get();
}

uint32_t FontTest::PixelAt(DDSURFACEDATA* lpSD, int x, int y) {
  cSurfaceLock lock;
  EXPECT_TRUE(lock.Lock(lpSD));
  return lock.m_lpBits ? lock.Get(x, y) : 0;
}

Ink FontTest::InkIn(DDSURFACEDATA* lpSD, int x, int y, int w, int h, uint32_t blank) {
  Ink ink;
  cSurfaceLock lock;
  EXPECT_TRUE(lock.Lock(lpSD));
  if (!lock.m_lpBits) return ink;
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) {
      // Dots off the surface are skipped, so a region may overhang its edges.
      if (i < 0 || j < 0 || i >= lpSD->nWidth || j >= lpSD->nHeight || lock.Get(i, j) == blank) continue;
      if (ink.count++ == 0) {
        // The first dot seeds the box; starting from 0, the minimum would stay at 0.
        ink.x0 = ink.x1 = i;
        ink.y0 = ink.y1 = j;
      }
      ink.x0 = std::min(ink.x0, i);
      ink.y0 = std::min(ink.y0, j);
      ink.x1 = std::max(ink.x1, i + 1);
      ink.y1 = std::max(ink.y1, j + 1);
    }
  return ink;
}

uint32_t FontTest::ClearBack() {
  DDFillPal(&BackBuffer, 3);
  return PixelAt(&BackBuffer, 0, 0);
}

}  // namespace draw_test
