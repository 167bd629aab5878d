// Conversion of a posted frame to 0xAARRGGBB at the time it is shown.
//
// A 16-bit pixel widens channel by channel with bit replication, so every bit of the
// result is either fixed or a copy of one bit of the pixel: the result is the OR of what
// its low byte and its high byte give alone.  Two tables of 256 entries per format hold
// those halves, so a dot costs two look-ups and an OR.
#pragma once
#include <cstdint>

#include "platform/gfx/pixel.h"
#include "platform/gfx/wintypes.h"

namespace plat::gfx {

struct Argb16Table {
  uint32_t low[256];   // what the low byte gives
  uint32_t high[256];  // what the high byte gives
  uint32_t operator()(uint32_t pixel) const { return low[pixel & 0xFF] | high[(pixel >> 8) & 0xFF]; }
};

// The table of a 16-bit format (R5G6B5, X1R5G5B5 or A1R5G5B5); null for the others.
const Argb16Table* Argb16TableOf(PixelFormat format);

// Converts a whole view to 0xAARRGGBB (Index8 through the palette), rows of dstPitch
// pixels: the same pixels as ConvertToArgb of platform/gfx/pixel.h.
void ConvertFrameToArgb(const PixelView& src, const PALETTEENTRY* palette, uint32_t* dst, int dstPitch);

}  // namespace plat::gfx
