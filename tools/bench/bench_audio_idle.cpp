// The mix beside many sounds that wait: 32 playing voices and n stopped buffers (each a
// duplicate of one short sound, as the sounds of a large table wait between their
// plays).  Per device pull of 256 frames: "pull_us" the time, "share_of_pull" that time
// as a share of the 5.8 ms the pull plays for, "calls" the sources the mix called and
// "ns_per_waiting" the time the pull spends for each waiting buffer beyond the 32 voices
// alone (BM_MixWithWaitingBuffers/0).
#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>
#include <vector>

#include "bench_clock.h"
#include "platform/snd/buffer.h"
#include "platform/snd/mixer.h"
#include "platform/snd/snd_support.h"

namespace {
constexpr int kChunk = 256;
constexpr int kPulls = 2000;

double PullNs(int waiting, uint64_t& calls) {
  using snd_support::PcmFormat;
  const plat::snd::cWaveFormat f = PcmFormat(1, 22050, 16);
  std::vector<uint8_t> bytes(f.nAvgBytesPerSec / 4);
  for (size_t k = 0; k < bytes.size(); ++k) bytes[k] = static_cast<uint8_t>((k * 37) & 0xFF);
  std::vector<std::unique_ptr<plat::snd::cSoundBuffer>> voices;
  for (int i = 0; i < 32; ++i) {
    voices.push_back(plat::snd::cSoundBuffer::Create(f, bytes.data(), bytes.size()));
    voices.back()->SetVolume(-100 * (i % 12));
    voices.back()->Play(plat::snd::kPlayLooping);
  }
  const auto sound = plat::snd::cSoundBuffer::Create(f, bytes.data(), bytes.size());
  std::vector<std::unique_ptr<plat::snd::cSoundBuffer>> stopped;
  stopped.reserve(static_cast<size_t>(waiting));
  for (int i = 0; i < waiting; ++i) stopped.push_back(sound->Duplicate());
  std::vector<int16_t> out(kChunk * 2);
  MixerPull(out.data(), kChunk);
  const uint64_t before = MixerSourceCalls();
  const double start = NowNs();
  for (int p = 0; p < kPulls; ++p) MixerPull(out.data(), kChunk);
  const double ns = NowNs() - start;
  benchmark::DoNotOptimize(out.data());
  calls = (MixerSourceCalls() - before) / kPulls;
  return ns / kPulls;
}

void BM_MixWithWaitingBuffers(benchmark::State& state) {
  MixerUseDeviceForTests(false);
  const int waiting = static_cast<int>(state.range(0));
  double ns = 0, alone = 0;
  uint64_t calls = 0, aloneCalls = 0;
  for (auto _ : state) {
    ns = PullNs(waiting, calls);
    alone = PullNs(0, aloneCalls);
  }
  state.counters["pull_us"] = ns / 1000;
  state.counters["share_of_pull"] = ns / (1e9 * kChunk / MixerRate());
  state.counters["calls"] = static_cast<double>(calls);
  state.counters["ns_per_waiting"] = waiting ? (ns - alone) / waiting : 0;
}
BENCHMARK(BM_MixWithWaitingBuffers)->Arg(0)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
}  // namespace
