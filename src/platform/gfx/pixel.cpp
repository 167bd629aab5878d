/*
 * Describes the pixel formats, converts colours to and from 32-bit ARGB, and manages picture
 * memory. PixelView reads and writes single pixels by the byte size Info gives. A PixelBuffer owns
 * either a plain block, which its destructor offers to a process-wide store for a later buffer of
 * equal size, or, when made by Swappable, a vector of words that SwapWords exchanges with the
 * caller's. Its view has to follow whichever memory is current, so each exchange updates the bits
 * pointer too.
 */
#include "platform/gfx/pixel.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <new>

namespace plat::gfx {

// The X formats have an alpha mask of 0, which is what sets them apart from their A counterparts
// here. The entries are static, so the returned reference stays valid.
const FormatInfo& Info(PixelFormat format) {
  static const FormatInfo kIndex8{8, 1, 0, 0, 0, 0};
  static const FormatInfo kR5G6B5{16, 2, 0xF800, 0x07E0, 0x001F, 0};
  static const FormatInfo kX1R5G5B5{16, 2, 0x7C00, 0x03E0, 0x001F, 0};
  static const FormatInfo kA1R5G5B5{16, 2, 0x7C00, 0x03E0, 0x001F, 0x8000};
  static const FormatInfo kX8R8G8B8{32, 4, 0x00FF0000, 0x0000FF00, 0x000000FF, 0};
  static const FormatInfo kA8R8G8B8{32, 4, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
  switch (format) {
    case PixelFormat::Index8: return kIndex8;
    case PixelFormat::R5G6B5: return kR5G6B5;
    case PixelFormat::X1R5G5B5: return kX1R5G5B5;
    case PixelFormat::A1R5G5B5: return kA1R5G5B5;
    case PixelFormat::X8R8G8B8: return kX8R8G8B8;
    case PixelFormat::A8R8G8B8: return kA8R8G8B8;
  }
  return kX8R8G8B8;
}

// Index8 has no colour masks, so its 8 bits are given directly. X1R5G5B5 yields 0x7FFF and
// A1R5G5B5 yields 0xFFFF.
uint32_t UsedBits(PixelFormat format) {
  if (format == PixelFormat::Index8) return 0xFF;
  const FormatInfo& f = Info(format);
  return f.rMask | f.gMask | f.bMask | f.aMask;
}

// Packs each narrowed channel at its mask's position; formats without alpha drop it. Index8 gives
// 0, because choosing an index takes a palette.
uint32_t FromArgb(PixelFormat format, uint32_t argb) {
  const uint32_t a = argb >> 24, r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
  switch (format) {
    case PixelFormat::R5G6B5:
      return (Narrow8To5(r) << 11) | (Narrow8To6(g) << 5) | Narrow8To5(b);
    case PixelFormat::X1R5G5B5:
      return (Narrow8To5(r) << 10) | (Narrow8To5(g) << 5) | Narrow8To5(b);
    case PixelFormat::A1R5G5B5:
      return (Narrow8To1(a) << 15) | (Narrow8To5(r) << 10) | (Narrow8To5(g) << 5) | Narrow8To5(b);
    case PixelFormat::X8R8G8B8:
      return argb & 0x00FFFFFF;
    case PixelFormat::A8R8G8B8:
      return argb;
    case PixelFormat::Index8:
      break;
  }
  return 0;
}

// Formats without alpha come out opaque. An R5G6B5 pixel of 0xF800 splits into the fields 31, 0
// and 0, which are then widened to 8 bits each.
uint32_t ToArgb(PixelFormat format, uint32_t pixel) {
  switch (format) {
    case PixelFormat::R5G6B5:
      return 0xFF000000 | (Widen5To8((pixel >> 11) & 31) << 16) | (Widen6To8((pixel >> 5) & 63) << 8) |
             Widen5To8(pixel & 31);
    case PixelFormat::X1R5G5B5:
      return 0xFF000000 | (Widen5To8((pixel >> 10) & 31) << 16) | (Widen5To8((pixel >> 5) & 31) << 8) |
             Widen5To8(pixel & 31);
    case PixelFormat::A1R5G5B5:
      return (Widen1To8((pixel >> 15) & 1) << 24) | (Widen5To8((pixel >> 10) & 31) << 16) |
             (Widen5To8((pixel >> 5) & 31) << 8) | Widen5To8(pixel & 31);
    case PixelFormat::X8R8G8B8:
      return 0xFF000000 | (pixel & 0x00FFFFFF);
    case PixelFormat::A8R8G8B8:
      return pixel;
    case PixelFormat::Index8: {
      const uint32_t i = pixel & 0xFF;  // without a palette an index reads as a grey
      return 0xFF000000 | (i << 16) | (i << 8) | i;
    }
  }
  return 0;
}

// The palette must hold 256 entries, since the index is only masked to 0 to 255. A null palette
// falls through to the grey reading.
uint32_t ToArgb(PixelFormat format, uint32_t pixel, const PALETTEENTRY* palette) {
  if (format == PixelFormat::Index8 && palette) {
    const PALETTEENTRY& e = palette[pixel & 0xFF];
    return 0xFF000000 | (static_cast<uint32_t>(e.peRed) << 16) | (static_cast<uint32_t>(e.peGreen) << 8) |
           e.peBlue;
  }
  return ToArgb(format, pixel);
}

int NearestPaletteIndex(const PALETTEENTRY* palette, int count, BYTE r, BYTE g, BYTE b) {
  return NearestPaletteIndexWhere(palette, count, r, g, b, [](int) { return true; });
}

// x and y must lie inside the picture; they are not checked here. memcpy is used because a row
// need not start on an address aligned for the pixel type.
uint32_t PixelView::Get(int x, int y) const {
  const uint8_t* p = Row(y);
  switch (Info(format).bytes) {
    case 1: return p[x];
    case 2: {
      uint16_t v;
      std::memcpy(&v, p + x * 2, 2);
      return v;
    }
    default: {
      uint32_t v;
      std::memcpy(&v, p + x * 4, 4);
      return v;
    }
  }
}

// Keeps only the low bits that fit the format: 0x12345 is stored as 0x2345 in a 16-bit pixel.
void PixelView::Set(int x, int y, uint32_t value) const {
  uint8_t* p = Row(y);
  switch (Info(format).bytes) {
    case 1: p[x] = static_cast<uint8_t>(value); break;
    case 2: {
      const uint16_t v = static_cast<uint16_t>(value);
      std::memcpy(p + x * 2, &v, 2);
      break;
    }
    default: std::memcpy(p + x * 4, &value, 4); break;
  }
}

// Rounds the row up to 4 bytes before adding the padding: 5 pixels of 16 bits take 10 bytes, so
// 12, and 18 with a padding of 6.
int PixelBuffer::PitchFor(int width, PixelFormat format, int padding) {
  if (width < 0) width = 0;
  if (padding < 0) padding = 0;
  return ((width * BytesPerPixel(format) + 3) & ~3) + padding;
}

namespace {

// Released storage of large buffers, by byte size.
class KeptStorage {
 public:
  // Only an exact size matches. The block comes back with its last user's contents, and the caller
  // owns it from here on.
  uint8_t* Take(size_t size) {
    std::lock_guard<std::mutex> hold(m_mutex);
    auto it = m_blocks.find(size);
    if (it == m_blocks.end()) return nullptr;
    uint8_t* p = it->second;
    m_blocks.erase(it);
    m_bytes -= size;
    return p;
  }
  // False when the block is not kept (the caller frees it).
  bool Keep(uint8_t* p, size_t size) {
    // Buffers below this size never ask the store for a block, so keeping theirs would only use up
    // the limit.
    if (size < PixelBuffer::kKeptMinBytes) return false;
    std::lock_guard<std::mutex> hold(m_mutex);
    if (m_bytes + size > PixelBuffer::kKeptBytes) return false;
    m_blocks.emplace(size, p);
    m_bytes += size;
    return true;
  }
  size_t Bytes() {
    std::lock_guard<std::mutex> hold(m_mutex);
    return m_bytes;
  }

 private:
  std::mutex m_mutex;
  // A multimap, because several released blocks may have the same size.
  std::multimap<size_t, uint8_t*> m_blocks;
  size_t m_bytes = 0;
};

// Never destroyed: buffers in static objects go away after every function-local static.
KeptStorage& Kept() {
  static auto* kept = new KeptStorage;
  return *kept;
}

}  // namespace

PixelBuffer::PixelBuffer(int width, int height, PixelFormat format, int padding)
    : PixelBuffer(width, height, format, padding, true) {}

PixelBuffer::PixelBuffer(int width, int height, PixelFormat format, int padding, bool zero) {
  if (width < 0) width = 0;
  if (height < 0) height = 0;
  m_view.width = width;
  m_view.height = height;
  m_view.pitch = PitchFor(width, format, padding);
  m_view.format = format;
  // Multiplied as size_t, so a large picture does not overflow int.
  const size_t size = static_cast<size_t>(m_view.pitch) * static_cast<size_t>(height);
  // An empty picture allocates nothing but keeps its width, height and pitch in the view.
  if (size == 0) return;
  m_storage = size >= kKeptMinBytes ? Kept().Take(size) : nullptr;
  if (m_storage) {
    // Only a reused block needs clearing, as calloc below returns zeroed memory. Without zero, the
    // old contents remain and the caller has to overwrite them.
    if (zero) std::memset(m_storage, 0, size);
  } else {
    m_storage = static_cast<uint8_t*>(std::calloc(size, 1));
    if (!m_storage) throw std::bad_alloc();
  }
  m_size = size;
  m_view.bits = m_storage;
}

PixelBuffer PixelBuffer::Swappable(int width, int height, PixelFormat format) {
  PixelBuffer buffer;
  buffer.m_view.width = std::max(width, 0);
  buffer.m_view.height = std::max(height, 0);
  buffer.m_view.pitch = PitchFor(buffer.m_view.width, format);
  buffer.m_view.format = format;
  buffer.m_size = static_cast<size_t>(buffer.m_view.pitch) * static_cast<size_t>(buffer.m_view.height);
  // The pitch is rounded to whole words, so the division is exact: 3 x 2 pixels of 16 bits have
  // pitch 8, 16 bytes and 4 words. m_storage is not set, so the vector alone owns the memory.
  buffer.m_words.resize(buffer.m_size / 4);
  buffer.m_view.bits = buffer.m_size ? reinterpret_cast<uint8_t*>(buffer.m_words.data()) : nullptr;
  buffer.m_swappable = true;
  return buffer;
}

// Exchanges the vectors without copying pixels, so the caller receives the previous picture's
// words. With fit the incoming vector is first resized to this picture. Without it, one that is
// too short leaves the view's bits null until a large enough one is swapped in. Buffers not made
// by Swappable ignore the call.
void PixelBuffer::SwapWords(std::vector<uint32_t>& words, bool fit) {
  if (!m_swappable) return;
  if (fit) words.resize(m_size / 4);
  m_words.swap(words);
  m_view.bits = m_size && m_words.size() * 4 >= m_size ? reinterpret_cast<uint8_t*>(m_words.data()) : nullptr;
}

PixelBuffer::~PixelBuffer() {
  // When Keep returns true the store owns the block, so it must not be freed here as well.
  if (m_storage && !Kept().Keep(m_storage, m_size)) std::free(m_storage);
}

size_t PixelBuffer::KeptBytes() { return Kept().Bytes(); }

void PixelBuffer::Clear() {
  if (m_size) std::memset(m_view.bits, 0, m_size);
}

void PixelBuffer::swap(PixelBuffer& other) noexcept {
  std::swap(m_storage, other.m_storage);
  std::swap(m_size, other.m_size);
  std::swap(m_view, other.m_view);
  // Swapping vectors leaves their elements where they are, so the bits pointers exchanged with the
  // views still point at the right words.
  m_words.swap(other.m_words);
  std::swap(m_swappable, other.m_swappable);
}

// dstPitch counts 32-bit pixels, not bytes. For Index8 the palette is resolved once into the
// table, which leaves one lookup per pixel.
void ConvertToArgb(const PixelView& src, const PALETTEENTRY* palette, uint32_t* dst, int dstPitch) {
  uint32_t lut[256];
  if (src.format == PixelFormat::Index8) {
    for (int i = 0; i < 256; ++i) lut[i] = ToArgb(PixelFormat::Index8, static_cast<uint32_t>(i), palette);
  }
  for (int y = 0; y < src.height; ++y) {
    uint32_t* out = dst + static_cast<ptrdiff_t>(y) * dstPitch;
    const uint8_t* row = src.Row(y);
    switch (src.format) {
      case PixelFormat::Index8:
        for (int x = 0; x < src.width; ++x) out[x] = lut[row[x]];
        break;
      case PixelFormat::X8R8G8B8:
        for (int x = 0; x < src.width; ++x) {
          uint32_t v;
          std::memcpy(&v, row + x * 4, 4);
          // The top byte of an X8R8G8B8 pixel may hold anything; the OR makes it 0xFF.
          out[x] = 0xFF000000 | v;
        }
        break;
      case PixelFormat::A8R8G8B8:
        std::memcpy(out, row, static_cast<size_t>(src.width) * 4);
        break;
      // The three 16-bit formats end up here, and ToArgb tells them apart.
      default:
        for (int x = 0; x < src.width; ++x) {
          uint16_t v;
          std::memcpy(&v, row + x * 2, 2);
          out[x] = ToArgb(src.format, v);
        }
        break;
    }
  }
}

}  // namespace plat::gfx
