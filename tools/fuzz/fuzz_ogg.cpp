// libFuzzer target: the Ogg Vorbis decoder on outside bytes: open, decode up to about
// a second, rewind and decode a little again.
//
//   fuzz_ogg -write_seeds=DIR   writes short mono and stereo tunes at two rates, then
//   exits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/snd/ogg.h"
#include "platform/snd/snd_support.h"
#include "fuzz_file.h"

namespace {
void WriteSeeds(const std::filesystem::path& dir) {
  std::filesystem::create_directories(dir);
  snd_support::WriteFile((dir / "mono8000").string(), snd_support::Ogg(8000, 1, 400));
  snd_support::WriteFile((dir / "stereo22050").string(), snd_support::Ogg(22050, 2, 1500, 880.0));
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  WriteSeedsWhenAsked(*argc, *argv, [](const char* dir) { WriteSeeds(dir); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  plat::snd::cOggDecoder decoder;
  std::string why;
  if (!decoder.Open(std::vector<uint8_t>(data, data + size), why)) return 0;
  if (decoder.Channels() < 1 || decoder.Channels() > 2) __builtin_trap();
  int16_t out[1024 * 2];
  int total = 0;
  for (int n; total < 48000 && (n = decoder.Read(out, 1024)) > 0;) {
    if (n > 1024) __builtin_trap();
    total += n;
  }
  if (decoder.Rewind()) decoder.Read(out, 256);
  return 0;
}
