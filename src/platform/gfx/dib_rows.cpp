/*
 * Turns packed DIB dots into 0xAARRGGBB a row at a time. The reader's constructor prepares the
 * colour table and, for 16 and 32 bits, a lookup table per channel, so Read is left with a switch
 * on the depth and a cheap step per dot. The reader holds a reference to the DibImage, which must
 * outlive it.
 */
#include "platform/gfx/dib_rows.h"

namespace plat::gfx {

// Finds the lowest set bit, then counts the ones from there: 0x07E0 gives shift 5 and width 6. A
// zero mask returns early because the search for a set bit would not end.
DibChannel MaskChannel(uint32_t mask) {
  DibChannel c;
  if (!mask) return c;
  while (!((mask >> c.shift) & 1)) ++c.shift;
  while (c.shift + c.width < 32 && ((mask >> (c.shift + c.width)) & 1)) ++c.width;
  return c;
}

// The 5-bit value 22 (10110) is repeated to 10 bits, 726, and the top 8 of them give 181. Full
// scale thus becomes 255 and zero stays 0.
uint32_t ScaleChannel(uint32_t v, int width) {
  if (width <= 0) return 0;
  if (width >= 8) return (v >> (width - 8)) & 0xFF;
  uint32_t out = 0;
  int filled = 0;
  while (filled < 8) {
    out = (out << width) | v;
    filled += width;
  }
  return (out >> (filled - 8)) & 0xFF;
}

void DibRowReader::Channel::Set(uint32_t channelMask) {
  mask = channelMask;
  const DibChannel c = MaskChannel(channelMask);
  shift = c.shift;
  width = c.width;
  // Wider channels have no table, and To8 shifts them down instead. A width of 0 fills entry 0
  // with 0, so a missing colour channel reads as 0.
  if (width <= 8) {
    for (uint32_t v = 0; v < (1u << width); ++v) scaled[v] = static_cast<uint8_t>(ScaleChannel(v, width));
  }
}

void ColourTableArgb(const DibImage& dib, uint32_t (&out)[256]) {
  for (uint32_t& c : out) c = 0xFF000000;
  const size_t n = dib.colors.size() < 256 ? dib.colors.size() : 256;
  for (size_t i = 0; i < n; ++i) {
    const RGBQUAD& q = dib.colors[i];
    out[i] = 0xFF000000 | (static_cast<uint32_t>(q.rgbRed) << 16) | (static_cast<uint32_t>(q.rgbGreen) << 8) |
             q.rgbBlue;
  }
}

DibRowReader::DibRowReader(const DibImage& dib) : m_dib(dib) {
  ColourTableArgb(dib, m_colors);
  if (dib.bitsPerPixel == 16 || dib.bitsPerPixel == 32) {
    m_r.Set(dib.redMask);
    m_g.Set(dib.greenMask);
    m_b.Set(dib.blueMask);
    m_a.Set(dib.alphaMask);
    m_plain32 = dib.bitsPerPixel == 32 && dib.redMask == 0x00FF0000 && dib.greenMask == 0x0000FF00 &&
                dib.blueMask == 0x000000FF && dib.alphaMask == 0;
  }
}

void DibRowReader::Read(int y, int x0, int count, uint32_t* out) const {
  const uint8_t* row = m_dib.PictureRow(y);
  const int end = x0 + count;
  switch (m_dib.bitsPerPixel) {
    case 1:
      // The leftmost dot is the highest bit: x = 10 reads bit 5 of byte 1.
      for (int x = x0; x < end; ++x) *out++ = m_colors[(row[x >> 3] >> (7 - (x & 7))) & 1];
      break;
    case 4:
      for (int x = x0; x < end; ++x) *out++ = m_colors[(x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4)];
      break;
    case 8:
      for (int x = x0; x < end; ++x) *out++ = m_colors[row[x]];
      break;
    case 16:
      for (int x = x0; x < end; ++x) *out++ = Masked(static_cast<uint32_t>(row[2 * x] | (row[2 * x + 1] << 8)));
      break;
    case 24:
      for (const uint8_t* p = row + 3 * x0; p < row + 3 * end; p += 3)
        *out++ = 0xFF000000 | (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[1]) << 8) | p[0];
      break;
    case 32:
      for (int x = x0; x < end; ++x) {
        const uint8_t* p = row + 4 * x;
        const uint32_t v = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
        *out++ = m_plain32 ? (0xFF000000 | (v & 0x00FFFFFF)) : Masked(v);
      }
      break;
    default:
      for (int x = x0; x < end; ++x) *out++ = 0;
      break;
  }
}

}  // namespace plat::gfx
