// Audio for bench_report: the mixer's CPU time for one second of the game's sound — every
// wave of its wave\ folder looping at once, and its Ogg tune — and the MIDI tune's
// synthesis for one second, each the fastest of several runs, next to SDL2 mixing as many
// 16-bit stereo streams with SDL_MixAudioFormat.  Everything is pulled in the 256-frame
// blocks the audio device asks for.
#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "audio/midi/midi_stream.h"
#include "bench_report.h"
#include "platform/snd/buffer.h"
#include "platform/snd/midi/gm_synth.h"
#include "platform/snd/midi/midi_stream_out.h"
#include "platform/snd/mixer.h"
#include "platform/snd/vox.h"
#include "platform/snd/wave.h"

namespace bench_report {
namespace {

constexpr int kBlock = 256;

std::vector<std::string> FilesEnding(const std::string& folder, const std::string& ending) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
    std::string name = e.path().filename().string();
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    if (lower.size() > ending.size() && lower.compare(lower.size() - ending.size(), ending.size(), ending) == 0)
      names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// CPU ms of the fastest of runs one-second pulls of the mixer.
double MixOneSecond(int runs) {
  const int total = MixerRate();
  std::vector<int16_t> out(2 * kBlock);
  double best = 1e30;
  for (int r = 0; r < runs; ++r) {
    const double t0 = ProcessCpuMs();
    for (int done = 0; done < total; done += kBlock) MixerPull(out.data(), std::min(kBlock, total - done));
    best = std::min(best, ProcessCpuMs() - t0);
  }
  return best;
}

double MidiOneSecond(const std::string& tune, int runs, std::string& note) {
  plat::snd::SetMidiStreamsMixed(false);
  if (!plat::snd::WaitGmSynthLoaded()) {
    note = "no General MIDI sound font";
    return -1;
  }
  auto stream = std::make_unique<cMidiStream>(tune.c_str());
  if (!stream->IsOpen()) {
    note = "cannot open " + tune;
    return -1;
  }
  stream->Play(1);
  cMixSource* source = plat::snd::MidiStreamSource(stream->Stream());
  std::vector<int32_t> acc(2 * kBlock);
  const int rate = MixerRate();
  double best = 1e30;
  for (int r = 0; r < runs; ++r) {
    const double t0 = ProcessCpuMs();
    for (int done = 0; done < rate; done += kBlock) {
      std::fill(acc.begin(), acc.end(), 0);
      source->MixInto(acc.data(), std::min(kBlock, rate - done), rate);
    }
    best = std::min(best, ProcessCpuMs() - t0);
  }
  note = std::filesystem::path(tune).filename().string();
  return best;
}

double SdlMixOneSecond(int streams, int runs) {
  const int rate = 44100;
  std::vector<std::vector<Uint8>> sources(static_cast<size_t>(streams), std::vector<Uint8>(4 * kBlock));
  for (int s = 0; s < streams; ++s)
    for (size_t k = 0; k < sources[s].size(); ++k) sources[s][k] = static_cast<Uint8>((k * 37 + s * 11) & 0xFF);
  std::vector<Uint8> out(4 * kBlock);
  double best = 1e30;
  for (int r = 0; r < runs; ++r) {
    const double t0 = ProcessCpuMs();
    for (int done = 0; done < rate; done += kBlock) {
      std::fill(out.begin(), out.end(), 0);
      for (auto& src : sources) SDL_MixAudioFormat(out.data(), src.data(), AUDIO_S16SYS, 4 * kBlock, SDL_MIX_MAXVOLUME / 2);
    }
    best = std::min(best, ProcessCpuMs() - t0);
  }
  return best;
}

}  // namespace

AudioFigures MeasureAudio(const Paths& paths, int runs) {
  AudioFigures out;
  if (chdir(paths.game.c_str()) != 0) return out;
  MixerUseDeviceForTests(false);
  // The sound font loads on a thread of its own: it is done before anything is timed.
  plat::snd::WaitGmSynthLoaded();
  std::vector<std::unique_ptr<plat::snd::cSoundBuffer>> voices;
  for (const std::string& name : FilesEnding(paths.game + "/wave", ".wav")) {
    plat::snd::cWaveFormat format;
    std::vector<uint8_t> samples;
    std::string why;
    if (!plat::snd::ReadWaveFile("wave\\" + name, format, samples, why)) continue;
    auto voice = plat::snd::cSoundBuffer::Create(format, samples.data(), samples.size());
    if (!voice) continue;
    voice->Play(plat::snd::kPlayLooping);
    voices.push_back(std::move(voice));
  }
  out.voices = static_cast<int>(voices.size());
  plat::snd::cVox tune;
  const std::vector<std::string> oggs = FilesEnding(paths.game + "/bgm", ".ogg");
  std::string why;
  if (!oggs.empty() && tune.Open("bgm\\" + oggs.front(), why)) {
    tune.SetLoop(plat::snd::kVoxLoopEndless);
    tune.Play();
    ++out.voices;
  }
  out.mixMs = MixOneSecond(runs);
  const std::vector<std::string> midis = FilesEnding(paths.game + "/bgm", ".mid");
  if (!midis.empty())
    out.midiMs = MidiOneSecond(paths.game + "/bgm/" + midis.front(), runs, out.midiNote);
  else
    out.midiNote = "no MIDI tune";
  out.sdlMixMs = SdlMixOneSecond(out.voices, runs);
  return out;
}

}  // namespace bench_report
