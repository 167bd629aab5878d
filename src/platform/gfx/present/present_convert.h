// Conversion of a posted frame to 0xAARRGGBB: a copied 32-bit frame as it is posted, into
// the mailbox; a 16-bit or 8-bit one, or a handed 32-bit one, at the time it is shown,
// straight into the presenter's own buffer.
//
// Each format has a row loop of its own that the compiler vectorises: a 32-bit frame
// only gets its alpha set (or is copied when it has alpha), a 16-bit pixel widens channel
// by channel with bit replication in a few shifts and masks, an 8-bit one goes through
// the palette.  The result is the same as ConvertToArgb of platform/gfx/pixel.h.
#pragma once
#include <cstdint>

#include "platform/gfx/pixel.h"
#include "platform/gfx/wintypes.h"

namespace plat::gfx {

// Converts a whole view to 0xAARRGGBB (Index8 through the palette), rows of dstPitch
// pixels.
void ConvertFrameToArgb(const PixelView& src, const PALETTEENTRY* palette, uint32_t* dst, int dstPitch);

namespace convert_detail {
// One X8R8G8B8 row of n pixels: 16 bytes at a time where SSE2 is there, the rest with the
// scalar form, which gives the same result.
void RowX8R8G8B8(const uint8_t* in, uint32_t* out, int n);
void RowX8R8G8B8Scalar(const uint8_t* in, uint32_t* out, int n);
}  // namespace convert_detail

}  // namespace plat::gfx
