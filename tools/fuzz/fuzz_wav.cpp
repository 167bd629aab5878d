// libFuzzer target: the RIFF wave reader on outside bytes, a buffer made of what it
// accepts, and a short mix of that buffer at another pitch.
//
//   fuzz_wav -write_seeds=DIR   writes small wave files of every layout the reader
//   takes (16- and 18-byte formats, 8 and 16 bits, mono and stereo, extra and odd
//   chunks, a short data chunk), then exits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/snd/buffer.h"
#include "platform/snd/mixer.h"
#include "platform/snd/snd_support.h"
#include "platform/snd/wave.h"
#include "fuzz_file.h"

namespace {
using namespace snd_support;

void WriteSeeds(const std::filesystem::path& dir) {
  std::filesystem::create_directories(dir);
  auto seed = [&dir](const char* name, const std::string& bytes) { WriteFile((dir / name).string(), bytes); };
  seed("mono16", Wav16(22050, 1, {0, 1000, -1000, 32767, -32768}));
  seed("stereo16", Wav16(44100, 2, {1, 2, 3, 4, 5, 6}));
  seed("mono8-cbsize", Riff(Chunk("fmt ", FmtBody(1, 1, 11025, 8, true)) + Chunk("data", "\x80\x90\x70")));
  seed("stereo8-extra-chunks",
       Riff(Chunk("LIST", "abc") + Chunk("fmt ", FmtBody(1, 2, 8000, 8)) + Chunk("fact", "x") + Chunk("data", "ab")));
  seed("short-data", Riff(Chunk("fmt ", FmtBody(1, 1, 22050, 16))) + "data\x10\x00\x00\x00\x01\x02");
  seed("adpcm", Riff(Chunk("fmt ", FmtBody(2, 1, 22050, 4)) + Chunk("data", "abcd")));
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  WriteSeedsWhenAsked(*argc, *argv, [](const char* dir) { WriteSeeds(dir); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  plat::snd::cWaveFormat format;
  std::vector<uint8_t> samples;
  std::string why;
  if (!plat::snd::ParseWave(data, size, format, samples, why)) return 0;
  if (samples.size() > size) __builtin_trap();
  auto buffer = plat::snd::cSoundBuffer::Create(format, samples.data(), samples.size());
  if (!buffer) return 0;
  buffer->SetFrequency(size % 2 ? 100 : 200000);
  buffer->SetPan(static_cast<int>(size % 20001) - 10000);
  buffer->Play(size % 3 == 0 ? plat::snd::kPlayLooping : 0);
  int16_t out[512 * 2];
  MixerPull(out, 512);
  return 0;
}
