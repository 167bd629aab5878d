// libFuzzer target: the BMP reader on outside bytes, and a read of every dot of what it
// accepts (the drawing layer reads pictures row by row through the stride).
#include <cstddef>
#include <cstdint>

#include "platform/gfx/bmp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  plat::gfx::DibImage dib;
  if (!plat::gfx::DecodeBmp(data, size, dib)) return 0;
  if (dib.width <= 0 || dib.height <= 0) __builtin_trap();
  if (static_cast<size_t>(dib.stride) * static_cast<size_t>(dib.height) > dib.bits.size()) __builtin_trap();
  uint32_t sum = 0;
  for (int y = 0; y < dib.height; ++y)
    for (int x = 0; x < dib.width; ++x) sum += dib.ReadArgb(x, y);
  return static_cast<int>(sum & 0);
}
