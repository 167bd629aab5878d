// The step lists and effect-row reversal built from the database at start-up.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "data/tables/runtime_tables.h"

namespace {
using Step = std::tuple<int, int, int>;

// Flattens each step into a (frame, duration, flag) tuple, so that one EXPECT_EQ can compare a
// whole list, its closing step included.
std::vector<Step> Steps(const cStepList& list) {
  std::vector<Step> out;
  for (const FRAMESTEP& s : list) out.emplace_back(s.nFrame, s.nDuration, s.nFlag);
  return out;
}

cAnimeFrame AnimeFrame(int pic, int dur, int hold) {
  cAnimeFrame f;
  f.m_nPicture = pic;
  f.m_nDuration = dur;
  f.m_bHold = hold;
  return f;
}

class RuntimeTables : public ::testing::Test {
 protected:
  // The database and both step tables are globals, so rows left by one test would otherwise still
  // be there when the next one builds its tables.
  void TearDown() override {
    g_Database.SetDefault();
    g_Database.m_CharaEffectCopy.clear();
    g_Database.m_ScrEffectCopy.clear();
    g_AnimeSteps.clear();
    g_EffectSteps.clear();
  }
};

TEST_F(RuntimeTables, AnimeStepLists) {
  g_Database.m_Anime.resize(7);
  g_Database.m_Anime[0].m_Frames = {AnimeFrame(4, 2, 0), AnimeFrame(5, 3, 1), AnimeFrame(6, 4, 0)};
  g_Database.m_Anime[5].m_Frames = {AnimeFrame(10, 1, 0), AnimeFrame(11, 2, 1), AnimeFrame(12, 1, 0)};
  g_Database.m_Anime[6].m_Frames.clear();
  BuildAnimeFrameTable(g_AnimeSteps);
  ASSERT_EQ(g_AnimeSteps.size(), 7u);
  // Row 0 ignores the frames' own timing: durations 2, 3 and 4 all come out as 0, the flag is 1
  // throughout, and the list closes with -2 instead of the -4 of the other rows.
  EXPECT_EQ(Steps(g_AnimeSteps[0]), (std::vector<Step>{{4, 0, 1}, {5, 0, 1}, {6, 0, 1}, {-2, 0, 1}}));
  // Other rows multiply the duration by 6, so 1, 2, 1 become 6, 12, 6. The flag of the held second
  // frame also stands in the third step, though that frame has no hold of its own.
  EXPECT_EQ(Steps(g_AnimeSteps[5]), (std::vector<Step>{{10, 6, 0}, {11, 12, 1}, {12, 6, 1}, {-4, 0, 0}}));
  EXPECT_EQ(Steps(g_AnimeSteps[6]), (std::vector<Step>{{-4, 0, 0}}));
  // Row 1 is not filled in by this test and still gives one step of picture 0 before the closing
  // step, unlike row 6, whose frames were cleared.
  EXPECT_EQ(Steps(g_AnimeSteps[1]), (std::vector<Step>{{0, 6, 0}, {-4, 0, 0}}));

  // A second build with fewer rows has to shrink the table from 7 lists to 1 and drop the old
  // steps. Row 0 without frames keeps its own closing step.
  g_Database.m_Anime.resize(1);
  g_Database.m_Anime[0].m_Frames.clear();
  BuildAnimeFrameTable(g_AnimeSteps);
  ASSERT_EQ(g_AnimeSteps.size(), 1u);
  EXPECT_EQ(Steps(g_AnimeSteps[0]), (std::vector<Step>{{-2, 0, 1}}));
}

TEST_F(RuntimeTables, EffectStepLists) {
  g_Database.m_Effect.resize(3);
  cEffectFrame f;
  f.m_nPicture = 3;
  f.m_nDuration = 2;
  g_Database.m_Effect[0].m_Frames = {f, f};
  g_Database.m_Effect[2].m_Frames = {f};
  BuildEffectFrameTable(g_EffectSteps);
  ASSERT_EQ(g_EffectSteps.size(), 3u);
  EXPECT_EQ(Steps(g_EffectSteps[0]), (std::vector<Step>{{3, 0, 1}, {3, 0, 1}, {-2, 0, 1}}));
  // An effect row that was given no frames holds the closing step alone, where an untouched
  // animation row has a picture step first.
  EXPECT_EQ(Steps(g_EffectSteps[1]), (std::vector<Step>{{-4, 0, 0}}));
  EXPECT_EQ(Steps(g_EffectSteps[2]), (std::vector<Step>{{3, 12, 0}, {-4, 0, 0}}));
}

TEST_F(RuntimeTables, ReversedRowsExchangeStartAndEnd) {
  // The first parameter stays in place in each case. Most reversed kinds swap the second and
  // third, as 0, 32 becomes 32, 0. Screen kind 1 swaps two pairs, so 1, 2, 3, 4 becomes 3, 4, 1,
  // 2. The remaining kinds must come back unchanged.
  const struct {
    bool screen;
    int kind;
    std::vector<int> params;
    std::vector<int> reversed;
  } cases[] = {
      {false, 2, {5, 0, 32, 4, 0}, {5, 32, 0, 4, 0}},    {false, 6, {10, 2, 0, 0, 0}, {10, 2, 0, 0, 0}},
      {false, 14, {10, 9999, 3, 0, 0}, {10, 9999, 3, 0, 0}}, {false, 7, {10, 0, 1440, 0, 0}, {10, 1440, 0, 0, 0}},
      {false, 16, {10, 1, 4, 0, 0}, {10, 4, 1, 0, 0}},   {false, 0, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}},
      {false, 17, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}},     {true, 1, {10, 0, 0, 640, 0}, {10, 640, 0, 0, 0}},
      {true, 1, {10, 1, 2, 3, 4}, {10, 3, 4, 1, 2}},     {true, 2, {10, 4, 4, 0, 0}, {10, 4, 4, 0, 0}},
      {true, 3, {10, 4, 5, 0, 0}, {10, 4, 5, 0, 0}},     {true, 8, {10, 10, 3, 0, 0}, {10, 10, 3, 0, 0}},
      {true, 4, {10, 0, 640, 15, 0}, {10, 640, 0, 15, 0}}, {true, 13, {10, 1, 60, 0, 0}, {10, 60, 1, 0, 0}},
      {true, 0, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.screen ? "screen" : "character") + " kind " + std::to_string(c.kind));
    std::vector<int> got;
    if (c.screen) {
      cScrEffectData row;
      row.m_nKind = c.kind;
      std::copy(c.params.begin(), c.params.end(), row.m_nParam);
      ReverseScrEffectRow(row);
      got.assign(row.m_nParam, row.m_nParam + 5);
    } else {
      cCharaEffectData row;
      row.m_nKind = c.kind;
      std::copy(c.params.begin(), c.params.end(), row.m_nParam);
      ReverseCharaEffectRow(row);
      got.assign(row.m_nParam, row.m_nParam + 5);
    }
    EXPECT_EQ(got, c.reversed);
  }
}

// The slot builders set up entry i of both lists from row i, once each.
struct RecordingParam {
  std::vector<std::pair<int, int>> calls;
  void Init(int index, int reversed) { calls.emplace_back(index, reversed); }
};

TEST_F(RuntimeTables, SlotBuildersSetUpEveryRowInBothDirections) {
  g_Database.m_CharaEffect.resize(5);
  g_Database.m_ScrEffect.resize(3);
  // The starting sizes lie on both sides of the 5 rows, so one list has to shrink and the other to
  // grow.
  cSafeVector<RecordingParam> normal(9), reversed(1);
  BuildCharaEffectSlots(normal, reversed);
  ASSERT_EQ(normal.size(), 5u);
  ASSERT_EQ(reversed.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    // Comparing the whole call list also catches a slot that is set up twice, which would hold two
    // pairs.
    EXPECT_EQ(normal[i].calls, (std::vector<std::pair<int, int>>{{i, 0}}));
    EXPECT_EQ(reversed[i].calls, (std::vector<std::pair<int, int>>{{i, 1}}));
  }
  cSafeVector<RecordingParam> screen, screenRev;
  BuildScrEffectSlots(screen, screenRev);
  ASSERT_EQ(screen.size(), 3u);
  EXPECT_EQ(screenRev[2].calls, (std::vector<std::pair<int, int>>{{2, 1}}));
}

}  // namespace
