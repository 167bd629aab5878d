#include "platform/gfx/bmp.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/fs/path.h"
#include "platform/gfx/bmp_cache.h"
#include "platform/gfx/dib_rows.h"

namespace plat::gfx {
namespace {

constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiRle8 = 1;
constexpr uint32_t kBiRle4 = 2;
constexpr uint32_t kBiBitfields = 3;
constexpr uint32_t kBiAlphaBitfields = 6;

// Pictures larger than the drawing layer can use are refused before anything is
// allocated for them: a side longer than a surface can be, or more dots than the
// largest texture holds (a few bytes of RLE data can declare any size).
constexpr int kMaxSide = 16384;
constexpr int64_t kMaxDots = int64_t{4096} * 4096;
constexpr size_t kMaxBytes = size_t{256} << 20;

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

bool Fail(std::string* error, const char* why) {
  if (error) *error = why;
  return false;
}

bool Contiguous(uint32_t mask) {
  if (!mask) return true;
  const DibChannel c = MaskChannel(mask);
  const uint32_t rebuilt = (c.width >= 32 ? 0xFFFFFFFFu : ((1u << c.width) - 1)) << c.shift;
  return rebuilt == mask;
}

uint32_t Extract(uint32_t pixel, uint32_t mask) {
  const DibChannel c = MaskChannel(mask);
  return ScaleChannel((pixel & mask) >> c.shift, c.width);
}

// Expands RLE8 or RLE4 data into the bottom-up rows of out (already zeroed).
bool DecodeRle(const uint8_t* p, size_t size, bool four, DibImage& out) {
  size_t i = 0;
  int x = 0, y = 0;  // y counts block rows from the bottom
  auto put = [&](int index) {
    if (x < out.width && y < out.height) {
      uint8_t* row = out.bits.data() + static_cast<size_t>(y) * out.stride;
      if (four) {
        uint8_t& b = row[x / 2];
        if (x & 1)
          b = static_cast<uint8_t>((b & 0xF0) | (index & 0x0F));
        else
          b = static_cast<uint8_t>((b & 0x0F) | ((index & 0x0F) << 4));
      } else {
        row[x] = static_cast<uint8_t>(index);
      }
    }
    ++x;
  };
  while (true) {
    if (i + 2 > size) return false;  // data ended without an end-of-bitmap mark
    const int count = p[i], value = p[i + 1];
    i += 2;
    if (count > 0) {
      for (int k = 0; k < count; ++k) put(four ? ((k & 1) ? (value & 0x0F) : (value >> 4)) : value);
      continue;
    }
    if (value == 0) {  // end of line
      x = 0;
      ++y;
    } else if (value == 1) {  // end of bitmap
      return true;
    } else if (value == 2) {  // delta
      if (i + 2 > size) return false;
      x += p[i];
      y += p[i + 1];
      i += 2;
    } else {  // absolute run of `value` pixels, padded to a 16-bit boundary
      const size_t bytes = four ? (static_cast<size_t>(value) + 1) / 2 : static_cast<size_t>(value);
      if (i + bytes > size) return false;
      for (int k = 0; k < value; ++k) {
        const uint8_t b = p[i + (four ? k / 2 : k)];
        put(four ? ((k & 1) ? (b & 0x0F) : (b >> 4)) : b);
      }
      i += (bytes + 1) & ~size_t{1};
    }
    if (y >= out.height) return true;  // past the last row: nothing more can be drawn
  }
}

}  // namespace

int DibImage::ReadIndex(int x, int y) const {
  const uint8_t* row = PictureRow(y);
  switch (bitsPerPixel) {
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4: return (x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4);
    case 8: return row[x];
    default: return 0;
  }
}

uint32_t DibImage::ReadArgb(int x, int y) const {
  const uint8_t* row = PictureRow(y);
  switch (bitsPerPixel) {
    case 1:
    case 4:
    case 8: {
      const int i = ReadIndex(x, y);
      if (i >= static_cast<int>(colors.size())) return 0xFF000000;
      const RGBQUAD& q = colors[i];
      return 0xFF000000 | (static_cast<uint32_t>(q.rgbRed) << 16) | (static_cast<uint32_t>(q.rgbGreen) << 8) |
             q.rgbBlue;
    }
    case 24: {
      const uint8_t* p = row + x * 3;
      return 0xFF000000 | (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[1]) << 8) | p[0];
    }
    case 16:
    case 32: {
      const uint32_t v = bitsPerPixel == 16 ? U16(row + x * 2) : U32(row + x * 4);
      const uint32_t a = alphaMask ? Extract(v, alphaMask) : 255;
      return (a << 24) | (Extract(v, redMask) << 16) | (Extract(v, greenMask) << 8) | Extract(v, blueMask);
    }
    default:
      return 0;
  }
}

namespace {

// What the headers of a BMP file say: its picture (size, depth, masks; no colours, no
// bits), where its colour table and pixels lie and how they are stored.
struct BmpLayout {
  DibImage dib;  // width, height, bitsPerPixel, stride and masks
  bool core = false;
  bool topDown = false;
  uint32_t compression = kBiRgb;
  size_t colorStart = 0, colorCount = 0, entrySize = 4;
  size_t pixelStart = 0;
  size_t blockBytes = 0;
  bool rle() const { return compression == kBiRle8 || compression == kBiRle4; }
};

// The bytes that hold every header, mask and colour entry of any BMP file.
constexpr size_t kHeadBytes = 14 + 124 + 16 + 256 * 4;

// Reads the headers from the first min(size, kHeadBytes) bytes of a file of `size` bytes.
// Every check that does not need the pixels is made here; non-RLE pixels need only
// `size - pixelStart >= blockBytes`.
bool ParseLayout(const uint8_t* data, size_t size, BmpLayout& out, std::string* error) {
  if (size < 14 + 12) return Fail(error, "file too short");
  if (data[0] != 'B' || data[1] != 'M') return Fail(error, "not a BMP file");
  const uint32_t offBits = U32(data + 10);
  const uint8_t* h = data + 14;
  const uint32_t headerSize = U32(h);
  if (headerSize != 12 && headerSize != 40 && headerSize != 52 && headerSize != 56 && headerSize != 108 &&
      headerSize != 124)
    return Fail(error, "unknown header");
  if (14 + static_cast<size_t>(headerSize) > size) return Fail(error, "header truncated");

  int64_t width, height;
  int planes, bpp;
  uint32_t compression = kBiRgb, clrUsed = 0;
  const bool core = headerSize == 12;
  if (core) {
    width = U16(h + 4);
    height = U16(h + 6);
    planes = U16(h + 8);
    bpp = U16(h + 10);
  } else {
    width = static_cast<int32_t>(U32(h + 4));
    height = static_cast<int32_t>(U32(h + 8));
    planes = U16(h + 12);
    bpp = U16(h + 14);
    compression = U32(h + 16);
    clrUsed = U32(h + 32);
  }
  if (planes != 1) return Fail(error, "planes is not 1");
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return Fail(error, "bit count");
  const bool topDown = height < 0;
  if (topDown) height = -height;
  if (width <= 0 || height <= 0) return Fail(error, "empty picture");
  if (width > kMaxSide || height > kMaxSide || width * height > kMaxDots) return Fail(error, "picture too large");

  const bool rle = compression == kBiRle8 || compression == kBiRle4;
  if (compression == kBiRle8 && bpp != 8) return Fail(error, "RLE8 needs 8 bits");
  if (compression == kBiRle4 && bpp != 4) return Fail(error, "RLE4 needs 4 bits");
  if (rle && topDown) return Fail(error, "RLE pictures are bottom-up");
  const bool fields = compression == kBiBitfields || compression == kBiAlphaBitfields;
  if (fields && bpp != 16 && bpp != 32) return Fail(error, "bit fields need 16 or 32 bits");
  if (compression != kBiRgb && !rle && !fields) return Fail(error, "unsupported compression");

  DibImage& dib = out.dib;
  out.core = core;
  out.topDown = topDown;
  out.compression = compression;
  dib.width = static_cast<int>(width);
  dib.height = static_cast<int>(height);
  dib.bitsPerPixel = bpp;
  dib.stride = static_cast<int>(((width * bpp + 31) / 32) * 4);
  out.blockBytes = static_cast<size_t>(dib.stride) * static_cast<size_t>(dib.height);
  if (out.blockBytes > kMaxBytes) return Fail(error, "picture too large");

  // Channel masks.
  size_t afterHeader = 14 + headerSize;
  if (bpp == 16 || bpp == 32) {
    if (fields) {
      if (headerSize >= 52) {
        dib.redMask = U32(h + 40);
        dib.greenMask = U32(h + 44);
        dib.blueMask = U32(h + 48);
        if (headerSize >= 56) dib.alphaMask = U32(h + 52);
      } else {
        const size_t n = compression == kBiAlphaBitfields ? 16 : 12;
        if (afterHeader + n > size) return Fail(error, "masks truncated");
        dib.redMask = U32(data + afterHeader);
        dib.greenMask = U32(data + afterHeader + 4);
        dib.blueMask = U32(data + afterHeader + 8);
        if (n == 16) dib.alphaMask = U32(data + afterHeader + 12);
        afterHeader += n;
      }
      if (!Contiguous(dib.redMask) || !Contiguous(dib.greenMask) || !Contiguous(dib.blueMask) ||
          !Contiguous(dib.alphaMask))
        return Fail(error, "masks are not contiguous");
    } else if (bpp == 16) {
      dib.redMask = 0x7C00;
      dib.greenMask = 0x03E0;
      dib.blueMask = 0x001F;
    } else {
      dib.redMask = 0x00FF0000;
      dib.greenMask = 0x0000FF00;
      dib.blueMask = 0x000000FF;
    }
  }

  // Colour table: clrUsed entries (0 = all 2^bits), never more than 2^bits, and never more
  // than the bytes before the pixels hold.
  if (bpp <= 8) {
    const size_t entrySize = core ? 3 : 4;
    size_t count = clrUsed ? clrUsed : (size_t{1} << bpp);
    if (count > (size_t{1} << bpp)) count = size_t{1} << bpp;
    size_t limit = size > afterHeader ? (size - afterHeader) / entrySize : 0;
    if (offBits >= afterHeader && offBits <= size) limit = std::min(limit, (offBits - afterHeader) / entrySize);
    if (count > limit) count = limit;
    out.colorStart = afterHeader;
    out.colorCount = count;
    out.entrySize = entrySize;
    afterHeader += count * entrySize;
  }

  out.pixelStart = (offBits >= afterHeader && offBits < size) ? offBits : afterHeader;
  if (out.pixelStart > size) return Fail(error, "no pixel data");
  if (!rle && size - out.pixelStart < out.blockBytes) return Fail(error, "pixel data truncated");
  return true;
}

void ReadColors(const uint8_t* data, const BmpLayout& layout, DibImage& out) {
  out.colors.resize(layout.colorCount);
  for (size_t i = 0; i < layout.colorCount; ++i) {
    const uint8_t* e = data + layout.colorStart + i * layout.entrySize;
    out.colors[i].rgbBlue = e[0];
    out.colors[i].rgbGreen = e[1];
    out.colors[i].rgbRed = e[2];
  }
}

}  // namespace

bool DecodeBmp(const uint8_t* data, size_t size, DibImage& out, std::string* error) {
  out = DibImage{};
  BmpLayout layout;
  if (!ParseLayout(data, size, layout, error)) return false;
  out = std::move(layout.dib);
  ReadColors(data, layout, out);
  const size_t blockBytes = layout.blockBytes;
  if (layout.rle()) {
    out.bits.assign(blockBytes, 0);
    if (!DecodeRle(data + layout.pixelStart, size - layout.pixelStart, layout.compression == kBiRle4, out)) {
      out = DibImage{};
      return Fail(error, "bad RLE data");
    }
    return true;
  }
  // The rows are taken as they are, written once.
  const uint8_t* pixels = data + layout.pixelStart;
  if (layout.topDown) {
    out.bits.reserve(blockBytes);
    for (int y = out.height - 1; y >= 0; --y) {
      const uint8_t* row = pixels + static_cast<size_t>(y) * out.stride;
      out.bits.insert(out.bits.end(), row, row + out.stride);
    }
  } else {
    out.bits.assign(pixels, pixels + blockBytes);
  }
  return true;
}

namespace {

// The size of a file opened for reading (-1 when it cannot be told); the file is left at
// its start.
long FileSize(FILE* f) {
  if (std::fseek(f, 0, SEEK_END) != 0) return -1;
  const long end = std::ftell(f);
  std::rewind(f);
  return end;
}

}  // namespace

namespace {

bool ReadBmpFile(std::string_view projectPath, DibImage& out, std::string* error) {
  out = DibImage{};
  FILE* f = plat::fs::OpenFile(projectPath, "rb");
  if (!f) return Fail(error, plat::fs::IsSpecialFile(projectPath) ? "not a regular file" : "cannot open the file");
  // The whole file in one read where its size is known; whatever follows (a file that
  // grew meanwhile) in pieces.
  constexpr size_t kMaxFile = kMaxBytes + (size_t{1} << 20);
  std::vector<uint8_t> bytes;
  const long end = FileSize(f);
  if (end > 0 && static_cast<size_t>(end) <= kMaxFile) {
    bytes.resize(static_cast<size_t>(end));
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
  }
  uint8_t buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof(buf), f)) > 0) {
    bytes.insert(bytes.end(), buf, buf + n);
    if (bytes.size() > kMaxFile) {
      std::fclose(f);
      return Fail(error, "file too large");
    }
  }
  std::fclose(f);
  return DecodeBmp(bytes.data(), bytes.size(), out, error);
}

}  // namespace

bool LoadBmpFile(std::string_view projectPath, DibImage& out, std::string* error) {
  if (const DibImage* kept = bmp_cache::Find(projectPath)) {
    out = *kept;
    return true;
  }
  if (!ReadBmpFile(projectPath, out, error)) return false;
  bmp_cache::Keep(projectPath, out);
  return true;
}

bool ReadBmpSize(std::string_view projectPath, int* width, int* height) {
  // While pictures are kept the file is decoded at once: its surface loads it next.
  if (bmp_cache::Active()) {
    const DibImage* kept = bmp_cache::Find(projectPath);
    DibImage read;
    if (!kept) {
      if (!LoadBmpFile(projectPath, read)) return false;
      kept = &read;
    }
    *width = kept->width;
    *height = kept->height;
    return true;
  }
  FILE* f = plat::fs::OpenFile(projectPath, "rb");
  if (!f) return false;
  const long end = FileSize(f);
  uint8_t head[kHeadBytes];
  const size_t got = end > 0 ? std::fread(head, 1, sizeof(head), f) : 0;
  std::fclose(f);
  BmpLayout layout;
  // A file whose size cannot be told, or one that is shorter than it said, is read whole;
  // so is RLE data, whose soundness only decoding tells.
  const bool known = end > 0 && got == std::min(static_cast<size_t>(end), sizeof(head));
  if (known && !ParseLayout(head, static_cast<size_t>(end), layout, nullptr)) return false;
  if (!known || layout.rle()) {
    DibImage dib;
    if (!LoadBmpFile(projectPath, dib)) return false;
    *width = dib.width;
    *height = dib.height;
    return true;
  }
  *width = layout.dib.width;
  *height = layout.dib.height;
  return true;
}

namespace {
void Put16(std::string& s, uint32_t v) {
  s.push_back(static_cast<char>(v & 0xFF));
  s.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void Put32(std::string& s, uint32_t v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}
}  // namespace

std::string EncodeBmp(const PixelView& view, const PALETTEENTRY* palette) {
  const FormatInfo& info = Info(view.format);
  const bool indexed = view.format == PixelFormat::Index8;
  const bool plain32 = view.format == PixelFormat::X8R8G8B8;
  const uint32_t headerSize = (indexed || plain32) ? 40 : 108;
  const uint32_t tableBytes = indexed ? 256 * 4 : 0;
  const uint32_t stride = static_cast<uint32_t>(((view.width * info.bits + 31) / 32) * 4);
  const uint32_t offBits = 14 + headerSize + tableBytes;
  const uint32_t imageBytes = stride * static_cast<uint32_t>(view.height);

  std::string s;
  s.reserve(offBits + imageBytes);
  s += "BM";
  Put32(s, offBits + imageBytes);
  Put32(s, 0);
  Put32(s, offBits);
  Put32(s, headerSize);
  Put32(s, static_cast<uint32_t>(view.width));
  Put32(s, static_cast<uint32_t>(view.height));
  Put16(s, 1);
  Put16(s, static_cast<uint32_t>(info.bits));
  Put32(s, (indexed || plain32) ? kBiRgb : kBiBitfields);
  Put32(s, imageBytes);
  Put32(s, 2835);  // 72 dots per inch
  Put32(s, 2835);
  Put32(s, indexed ? 256 : 0);
  Put32(s, 0);
  if (headerSize == 108) {
    Put32(s, info.rMask);
    Put32(s, info.gMask);
    Put32(s, info.bMask);
    Put32(s, info.aMask);
    Put32(s, 0x73524742);  // colour space "sRGB"
    s.append(36 + 12, '\0');  // end points and gamma, unused
  }
  if (indexed) {
    for (int i = 0; i < 256; ++i) {
      const BYTE r = palette ? palette[i].peRed : static_cast<BYTE>(i);
      const BYTE g = palette ? palette[i].peGreen : static_cast<BYTE>(i);
      const BYTE b = palette ? palette[i].peBlue : static_cast<BYTE>(i);
      s.push_back(static_cast<char>(b));
      s.push_back(static_cast<char>(g));
      s.push_back(static_cast<char>(r));
      s.push_back('\0');
    }
  }
  const size_t rowBytes = static_cast<size_t>(view.width) * info.bytes;
  for (int y = view.height - 1; y >= 0; --y) {
    s.append(reinterpret_cast<const char*>(view.Row(y)), rowBytes);
    s.append(stride - rowBytes, '\0');
  }
  return s;
}

bool SaveBmpFile(const std::string& osPath, const PixelView& view, const PALETTEENTRY* palette) {
  const std::string bytes = EncodeBmp(view, palette);
  FILE* f = std::fopen(osPath.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace plat::gfx
