// Reading MIDI files into the one-track image: the merge order, the bytes written,
// and the files that are refused.
#include <gtest/gtest.h>

#include "audio/midi/midi.h"
#include "audio/midi/midi_support.h"
#include "foundation/log.h"
#include "support/heap_peak.h"
#include "support/test_support.h"

using midi_support::B;
using midi_support::End;
using midi_support::Smf;

namespace {
std::string Image(const cMidi& m) { return std::string(m.m_Image.begin(), m.m_Image.end()); }

bool Read(cMidi& m, const std::string& bytes) {
  return m.Init(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}
}  // namespace

TEST(MidiVarLen, WritesTheShortestFormAndNothingPastTwentyEightBits) {
  const struct {
    uint32_t value;
    std::string bytes;
  } cases[] = {
      {0, B({0x00})},
      {0x7F, B({0x7F})},
      {0x80, B({0x81, 0x00})},
      {0x3FFF, B({0xFF, 0x7F})},
      {0x4000, B({0x81, 0x80, 0x00})},
      {0x1FFFFF, B({0xFF, 0xFF, 0x7F})},
      {0x200000, B({0x81, 0x80, 0x80, 0x00})},
      {0x0FFFFFFF, B({0xFF, 0xFF, 0xFF, 0x7F})},
      {0x10000000, ""},
  };
  for (const auto& c : cases) {
    uint8_t out[4] = {};
    const int n = cMidi::WriteVarLen(out, c.value);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), static_cast<size_t>(n)), c.bytes) << c.value;
    if (n == 0) continue;
    uint32_t back = 0;
    EXPECT_EQ(ReadVarLen(out, 4, back), n);
    EXPECT_EQ(back, c.value);
  }
  uint32_t v;
  const uint8_t endless[] = {0x81, 0x81, 0x81, 0x81, 0x01};
  EXPECT_EQ(ReadVarLen(endless, 5, v), 0);
  EXPECT_EQ(ReadVarLen(endless, 2, v), 0);  // ends outside the bytes given
}

TEST(MidiFile, TracksMergeByTimeLowerTrackFirstWithStatusBytesWritten) {
  // Track 0: a program change, a note and its end by running status.  Track 1 ends
  // last (tick 30).  Track 2: a text event and a note at the same tick as the others.
  const std::string file = Smf(1, 0x01E0,
                               {B({0x00, 0xC0, 0x05, 0x0A, 0x90, 0x3C, 0x40, 0x00, 0x3C, 0x00}) + End(),
                                B({0x0A, 0x91, 0x40, 0x40}) + End(20),
                                B({0x00, 0xFF, 0x01, 0x03, 'a', 'b', 'c', 0x0A, 0x92, 0x43, 0x40}) + End()});
  cMidi m;
  ASSERT_TRUE(Read(m, file));
  const std::string events = B({0x00, 0xC0, 0x05, 0x00, 0xFF, 0x01, 0x03, 'a', 'b', 'c', 0x0A, 0x90, 0x3C, 0x40,
                                0x00, 0x90, 0x3C, 0x00, 0x00, 0x91, 0x40, 0x40, 0x00, 0x92, 0x43, 0x40, 0x14, 0xFF,
                                0x2F, 0x00});
  const std::string head = "MThd" + B({0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0}) + "MTrk" +
                           B({0, 0, 0, static_cast<int>(events.size())});
  EXPECT_EQ(testing_support::Hex(Image(m)), testing_support::Hex(head + events));
}

TEST(MidiFile, SysExPassesWholeAndRunningStatusIsWrittenOut) {
  // The chunk lengths are not read: a wrong length changes nothing.
  std::string file = Smf(0, 96, {B({0x00, 0xF0, 0x03, 0x7E, 0x01, 0xF7, 0x00, 0x90, 0x3C, 0x40, 0x05, 0x3E, 0x40}) +
                                     End(1)});
  file[21] = 0x01;
  cMidi m;
  ASSERT_TRUE(Read(m, file));
  EXPECT_EQ(testing_support::Hex(Image(m).substr(cMidi::kImageStart)),
            testing_support::Hex(B({0x00, 0xF0, 0x03, 0x7E, 0x01, 0xF7, 0x00, 0x90, 0x3C, 0x40, 0x05, 0x90, 0x3E,
                                    0x40, 0x01, 0xFF, 0x2F, 0x00})));
}

TEST(MidiFile, RunningStatusHoldsAcrossMetaAndSysExEvents) {
  // A note, a text event, a note by running status, a sysex, another note by running
  // status, as some sequencers write them.
  const std::string file = Smf(0, 96, {B({0x00, 0x90, 0x3C, 0x40, 0x00, 0xFF, 0x01, 0x01, 'a', 0x05, 0x3E, 0x40,
                                          0x00, 0xF0, 0x02, 0x01, 0xF7, 0x05, 0x40, 0x40}) +
                                        End(1)});
  cMidi m;
  ASSERT_TRUE(Read(m, file));
  EXPECT_EQ(testing_support::Hex(Image(m).substr(cMidi::kImageStart)),
            testing_support::Hex(B({0x00, 0x90, 0x3C, 0x40, 0x00, 0xFF, 0x01, 0x01, 'a', 0x05, 0x90, 0x3E, 0x40,
                                    0x00, 0xF0, 0x02, 0x01, 0xF7, 0x05, 0x90, 0x40, 0x40, 0x01, 0xFF, 0x2F, 0x00})));
}

TEST(MidiFile, RefusedFilesAreLoggedAndHaveNoImage) {
  testing_support::ScopedTempDir dir;
  ASSERT_EQ(1, OpenLog("Report_Game.txt"));
  const std::string note = B({0x00, 0x90, 0x3C, 0x40});
  const std::string good = Smf(0, 96, {note + End()});
  std::string longHeader = good;
  longHeader[7] = 7;
  std::string riff = "RIFF" + good.substr(4);
  std::string badTrack = good;
  badTrack[14] = 'X';
  const struct {
    const char* what;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"RIFF", riff, "標準MIDIでない(4)"},
      {"header length", longHeader, "標準MIDIでない(6)"},
      {"format 2", Smf(2, 96, {note + End()}), "対応フォーマットが2でない"},
      {"format 3", Smf(3, 96, {note + End()}), "対応フォーマットが0または1でない"},
      {"first chunk", badTrack, "標準MIDIでない(4)"},
      {"cut in the header", good.substr(0, 12), "データが途中で終わっている"},
      {"no end of track", Smf(0, 96, {note}), "データが途中で終わっている"},
      {"cut in an event", Smf(0, 96, {B({0x00, 0x90, 0x3C})}), "データが途中で終わっている"},
      {"cut in a sysex", Smf(0, 96, {B({0x00, 0xF0, 0x10, 0x01})}), "データが途中で終わっている"},
      {"cut in a meta", Smf(0, 96, {B({0x00, 0xFF, 0x01, 0x05, 'a'})}), "データが途中で終わっている"},
      {"cut in a note by running status after a meta",
       Smf(0, 96, {B({0x00, 0x90, 0x3C, 0x40, 0x00, 0xFF, 0x01, 0x01, 'a', 0x05, 0x3E})}), "データが途中で終わっている"},
      {"second track missing", Smf(1, 96, {note + End()}).replace(11, 1, 1, '\x02'), "データが途中で終わっている"},
      {"no tracks", Smf(1, 96, {}) + "MTrk" + B({0, 0, 0, 0}), "トラックがない"},
      {"five-byte number", Smf(0, 96, {B({0x81, 0x81, 0x81, 0x81, 0x01}) + note + End()}),
       "デルタタイムが書き込めない"},
  };
  for (const auto& c : cases) {
    cMidi m;
    m.m_strName = "x.mid";
    EXPECT_FALSE(Read(m, c.bytes)) << c.what;
    EXPECT_FALSE(m.HasImage()) << c.what;
    const std::string log = testing_support::ReadFileBytes("Report_Game.txt");
    EXPECT_NE(log.find(std::string("Midi x.mid Init ") + c.reason + "\r\n"), std::string::npos) << c.what;
    testing_support::WriteFileBytes("Report_Game.txt", "");
  }
  cMidi missing("nothing.mid");
  EXPECT_FALSE(missing.HasImage());
  EXPECT_EQ(testing_support::ReadFileBytes("Report_Game.txt"), "Midi nothing.mid Create ファイルが開けません\r\n");
}

// What a tune takes while it is converted follows its file: the image (the running
// statuses written out) and little more, never a record per event.
TEST(MidiFile, ConvertingTakesAboutTheImageWhateverTheNumberOfEvents) {
  if (!testing_support::HeapPeak::Available()) GTEST_SKIP() << "needs the allocator hooks of the checked build";
  // Four tracks of 60,000 notes each by running status: three bytes an event.
  std::vector<std::string> tracks;
  for (int t = 0; t < 4; ++t) {
    std::string body = B({0x00, 0x90 + t, 0x3C, 0x40});
    body.reserve(60000 * 3 + 8);
    for (int i = 0; i < 60000; ++i) body += B({0x01, 0x3C + (i & 7), (i & 1) ? 0x00 : 0x40});
    tracks.push_back(body + End());
  }
  const std::string file = Smf(1, 96, tracks);
  cMidi m;
  int64_t peak = 0;
  {
    testing_support::HeapPeak heap;
    ASSERT_TRUE(Read(m, file));
    peak = heap.Peak();
  }
  const int64_t image = static_cast<int64_t>(m.m_Image.size());
  EXPECT_GE(image, static_cast<int64_t>(file.size()));  // every event gained its status byte
  EXPECT_LE(peak, image + image / 8) << "file " << file.size() << " bytes";
}
