// The replay log: recording, playback and its bytes in a file.
#include "stage/replay/replay.h"

#include <gtest/gtest.h>

#include "foundation/globals.h"
#include "stage/input/input.h"
#include "support/test_support.h"

namespace {
using testing_support::Hex;
using testing_support::ReadFileBytes;
using testing_support::ScopedTempDir;

// Checks the run-length log behind replays: Append packs frames, ReadNext unpacks them one at a
// time and SaveFile writes them out. Directions and buttons are separate channels, each a list of
// values with a matching list of run lengths, and their runs break independently. The playback
// cursors live in the log itself, so a second pass needs RewindCursors first.
cReplay Record(const std::vector<std::pair<uint16_t, uint16_t>>& frames) {
  cReplay log;
  cInput in;
  for (const auto& [dir, buttons] : frames) {
    in.m_wDir = dir;
    in.m_wButtons = buttons;
    log.Append(in);
  }
  return log;
}

TEST(ReplayLog, HundredQuietFramesAreOneRunPerChannelIn40Bytes) {
  ScopedTempDir dir;
  g_nDataVersion = kDataVersion;
  cReplay log = Record(std::vector<std::pair<uint16_t, uint16_t>>(100, {0, 0}));
  log.m_nSeed = 0x01020304;
  EXPECT_EQ(log.m_DirValues, (cSafeVector<int16_t>{0}));
  EXPECT_EQ(log.m_DirRuns, (cSafeVector<int32_t>{100}));
  EXPECT_EQ(log.m_BtnRuns, (cSafeVector<int32_t>{100}));
  ASSERT_TRUE(log.SaveFile("log.bin"));
  const std::string bytes = ReadFileBytes("log.bin");
  ASSERT_EQ(bytes.size(), 44u);  // the version word, then the log part
  // Each list is a 4-byte count followed by its items, low byte first: 2 bytes per value, 4 per
  // run. Both value lists come before both run lists, and 64 is the run of 100 in hex. The seed
  // shows as 04 03 02 01.
  EXPECT_EQ(Hex(bytes.substr(4)),
            "01 00 00 00 04 03 02 01 00 00 00 00 01 00 00 00 00 00 01 00 00 00 00 00 "
            "01 00 00 00 64 00 00 00 01 00 00 00 64 00 00 00");
}

TEST(ReplayLog, PlaybackGivesTheRecordedWordsAndEndsWithTheShorterChannel) {
  const std::vector<std::pair<uint16_t, uint16_t>> frames = {{0, 0}, {2, 0}, {2, 1}, {2, 1}, {10, 0}, {0, 0}};
  cReplay log = Record(frames);
  // The closing 0 starts a run of its own although 0 came earlier, since only neighbouring equal
  // frames merge.
  EXPECT_EQ(log.m_DirValues, (cSafeVector<int16_t>{0, 2, 10, 0}));
  EXPECT_EQ(log.m_BtnRuns, (cSafeVector<int32_t>{2, 2, 2}));
  cInput in;
  for (const auto& [dir, buttons] : frames) {
    ASSERT_EQ(log.ReadNext(in), 0);
    EXPECT_EQ(in.m_wDir, dir);
    EXPECT_EQ(in.m_wButtons, buttons);
  }
  // ReadNext returns 0 for a frame delivered and 1 once the log has run out.
  EXPECT_EQ(log.ReadNext(in), 1);
  // Channels of different lengths: playback ends when the button channel runs out.
  log.RewindCursors();
  // The button runs now add up to 2 + 2 + 1 = 5 frames against 6 for the directions, and the
  // smaller sum counts.
  log.m_BtnRuns.back() = 1;
  EXPECT_EQ(log.FrameCount(), 5);
  int frames_played = 0;
  while (log.ReadNext(in) == 0) ++frames_played;
  EXPECT_EQ(frames_played, 5);
}

TEST(ReplayLog, StoredRunsOfZeroOrLessLastOneFrame) {
  cReplay log;
  // The runs 0 and -5 give one frame each and the last gives two, so four frames play. The button
  // run of 100 is long enough not to end playback first.
  log.m_DirValues = {1, 2, 4};
  log.m_DirRuns = {0, -5, 2};
  log.m_BtnValues = {0};
  log.m_BtnRuns = {100};
  cInput in;
  std::vector<uint16_t> seen;
  while (log.ReadNext(in) == 0) seen.push_back(in.m_wDir);
  EXPECT_EQ(seen, (std::vector<uint16_t>{1, 2, 4, 4}));
}

TEST(ReplayLog, AssignTakesTheListsAndSeedButNotTheCursors) {
  cReplay a = Record({{1, 1}, {1, 2}});
  a.m_nSeed = 77;
  cReplay b;
  b.m_nDirIndex = 3;
  b.Assign(a);
  EXPECT_EQ(b.m_DirValues, a.m_DirValues);
  EXPECT_EQ(b.m_BtnRuns, a.m_BtnRuns);
  EXPECT_EQ(b.m_nSeed, 77);
  // Assign leaves the cursor at 3, so a log that was already in use must be rewound before it
  // plays from the start; ClearReplayLog resets the cursor itself.
  EXPECT_EQ(b.m_nDirIndex, 3);
  ClearReplayLog(b);
  EXPECT_TRUE(b.m_DirValues.empty() && b.m_BtnRuns.empty());
  EXPECT_EQ(b.m_nDirIndex, 0);
}
}  // namespace
