// libFuzzer target: the BMP reader on outside bytes, and a read of every dot of what it
// accepts (the drawing layer reads pictures row by row through the stride).
//
//   fuzz_bmp -write_seeds=DIR   writes one small picture of every variant the reader
//   knows (core and info headers, 1 to 32 bits, RLE8 and RLE4, bit fields, top-down
//   rows), then exits.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/gfx/bmp.h"
#include "platform/gfx/pixel.h"
#include "fuzz_file.h"

namespace {
namespace fs = std::filesystem;
using plat::gfx::PixelFormat;

void Put16(std::string& s, uint32_t v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& s, uint32_t v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}

// A BMP file: a core (12-byte) or info (40-byte) header, the colour table and the
// pixel bytes as given.
std::string Bmp(bool core, int w, int h, int bpp, uint32_t compression, int colours, const std::string& pixels) {
  std::string header;
  if (core) {
    Put32(header, 12);
    Put16(header, static_cast<uint32_t>(w));
    Put16(header, static_cast<uint32_t>(h));
    Put16(header, 1);
    Put16(header, static_cast<uint32_t>(bpp));
  } else {
    Put32(header, 40);
    Put32(header, static_cast<uint32_t>(w));
    Put32(header, static_cast<uint32_t>(h));
    Put16(header, 1);
    Put16(header, static_cast<uint32_t>(bpp));
    Put32(header, compression);
    Put32(header, static_cast<uint32_t>(pixels.size()));
    Put32(header, 2835);
    Put32(header, 2835);
    Put32(header, static_cast<uint32_t>(colours));
    Put32(header, 0);
  }
  for (int i = 0; i < colours; ++i) {
    header += static_cast<char>(i * 40);
    header += static_cast<char>(255 - i * 30);
    header += static_cast<char>(i * 90);
    if (!core) header += '\0';
  }
  std::string file = "BM";
  const uint32_t offset = 14 + static_cast<uint32_t>(header.size());
  Put32(file, offset + static_cast<uint32_t>(pixels.size()));
  Put32(file, 0);
  Put32(file, offset);
  return file + header + pixels;
}

// A picture of the given format written by the project's own writer.
std::string Encoded(PixelFormat format) {
  plat::gfx::PixelBuffer buf(5, 3, format);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) buf.view().Set(x, y, static_cast<uint32_t>(x * 0x1F3D + y * 0x0707 + 1));
  return plat::gfx::EncodeBmp(buf.view());
}

void WriteSeeds(const fs::path& dir) {
  fs::create_directories(dir);
  auto seed = [&dir](const char* name, const std::string& bytes) {
    std::ofstream(dir / name, std::ios::binary) << bytes;
  };
  const std::string raw1 = std::string("\xA5\x80\0\0\x5A\x00\0\0", 8);
  seed("core-1bit", Bmp(true, 9, 2, 1, 0, 2, raw1));
  seed("info-4bit-short-table", Bmp(false, 5, 3, 4, 0, 2, std::string("\x01\x10\x10\0\x11\x01\x00\0\x00\x11\x10\0", 12)));
  seed("rle8", Bmp(false, 4, 3, 8, 1, 4,
                   std::string("\x02\x01\x02\x02\x00\x00\x00\x04\x01\x02\x03\x00\x00\x00\x00\x02\x01\x01\x04\x03"
                               "\x00\x01",
                               22)));
  seed("rle4", Bmp(false, 4, 2, 4, 2, 3, std::string("\x04\x12\x00\x00\x00\x04\x12\x20\x00\x01", 10)));
  seed("24bit-top-down", Bmp(false, 3, -2, 24, 0, 0, std::string(24, '\x7F')));
  seed("index8", Encoded(PixelFormat::Index8));
  seed("565-bitfields", Encoded(PixelFormat::R5G6B5));
  seed("555", Encoded(PixelFormat::X1R5G5B5));
  seed("32bit", Encoded(PixelFormat::X8R8G8B8));
  seed("32bit-alpha", Encoded(PixelFormat::A8R8G8B8));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  WriteSeedsWhenAsked(*argc, *argv, [](const char* dir) { WriteSeeds(dir); });
  return 0;
}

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
