// General MIDI playback of the sample's title tune (bgm\Title.mid of the sample game
// in the build folder) through the MIDI stream and the FluidSynth sound-font
// synthesiser, pulled as the mixer pulls it.  Figures:
//   BM_GmSoundFontLoad: seconds to load the sound font (once per run, off the frame
//     path; counter load_s).
//   BM_MidiSampleTune: time to render one second of music; core_share is that time
//     over one second, the share of one core the music takes (run under taskset).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "audio/midi/midi_stream.h"
#include "platform/snd/midi/gm_synth.h"
#include "platform/snd/midi/midi_stream_out.h"
#include "platform/snd/mixer.h"

namespace {
const std::string kTune = std::string(PLAYER_BENCH_BUILD_DIR) + "/sample/bgm/Title.mid";
constexpr int kRate = 44100;

void BM_GmSoundFontLoad(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(plat::snd::WaitGmSynthLoaded());
  if (plat::snd::GmSynthFontPath().empty()) state.SkipWithError("no General MIDI sound font installed");
  state.counters["load_s"] = plat::snd::GmSynthLoadSeconds();
  state.counters["loads"] = plat::snd::GmSynthLoadCount();
  state.SetLabel(plat::snd::GmSynthFontPath());
}
BENCHMARK(BM_GmSoundFontLoad)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_MidiSampleTune(benchmark::State& state) {
  plat::snd::SetMidiStreamsMixed(false);
  if (!plat::snd::WaitGmSynthLoaded()) {
    state.SkipWithError("no General MIDI sound font installed");
    return;
  }
  auto player = std::make_unique<cMidiStream>(kTune.c_str());
  if (!player->IsOpen()) {
    state.SkipWithError("the sample's bgm\\Title.mid is missing: build the sample target first");
    return;
  }
  player->Play(1);
  cMixSource* source = plat::snd::MidiStreamSource(player->Stream());
  constexpr int kBlock = 256;  // as the device pulls
  std::vector<int32_t> acc(2 * kBlock);
  int64_t peak = 0;
  for (auto _ : state) {
    for (int done = 0; done < kRate; done += kBlock) {
      std::fill(acc.begin(), acc.end(), 0);
      source->MixInto(acc.data(), kBlock, kRate);
      for (int32_t v : acc) peak = std::max<int64_t>(peak, v < 0 ? -v : v);
    }
  }
  state.counters["core_share"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate |
                                                                     benchmark::Counter::kInvert);
  state.counters["peak"] = static_cast<double>(peak);
  player.reset();
}
BENCHMARK(BM_MidiSampleTune)->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace
