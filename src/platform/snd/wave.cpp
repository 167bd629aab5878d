/*
 * Turns a wave file into its format fields and raw sample bytes. ReadWaveFile loads the whole file
 * through ReadWholeFile, and ParseWave then works on that image alone, calling FindChunk for "fmt
 * " and again from the end of that chunk for "data". Each failure sets why and returns false.
 * ReadWholeFile knows nothing of waves and serves the music channel as well.
 */
#include "platform/snd/wave.h"

#include <cstdio>
#include <cstring>

#include "platform/fs/path.h"

namespace plat::snd {

namespace {
constexpr size_t kMaxWaveFile = size_t{256} << 20;

uint32_t Le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

struct cChunk {
  size_t nBody = 0;  // offset of the chunk's data
  size_t nSize = 0;  // its size as far as the form holds it
  // The size as the header states it, which shows whether the chunk was cut: ParseWave refuses a
  // cut "fmt " but accepts a cut "data".
  uint32_t nClaimed = 0;
};

// Searches [from, end) for the chunk id; the search ends at a chunk header that does
// not fit.  A chunk's claimed size is cut to what the form holds.
bool FindChunk(const uint8_t* bytes, size_t from, size_t end, const char* id, cChunk& chunk, size_t& next) {
  size_t at = from;
  while (at + 8 <= end) {
    const uint32_t claimed = Le32(bytes + at + 4);
    const size_t body = at + 8;
    const size_t size = std::min<size_t>(claimed, end - body);
    if (std::memcmp(bytes + at, id, 4) == 0) {
      chunk = {body, size, claimed};
      // A body at 20 with 5 bytes puts the next header at 26. For an odd chunk at the very end
      // this is one past end, where the next search finds no room for a header.
      next = body + size + (size & 1);
      return true;
    }
    // Tested before at moves on, so a skipped chunk with a false size cannot carry the search out
    // of the form.
    if (claimed > end - body) return false;
    at = body + claimed + (claimed & 1);
  }
  return false;
}
}  // namespace

bool ParseWave(const uint8_t* bytes, size_t size, cWaveFormat& format, std::vector<uint8_t>& samples,
               std::string& why) {
  format = cWaveFormat{};
  samples.clear();
  if (size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0) {
    why = "not a RIFF WAVE file";
    return false;
  }
  const uint32_t formSize = Le32(bytes + 4);
  if (formSize < 4) {
    why = "RIFF form too small";
    return false;
  }
  // The form size does not count the 8 bytes before it: a size of 492 in a file of 1000 bytes ends
  // the search at 500.
  const size_t end = std::min<size_t>(size, size_t{8} + formSize);
  cChunk fmt;
  size_t afterFmt = 0;
  if (!FindChunk(bytes, 12, end, "fmt ", fmt, afterFmt)) {
    why = "no \"fmt \" chunk";
    return false;
  }
  // The fixed fields below reach up to byte 16 of the chunk, so a shorter one must be refused
  // before they are read.
  if (fmt.nClaimed > fmt.nSize || fmt.nSize < 16) {
    why = "bad \"fmt \" chunk size";
    return false;
  }
  const uint8_t* f = bytes + fmt.nBody;
  format.wFormatTag = Le16(f);
  format.nChannels = Le16(f + 2);
  format.nSamplesPerSec = Le32(f + 4);
  format.nAvgBytesPerSec = Le32(f + 8);
  format.nBlockAlign = Le16(f + 12);
  format.wBitsPerSample = Le16(f + 14);
  format.cbSize = fmt.nSize >= 18 ? Le16(f + 16) : 0;
  // From here on a false return leaves format filled in and samples empty.
  if (format.wFormatTag != kWaveFormatPcm) {
    why = "not PCM";
    return false;
  }
  cChunk data;
  size_t afterData = 0;
  if (!FindChunk(bytes, afterFmt, end, "data", data, afterData)) {
    why = "no \"data\" chunk after \"fmt \"";
    return false;
  }
  // An empty chunk succeeds with no samples, and a cut one may end inside a frame.
  samples.assign(bytes + data.nBody, bytes + data.nBody + data.nSize);
  return true;
}

bool ReadWholeFile(std::string_view projectPath, size_t limit, std::vector<uint8_t>& bytes, std::string& why) {
  bytes.clear();
  FILE* file = plat::fs::OpenFile(projectPath, "rb");
  if (!file) {
    why = plat::fs::IsSpecialFile(projectPath) ? "not a regular file" : "cannot open the file";
    return false;
  }
  bool ok = std::fseek(file, 0, SEEK_END) == 0;
  const long length = ok ? std::ftell(file) : -1;
  // The limit is tested before the resize, so an oversized file costs no memory.
  ok = ok && length >= 0 && static_cast<unsigned long>(length) <= limit && std::fseek(file, 0, SEEK_SET) == 0;
  if (ok) {
    bytes.resize(static_cast<size_t>(length));
    // An empty file counts as read, with no call to fread.
    ok = bytes.empty() || std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
  }
  std::fclose(file);
  if (!ok) {
    why = length >= 0 && static_cast<unsigned long>(length) > limit ? "file too large" : "cannot read the file";
    bytes.clear();
  }
  return ok;
}

bool ReadWaveFile(std::string_view projectPath, cWaveFormat& format, std::vector<uint8_t>& samples,
                  std::string& why) {
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(projectPath, kMaxWaveFile, bytes, why)) return false;
  // An empty file is refused by the length test in ParseWave, which comes before any access to the
  // bytes.
  return ParseWave(bytes.data(), bytes.size(), format, samples, why);
}

}  // namespace plat::snd
