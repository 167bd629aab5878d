// The RIFF wave reader: what it takes from a file and what it refuses.
#include <gtest/gtest.h>

#include "platform/snd/snd_support.h"
#include "platform/snd/wave.h"

using namespace snd_support;
using plat::snd::cWaveFormat;

namespace {
// Builds small RIFF files in memory and hands them to ParseWave through Parse, which only turns
// the string into a byte pointer and a length. Two tables of files share kFmt16, a format chunk of
// 16 bytes. The first table must parse and give back the expected format fields and sample bytes.
// The second must be refused with a reason and without samples. Each case gets a fresh format,
// sample vector and reason, so nothing carries over from one file to the next.
bool Parse(const std::string& file, cWaveFormat& format, std::vector<uint8_t>& samples, std::string& why) {
  return plat::snd::ParseWave(reinterpret_cast<const uint8_t*>(file.data()), file.size(), format, samples, why);
}
const std::string kFmt16 = Chunk("fmt ", FmtBody(1, 1, 22050, 16));
}  // namespace

TEST(WaveReader, TakesTheFormatAndTheDataWhereverTheChunksLie) {
  struct {
    const char* name;
    std::string file;
    uint16_t channels, bits, cbSize;
    std::string data;
  } cases[] = {
      {"16-byte fmt", Riff(kFmt16 + Chunk("data", "abcd")), 1, 16, 0, "abcd"},
      {"18-byte fmt", Riff(Chunk("fmt ", FmtBody(1, 2, 11025, 8, true)) + Chunk("data", "xy")), 2, 8, 0, "xy"},
      {"longer fmt, rest skipped",
       Riff(Chunk("fmt ", FmtBody(1, 1, 8000, 8, true) + "\x07\x00zz") + Chunk("data", "q")), 1, 8, 0, "q"},
      {"chunks before and between, odd sizes padded",
       Riff(Chunk("LIST", "odd") + kFmt16 + Chunk("fact", "12345") + Chunk("data", "ab")), 1, 16, 0, "ab"},
      {"data claiming more than the file holds gives what is there",
       Riff(kFmt16 + "data" + std::string("\x40\x00\x00\x00", 4) + "1234"), 1, 16, 0, "1234"},
      {"empty data", Riff(kFmt16 + Chunk("data", "")), 1, 16, 0, ""},
  };
  for (const auto& c : cases) {
    cWaveFormat format;
    std::vector<uint8_t> samples;
    std::string why;
    // A failed parse ends the whole test here, because the checks below would read a format that
    // was not filled in.
    ASSERT_TRUE(Parse(c.file, format, samples, why)) << c.name << ": " << why;
    EXPECT_EQ(format.wFormatTag, 1) << c.name;
    EXPECT_EQ(format.nChannels, c.channels) << c.name;
    EXPECT_EQ(format.wBitsPerSample, c.bits) << c.name;
    EXPECT_EQ(format.cbSize, c.cbSize) << c.name;
    EXPECT_EQ(std::string(samples.begin(), samples.end()), c.data) << c.name;
  }
}

TEST(WaveReader, RefusesMalformedFiles) {
  // The cuts below count on this layout: 12 bytes of RIFF header, 24 of fmt chunk (8 of header, 16
  // of body), then the data chunk. Keeping 12 + 8 + 10 bytes leaves 10 of the 16 body bytes, and
  // 12 + 24 + 5 leaves 5 of the 8 bytes of the data header.
  const std::string good = Riff(kFmt16 + Chunk("data", "abcd"));
  std::string shortForm = good;
  shortForm[4] = 2;  // a RIFF size below the form type
  // The size is little-endian in bytes 4 to 7, so the upper three are cleared to make it exactly
  // 2.
  shortForm[5] = shortForm[6] = shortForm[7] = 0;
  struct {
    const char* name;
    std::string file;
  } cases[] = {
      {"empty", ""},
      {"not RIFF", "RIFX" + good.substr(4)},
      {"not WAVE", good.substr(0, 8) + "AVI " + good.substr(12)},
      {"RIFF size below the form type", shortForm},
      {"compressed", Riff(Chunk("fmt ", FmtBody(2, 1, 22050, 4)) + Chunk("data", "ab"))},
      {"no fmt", Riff(Chunk("data", "abcd"))},
      {"data before fmt", Riff(Chunk("data", "abcd") + kFmt16)},
      {"no data", Riff(kFmt16)},
      {"fmt too short", Riff(Chunk("fmt ", FmtBody(1, 1, 22050, 16).substr(0, 14)) + Chunk("data", "ab"))},
      {"fmt cut by the end of the file", good.substr(0, 12 + 8 + 10)},
      {"data header cut", good.substr(0, 12 + 24 + 5)},
      {"a chunk before fmt claiming past the end", Riff("JUNK" + std::string("\xFF\xFF\xFF\x7F", 4) + kFmt16)},
      {"data outside the RIFF form", Riff(kFmt16) + Chunk("data", "abcd")},
  };
  for (const auto& c : cases) {
    cWaveFormat format;
    std::vector<uint8_t> samples;
    std::string why;
    EXPECT_FALSE(Parse(c.file, format, samples, why)) << c.name;
    EXPECT_FALSE(why.empty()) << c.name;
    EXPECT_TRUE(samples.empty()) << c.name;
  }
}
