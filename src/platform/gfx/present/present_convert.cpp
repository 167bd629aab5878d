#include "platform/gfx/present/present_convert.h"

#include <cstring>

namespace plat::gfx {
namespace {

Argb16Table MakeTable(PixelFormat format) {
  Argb16Table table{};
  for (uint32_t b = 0; b < 256; ++b) {
    table.low[b] = ToArgb(format, b);
    table.high[b] = ToArgb(format, b << 8);
  }
  return table;
}

}  // namespace

const Argb16Table* Argb16TableOf(PixelFormat format) {
  static const Argb16Table k565 = MakeTable(PixelFormat::R5G6B5);
  static const Argb16Table kX555 = MakeTable(PixelFormat::X1R5G5B5);
  static const Argb16Table kA555 = MakeTable(PixelFormat::A1R5G5B5);
  switch (format) {
    case PixelFormat::R5G6B5: return &k565;
    case PixelFormat::X1R5G5B5: return &kX555;
    case PixelFormat::A1R5G5B5: return &kA555;
    default: return nullptr;
  }
}

void ConvertFrameToArgb(const PixelView& src, const PALETTEENTRY* palette, uint32_t* dst, int dstPitch) {
  const Argb16Table* table = Argb16TableOf(src.format);
  if (!table) {
    ConvertToArgb(src, palette, dst, dstPitch);
    return;
  }
  for (int y = 0; y < src.height; ++y) {
    uint32_t* out = dst + static_cast<ptrdiff_t>(y) * dstPitch;
    const uint8_t* row = src.Row(y);
    for (int x = 0; x < src.width; ++x) {
      uint16_t v;
      std::memcpy(&v, row + 2 * x, 2);
      out[x] = (*table)(v);
    }
  }
}

}  // namespace plat::gfx
