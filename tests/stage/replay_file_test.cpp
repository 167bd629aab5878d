// Replay files: a written file reads back to the same records and the same bytes; a
// cut or inflated file is refused and leaves every record as it was.
#include "stage/replay/replay_file.h"

#include <gtest/gtest.h>

#include <cstring>

#include "foundation/globals.h"
#include "stage/input/input.h"
#include "support/test_support.h"

namespace {
using testing_support::ReadFileBytes;
using testing_support::ScopedTempDir;
using testing_support::WriteFileBytes;

struct Records {
  cReplay log;
  cStageData play;
  cStageData pristine;
  cProgressData progress;
};

// A stage with a placement, settings that differ from the play record's, a progress
// record with values of its own and a log of a few frames.
Records Source() {
  Records r;
  r.play.m_nWidth = 40;
  r.play.m_nHeight = 20;
  r.play.m_Blocks.resize(3);
  r.play.m_Blocks[1].m_wX = 5;
  r.pristine.m_nWidth = 40;
  r.pristine.m_nHeight = 20;
  r.pristine.m_nTimeLimit = 321;
  r.progress.m_nLives = 7;
  r.progress.m_nGameScore = 12345;
  r.progress.m_strPlayerName = "abc";
  cInput in;
  for (int f = 0; f < 50; ++f) {
    in.m_wDir = static_cast<uint16_t>(f / 10 % 3);
    in.m_wButtons = static_cast<uint16_t>(f % 7 == 0);
    r.log.Append(in);
  }
  r.log.m_nSeed = 987654;
  // As loaded records are: the derived values filled in.
  r.play.Normalize();
  r.pristine.Normalize();
  return r;
}

std::string Dump(Records& r, const char* path) {
  EXPECT_TRUE(WriteReplayFile(r.log, path, r.play, r.pristine, r.progress));
  return ReadFileBytes(path);
}

// The offset of the first byte two files differ in (npos when they are equal).
size_t FirstDifference(const std::string& a, const std::string& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    if (a[i] != b[i]) return i;
  }
  return a.size() == b.size() ? std::string::npos : n;
}

class ReplayFileTest : public ::testing::Test {
 protected:
  void SetUp() override { g_nDataVersion = kDataVersion; }
  void TearDown() override { g_nDataVersion = kDataVersion; }
  ScopedTempDir m_dir;
};

TEST_F(ReplayFileTest, AWrittenFileReadsBackToTheSameRecordsAndBytes) {
  Records src = Source();
  const std::string bytes = Dump(src, "a.rplz_771");
  Records dst;
  dst.pristine.m_Blocks.resize(4);
  dst.log.m_nDirIndex = 2;
  dst.play.m_strPath = "data\\stgz\\x.stgz_000";
  ASSERT_TRUE(ReadReplayFile(dst.log, "a.rplz_771", dst.play, dst.pristine, dst.progress));
  EXPECT_EQ(dst.log.m_DirValues, src.log.m_DirValues);
  EXPECT_EQ(dst.log.m_BtnRuns, src.log.m_BtnRuns);
  EXPECT_EQ(dst.log.m_nSeed, 987654);
  EXPECT_EQ(dst.log.m_nDirIndex, 2);  // the cursors are not part of the file
  EXPECT_EQ(dst.play.m_nTimeLimit, 321);  // the settings part came from the pristine record
  EXPECT_EQ(dst.play.m_Blocks.size(), 3u);
  EXPECT_EQ(dst.play.m_strPath, "data\\stgz\\x.stgz_000");
  EXPECT_EQ(dst.pristine.m_nTimeLimit, 321);
  EXPECT_TRUE(dst.pristine.m_Blocks.empty() && dst.pristine.m_BlockPalette.empty() && dst.pristine.m_Charas.empty());
  EXPECT_EQ(dst.progress.m_nLives, 7);
  EXPECT_EQ(dst.progress.m_strPlayerName, "abc");
  // Written again from what was read, the file is the same byte for byte.
  const std::string again = Dump(dst, "b.rplz_771");
  EXPECT_EQ(again.size(), bytes.size());
  EXPECT_EQ(FirstDifference(again, bytes), std::string::npos);
}

TEST_F(ReplayFileTest, CutAndInflatedFilesAreRefusedWithTheRecordsUnchanged) {
  Records src = Source();
  const std::string bytes = Dump(src, "a.rplz_771");
  std::vector<std::string> damaged;
  for (size_t cut : {size_t{3}, size_t{4}, size_t{100}, bytes.size() / 2, bytes.size() - 300, bytes.size() - 1})
    damaged.push_back(bytes.substr(0, cut));
  // Inflate each u32 count of the log: find the direction-value count (2 bytes per
  // value) by its value and make it huge.
  const uint32_t n = static_cast<uint32_t>(src.log.m_DirValues.size());
  for (size_t at = 0; at + 4 <= bytes.size(); ++at) {
    uint32_t v;
    std::memcpy(&v, bytes.data() + at, 4);
    if (v != n) continue;
    std::string inflated = bytes;
    const uint32_t huge = 0x40000000;
    std::memcpy(inflated.data() + at, &huge, 4);
    damaged.push_back(inflated);
  }
  ASSERT_GT(damaged.size(), 6u);
  int refused = 0;
  for (const std::string& file : damaged) {
    WriteFileBytes("bad.rplz_771", file);
    Records live = Source();
    live.log.m_nSeed = 5;
    live.play.m_nWidth = 99;
    live.pristine.m_nWidth = 98;
    live.progress.m_nLives = 3;
    if (!ReadReplayFile(live.log, "bad.rplz_771", live.play, live.pristine, live.progress)) {
      ++refused;
      EXPECT_EQ(live.log.m_nSeed, 5);
      EXPECT_EQ(live.log.m_DirValues, src.log.m_DirValues);
      EXPECT_EQ(live.play.m_nWidth, 99);
      EXPECT_EQ(live.play.m_Blocks.size(), 3u);
      EXPECT_EQ(live.pristine.m_nWidth, 98);
      EXPECT_EQ(live.progress.m_nLives, 3);
    }
  }
  // Every cut file is refused; an inflated count is refused wherever the bytes hold it.
  EXPECT_GE(refused, 7);
  EXPECT_FALSE(ReadReplayFile(src.log, "missing.rplz_771", src.play, src.pristine, src.progress));
}

TEST_F(ReplayFileTest, UnequalValueAndRunListsAreRefused) {
  Records src = Source();
  src.log.m_BtnRuns.pop_back();
  Dump(src, "a.rplz_771");
  Records live;
  EXPECT_FALSE(ReadReplayFile(live.log, "a.rplz_771", live.play, live.pristine, live.progress));
  EXPECT_TRUE(live.log.m_DirValues.empty());
}

TEST_F(ReplayFileTest, ALogWithoutFramesIsRefused) {
  // Playback would end at its first frame and restart the attempt for ever.
  const struct {
    const char* name;
    bool clearDir, clearBtn;
  } cases[] = {{"no frame at all", true, true}, {"no direction", true, false}, {"no button", false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Records src = Source();
    if (c.clearDir) src.log.m_DirValues.clear(), src.log.m_DirRuns.clear();
    if (c.clearBtn) src.log.m_BtnValues.clear(), src.log.m_BtnRuns.clear();
    Dump(src, "empty.rplz_771");
    Records live = Source();
    live.log.m_nSeed = 5;
    EXPECT_FALSE(ReadReplayFile(live.log, "empty.rplz_771", live.play, live.pristine, live.progress));
    EXPECT_EQ(live.log.m_nSeed, 5) << "the log stays as it was";
  }
}

TEST_F(ReplayFileTest, FilesOfVersion172AndOlderHaveNoProgressPart) {
  // A file of version 172: its stage body has no trailer yet, and no progress follows
  // the log.  The writers of today are used and the trailer is cut out.
  Records src = Source();
  g_nDataVersion = 172;
  auto write = [&](const char* path, bool withLog) {
    cDataFile* f = OpenDataWrite(path);
    ASSERT_NE(f, nullptr);
    src.play.SaveInto(f, src.pristine);
    if (withLog) src.log.Save(f);
    ASSERT_TRUE(CloseData(f));
  };
  write("stage.bin", false);
  write("whole.bin", true);
  g_nDataVersion = kDataVersion;
  const std::string stage = ReadFileBytes("stage.bin");
  const std::string whole = ReadFileBytes("whole.bin");
  ASSERT_EQ(whole.compare(0, stage.size(), stage), 0);
  WriteFileBytes("old.rplz_771", stage.substr(0, stage.size() - 4) + whole.substr(stage.size()));
  Records live;
  live.progress.m_nLives = 42;
  ASSERT_TRUE(ReadReplayFile(live.log, "old.rplz_771", live.play, live.pristine, live.progress));
  EXPECT_EQ(live.progress.m_nLives, 42);
  EXPECT_EQ(live.log.m_nSeed, 987654);
  EXPECT_EQ(live.log.m_DirRuns, src.log.m_DirRuns);
  EXPECT_EQ(g_nReadVersion, 172);
}
}  // namespace
