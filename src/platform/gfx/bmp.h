// BMP pictures: the reader that stands in for loading a picture file as a DIB section,
// and a writer that dumps any pixel view (tests and tools).
//
// The reader takes core (12-byte) and info (40-byte) headers and their later forms (52, 56,
// 108 and 124 bytes); 1, 4 and 8 bits per pixel with a colour table that may be shorter
// than 2^bits (RLE8 and RLE4 are expanded), 16 bits (5-5-5, or bit fields such as 5-6-5),
// 24 and 32 bits; rows bottom-up or top-down.  The result always keeps the file's bits per
// pixel and holds its rows bottom-up, each row ((width x bits + 31) / 32) x 4 bytes long,
// as a DIB section does.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/pixel.h"
#include "platform/gfx/wintypes.h"

namespace plat::gfx {

struct DibImage {
  int width = 0;
  int height = 0;         // always positive
  int bitsPerPixel = 0;   // 1, 4, 8, 16, 24 or 32
  int stride = 0;         // bytes per row
  std::vector<uint8_t> bits;    // rows bottom-up: picture row y is block row height - 1 - y
  std::vector<RGBQUAD> colors;  // the colour table as stored (1, 4 and 8 bits)
  // Channel masks of 16- and 32-bit pictures (alpha only when the header gives one).
  uint32_t redMask = 0, greenMask = 0, blueMask = 0, alphaMask = 0;

  // The row of picture row y (0 = top).
  const uint8_t* PictureRow(int y) const {
    return bits.data() + static_cast<size_t>(height - 1 - y) * static_cast<size_t>(stride);
  }
  // The palette index at (x, y) of a picture of 8 bits or fewer.
  int ReadIndex(int x, int y) const;
  // The colour at (x, y) as 0xAARRGGBB; alpha is 255 unless the picture has an alpha mask.
  // An index beyond the colour table reads as black.
  uint32_t ReadArgb(int x, int y) const;
};

// Decodes a whole BMP file held in memory.  On failure returns false and, when error is
// given, a short reason.
bool DecodeBmp(const uint8_t* data, size_t size, DibImage& out, std::string* error = nullptr);
// Reads a BMP file through the project path boundary.
bool LoadBmpFile(std::string_view projectPath, DibImage& out, std::string* error = nullptr);
// The size of the picture in a BMP file, read from its headers: true exactly when
// LoadBmpFile would load it.
bool ReadBmpSize(std::string_view projectPath, int* width, int* height);

// A BMP file of the view: Index8 as 8 bits with the palette (a grey ramp without one),
// X8R8G8B8 as plain 32 bits, the other formats as bit fields with their masks.
std::string EncodeBmp(const PixelView& view, const PALETTEENTRY* palette = nullptr);
// Writes EncodeBmp's bytes to an OS path; false when the file cannot be written.
bool SaveBmpFile(const std::string& osPath, const PixelView& view, const PALETTEENTRY* palette = nullptr);

}  // namespace plat::gfx
