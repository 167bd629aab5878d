#include "platform/gfx/present/present_convert.h"

#include <cstddef>
#include <cstring>

namespace plat::gfx {
namespace {

// One 16-bit pixel as ARGB, the channels widened by replication of their top bits.
template <PixelFormat F>
inline uint32_t Widen16(uint32_t v) {
  if constexpr (F == PixelFormat::R5G6B5) {
    const uint32_t r = v >> 11, g = (v >> 5) & 63, b = v & 31;
    return 0xFF000000u | ((r << 3) | (r >> 2)) << 16 | ((g << 2) | (g >> 4)) << 8 | ((b << 3) | (b >> 2));
  } else {
    const uint32_t r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
    const uint32_t a = F == PixelFormat::A1R5G5B5 ? (0u - (v >> 15)) & 0xFF000000u : 0xFF000000u;
    return a | ((r << 3) | (r >> 2)) << 16 | ((g << 3) | (g >> 2)) << 8 | ((b << 3) | (b >> 2));
  }
}

// The row loops take the count and the two rows as their own values, so that nothing the
// loop stores can change them and the compiler keeps them in registers.
template <PixelFormat F>
void Row16(const uint8_t* __restrict in, uint32_t* __restrict out, int n) {
  for (int x = 0; x < n; ++x) {
    uint16_t v;
    std::memcpy(&v, in + 2 * x, 2);
    out[x] = Widen16<F>(v);
  }
}

void RowX8R8G8B8(const uint8_t* __restrict in, uint32_t* __restrict out, int n) {
  for (int x = 0; x < n; ++x) {
    uint32_t v;
    std::memcpy(&v, in + 4 * x, 4);
    out[x] = v | 0xFF000000u;
  }
}

void RowA8R8G8B8(const uint8_t* __restrict in, uint32_t* __restrict out, int n) {
  std::memcpy(out, in, static_cast<size_t>(n) * 4);
}

void RowIndex8(const uint8_t* __restrict in, uint32_t* __restrict out, int n, const uint32_t* __restrict lut) {
  for (int x = 0; x < n; ++x) out[x] = lut[in[x]];
}

template <class RowFn>
void Rows(const PixelView& src, uint32_t* dst, int dstPitch, RowFn row) {
  const int width = src.width, height = src.height;
  for (int y = 0; y < height; ++y) row(src.Row(y), dst + static_cast<ptrdiff_t>(y) * dstPitch, width);
}

}  // namespace

void ConvertFrameToArgb(const PixelView& src, const PALETTEENTRY* palette, uint32_t* dst, int dstPitch) {
  switch (src.format) {
    case PixelFormat::X8R8G8B8: Rows(src, dst, dstPitch, RowX8R8G8B8); break;
    case PixelFormat::A8R8G8B8: Rows(src, dst, dstPitch, RowA8R8G8B8); break;
    case PixelFormat::R5G6B5: Rows(src, dst, dstPitch, Row16<PixelFormat::R5G6B5>); break;
    case PixelFormat::X1R5G5B5: Rows(src, dst, dstPitch, Row16<PixelFormat::X1R5G5B5>); break;
    case PixelFormat::A1R5G5B5: Rows(src, dst, dstPitch, Row16<PixelFormat::A1R5G5B5>); break;
    case PixelFormat::Index8: {
      uint32_t lut[256];
      for (int i = 0; i < 256; ++i) lut[i] = ToArgb(PixelFormat::Index8, static_cast<uint32_t>(i), palette);
      Rows(src, dst, dstPitch, [&lut](const uint8_t* in, uint32_t* out, int n) { RowIndex8(in, out, n, lut); });
      break;
    }
  }
}

}  // namespace plat::gfx
