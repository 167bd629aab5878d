// Picture sizes read from the headers alone: true exactly when the whole file loads,
// with the size loading gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gfx/bmp.h"
#include "support/test_support.h"

namespace {

// Builds BMP files byte by byte in memory, writes each one to a temporary directory and puts two
// questions to it: whether LoadBmpFile takes it, and whether ReadBmpSize gives the same verdict.
// Put appends integers low byte first, and Bmp joins them into headers, colour table and pixels.
// The test walks a table of sound and damaged files in which each case states its own outcome, so
// a badly built case is told apart from a disagreement between the two functions.
void Put(std::string& s, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// A BMP file: info header (or core header when core), `colours` table entries, pixels.
std::string Bmp(int w, int h, int bpp, uint32_t compression, int colours, const std::string& pixels,
                bool core = false) {
  const int entry = core ? 3 : 4;
  const uint32_t headerSize = core ? 12 : 40;
  // The pixels start right behind the table: a core file of 4 colours gives 14 + 12 + 4 * 3 = 38.
  const uint32_t off = 14 + headerSize + static_cast<uint32_t>(colours * entry);
  std::string s = "BM";
  Put(s, off + static_cast<uint32_t>(pixels.size()), 4);
  Put(s, 0, 4);
  Put(s, off, 4);
  Put(s, headerSize, 4);
  if (core) {
    Put(s, static_cast<uint32_t>(w), 2);
    Put(s, static_cast<uint32_t>(h), 2);
    Put(s, 1, 2);
    Put(s, static_cast<uint32_t>(bpp), 2);
  } else {
    Put(s, static_cast<uint32_t>(w), 4);
    Put(s, static_cast<uint32_t>(h), 4);
    Put(s, 1, 2);
    Put(s, static_cast<uint32_t>(bpp), 2);
    Put(s, compression, 4);
    Put(s, 0, 4);
    Put(s, 2835, 4);
    Put(s, 2835, 4);
    Put(s, static_cast<uint32_t>(colours), 4);
    Put(s, 0, 4);
  }
  for (int i = 0; i < colours; ++i) Put(s, static_cast<uint32_t>(i * 0x010203), entry);
  return s + pixels;
}

TEST(GfxBmpSize, AgreesWithLoadingOnSoundAndDamagedFiles) {
  struct Case {
    const char* name;
    std::string bytes;
    bool loads;
    int w, h;
  };
  const std::string rows24(2 * 8, '\x11');  // 2 rows of 2 dots of 3 bytes, padded to 8
  const std::string good24 = Bmp(2, 2, 24, 0, 0, rows24);
  std::string wrongMagic = good24;
  wrongMagic[1] = 'X';
  const std::vector<Case> cases = {
      {"24_bits", good24, true, 2, 2},
      {"top_down", Bmp(2, -2, 24, 0, 0, rows24), true, 2, 2},
      {"core_8_bits", Bmp(3, 1, 8, 0, 4, std::string(4, '\x01'), true), true, 3, 1},
      {"large_colour_table", Bmp(300, 2, 8, 0, 256, std::string(600, '\x07')), true, 300, 2},
      {"rle8", Bmp(2, 2, 8, 1, 2, std::string("\x02\x01\x00\x00\x02\x00\x00\x01", 8)), true, 2, 2},
      {"rle8_without_end", Bmp(2, 2, 8, 1, 2, std::string("\x02\x01", 2)), false, 0, 0},
      {"truncated_pixels", good24.substr(0, good24.size() - 1), false, 0, 0},
      {"header_only", good24.substr(0, 30), false, 0, 0},
      {"magic", wrongMagic, false, 0, 0},
      {"bit_count", Bmp(2, 2, 7, 0, 0, rows24), false, 0, 0},
      {"empty_file", "", false, 0, 0},
  };
  testing_support::ScopedTempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Written by its full path but opened below by its bare name, so the directory has to be the
    // one in which bare names are looked up.
    testing_support::WriteFileBytes(dir.path() + "/" + c.name + ".bmp", c.bytes);
    const std::string file = std::string(c.name) + ".bmp";
    plat::gfx::DibImage dib;
    ASSERT_EQ(plat::gfx::LoadBmpFile(file, dib), c.loads) << "the case itself";
    // No case expects -1, so a call that returns true without setting the sizes fails the
    // comparison. For a refused file the two values are left unchecked.
    int w = -1, h = -1;
    EXPECT_EQ(plat::gfx::ReadBmpSize(file, &w, &h), c.loads);
    if (c.loads) {
      EXPECT_EQ(w, c.w);
      EXPECT_EQ(h, c.h);
    }
  }
  int w = 0, h = 0;
  EXPECT_FALSE(plat::gfx::ReadBmpSize("missing.bmp", &w, &h));
}

}  // namespace
