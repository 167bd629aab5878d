/*
 * Feeds hand-written step tables to cAnimeSeq and compares the values that Update returns. A table
 * is a run of triples of frame, duration and flag, and its first negative frame is a control code
 * that ends it. Build takes tables up to a null pointer and starts at sequence 0, Set and Change
 * choose a sequence, and Update counts ticks and follows the control codes. The fixture's log and
 * window show whether a bad sequence index was reported.
 */
#include "foundation/anime_seq.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/log.h"
#include "support/test_support.h"

using testing_support::ReadFileBytes;
using testing_support::RecordingMainWindow;
using testing_support::ScopedTempDir;

namespace {
class AnimeSeqTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(1, OpenLog("Report_Game.txt")); }
  std::string Log() { return ReadFileBytes(dir.path() + "/Report_Game.txt"); }
  // n updates, their results in order.
  static std::vector<int> Run(cAnimeSeq& a, int n) {
    std::vector<int> out;
    for (int i = 0; i < n; ++i) out.push_back(a.Update());
    return out;
  }
  static std::vector<int> Repeat(int value, int n) { return std::vector<int>(n, value); }
  static std::vector<int> Join(std::initializer_list<std::vector<int>> parts) {
    std::vector<int> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
  }
  ScopedTempDir dir;
  RecordingMainWindow window;
};
}  // namespace

TEST_F(AnimeSeqTest, ControlStepsLoopHoldJumpAndEnd) {
  // -2 goes back to the first step, -1 stays on the step before it, -3 goes to the sequence named
  // in its second value, and -4 is itself returned from then on.
  const int loop[] = {0, 7, 0, 1, 7, 0, -2, 0, 0};
  const int hold[] = {5, 3, 0, -1, 0, 0};
  const int jump[] = {0, 2, 0, -3, 1, 0};
  const int target[] = {9, 4, 0, -2, 0, 0};
  // An Anime row: durations in frames, held steps flagged, ended by -4.
  const int row5[] = {10, 6, 0, 11, 12, 1, 12, 6, 1, -4, 0, 0};
  struct Case {
    const char* name;
    std::vector<const int*> tables;
    std::vector<int> expected;
  };
  // The tick counts up before the frame is returned, so the first step after Set appears one time
  // less than its duration: 6 zeros for a duration of 7, then the full 7 once the loop comes
  // round.
  const Case cases[] = {
      {"loop", {loop, nullptr}, Join({Repeat(0, 6), Repeat(1, 7), Repeat(0, 7), Repeat(1, 7), Repeat(0, 7)})},
      {"hold", {hold, nullptr}, Repeat(5, 20)},
      {"jump", {jump, target, nullptr}, Join({{0, 9, 9, 9, 9, 9, 9, 9, 9}})},
      {"end", {row5, nullptr}, Join({Repeat(10, 5), Repeat(11, 12), Repeat(12, 6), Repeat(-4, 5)})},
  };
  for (const Case& c : cases) {
    cAnimeSeq a;
    a.Build(c.tables.data());
    ASSERT_EQ(1, a.Set(0, 1)) << c.name;
    EXPECT_EQ(Run(a, static_cast<int>(c.expected.size())), c.expected) << c.name;
  }
  // The jump went on in sequence 1.
  cAnimeSeq a;
  // Frame 0 lasts 2 ticks, so the first update returns it and the second makes the jump.
  const int* jt[] = {jump, target, nullptr};
  a.Build(jt);
  Run(a, 2);
  EXPECT_EQ(a.m_nSeq, 1);
  // An ended animation stays on its end step; nothing is read past it.
  EXPECT_EQ("", Log());
  EXPECT_EQ(0, window.CountCloses());
}

TEST_F(AnimeSeqTest, EmptyAnimationsReturnTheirCodeWithoutAReport) {
  const int empty[] = {-4, 0, 0};
  // A loop with no frame in front of it has only itself to go back to, so the code is returned
  // instead of being followed forever.
  const int emptyLoop[] = {-2, 0, 1};
  const int* tables[] = {empty, emptyLoop, nullptr};
  cAnimeSeq a;
  a.Build(tables);
  EXPECT_EQ(Run(a, 10), Repeat(-4, 10));
  ASSERT_EQ(1, a.Set(1, 1));
  EXPECT_EQ(Run(a, 3), Repeat(-2, 3));
  EXPECT_EQ(-2, a.GetFrame());
  EXPECT_EQ("", Log());
  EXPECT_EQ(0, window.CountCloses());
}

TEST_F(AnimeSeqTest, AJumpToAMissingSequenceIsReportedAndSequenceZeroIsRead) {
  // The first update uses up the single tick of frame 6 and jumps to sequence 5, though only
  // sequence 0 exists. m_nSeq keeps the 5, while the frame comes from sequence 0.
  const int jump[] = {6, 1, 0, -3, 5, 0};
  const int* tables[] = {jump, nullptr};
  cAnimeSeq a;
  a.Build(tables);
  EXPECT_EQ(6, a.Update());
  EXPECT_EQ(5, a.m_nSeq);
  std::string expected;
  FormatString(expected, "err V[5] ( 1 , %d )\r\n", static_cast<int>(sizeof(AnimeStepList)));
  EXPECT_EQ(Log(), expected);
  EXPECT_EQ(1, window.CountCloses());
}

TEST_F(AnimeSeqTest, StepsWithDurationZeroOrOneAdvanceEveryUpdate) {
  // The first update already leaves frame 1, so the results begin with 2.
  const int quick[] = {1, 0, 0, 2, 1, 0, 3, 1, 0, -2, 0, 0};
  const int* tables[] = {quick, nullptr};
  cAnimeSeq a;
  a.Build(tables);
  EXPECT_EQ(Run(a, 6), (std::vector<int>{2, 3, 1, 2, 3, 1}));
}

TEST_F(AnimeSeqTest, FlaggedStepsRefuseUnforcedChanges) {
  const int s0[] = {0, 5, 1, -2, 0, 0};
  const int s1[] = {1, 5, 0, -2, 0, 0};
  const int s2[] = {2, 5, 0, -2, 0, 0};
  const int* tables[] = {s0, s1, s2, nullptr};
  cAnimeSeq a;
  a.Build(tables);
  // A second argument of 0 does not force, so the flag on the running step of sequence 0 blocks
  // both calls.
  EXPECT_EQ(0, a.Set(2, 0));
  EXPECT_EQ(0, a.Change(2, 0));
  EXPECT_EQ(0, a.m_nSeq);
  EXPECT_EQ(1, a.Set(2, 1));
  EXPECT_EQ(2, a.GetFrame());

  // Change to the running sequence keeps its place; Set restarts it.
  a.Update();
  a.Update();
  EXPECT_EQ(1, a.Change(2, 0));
  EXPECT_EQ(2, a.m_nTick);
  EXPECT_EQ(1, a.Set(2, 0));
  EXPECT_EQ(0, a.m_nTick);
  EXPECT_EQ(0, a.m_nStep);
  // The flag is the low byte of the table's third value.
  const int wide[] = {4, 5, 0x100, -2, 0, 0};
  const int* wt[] = {wide, nullptr};
  a.Build(wt);
  EXPECT_EQ(0, a.m_Seqs.At(0).At(0).nFlag);
  EXPECT_EQ(1, a.Set(0, 0));
}

TEST_F(AnimeSeqTest, BuildReplacesSequencesAndNullChangesNothing) {
  cAnimeSeq a;
  EXPECT_EQ(0, a.Update());  // never built
  const int s0[] = {3, 5, 0, -2, 0, 0};
  const int s1[] = {4, 5, 0, 8, 2, 0, -4, 0, 0, 99, 99, 99};  // read up to the first negative frame
  const int* tables[] = {s0, s1, nullptr};
  a.Build(tables);
  ASSERT_EQ(2u, a.m_Seqs.size());
  EXPECT_EQ(3u, a.m_Seqs.At(1).size());
  a.Set(1, 1);
  a.Update();
  a.Build(nullptr);
  EXPECT_EQ(2u, a.m_Seqs.size());
  EXPECT_EQ(1, a.m_nSeq);
  EXPECT_EQ(1, a.m_nTick);
  // Building again returns to the start even with the same tables.
  a.Build(tables);
  EXPECT_EQ(0, a.m_nSeq);
  EXPECT_EQ(0, a.m_nTick);
  // A copy carries its whole state.
  a.Set(1, 1);
  a.Update();
  cAnimeSeq b = a;
  EXPECT_EQ(a.Update(), b.Update());
  EXPECT_EQ(b.m_nSeq, 1);
}
