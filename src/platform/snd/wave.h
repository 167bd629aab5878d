// The RIFF wave reader: the "fmt " and "data" chunks of a "WAVE" form.
//
// Chunks are found by a forward search inside the RIFF form ("data" only after
// "fmt "), every chunk is padded to an even size, and at most 18 bytes of "fmt " are
// read (a 16-byte chunk leaves cbSize 0).  Every size is checked against the file
// before anything is allocated: a "data" chunk that claims more than the file holds
// gives the samples that are there.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace plat::snd {

struct cWaveFormat {
  uint16_t wFormatTag = 0;
  uint16_t nChannels = 0;
  uint32_t nSamplesPerSec = 0;
  uint32_t nAvgBytesPerSec = 0;
  uint16_t nBlockAlign = 0;
  uint16_t wBitsPerSample = 0;
  uint16_t cbSize = 0;
};

constexpr uint16_t kWaveFormatPcm = 1;

// The format and the sample bytes of a wave file image; false with the reason for a
// file that is no RIFF wave, lacks a chunk, or is not PCM.
bool ParseWave(const uint8_t* bytes, size_t size, cWaveFormat& format, std::vector<uint8_t>& samples,
               std::string& why);
// The same for a file of the game (a project path).
bool ReadWaveFile(std::string_view projectPath, cWaveFormat& format, std::vector<uint8_t>& samples,
                  std::string& why);

// Reads a whole file of the game into bytes; false when it cannot be opened or read,
// or is larger than limit bytes.
bool ReadWholeFile(std::string_view projectPath, size_t limit, std::vector<uint8_t>& bytes, std::string& why);

}  // namespace plat::snd
