// Whole rows of a DIB picture as 0xAARRGGBB, dot for dot the colours DibImage::ReadArgb
// gives, for the copies that read a picture row by row; and the channel arithmetic of
// 16- and 32-bit pictures both share.
#pragma once
#include <cstdint>

#include "platform/gfx/bmp.h"

namespace plat::gfx {

// Where a channel mask sits: its lowest bit and its number of bits (0 for no mask).
struct DibChannel {
  int shift = 0;
  int width = 0;
};
DibChannel MaskChannel(uint32_t mask);
// A channel value of `width` bits scaled to 8 bits by repeating its bits.
uint32_t ScaleChannel(uint32_t v, int width);

// The picture's colour table as 0xAARRGGBB (opaque), black past its end.
void ColourTableArgb(const DibImage& dib, uint32_t (&out)[256]);

class DibRowReader {
 public:
  explicit DibRowReader(const DibImage& dib);
  // Dots x0 to x0 + count - 1 of picture row y (0 = top), which must lie in the picture.
  void Read(int y, int x0, int count, uint32_t* out) const;

 private:
  // One channel of a 16- or 32-bit picture, with the 8-bit value of every channel value
  // of up to 8 bits looked up.
  struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    int width = 0;
    uint8_t scaled[256] = {};
    void Set(uint32_t channelMask);
    uint32_t To8(uint32_t pixel) const {
      const uint32_t v = (pixel & mask) >> shift;
      return width <= 8 ? scaled[v] : (v >> (width - 8)) & 0xFF;
    }
  };
  uint32_t Masked(uint32_t pixel) const {
    const uint32_t a = m_dib.alphaMask ? m_a.To8(pixel) : 255;
    return (a << 24) | (m_r.To8(pixel) << 16) | (m_g.To8(pixel) << 8) | m_b.To8(pixel);
  }

  const DibImage& m_dib;
  uint32_t m_colors[256];  // the colour table, black past its end
  Channel m_r, m_g, m_b, m_a;
  bool m_plain32 = false;  // 32 bits of 8-8-8 without alpha
};

}  // namespace plat::gfx
