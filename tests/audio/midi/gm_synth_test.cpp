// The General MIDI synthesiser: a song sounds through the sound font, and the sound
// font is loaded once however many players come and go.
#include <gtest/gtest.h>

#include <cmath>

#include "audio/midi/midi_stream.h"
#include "audio/midi/midi_support.h"
#include "foundation/log.h"
#include "platform/snd/midi/gm_synth.h"
#include "platform/snd/midi/midi_stream_out.h"
#include "platform/snd/mixer.h"
#include "support/test_support.h"

using midi_support::B;
using midi_support::End;
using midi_support::Smf;

namespace {
// Root mean square of a second of the player's sound, pulled in blocks.
double SecondRms(cMidiStream& player) {
  cMixSource* source = plat::snd::MidiStreamSource(player.Stream());
  std::vector<int32_t> acc(2 * 1024);
  double sum = 0;
  int frames = 0;
  while (frames < midi_support::kRate) {
    std::fill(acc.begin(), acc.end(), 0);
    source->MixInto(acc.data(), 1024, midi_support::kRate);
    for (int32_t v : acc) sum += static_cast<double>(v) * v;
    frames += 1024;
  }
  return std::sqrt(sum / (2.0 * frames));
}
}  // namespace

TEST(GmSynth, ASongSoundsThroughTheSoundFontWhichIsLoadedOnce) {
  if (!plat::snd::WaitGmSynthLoaded()) GTEST_SKIP() << "no General MIDI sound font installed";
  testing_support::ScopedTempDir dir;
  ASSERT_EQ(1, OpenLog("Report_Game.txt"));
  plat::snd::SetMidiStreamsMixed(false);
  // Piano, a C major chord held for a second, then silence.
  midi_support::WriteFile("chord.mid", Smf(0, 480, {B({0x00, 0xC0, 0x00, 0x00, 0x90, 60, 100, 0x00, 64, 100, 0x00,
                                                       67, 100, 0x87, 0x40, 0x80, 60, 0, 0x00, 64, 0, 0x00, 67, 0}) +
                                                    End(480)}));
  const int loads = plat::snd::GmSynthLoadCount();
  EXPECT_EQ(loads, 1);
  double played = 0;
  for (int round = 0; round < 2; ++round) {
    cMidiStream player("chord.mid");
    ASSERT_TRUE(player.IsOpen());
    player.Play(0);
    played = SecondRms(player);
    EXPECT_GT(played, 300.0) << "round " << round;
  }
  // Only what is left of the last chord's reverberation.
  cMidiStream unstarted("chord.mid");
  EXPECT_LT(SecondRms(unstarted), played / 20) << "a stream that was never started is silent";
  EXPECT_EQ(plat::snd::GmSynthLoadCount(), loads);
  plat::snd::SetMidiStreamsMixed(true);
}
