// The sample's title tune as MIDI, through the General MIDI synthesiser, plays about as
// loud as its Ogg rendering, and never reaches full scale.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "audio/midi/midi_stream.h"
#include "foundation/log.h"
#include "platform/snd/midi/gm_synth.h"
#include "platform/snd/midi/midi_stream_out.h"
#include "platform/snd/mixer.h"
#include "platform/snd/ogg.h"
#include "support/test_support.h"
#include "tools/tool_run.h"

namespace {

// Measures one tune twice and compares the results. RenderMidi plays the MIDI file on a stream and
// pulls its sound block by block, while DecodeOgg reads the whole Ogg file. Both return plain
// sample lists, which Measure reduces to an RMS level and a peak. The test needs the sound font
// loaded first, and keeps MIDI streams out of the mixer while RenderMidi pulls the source itself.
constexpr int kRate = 44100;
constexpr int kSeconds = 12;

struct Level {
  double rms = 0;
  int peak = 0;
};

Level Measure(const std::vector<int32_t>& samples) {
  Level l;
  double sum = 0;
  for (int32_t v : samples) {
    // Squared as a double, because the square of a loud 32-bit sample would overflow an int.
    sum += static_cast<double>(v) * v;
    l.peak = std::max(l.peak, std::abs(v));
  }
  l.rms = samples.empty() ? 0 : std::sqrt(sum / static_cast<double>(samples.size()));
  return l;
}

// kSeconds of the song's stream, pulled in blocks with its callback thread kept up.
std::vector<int32_t> RenderMidi(const std::string& path) {
  cMidiStream player(path.c_str());
  EXPECT_TRUE(player.IsOpen()) << path;
  player.Play(0);
  cMixSource* source = plat::snd::MidiStreamSource(player.Stream());
  std::vector<int32_t> out;
  std::vector<int32_t> acc(2 * 512);
  // 44100 * 12 is 529200 frames, which is no multiple of 512, so the last block runs over: 1034
  // blocks, 529408 frames.
  for (int64_t frames = int64_t{kRate} * kSeconds; frames > 0; frames -= 512) {
    std::fill(acc.begin(), acc.end(), 0);
    source->MixInto(acc.data(), 512, kRate);
    out.insert(out.end(), acc.begin(), acc.end());
    // Waits until the player has taken every notice posted so far, so the song's data keeps pace
    // with the pulling. The cap of 300000 sleeps of 200 microseconds ends a stuck wait after about
    // a minute.
    for (int wait = 0; wait < 300000 && player.NoticesTaken() < plat::snd::MidiStreamNoticesPosted(player.Stream());
         ++wait)
      usleep(200);
  }
  return out;
}

std::vector<int32_t> DecodeOgg(const std::string& osPath) {
  const std::string bytes = testing_support::ReadFileBytes(osPath);
  plat::snd::cOggDecoder ogg;
  std::string why;
  EXPECT_TRUE(ogg.Open(std::vector<uint8_t>(bytes.begin(), bytes.end()), why)) << why;
  std::vector<int32_t> out;
  std::vector<int16_t> block(2 * 1024);
  for (int n; (n = ogg.Read(block.data(), 1024)) > 0;)
    out.insert(out.end(), block.begin(), block.begin() + n * ogg.Channels());
  return out;
}

TEST(SampleMusic, TheTitleTuneAsMidiIsAsLoudAsItsOggRendering) {
  if (!plat::snd::WaitGmSynthLoaded()) GTEST_SKIP() << "no General MIDI sound font installed";
  const std::string game = tool_test::PristineSample();
  testing_support::ScopedTempDir dir;
  ASSERT_EQ(1, OpenLog("Report_Game.txt"));
  plat::snd::SetMidiStreamsMixed(false);
  const Level midi = Measure(RenderMidi(game + "/bgm/Title.mid"));
  plat::snd::SetMidiStreamsMixed(true);
  const Level ogg = Measure(DecodeOgg(game + "/bgm/Title.ogg"));
  ASSERT_GT(ogg.rms, 0);
  ASSERT_GT(midi.rms, 0);
  // A limit of 3 dB allows an RMS ratio from about 0.71 to 1.41. The two checks above keep zero
  // out of the division and the logarithm.
  const double db = 20 * std::log10(midi.rms / ogg.rms);
  EXPECT_LT(std::abs(db), 3.0) << "MIDI rms " << midi.rms << ", Ogg rms " << ogg.rms << " ("
                               << plat::snd::GmSynthFontPath() << ")";
  EXPECT_LT(midi.peak, 32767) << "the MIDI song clips";
  EXPECT_LT(ogg.peak, 32767);
}

}  // namespace
