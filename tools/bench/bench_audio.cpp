// The mixer's cost: 32 sound voices (and the Ogg tune) mixed for 10 s of audio.  The
// counter share_of_one_core_pct is the CPU time of one 10-second mix in percent of
// those 10 s (goal: under 2; the library prints it with the unit "s" of an inverted
// rate).  Run under taskset -c N for a one-core figure.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "platform/snd/buffer.h"
#include "platform/snd/mixer.h"
#include "platform/snd/snd_support.h"
#include "platform/snd/vox.h"

namespace {
constexpr int kSeconds = 10;
constexpr int kChunk = 256;  // as the device pulls


// 32 looping voices of mixed formats, volumes, pans and pitches.
std::vector<std::unique_ptr<plat::snd::cSoundBuffer>> Voices() {
  std::vector<std::unique_ptr<plat::snd::cSoundBuffer>> voices;
  using snd_support::PcmFormat;
  const plat::snd::cWaveFormat formats[] = {PcmFormat(1, 22050, 16), PcmFormat(1, 22050, 8), PcmFormat(2, 44100, 16),
                                            PcmFormat(1, 11025, 8)};
  for (int i = 0; i < 32; ++i) {
    const plat::snd::cWaveFormat& f = formats[i % 4];
    std::vector<uint8_t> bytes(f.nAvgBytesPerSec / 2);
    for (size_t k = 0; k < bytes.size(); ++k) bytes[k] = static_cast<uint8_t>((k * 37 + i * 11) & 0xFF);
    auto voice = plat::snd::cSoundBuffer::Create(f, bytes.data(), bytes.size());
    voice->SetVolume(-100 * (i % 12));
    voice->SetPan(-5000 + 300 * i);
    if (i % 3 == 0) voice->SetFrequency(f.nSamplesPerSec + 1000u * static_cast<uint32_t>(i));
    voice->Play(plat::snd::kPlayLooping);
    voices.push_back(std::move(voice));
  }
  return voices;
}

void MixTenSeconds(benchmark::State& state) {
  const int total = MixerRate() * kSeconds;
  std::vector<int16_t> out(kChunk * 2);
  for (auto _ : state) {
    for (int done = 0; done < total; done += kChunk) MixerPull(out.data(), std::min(kChunk, total - done));
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["share_of_one_core_pct"] =
      benchmark::Counter(0.01 * kSeconds * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_Mix32Voices(benchmark::State& state) {
  MixerUseDeviceForTests(false);
  auto voices = Voices();
  MixTenSeconds(state);
}
BENCHMARK(BM_Mix32Voices)->Unit(benchmark::kMillisecond);

void BM_Mix32VoicesAndTheOggTune(benchmark::State& state) {
  MixerUseDeviceForTests(false);
  const auto dir = std::filesystem::temp_directory_path() / "bench_audio";
  std::filesystem::create_directories(dir);
  snd_support::WriteFile((dir / "tune.ogg").string(), snd_support::Ogg(44100, 2, 44100 * 3));
  auto voices = Voices();
  plat::snd::cVox tune;
  std::string why;
  if (!tune.Open((dir / "tune.ogg").string(), why)) {
    state.SkipWithError(why.c_str());
    return;
  }
  tune.SetLoop(plat::snd::kVoxLoopEndless);
  tune.Play();
  MixTenSeconds(state);
}
BENCHMARK(BM_Mix32VoicesAndTheOggTune)->Unit(benchmark::kMillisecond);
}  // namespace
