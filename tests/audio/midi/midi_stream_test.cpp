// Playing MIDI files through the stream: when each event sounds (in samples at 44100
// frames a second), the hand-over between buffers, the end of the song, looping,
// pausing, and deleting a player while it plays.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "audio/midi/midi_list.h"
#include "audio/midi/midi_stream.h"
#include "audio/midi/midi_support.h"
#include "foundation/log.h"
#include "platform/snd/midi/midi_stream_out.h"
#include "platform/snd/mixer.h"
#include "support/test_support.h"

using midi_support::B;
using midi_support::End;
using midi_support::Pull;
using midi_support::Recorder;
using midi_support::Smf;
using midi_support::Vl;

namespace {
// 480 ticks a quarter note: at the default tempo (500000) a quarter is 22050 frames.
constexpr int kDivision = 480;
std::string Note(uint32_t delta, int note) { return Vl(delta) + B({0x90, note, 0x40}); }
std::string Tempo(uint32_t delta, uint32_t us) {
  return Vl(delta) + B({0xFF, 0x51, 0x03, static_cast<int>(us >> 16), static_cast<int>((us >> 8) & 0xFF),
                        static_cast<int>(us & 0xFF)});
}

class MidiStreamTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(1, OpenLog("Report_Game.txt")); }
  std::unique_ptr<cMidiStream> Load(const std::string& bytes) {
    midi_support::WriteFile("song.mid", bytes);
    auto player = std::make_unique<cMidiStream>("song.mid");
    EXPECT_TRUE(player->IsOpen());
    return player;
  }
  testing_support::ScopedTempDir dir;
  Recorder rec;
};
using Times = std::vector<std::pair<int64_t, int>>;
}  // namespace

TEST_F(MidiStreamTest, EventsFallOnTheirSamplesAndTempoChangesAreHonoured) {
  // A text event between the notes must not shift them; the end marker is no message.
  auto p = Load(Smf(0, kDivision,
                    {Note(480, 60) + Tempo(0, 250000) + Vl(240) + B({0xFF, 0x01, 0x02, 'h', 'i'}) + Note(240, 62) +
                     Note(7, 64) + End(480)}));
  p->Play(0);
  Pull(*p, 60000);
  // 480 ticks at 250000 is 11025 frames; 7 ticks is 160.78 frames.
  const std::vector<midi_support::Played> played = rec.Take();
  Times notes;
  for (const auto& e : played) {
    EXPECT_NE(e.bytes[0], 0xFF) << "the end marker reached the synthesiser";
    if (e.bytes[0] == 0x90) notes.emplace_back(e.sample, e.bytes[1]);
  }
  EXPECT_EQ(notes, (Times{{22050, 60}, {33075, 62}, {33235, 64}}));
  EXPECT_EQ(p->State(), cMidiStream::kStopped);  // the song ended, no loop
}

TEST_F(MidiStreamTest, ALongSongIsHandedOverBufferByBufferWithoutGapOrRepeat) {
  // 5000 notes, 2000 records a buffer: two hand-overs; 10 ticks is 459.375 frames.
  std::string body;
  for (int i = 0; i < 5000; ++i) body += Note(i == 0 ? 0 : 10, i % 128);
  auto p = Load(Smf(0, kDivision, {body + End()}));
  p->Play(0);
  Pull(*p, 2300000, 4096);
  const Times notes = rec.NoteOns();
  ASSERT_EQ(notes.size(), 5000u);
  for (int i = 0; i < 5000; ++i) {
    ASSERT_EQ(notes[i].first, static_cast<int64_t>(i) * 459375 / 1000) << i;
    ASSERT_EQ(notes[i].second, i % 128) << i;
  }
}

TEST_F(MidiStreamTest, ALoopRestartsAtTheLatestTrackEndWithTheStartingTempo) {
  // Track 0 ends at tick 480; track 1 halves the tempo at 480 and ends at 960: one
  // pass is 22050 + 11025 frames.
  const std::string song =
      Smf(1, kDivision, {Note(0, 60) + Note(480, 61) + End(), Tempo(480, 250000) + End(480)});
  auto p = Load(song);
  p->Play(1);
  Pull(*p, 33075 * 2 + 2048);
  // The restart is the callback thread's: it comes within the block after the end.
  const Times notes = rec.NoteOns();
  ASSERT_GE(notes.size(), 5u);
  EXPECT_EQ(notes[0], (std::pair<int64_t, int>{0, 60}));
  EXPECT_EQ(notes[1], (std::pair<int64_t, int>{22050, 61}));
  const int64_t restart = notes[2].first;
  EXPECT_EQ(notes[2].second, 60);
  EXPECT_GE(restart, 33075);
  EXPECT_LT(restart, 33075 + 512);
  EXPECT_EQ(notes[3], (std::pair<int64_t, int>{restart + 22050, 61}));
  EXPECT_EQ(notes[4].second, 60);
  EXPECT_GE(notes[4].first, restart + 33075);
  EXPECT_EQ(p->State(), cMidiStream::kPlaying);

  auto once = Load(song);
  once->Play(0);
  Pull(*once, 33075 * 2);
  EXPECT_EQ(rec.NoteOns(), (Times{{0, 60}, {22050, 61}}));
  EXPECT_EQ(once->State(), cMidiStream::kStopped);
}

TEST_F(MidiStreamTest, PauseKeepsThePlaceAndStopGoesBackToTheStart) {
  auto p = Load(Smf(0, kDivision, {Note(480, 60) + Note(960, 61) + End()}));
  p->Play(0);
  Pull(*p, 30000);
  p->Stop(1);
  EXPECT_EQ(p->State(), cMidiStream::kPaused);
  EXPECT_GT(rec.NotesOffCount(), 0);
  Pull(*p, 50000);
  p->Play(0);
  Pull(*p, 40000);
  // 44100 frames after the first note, less the 50000 paused.
  EXPECT_EQ(rec.NoteOns(), (Times{{22050, 60}, {22050 + 50000 + 44100, 61}}));

  p->Stop(0);
  p->Play(0);
  Pull(*p, 30000);
  EXPECT_EQ(rec.NoteOns(), (Times{{120000 + 22050, 60}}));
}

TEST_F(MidiStreamTest, SysExPassesAndOneLargerThanABufferIsSkippedWithItsDelta) {
  std::string huge = Vl(480) + B({0xF0}) + Vl(30001) + std::string(30000, '\x01') + B({0xF7});
  auto p = Load(Smf(0, kDivision,
                    {Vl(0) + B({0xF0, 0x03, 0x7E, 0x09, 0xF7}) + Note(480, 60) + huge + Note(480, 61) + End()}));
  p->Play(0);
  Pull(*p, 70000);
  const std::vector<midi_support::Played> played = rec.Take();
  ASSERT_EQ(played.size(), 3u);
  EXPECT_EQ(played[0].bytes, (std::vector<uint8_t>{0xF0, 0x7E, 0x09, 0xF7}));
  EXPECT_EQ(played[1].sample, 22050);
  EXPECT_EQ(played[2].sample, 66150);
}

TEST_F(MidiStreamTest, TheListPlaysOnlyLowerCaseMidAndReportsAStreamThatWouldNotOpen) {
  midi_support::WriteFile("a.mid", Smf(0, kDivision, {Note(0, 60) + End(10)}));
  midi_support::WriteFile("b.MID", Smf(0, kDivision, {Note(0, 60) + End(10)}));
  cMidiList list;
  list.SetChannels(1);
  EXPECT_TRUE(list.Play(0, "a.mid", 1));
  ASSERT_TRUE(list.m_Players.At(0));
  EXPECT_EQ(list.m_Players.At(0)->State(), cMidiStream::kPlaying);
  EXPECT_FALSE(list.Play(0, "b.MID", 1));
  EXPECT_FALSE(list.m_Players.At(0));  // the old player is gone all the same
  EXPECT_FALSE(list.Play(0, "missing.mid", 1));

  testing_support::WriteFileBytes("Report_Game.txt", "");
  plat::snd::FailMidiStreamOpens(1);
  EXPECT_FALSE(list.Play(0, "a.mid", 1));
  EXPECT_EQ(testing_support::ReadFileBytes("Report_Game.txt").rfind("Midi a.mid Open ", 0), 0u);
}

TEST_F(MidiStreamTest, PlayersDeletedWhilePlayingAndNotifiedLeaveNothingBehind) {
  // Short buffers' worth of notes: notices are posted all the time.  Deleting the
  // player right after a pull (notices not yet taken) must not reach the freed player.
  std::string body;
  for (int i = 0; i < 6000; ++i) body += Note(1, i % 100);
  const std::string song = Smf(0, kDivision, {body + End()});
  for (int round = 0; round < 20; ++round) {
    auto p = Load(song);
    p->Play(1);
    cMixSource* source = plat::snd::MidiStreamSource(p->Stream());
    std::vector<int32_t> acc(2 * 4096);
    for (int i = 0; i < 30; ++i) source->MixInto(acc.data(), 4096, midi_support::kRate);
    p.reset();
  }
  // Calls from two threads at once: a puller while the owner starts and stops.
  auto p = Load(song);
  std::atomic<bool> run{true};
  cMixSource* source = plat::snd::MidiStreamSource(p->Stream());
  std::thread puller([&] {
    std::vector<int32_t> acc(2 * 1024);
    while (run) source->MixInto(acc.data(), 1024, midi_support::kRate);
  });
  for (int i = 0; i < 200; ++i) {
    p->Play(i % 2);
    p->Stop(i % 3 == 0 ? 0 : 1);
  }
  run = false;
  puller.join();
  p.reset();
  rec.Take();
}

TEST_F(MidiStreamTest, ALoopRestartsAtTheSampleWhereTheSongEndsWhateverTheMixPulls) {
  // One pass is 33075 frames (as above); and a song whose end falls on a pull's last
  // frame.  The callback thread answers between pulls, as beside a device.
  const std::string song =
      Smf(1, kDivision, {Note(0, 60) + Note(480, 61) + End(), Tempo(480, 250000) + End(480)});
  for (int block : {256, 512, 1000, 4096}) {
    auto p = Load(song);
    p->Play(1);
    Pull(*p, 33075 * 3 + 10, block);
    EXPECT_EQ(rec.NoteOns(),
              (Times{{0, 60}, {22050, 61}, {33075, 60}, {55125, 61}, {66150, 60}, {88200, 61}, {99225, 60}}))
        << "pulls of " << block;
  }
  auto exact = Load(Smf(0, kDivision, {Note(0, 60) + End(480)}));  // 22050 frames
  exact->Play(1);
  Pull(*exact, 22050 * 2 + 10, 22050);
  EXPECT_EQ(rec.NoteOns(), (Times{{0, 60}, {22050, 60}, {44100, 60}}));
}

TEST_F(MidiStreamTest, ATempoTooSmallToPlayIsPlayedAtTheDefaultTempoWithOneLogLine) {
  // Tempo 0 and 1 microsecond a quarter: damage.  The note is a quarter long and loops.
  for (uint32_t tempo : {0u, 1u, 9999u}) {
    testing_support::WriteFileBytes("Report_Game.txt", "");
    auto p = Load(Smf(0, kDivision, {Tempo(0, tempo) + Note(0, 60) + Tempo(0, tempo) + End(480)}));
    p->Play(1);
    Pull(*p, 22050 * 3 + 10);
    EXPECT_EQ(rec.NoteOns(), (Times{{0, 60}, {22050, 60}, {44100, 60}, {66150, 60}})) << tempo;
    const std::string log = testing_support::ReadFileBytes("Report_Game.txt");
    EXPECT_EQ(log, "Midi song.mid Init テンポ" + std::to_string(tempo) + "は小さすぎる(既定のテンポ500000で演奏)\r\n");
  }
  // The fastest tempo that is kept: a quarter of 10 ms.
  auto fast = Load(Smf(0, kDivision, {Tempo(0, 10000) + Note(0, 60) + End(480)}));
  fast->Play(0);
  Pull(*fast, 2000);
  EXPECT_EQ(rec.NoteOns(), (Times{{0, 60}}));
  EXPECT_EQ(fast->State(), cMidiStream::kStopped) << "441 frames long";
}
