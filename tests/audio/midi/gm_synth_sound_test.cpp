// What a player hears of MIDI music through the General MIDI synthesiser and the mixer,
// rendered into memory: dense tunes play above the level of Ogg music without clipping,
// notes held by a pedal end when the music stops, pauses or loops, and GS files get
// their drum parts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "audio/midi/dense_tunes.h"
#include "audio/midi/midi_stream.h"
#include "audio/midi/midi_support.h"
#include "audio/midi/mix_levels.h"
#include "foundation/log.h"
#include "platform/snd/midi/gm_synth.h"
#include "platform/snd/midi/midi_stream_out.h"
#include "platform/snd/mixer.h"
#include "platform/snd/snd_support.h"
#include "support/test_support.h"

using dense_tunes::Bytes;
using dense_tunes::TimedEvent;

namespace {
class GmSynthSound : public testing::Test {
 protected:
  void SetUp() override {
    if (!plat::snd::WaitGmSynthLoaded()) GTEST_SKIP() << "no General MIDI sound font installed";
    ASSERT_EQ(1, OpenLog("Report_Game.txt"));
  }
  std::unique_ptr<cMidiStream> Load(const std::string& bytes) {
    midi_support::WriteFile("song.mid", bytes);
    auto player = std::make_unique<cMidiStream>("song.mid");
    EXPECT_TRUE(player->IsOpen());
    return player;
  }
  // seconds more of the mix, pulled as the device pulls it (the player's callback thread
  // takes its notices between pulls).
  void Mix(cMidiStream& player, double seconds) {
    const int frames = static_cast<int>(seconds * MixerRate());
    for (int done = 0; done < frames; done += 256) {
      const size_t at = mix.size();
      const int n = std::min(256, frames - done);
      mix.resize(at + 2 * static_cast<size_t>(n));
      MixerPull(mix.data() + at, n);
      for (int wait = 0; wait < 300000 && player.NoticesTaken() < plat::snd::MidiStreamNoticesPosted(player.Stream());
           ++wait)
        usleep(200);
    }
  }
  // The level of the mix from second from to second to.
  double Db(double from, double to) const {
    const size_t a = 2 * static_cast<size_t>(from * MixerRate());
    const size_t b = std::min(mix.size(), 2 * static_cast<size_t>(to * MixerRate()));
    return mix_levels::Measure(std::vector<int16_t>(mix.begin() + a, mix.begin() + b), MixerRate()).rmsDbfs;
  }
  testing_support::ScopedTempDir dir;
  snd_support::NoDevice noDevice;
  std::vector<int16_t> mix;
};
}  // namespace

// The Ogg tunes of a game are mastered at about -18 dB of full scale (the sample's Ogg
// title: -18.8).
constexpr double kOggLevel = -18.8;

// Arrangements as games ship them play at about that level (the sample's title: its
// MIDI as loud as its Ogg); dense ones are louder, and the mixer turns their peaks down
// instead of clipping them.
TEST_F(GmSynthSound, DenseTunesPlayLouderThanOggMusicWithoutClipping) {
  const struct {
    int parts, notes, velocity;
  } cases[] = {{4, 3, 90}, {8, 3, 100}, {16, 4, 100}};
  for (const auto& c : cases) {
    auto p = Load(dense_tunes::ChordTune(c.parts, c.notes, c.velocity, 8));
    p->Play(1);
    mix.clear();
    Mix(*p, 4);
    const mix_levels::Levels l = mix_levels::Measure(mix, MixerRate());
    EXPECT_LE(l.clippedPct, 0.1) << c.parts << " x " << c.notes;
    EXPECT_GT(l.rmsDbfs, kOggLevel + 3) << c.parts << " x " << c.notes;
    EXPECT_LT(l.rmsDbfs, -6) << c.parts << " x " << c.notes;
  }
}

namespace {
// An organ chord from the second beat, held by the sustain pedal to the song's end: a
// second of silence, chord and pedal-held drone.
std::string PedalSong() {
  std::vector<TimedEvent> events = {{0, Bytes({0xC0, 16})}, {0, Bytes({0xB0, 7, 100})}, {0, Bytes({0xB0, 64, 127})}};
  for (int note : {60, 64, 67}) {
    events.push_back({480, Bytes({0x90, note, 100})});
    events.push_back({720, Bytes({0x80, note, 0})});
  }
  return dense_tunes::Format0(events, 960);
}
}  // namespace

TEST_F(GmSynthSound, NotesHeldByThePedalEndWhenTheMusicLoopsStopsOrPauses) {
  enum { kLoop, kEnd, kStop, kPause };
  for (int how : {kLoop, kEnd, kStop, kPause}) {
    auto p = Load(PedalSong());
    p->Play(how == kEnd ? 0 : 1);
    mix.clear();
    Mix(*p, 0.9);
    EXPECT_GT(Db(0.7, 0.9), -40) << how << ": the pedal holds the chord";
    if (how == kStop) p->Stop(0);
    if (how == kPause) p->Stop(1);
    Mix(*p, 0.6);
    // The second pass's silent beat, or the time after the music stopped.
    EXPECT_LT(Db(1.1, 1.5), -60) << how;
  }
}

namespace {
// The GS message making part x (0-F) a rhythm part with map m, for a device.
std::string GsRhythm(int device, int part, int map) {
  const int sum = 0x40 + (0x10 | part) + 0x15 + map;
  return Bytes({0xF0, 0x0A, 0x41, device, 0x42, 0x12, 0x40, 0x10 | part, 0x15, map, (128 - sum % 128) % 128, 0xF7});
}

// A bass drum and a snare (notes 36 and 38, a beat apart) on a channel, after the
// events given (at time 0).
std::string TwoDrums(int channel, const std::string& before) {
  std::vector<TimedEvent> events = {{0, Bytes({0xB0 | channel, 7, 100})}};
  if (!before.empty()) events.insert(events.begin(), {0, before});
  events.push_back({240, Bytes({0x90 | channel, 36, 110})});
  events.push_back({480, Bytes({0x80 | channel, 36, 0})});
  events.push_back({720, Bytes({0x90 | channel, 38, 110})});
  events.push_back({960, Bytes({0x80 | channel, 38, 0})});
  return dense_tunes::Format0(events, 1200);
}
}  // namespace

TEST_F(GmSynthSound, TheGsRhythmPartMessageMakesAChannelPlayDrums) {
  // The tenth channel's kit is the reference.  The synthesiser starts notes on its own
  // 64-frame steps, so renderings are compared by their loudness over 10 ms windows.
  auto render = [this](int channel, const std::string& before) {
    auto p = Load(TwoDrums(channel, before));
    p->Play(0);
    mix.clear();
    Mix(*p, 1.25);
    return mix;
  };
  auto envelope = [](const std::vector<int16_t>& m) {
    std::vector<double> out;
    const size_t window = 2 * static_cast<size_t>(MixerRate() / 100);
    for (size_t at = 0; at + window <= m.size(); at += window) {
      double sum = 0;
      for (size_t i = at; i < at + window; ++i) sum += static_cast<double>(m[i]) * m[i];
      out.push_back(std::sqrt(sum / static_cast<double>(window)));
    }
    return out;
  };
  const std::vector<double> kit = envelope(render(9, ""));
  auto distance = [&](const std::vector<int16_t>& other) {
    const std::vector<double> e = envelope(other);
    double diff = 0, ref = 0;
    for (size_t i = 0; i < kit.size() && i < e.size(); ++i) {
      diff += (e[i] - kit[i]) * (e[i] - kit[i]);
      ref += kit[i] * kit[i];
    }
    return std::sqrt(diff / ref);
  };
  const struct {
    int channel;
    std::string before;
    bool drums;
  } cases[] = {
      {1, GsRhythm(0x10, 2, 1), true},                             // part 2: the second channel
      {10, GsRhythm(0x7F, 0xA, 2), true},                          // every device, the eleventh channel
      {1, GsRhythm(0x11, 2, 1), false},                            // another device
      {1, "", false},                                              // no message: piano
      {1, GsRhythm(0x10, 2, 1) + Bytes({0}) + GsRhythm(0x10, 2, 0), false},  // and back to notes
  };
  for (const auto& c : cases) {
    const double d = distance(render(c.channel, c.before));
    if (c.drums)
      EXPECT_LT(d, 0.2) << "channel " << c.channel + 1;
    else
      EXPECT_GT(d, 0.6) << "channel " << c.channel + 1;
  }
  // A new song starts with the tenth channel the only drum channel again.
  EXPECT_GT(distance(render(1, "")), 0.6);
}
