// Loudness of the music as the player mixes it: the sample's tunes (bgm\Title.mid and
// bgm\Title.ogg of the sample game in the build folder) and dense General MIDI tunes of
// 4 to 16 parts (one also with the shot sound firing), each pulled through the mixer for
// its length.  Counters: rms_dbfs, the
// level; clipped_pct, the samples at full scale; windows_clipped_pct, the 10 ms windows
// holding one.  One iteration each: the figures are levels, not times.
// With PLAYER_BENCH_TUNES naming a folder, each of its .mid and .ogg files is measured
// too (BM_LevelTune/NAME, its first minute), so that the music level can be set on real
// arrangements.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "audio/midi/dense_tunes.h"
#include "audio/midi/midi_stream.h"
#include "audio/midi/mix_levels.h"
#include "platform/snd/buffer.h"
#include "platform/snd/midi/gm_synth.h"
#include "platform/snd/midi/midi_stream_out.h"
#include "platform/snd/mixer.h"
#include "platform/snd/vox.h"
#include "platform/snd/wave.h"

namespace {
const std::string kSample = std::string(PLAYER_BENCH_BUILD_DIR) + "/sample";
constexpr int kBlock = 256;

void Report(benchmark::State& state, const std::vector<int16_t>& mix) {
  const mix_levels::Levels l = mix_levels::Measure(mix, MixerRate());
  state.counters["rms_dbfs"] = l.rmsDbfs;
  state.counters["clipped_pct"] = l.clippedPct;
  state.counters["windows_clipped_pct"] = l.windowsClippedPct;
}

// The sample's shot sound, fired every 150 ms while the mix is pulled (null: none).
plat::snd::cSoundBuffer* g_shot = nullptr;

// seconds of the mix, pulled in device-sized blocks; the MIDI player's callback thread
// takes its notices between the pulls, as it does beside a device.
std::vector<int16_t> PullMix(double seconds, cMidiStream* player) {
  const int frames = static_cast<int>(seconds * MixerRate());
  std::vector<int16_t> mix(static_cast<size_t>(frames) * 2);
  const int shotEvery = MixerRate() * 15 / 100;
  for (int done = 0; done < frames; done += kBlock) {
    if (g_shot && done % shotEvery < kBlock) {
      g_shot->Stop();
      g_shot->SetCurrentPosition(0);
      g_shot->Play(0);
    }
    MixerPull(mix.data() + 2 * done, std::min(kBlock, frames - done));
    while (player && player->NoticesTaken() < plat::snd::MidiStreamNoticesPosted(player->Stream())) usleep(100);
  }
  return mix;
}

void MidiLevels(benchmark::State& state, const std::string& path, double seconds) {
  MixerUseDeviceForTests(false);
  plat::snd::SetMidiStreamsMixed(true);
  if (!plat::snd::WaitGmSynthLoaded()) {
    state.SkipWithError("no General MIDI sound font installed");
    return;
  }
  std::vector<int16_t> mix;
  for (auto _ : state) {
    cMidiStream player(path.c_str());
    if (!player.IsOpen()) {
      state.SkipWithError(("cannot open " + path).c_str());
      return;
    }
    player.Play(1);
    mix = PullMix(seconds, &player);
  }
  Report(state, mix);
}

void BM_LevelSampleMidiTitle(benchmark::State& state) { MidiLevels(state, kSample + "/bgm/Title.mid", 20); }
BENCHMARK(BM_LevelSampleMidiTitle)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_LevelSampleOggTitle(benchmark::State& state) {
  MixerUseDeviceForTests(false);
  if (chdir(kSample.c_str()) != 0) {
    state.SkipWithError("the sample is missing: build the sample target first");
    return;
  }
  std::vector<int16_t> mix;
  for (auto _ : state) {
    plat::snd::cVox tune;
    std::string why;
    if (!tune.Open("bgm\\Title.ogg", why)) {
      state.SkipWithError(why.c_str());
      return;
    }
    tune.SetLoop(plat::snd::kVoxLoopEndless);
    tune.Play();
    mix = PullMix(20, nullptr);
  }
  Report(state, mix);
}
BENCHMARK(BM_LevelSampleOggTitle)->Iterations(1)->Unit(benchmark::kMillisecond);

// A tune of the PLAYER_BENCH_TUNES folder: a .mid through the MIDI player, an .ogg
// through the Ogg player (both looping), the first `kTuneSeconds` of the mix.
constexpr double kTuneSeconds = 60;
void BM_LevelTune(benchmark::State& state, const std::string& dir, const std::string& path) {
  // The players take project paths: the folder is the game folder.
  if (chdir(dir.c_str()) != 0) {
    state.SkipWithError(("cannot enter " + dir).c_str());
    return;
  }
  const bool midi = std::filesystem::path(path).extension() == ".mid";
  if (midi) {
    MidiLevels(state, path, kTuneSeconds);
    return;
  }
  MixerUseDeviceForTests(false);
  std::vector<int16_t> mix;
  for (auto _ : state) {
    plat::snd::cVox tune;
    std::string why;
    if (!tune.Open(path.c_str(), why)) {
      state.SkipWithError(why.c_str());
      return;
    }
    tune.SetLoop(plat::snd::kVoxLoopEndless);
    tune.Play();
    mix = PullMix(kTuneSeconds, nullptr);
  }
  Report(state, mix);
}

const int g_tunesRegistered = [] {
  const char* dir = std::getenv("PLAYER_BENCH_TUNES");
  std::error_code ec;
  if (!dir || !std::filesystem::is_directory(dir, ec)) return 0;
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
    const std::string ext = e.path().extension().string();
    if (ext == ".mid" || ext == ".ogg") files.push_back(e.path().filename().string());
  }
  std::sort(files.begin(), files.end());
  for (const std::string& f : files)
    benchmark::RegisterBenchmark(("BM_LevelTune/" + f).c_str(),
                                 [d = std::string(dir), f](benchmark::State& state) { BM_LevelTune(state, d, f); })
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  return static_cast<int>(files.size());
}();

// parts x notes at velocity, one chord a beat for 16 beats (8 s).
void BM_LevelDenseTune(benchmark::State& state) {
  const int parts = static_cast<int>(state.range(0));
  const int notes = static_cast<int>(state.range(1));
  const int velocity = static_cast<int>(state.range(2));
  const auto path = std::filesystem::temp_directory_path() /
                    ("bench_dense_" + std::to_string(parts) + "x" + std::to_string(notes) + ".mid");
  std::ofstream(path, std::ios::binary) << dense_tunes::ChordTune(parts, notes, velocity);
  MidiLevels(state, path.string(), 8);
  std::filesystem::remove(path);
}
// The eight-part tune with the shot sound fired every 150 ms, as in a stage.
void BM_LevelDenseTuneAndShots(benchmark::State& state) {
  plat::snd::cWaveFormat format;
  std::vector<uint8_t> samples;
  std::string why;
  if (chdir(kSample.c_str()) != 0 || !plat::snd::ReadWaveFile("wave\\shot.wav", format, samples, why)) {
    state.SkipWithError("the sample's wave\\shot.wav is missing: build the sample target first");
    return;
  }
  auto shot = plat::snd::cSoundBuffer::Create(format, samples.data(), samples.size());
  g_shot = shot.get();
  const auto path = std::filesystem::temp_directory_path() / "bench_dense_shots.mid";
  std::ofstream(path, std::ios::binary) << dense_tunes::ChordTune(8, 3, 100);
  MidiLevels(state, path.string(), 8);
  g_shot = nullptr;
  std::filesystem::remove(path);
}
BENCHMARK(BM_LevelDenseTuneAndShots)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_LevelDenseTune)
    ->Args({4, 3, 90})
    ->Args({8, 3, 100})
    ->Args({12, 4, 100})
    ->Args({16, 4, 100})
    ->ArgNames({"parts", "notes", "velocity"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
}  // namespace
