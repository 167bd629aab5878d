// Pixel core: the pixel formats the drawing stand-ins use, the one written set of channel
// conversions, and views of pixel memory whose row pitch may exceed width x bytes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gfx/wintypes.h"

namespace plat::gfx {

enum class PixelFormat {
  Index8,    // one byte, a palette index
  R5G6B5,    // 16 bits
  X1R5G5B5,  // 16 bits, bit 15 unused
  A1R5G5B5,  // 16 bits, bit 15 alpha
  X8R8G8B8,  // 32 bits, byte 3 unused
  A8R8G8B8,  // 32 bits, byte 3 alpha
};

struct FormatInfo {
  int bits;   // bits per pixel
  int bytes;  // bytes per pixel
  uint32_t rMask, gMask, bMask, aMask;
};

const FormatInfo& Info(PixelFormat format);
inline int BytesPerPixel(PixelFormat format) { return Info(format).bytes; }
// The bits of a pixel that carry colour (and alpha where the format has it); the other
// bits are kept 0 by every writer.
uint32_t UsedBits(PixelFormat format);

// Channel conversions.  Narrowing truncates; widening replicates the top bits, so that
// the largest value of a channel becomes 255.
constexpr uint32_t Narrow8To5(uint32_t c) { return c >> 3; }
constexpr uint32_t Narrow8To6(uint32_t c) { return c >> 2; }
constexpr uint32_t Widen5To8(uint32_t c) { return (c << 3) | (c >> 2); }
constexpr uint32_t Widen6To8(uint32_t c) { return (c << 2) | (c >> 4); }
constexpr uint32_t Narrow8To1(uint32_t a) { return a >> 7; }
constexpr uint32_t Widen1To8(uint32_t a) { return a ? 255u : 0u; }

// An ARGB value 0xAARRGGBB as a pixel of a direct-colour format (not Index8).  Formats
// without alpha get 0 in their unused bits.
uint32_t FromArgb(PixelFormat format, uint32_t argb);
// A pixel of a direct-colour format as ARGB; formats without alpha read as opaque.
uint32_t ToArgb(PixelFormat format, uint32_t pixel);
// A pixel as ARGB, Index8 through the palette (entries read as opaque colours).
uint32_t ToArgb(PixelFormat format, uint32_t pixel, const PALETTEENTRY* palette);

// The palette entry nearest to a colour (squared distance in RGB, lowest index on ties).
int NearestPaletteIndex(const PALETTEENTRY* palette, int count, BYTE r, BYTE g, BYTE b);

// The same search over only the entries i for which usable(i) holds; 0 when none is.
template <class Usable>
int NearestPaletteIndexWhere(const PALETTEENTRY* palette, int count, int r, int g, int b, Usable usable) {
  int best = 0;
  int bestDistance = 0x7FFFFFFF;
  for (int i = 0; i < count; ++i) {
    if (!usable(i)) continue;
    const int dr = palette[i].peRed - r, dg = palette[i].peGreen - g, db = palette[i].peBlue - b;
    const int d = dr * dr + dg * dg + db * db;
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
      if (d == 0) break;
    }
  }
  return best;
}

// A view of pixel memory owned elsewhere.
struct PixelView {
  uint8_t* bits = nullptr;
  int width = 0;
  int height = 0;
  int pitch = 0;  // bytes from one row to the next
  PixelFormat format = PixelFormat::X8R8G8B8;

  uint8_t* Row(int y) const { return bits + static_cast<ptrdiff_t>(y) * pitch; }
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  // Raw pixel value at (x, y), which must lie inside the view.
  uint32_t Get(int x, int y) const;
  void Set(int x, int y, uint32_t value) const;
};

// Pixel memory with its own storage, every byte 0 when made.  The pitch is width x bytes
// rounded up to 4 bytes, plus the padding asked for (the stand-ins pad on request so that
// code which assumes pitch = width x bytes fails in tests).
//
// Fresh memory is costly to touch for the first time, and a picture set is released and
// made again at the same sizes each time a mode loads it; so the storage of a large buffer
// that goes away is kept (up to kKeptBytes in all) and given to the next buffer of the same
// byte size, zeroed again.  New storage comes zeroed from the allocator: its pages are only
// touched when they are written.  A buffer made with `zero` false is for a maker that writes
// every byte itself before anything reads it: kept storage is handed over as it was left.
class PixelBuffer {
 public:
  static constexpr size_t kKeptMinBytes = 64 * 1024;
  static constexpr size_t kKeptBytes = size_t{48} << 20;

  PixelBuffer() = default;
  PixelBuffer(int width, int height, PixelFormat format, int padding = 0);
  PixelBuffer(int width, int height, PixelFormat format, int padding, bool zero);
  // A buffer of packed rows (no padding) whose storage is a vector of words, which
  // SwapWords trades for another vector's: a frame handed on whole instead of copied.
  static PixelBuffer Swappable(int width, int height, PixelFormat format);
  ~PixelBuffer();
  PixelBuffer(PixelBuffer&& other) noexcept { swap(other); }
  PixelBuffer& operator=(PixelBuffer&& other) noexcept {
    PixelBuffer gone(std::move(*this));
    swap(other);
    return *this;
  }
  PixelBuffer(const PixelBuffer&) = delete;
  PixelBuffer& operator=(const PixelBuffer&) = delete;
  // The pitch a buffer of this width gets.
  static int PitchFor(int width, PixelFormat format, int padding = 0);
  // Bytes of released storage kept for reuse (tests).
  static size_t KeptBytes();
  const PixelView& view() const { return m_view; }
  int width() const { return m_view.width; }
  int height() const { return m_view.height; }
  int pitch() const { return m_view.pitch; }
  PixelFormat format() const { return m_view.format; }
  size_t size() const { return m_size; }
  void Clear();  // every byte 0
  void swap(PixelBuffer& other) noexcept;
  bool swappable() const { return m_swappable; }
  // A swappable buffer's storage traded for `words`: the buffer's bytes leave in `words`,
  // and it keeps whatever bytes `words` held, which are first made its size when `fit`
  // (else the buffer has no pixels until it gets words of its size back).
  void SwapWords(std::vector<uint32_t>& words, bool fit = true);

 private:
  uint8_t* m_storage = nullptr;
  size_t m_size = 0;
  PixelView m_view;
  std::vector<uint32_t> m_words;  // the storage of a swappable buffer
  bool m_swappable = false;
};

// Converts a whole view to 0xAARRGGBB (Index8 through the palette), rows of dstPitch
// pixels.  Alpha of formats without alpha is 255.
void ConvertToArgb(const PixelView& src, const PALETTEENTRY* palette, uint32_t* dst, int dstPitch);

}  // namespace plat::gfx
