// Pixel core: the one set of channel conversions and padded pixel memory.
#include <gtest/gtest.h>

#include "platform/gfx/pixel.h"

namespace {

using plat::gfx::PixelFormat;

TEST(GfxPixel, ConvertsArgbToEveryFormatAndBack) {
  struct Row {
    PixelFormat format;
    uint32_t argb;
    uint32_t pixel;
    uint32_t back;  // the pixel read as ARGB again
  };
  const Row rows[] = {
      {PixelFormat::R5G6B5, 0xFFFFFFFF, 0xFFFF, 0xFFFFFFFF},
      {PixelFormat::R5G6B5, 0xFF808080, 0x8410, 0xFF848284},  // 128 -> 16 / 32 by truncation
      {PixelFormat::R5G6B5, 0x00070307, 0x0000, 0xFF000000},  // below one step is 0
      {PixelFormat::X1R5G5B5, 0xFFFF0000, 0x7C00, 0xFFFF0000},
      {PixelFormat::X1R5G5B5, 0xFF00FF00, 0x03E0, 0xFF00FF00},
      {PixelFormat::A1R5G5B5, 0x80FFFFFF, 0xFFFF, 0xFFFFFFFF},  // alpha 128 -> 1
      {PixelFormat::A1R5G5B5, 0x7F0000FF, 0x001F, 0x000000FF},  // alpha 127 -> 0
      {PixelFormat::X8R8G8B8, 0x12345678, 0x00345678, 0xFF345678},  // byte 3 kept 0
      {PixelFormat::A8R8G8B8, 0x12345678, 0x12345678, 0x12345678},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(static_cast<int>(r.format));
    EXPECT_EQ(plat::gfx::FromArgb(r.format, r.argb), r.pixel);
    EXPECT_EQ(plat::gfx::ToArgb(r.format, r.pixel), r.back);
  }
  // Widening replicates the top bits: every 5- and 6-bit value survives a round trip.
  for (uint32_t v = 0; v < 32; ++v) EXPECT_EQ(plat::gfx::Narrow8To5(plat::gfx::Widen5To8(v)), v);
  for (uint32_t v = 0; v < 64; ++v) EXPECT_EQ(plat::gfx::Narrow8To6(plat::gfx::Widen6To8(v)), v);
}

TEST(GfxPixel, PaddedBuffersKeepRowsApartAndConvertThroughThePalette) {
  plat::gfx::PixelBuffer buffer(3, 2, PixelFormat::Index8, 16);
  EXPECT_EQ(buffer.pitch(), 4 + 16);
  const plat::gfx::PixelView& v = buffer.view();
  v.Set(2, 0, 1);
  v.Set(0, 1, 2);
  EXPECT_EQ(v.Row(1)[0], 2);
  EXPECT_EQ(v.Get(2, 0), 1u);
  PALETTEENTRY palette[256] = {};
  palette[1] = PALETTEENTRY{255, 0, 0, 0};
  palette[2] = PALETTEENTRY{0, 0, 255, 0};
  uint32_t argb[6];
  plat::gfx::ConvertToArgb(v, palette, argb, 3);
  EXPECT_EQ(argb[2], 0xFFFF0000u);
  EXPECT_EQ(argb[3], 0xFF0000FFu);
  EXPECT_EQ(argb[0], 0xFF000000u);
}

TEST(GfxPixel, NearestPaletteEntryPrefersTheLowestIndexOnTies) {
  PALETTEENTRY palette[4] = {{0, 255, 0, 0}, {200, 0, 0, 0}, {0, 0, 200, 0}, {200, 0, 0, 0}};
  EXPECT_EQ(plat::gfx::NearestPaletteIndex(palette, 4, 255, 0, 0), 1);  // 1 and 3 are equal
  EXPECT_EQ(plat::gfx::NearestPaletteIndex(palette, 4, 0, 250, 0), 0);
  EXPECT_EQ(plat::gfx::NearestPaletteIndex(palette, 4, 100, 0, 100), 1);  // 1 and 2 tie
}

}  // namespace
