// The music manager set up for a test: g_Bgm initialised on name tables of its own,
// MIDI streams on a silent synthesiser outside the mixer, and small MIDI files to
// play.  Header only, so other suites can use it.
#pragma once
#include <memory>
#include <string>

#include "audio/bgm/bgm.h"
#include "platform/snd/midi/midi_sink.h"
#include "platform/snd/midi/midi_stream_out.h"
#include "support/test_support.h"

namespace bgm_probe {
class SilentSink final : public cMidiSink {
 public:
  void ShortMsg(uint32_t) override {}
  void LongMsg(const uint8_t*, size_t) override {}
  void AllNotesOff(bool) override {}
  void Render(int32_t*, int, int) override {}
};
inline std::unique_ptr<cMidiSink> MakeSilentSink() { return std::make_unique<SilentSink>(); }

// A one-note song of half a second.
inline std::string OneNoteSong() {
  const char bytes[] = "MThd\0\0\0\6\0\0\0\1\1\xE0MTrk\0\0\0\x0D\0\x90\x3C\x40\x83\x60\x80\x3C\0\0\xFF\x2F\0";
  return std::string(bytes, sizeof bytes - 1);
}
inline void WriteSong(const std::string& osPath) { testing_support::WriteFileBytes(osPath, OneNoteSong()); }

// True while the Ogg player is a stand-in that accepts every file.
inline bool OggAcceptsAnything() {
  cVoxPlayer vox;
  vox.Init();
  vox.Create(1);
  const bool accepted = vox.Play(0, "", 0);
  vox.Release();
  return accepted;
}

class Probe {
 public:
  Probe() {
    plat::snd::SetMidiSinkFactory(MakeSilentSink);
    plat::snd::SetMidiStreamsMixed(false);
    for (int i = 0; i < kBgmSlots; ++i) {
      ogg[i] = g_BgmOggFiles[i];
      midi[i] = g_BgmMidiFiles[i];
    }
    g_Bgm.Init(1, ogg, midi, kBgmSlots);
  }
  ~Probe() {
    g_Bgm.Release();
    plat::snd::SetMidiSinkFactory(nullptr);
    plat::snd::SetMidiStreamsMixed(true);
  }
  // The MIDI player of channel 0 (null without one).
  cMidiStream* Midi() { return g_Bgm.m_Midi.m_Players.empty() ? nullptr : g_Bgm.m_Midi.m_Players.At(0).get(); }
  bool MidiPlays() { return Midi() && Midi()->State() == cMidiStream::kPlaying; }

  std::string ogg[kBgmSlots];
  std::string midi[kBgmSlots];
};
}  // namespace bgm_probe
