// BMP reader and writer: every header form, depth and row order the pictures may use.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gfx/bmp.h"
#include "platform/gfx/bmp_cache.h"
#include "platform/gfx/dib_rows.h"
#include "support/le_bytes.h"
#include "support/test_support.h"

namespace {

using plat::gfx::DibImage;
using Grid = std::vector<std::vector<uint32_t>>;  // expected 0xAARRGGBB, rows top to bottom

using testing_support::Put16;
using testing_support::Put32;

// A file: "BM" header with the pixel offset, then header, extras (masks and colour table)
// and pixel bytes.
std::string File(const std::string& header, const std::string& extras, const std::string& pixels) {
  std::string s = "BM";
  // The offset counts everything before the pixels, so masks and colour tables must be passed as
  // extras and not as pixels. An info header with 4 colours gives 14 + 40 + 16 = 70.
  const uint32_t off = static_cast<uint32_t>(14 + header.size() + extras.size());
  Put32(s, static_cast<uint32_t>(off + pixels.size()));
  Put32(s, 0);
  Put32(s, off);
  return s + header + extras + pixels;
}

// Writes the 40 bytes of the plain header, whatever `size` says: that argument fills only the
// first field, and LaterHeader passes 108 or 124 and appends the remaining bytes itself. A
// negative height passes through the unsigned cast as two's complement, so -3 is stored as
// 0xFFFFFFFD, which marks rows stored top-down.
std::string InfoHeader(int w, int h, int bpp, uint32_t compression = 0, uint32_t clrUsed = 0, uint32_t size = 40) {
  std::string s;
  Put32(s, size);
  Put32(s, static_cast<uint32_t>(w));
  Put32(s, static_cast<uint32_t>(h));
  Put16(s, 1);
  Put16(s, static_cast<uint32_t>(bpp));
  Put32(s, compression);
  Put32(s, 0);
  Put32(s, 2835);
  Put32(s, 2835);
  Put32(s, clrUsed);
  Put32(s, 0);
  return s;
}

// A V4 (108) or V5 (124) header with its masks.
std::string LaterHeader(uint32_t size, int w, int h, int bpp, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  // Compression 3 says that the channels are given by bit masks, here the four words that follow
  // the first 40 bytes.
  std::string s = InfoHeader(w, h, bpp, 3, 0, size);
  Put32(s, r);
  Put32(s, g);
  Put32(s, b);
  Put32(s, a);
  // The 40 bytes and four masks make 56, so 52 zero bytes complete a header of 108 and 68 one of
  // 124. The length has to match the stated size, because File places the pixels by the real
  // length.
  s.append(size - 56, '\0');
  return s;
}

// Sizes take 2 bytes here, and there is no field for compression or a colour count. The caller
// therefore has to supply the full table for the depth, as the 1-bit case does with two entries.
std::string CoreHeader(int w, int h, int bpp) {
  std::string s;
  Put32(s, 12);
  Put16(s, static_cast<uint32_t>(w));
  Put16(s, static_cast<uint32_t>(h));
  Put16(s, 1);
  Put16(s, static_cast<uint32_t>(bpp));
  return s;
}

// Table entries for info headers: blue, green, red and a zero byte, so 0xFF0000 becomes 00 00 FF
// 00. The mask keeps the fourth byte zero even if a colour is given with alpha.
std::string Quads(const std::vector<uint32_t>& rgb) {
  std::string s;
  for (uint32_t c : rgb) Put32(s, c & 0xFFFFFF);
  return s;
}
// Table entries for core headers, which have no fourth byte: 0xFF0000 becomes 00 00 FF. Using
// Quads there would shift every entry after the first.
std::string Triples(const std::vector<uint32_t>& rgb) {
  std::string s;
  for (uint32_t c : rgb) {
    s.push_back(static_cast<char>(c & 0xFF));
    s.push_back(static_cast<char>((c >> 8) & 0xFF));
    s.push_back(static_cast<char>((c >> 16) & 0xFF));
  }
  return s;
}

// Rows given top to bottom, each padded to 4 bytes, stored bottom-up unless topDown.
std::string Rows(const std::vector<std::string>& rows, bool topDown = false) {
  std::string s;
  for (size_t i = 0; i < rows.size(); ++i) {
    // In bottom-up order i = 0 picks the last row given. Padding is added to a copy, so a row of 6
    // bytes grows to 8 while the caller's rows stay as they were.
    std::string r = rows[topDown ? i : rows.size() - 1 - i];
    while (r.size() % 4) r.push_back('\0');
    s += r;
  }
  return s;
}

// Packs indices with the leftmost dot in the highest bits of a byte, rounding the row up to whole
// bytes. At 4 bits {0, 1, 2, 1, 0} takes 20 bits and gives 01 21 00. The depth must divide 8, and
// each index must fit in it, since a larger one would spill into its neighbour's bits.
std::string Packed(const std::vector<int>& indices, int bpp) {
  std::string s((indices.size() * bpp + 7) / 8, '\0');
  for (size_t i = 0; i < indices.size(); ++i) {
    const size_t bit = i * bpp;
    // At 1 bit the ninth index has bit = 8, so it lands in byte 1 with a shift of 8 - 1 - 0 = 7,
    // the top bit.
    s[bit / 8] = static_cast<char>(s[bit / 8] | (indices[i] << (8 - bpp - bit % 8)));
  }
  return s;
}

// Writes each value low byte first in 2 or 3 bytes, and in 4 for any other `bytes`. No padding is
// added, so pixel rows still go through Rows, while the masks after an info header are passed as
// they are.
std::string Words(const std::vector<uint32_t>& values, int bytes) {
  std::string s;
  for (uint32_t v : values) {
    if (bytes == 2)
      Put16(s, v);
    else if (bytes == 3) {
      s.push_back(static_cast<char>(v & 0xFF));
      s.push_back(static_cast<char>((v >> 8) & 0xFF));
      s.push_back(static_cast<char>((v >> 16) & 0xFF));
    } else {
      Put32(s, v);
    }
  }
  return s;
}

std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s.push_back(static_cast<char>(v));
  return s;
}

// All have alpha 0xFF, because a picture without an alpha mask is expected to read back as opaque,
// even when the fourth byte of its 32-bit dots holds something else.
constexpr uint32_t R = 0xFFFF0000, G = 0xFF00FF00, B = 0xFF0000FF, W = 0xFFFFFFFF, K = 0xFF000000;

// `bits` is the depth the decoded picture must report, which for the run-length cases is the depth
// of the unpacked indices. `expected` may stay empty where a test compares two ways of reading and
// needs no grid.
struct Case {
  const char* name;
  std::string file;
  int bits;
  Grid expected;
};

// Shared by the test of the pixels and the test of whole rows. Each call builds a fresh list, so a
// test may append cases of its own. The grids run from the top row down, whereas the run-length
// streams are spelled from the bottom row up.
std::vector<Case> Cases() {
  std::vector<Case> cases;
  // 8 bits with a colour table of 4 entries only.
  cases.push_back({"info8_short_table",
                   File(InfoHeader(3, 2, 8, 0, 4), Quads({0x000000, 0xFF0000, 0x00FF00, 0x0000FF}),
                        Rows({Bytes({0, 1, 2}), Bytes({3, 0, 1})})),
                   8,
                   {{K, R, G}, {B, K, R}}});
  // Core header, 1 bit, 9 dots wide (two bytes per row before padding).
  cases.push_back({"core1",
                   File(CoreHeader(9, 2, 1), Triples({0x000000, 0xFFFFFF}),
                        Rows({Packed({1, 0, 1, 0, 0, 0, 0, 0, 1}, 1), Packed({0, 1, 0, 1, 1, 1, 1, 1, 0}, 1)})),
                   1,
                   {{W, K, W, K, K, K, K, K, W}, {K, W, K, W, W, W, W, W, K}}});
  // 4 bits, odd width.
  cases.push_back({"info4",
                   File(InfoHeader(5, 1, 4, 0, 3), Quads({0xFF0000, 0x00FF00, 0x0000FF}), Rows({Packed({0, 1, 2, 1, 0}, 4)})),
                   4,
                   {{R, G, B, G, R}}});
  // RLE8: a run, an odd absolute run (padded), end of line, a delta, end of bitmap.
  // Block row 0 is the bottom picture row.
  cases.push_back({"rle8",
                   File(InfoHeader(4, 3, 8, 1, 3), Quads({0x000000, 0xFF0000, 0x00FF00}),
                        Bytes({4, 1,            // bottom row: 1 1 1 1
                               0, 0,            // end of line
                               0, 3, 2, 0, 2, 0,  // middle row: 2 0 2, padded
                               0, 0,            // end of line
                               0, 2, 1, 0,      // delta: skip one dot (stays 0)
                               3, 2,            // top row: 0 2 2 2
                               0, 1})),         // end of bitmap
                   8,
                   {{K, G, G, G}, {G, K, G, K}, {R, R, R, R}}});
  // RLE4: a run of alternating nibbles and an absolute run of 3 nibbles.
  cases.push_back({"rle4",
                   File(InfoHeader(5, 2, 4, 2, 3), Quads({0x000000, 0xFF0000, 0x0000FF}),
                        Bytes({5, 0x12, 0, 0,         // bottom row: 1 2 1 2 1
                               0, 3, 0x21, 0x00, 0, 0,  // top row: 2 1 0
                               0, 1})),
                   4,
                   {{B, R, K, K, K}, {R, B, R, B, R}}});
  // 16 bits, plain 5-5-5.
  cases.push_back({"rgb555",
                   File(InfoHeader(2, 2, 16), "", Rows({Words({0x7C00, 0x03E0}, 2), Words({0x001F, 0x7FFF}, 2)})),
                   16,
                   {{R, G}, {B, W}}});
  // 16 bits, 5-6-5 bit fields after an info header.
  cases.push_back({"rgb565_fields",
                   File(InfoHeader(2, 1, 16, 3), Words({0xF800, 0x07E0, 0x001F}, 4), Rows({Words({0xF800, 0x07E0}, 2)})),
                   16,
                   {{R, G}}});
  // 32 bits: byte 3 does not count.
  cases.push_back({"rgb32",
                   File(InfoHeader(2, 1, 32), "", Rows({Words({0x12FF0000, 0x000000FF}, 4)})),
                   32,
                   {{R, B}}});
  // 24 bits, top-down (negative height).
  cases.push_back({"top_down24",
                   File(InfoHeader(2, -3, 24), "",
                        Rows({Words({0xFF0000, 0x00FF00}, 3), Words({0x0000FF, 0xFFFFFF}, 3), Words({0, 0xFF0000}, 3)},
                             true)),
                   24,
                   {{R, G}, {B, W}, {K, R}}});
  // V4 header with 5-6-5 masks inside.
  cases.push_back({"v4_565",
                   File(LaterHeader(108, 2, 1, 16, 0xF800, 0x07E0, 0x001F, 0), "", Rows({Words({0x001F, 0xFFFF}, 2)})),
                   16,
                   {{B, W}}});
  // V5 header, 32 bits with an alpha mask.
  cases.push_back({"v5_alpha",
                   File(LaterHeader(124, 2, 1, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000), "",
                        Rows({Words({0x80FF0000, 0x0000FF00}, 4)})),
                   32,
                   {{0x80FF0000, 0x0000FF00}}});
  return cases;
}

TEST(GfxBmp, DecodesEveryVariantToTheExpectedPixels) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    DibImage dib;
    std::string error;
    ASSERT_TRUE(plat::gfx::DecodeBmp(reinterpret_cast<const uint8_t*>(c.file.data()), c.file.size(), dib, &error))
        << error;
    EXPECT_EQ(dib.bitsPerPixel, c.bits);
    // These two checks stop the test on a mismatch, because the loops below index the expected
    // grid by the decoded sizes.
    ASSERT_EQ(dib.height, static_cast<int>(c.expected.size()));
    ASSERT_EQ(dib.width, static_cast<int>(c.expected[0].size()));
    // Rows are rounded up to whole 32-bit units: 9 dots of 1 bit give (9 + 31) / 32 = 1 unit, thus
    // 4 bytes, and 5 dots of 4 bits also give 4.
    EXPECT_EQ(dib.stride, ((dib.width * dib.bitsPerPixel + 31) / 32) * 4);
    for (int y = 0; y < dib.height; ++y)
      for (int x = 0; x < dib.width; ++x)
        EXPECT_EQ(dib.ReadArgb(x, y), c.expected[y][x]) << "at " << x << "," << y;
  }
}

// Whole rows read as the dots read one by one, from any first dot; besides every variant
// above, channels of 4 and of 10 bits.
TEST(GfxBmp, RowsReadAsTheirDotsDo) {
  std::vector<Case> cases = Cases();
  // The added cases carry no grid: ReadArgb serves as the reference here, so this test shows that
  // the two readers agree, not that the colours are right.
  cases.push_back({"argb4444", File(LaterHeader(108, 3, 1, 16, 0x0F00, 0x00F0, 0x000F, 0xF000), "",
                                    Rows({Words({0x8F21, 0x0ABC, 0xF00F}, 2)})),
                   16, {}});
  cases.push_back({"rgb10", File(LaterHeader(124, 2, 2, 32, 0x3FF00000, 0x000FFC00, 0x000003FF, 0), "",
                                 Rows({Words({0x3FF00001, 0x000FFFFF}, 4), Words({0x12345678, 0xC0000000}, 4)})),
                   32, {}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DibImage dib;
    ASSERT_TRUE(plat::gfx::DecodeBmp(reinterpret_cast<const uint8_t*>(c.file.data()), c.file.size(), dib));
    const plat::gfx::DibRowReader rows(dib);
    for (int y = 0; y < dib.height; ++y)
      for (int x0 = 0; x0 < dib.width; ++x0) {
        // One element more than the dots asked for, filled with a marker. If Read writes past its
        // count the last element changes, which the check after the loop catches.
        std::vector<uint32_t> line(static_cast<size_t>(dib.width - x0) + 1, 0x12345678u);
        // Starting at each x0 in turn makes the reader begin inside a byte too, as with x0 = 3 in
        // a 1-bit row or x0 = 1 in a 4-bit one.
        rows.Read(y, x0, dib.width - x0, line.data());
        for (int x = x0; x < dib.width; ++x) EXPECT_EQ(line[x - x0], dib.ReadArgb(x, y)) << "at " << x << "," << y;
        EXPECT_EQ(line.back(), 0x12345678u) << "nothing past the dots asked for";
      }
  }
}

TEST(GfxBmp, ThirtyDotTwentyFourBitRowsUseTheirStrideAndStayBottomUp) {
  std::vector<std::string> rows;
  for (int y = 0; y < 3; ++y) {
    std::vector<uint32_t> px;
    // Red is the row, green the column and blue their sum, so a swapped channel or a slipped row
    // changes the value: at (29, 2) this is 0x021D1F.
    for (int x = 0; x < 30; ++x) px.push_back(static_cast<uint32_t>((y << 16) | (x << 8) | (x + y)));
    rows.push_back(Words(px, 3));
  }
  const std::string file = File(InfoHeader(30, 3, 24), "", Rows(rows));
  DibImage dib;
  ASSERT_TRUE(plat::gfx::DecodeBmp(reinterpret_cast<const uint8_t*>(file.data()), file.size(), dib));
  // 30 dots take 90 bytes, which are padded to 92. A reader that stepped by 90 would drift by 2
  // bytes with each row.
  EXPECT_EQ(dib.stride, 92);
  EXPECT_EQ(dib.ReadArgb(29, 2), 0xFF021D1Fu);
  EXPECT_EQ(dib.ReadArgb(0, 0), 0xFF000000u);
  // The block holds the bottom picture row first, as a DIB section does.
  EXPECT_EQ(dib.bits[0], 2);
}

TEST(GfxBmp, RefusesDamagedFiles) {
  // Each 6-byte row is padded to 8, so the file has 54 + 16 = 70 bytes. The first 20 of them end
  // inside the info header, and dropping 4 cuts the last stored row short.
  const std::string good = File(InfoHeader(2, 2, 24), "", Rows({Words({0, 0}, 3), Words({0, 0}, 3)}));
  struct Bad {
    const char* name;
    std::string file;
  };
  std::string wrongMagic = good;
  wrongMagic[0] = 'X';
  // The run-length entries cover a negative height, a stream that lacks the 0, 1 end mark, and
  // 8-bit runs declared at 4 bits. In the last entry a row takes 300000 bytes and the picture
  // 30000000000, more than 32 bits can hold, so a size computed in 32 bits would wrap.
  const std::vector<Bad> bad = {
      {"short", good.substr(0, 20)},
      {"magic", wrongMagic},
      {"truncated_pixels", good.substr(0, good.size() - 4)},
      {"zero_width", File(InfoHeader(0, 2, 24), "", "")},
      {"bits_per_pixel", File(InfoHeader(2, 2, 7), "", std::string(16, '\0'))},
      {"rle_top_down", File(InfoHeader(2, -2, 8, 1), Quads({0}), Bytes({0, 1}))},
      {"rle_without_end", File(InfoHeader(2, 2, 8, 1), Quads({0}), Bytes({2, 0}))},
      {"rle8_at_4_bits", File(InfoHeader(2, 2, 4, 1), Quads({0}), Bytes({0, 1}))},
      {"huge", File(InfoHeader(100000, 100000, 24), "", "")},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.name);
    DibImage dib;
    EXPECT_FALSE(plat::gfx::DecodeBmp(reinterpret_cast<const uint8_t*>(b.file.data()), b.file.size(), dib));
  }
}

TEST(GfxBmp, WriterRoundTripsEverySurfaceFormatWithPaddedPitch) {
  using plat::gfx::PixelFormat;
  PALETTEENTRY palette[256];
  // Red rises and green falls with the index, so no two entries are alike and a wrong index shows
  // up as a wrong colour.
  for (int i = 0; i < 256; ++i) palette[i] = PALETTEENTRY{static_cast<BYTE>(i), static_cast<BYTE>(255 - i), 7, 0};
  for (PixelFormat f : {PixelFormat::Index8, PixelFormat::R5G6B5, PixelFormat::X1R5G5B5, PixelFormat::A1R5G5B5,
                        PixelFormat::X8R8G8B8, PixelFormat::A8R8G8B8}) {
    SCOPED_TRACE(static_cast<int>(f));
    plat::gfx::PixelBuffer buffer(5, 3, f, 16);
    const plat::gfx::PixelView& v = buffer.view();
    // The multiplication repeats a small value in all four bytes: x = 2, y = 1 gives 74 + 91 =
    // 165, or 0xA5A5A5A5. Masking with UsedBits keeps only the bits the format uses.
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 5; ++x) v.Set(x, y, (static_cast<uint32_t>(x * 37 + y * 91) * 0x01010101u) & plat::gfx::UsedBits(f));
    // The test does not fix which depth the writer chooses. It compares colours after decoding,
    // with ToArgb on the source pixel as the reference, so each format is judged by the colour it
    // stands for.
    const std::string bytes = plat::gfx::EncodeBmp(v, palette);
    DibImage dib;
    ASSERT_TRUE(plat::gfx::DecodeBmp(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), dib));
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 5; ++x)
        EXPECT_EQ(dib.ReadArgb(x, y), plat::gfx::ToArgb(f, v.Get(x, y), palette)) << x << "," << y;
  }
}

TEST(GfxBmp, LoadsThroughTheProjectPathBoundary) {
  testing_support::ScopedTempDir dir;
  // The name on disk and the name asked for differ in case, so the load succeeds only if the
  // lookup ignores case.
  testing_support::WriteFileBytes(dir.path() + "/Pic.bmp",
                                  File(InfoHeader(1, 1, 24), "", Rows({Words({0x0000FF}, 3)})));
  DibImage dib;
  ASSERT_TRUE(plat::gfx::LoadBmpFile("pic.BMP", dib));
  EXPECT_EQ(dib.ReadArgb(0, 0), 0xFF0000FFu);
  EXPECT_FALSE(plat::gfx::LoadBmpFile("missing.bmp", dib));
}

// While a load scope lives a file is decoded once: later loads and size reads of it give
// the first result; a scope nested in it keeps it; after the outermost scope the file is
// read again.  Failures are not kept.
TEST(GfxBmp, ALoadScopeDecodesEachFileOnce) {
  testing_support::ScopedTempDir dir;
  const std::string file = dir.path() + "/Pic.bmp";
  testing_support::WriteFileBytes(file, File(InfoHeader(1, 1, 24), "", Rows({Words({0x0000FF}, 3)})));
  DibImage dib;
  int w = 0, h = 0;
  {
    const plat::gfx::BmpLoadScope scope;
    // The size read comes first on purpose: it alone has to fix the result that the later load
    // gets, although it returns no pixels.
    ASSERT_TRUE(plat::gfx::ReadBmpSize("pic.bmp", &w, &h));
    EXPECT_EQ(w, 1);
    // From here the disk holds a red picture 2 dots wide, while the scope must go on answering
    // with the blue one of width 1. The nested scope opens and closes in between, so an inner end
    // that emptied the store would show in the next load.
    testing_support::WriteFileBytes(file, File(InfoHeader(2, 1, 24), "", Rows({Words({0xFF0000, 0xFF0000}, 3)})));
    { const plat::gfx::BmpLoadScope nested; }
    ASSERT_TRUE(plat::gfx::LoadBmpFile("pic.bmp", dib));
    EXPECT_EQ(dib.width, 1);
    EXPECT_EQ(dib.ReadArgb(0, 0), 0xFF0000FFu);
    // Both functions fail on the name before the file exists. The file is then written inside the
    // same scope and must be found, which a remembered failure would prevent.
    EXPECT_FALSE(plat::gfx::LoadBmpFile("missing.bmp", dib));
    EXPECT_FALSE(plat::gfx::ReadBmpSize("missing.bmp", &w, &h));
    testing_support::WriteFileBytes(dir.path() + "/Missing.bmp",
                                    File(InfoHeader(3, 1, 24), "", Rows({Words({0, 0, 0}, 3)})));
    ASSERT_TRUE(plat::gfx::ReadBmpSize("missing.bmp", &w, &h));
    EXPECT_EQ(w, 3);
  }
  EXPECT_FALSE(plat::gfx::bmp_cache::Active());
  // With no scope left, both functions have to see the file as rewritten above: 2 dots wide and
  // red.
  ASSERT_TRUE(plat::gfx::ReadBmpSize("pic.bmp", &w, &h));
  EXPECT_EQ(w, 2);
  ASSERT_TRUE(plat::gfx::LoadBmpFile("pic.bmp", dib));
  EXPECT_EQ(dib.ReadArgb(1, 0), 0xFFFF0000u);
}

}  // namespace
