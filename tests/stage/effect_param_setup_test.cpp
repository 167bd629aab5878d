// The effect parameter sets as start-up builds them: normal sets on the table rows,
// reversed sets on the copy rows, each copy row reversed exactly once.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "data/project/database.h"
#include "data/tables/runtime_tables.h"
#include "stage/chara/draw/chara_effect.h"
#include "stage/effect_param_setup.h"
#include "stage/screen/screen_effect.h"

namespace {
// Checks how rows of the character and screen effect tables become parameter sets, and how those
// sets run. SetRow writes the rows, FillEffectCopies fills the copy tables, and the two Build
// calls then make a normal and a reversed list for each table. The order matters, since reversed
// sets refer to the copy rows and the sets hold pointers to rows. The later tests start effects or
// read the computed step for extreme run times and ranges.
template <class Row>
void SetRow(Row& row, int kind, std::vector<int> params) {
  row.m_nKind = kind;
  // Copies as many values as the list holds without checking the row's array; the callers all pass
  // five, the number Params reads back.
  std::copy(params.begin(), params.end(), row.m_nParam);
}

template <class Row>
std::vector<int> Params(const Row& row) {
  return std::vector<int>(row.m_nParam, row.m_nParam + 5);
}

class EffectParamSetup : public ::testing::Test {
 protected:
  void TearDown() override {
    // The sets keep pointers into the database rows, so they are emptied together with the tables
    // and none is left pointing at a row that has gone.
    g_Database.SetDefault();
    g_Database.m_CharaEffectCopy.clear();
    g_Database.m_ScrEffectCopy.clear();
    g_CharaEffectParam.clear();
    g_CharaEffectParamRev.clear();
    g_ScrEffectParam.clear();
    g_ScrEffectParamRev.clear();
  }
};

TEST_F(EffectParamSetup, StartUpBuildsNormalAndReversedSets) {
  cSafeVector<cCharaEffectData>& chara = g_Database.m_CharaEffect;
  chara.resize(5);
  SetRow(chara[1], 2, {5, 0, 32, 4, 0});
  SetRow(chara[2], 6, {10, 2, 0, 0, 0});
  SetRow(chara[3], 7, {10, 0, 1440, 0, 0});
  SetRow(chara[4], 4, {5, 0, 32, 2, 2});
  cSafeVector<cScrEffectData>& screen = g_Database.m_ScrEffect;
  SetRow(screen[1], 1, {10, 0, 0, 640, 0});
  g_Database.ResetNoneEffects();
  g_Database.FillEffectCopies();
  BuildCharaEffectSlots(g_CharaEffectParam, g_CharaEffectParamRev);
  BuildScrEffectSlots(g_ScrEffectParam, g_ScrEffectParamRev);

  ASSERT_EQ(g_CharaEffectParam.size(), 5u);
  ASSERT_EQ(g_CharaEffectParamRev.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(g_CharaEffectParam[i].m_nIndex, i);
    // Comparing addresses shows that a set refers to the row itself, so a table must not be
    // resized after the sets are built.
    EXPECT_EQ(g_CharaEffectParam[i].m_pRow, &chara[i]);
    EXPECT_EQ(g_CharaEffectParam[i].m_bReversed, 0);
    EXPECT_EQ(g_CharaEffectParamRev[i].m_nIndex, i);
    EXPECT_EQ(g_CharaEffectParamRev[i].m_pRow, &g_Database.m_CharaEffectCopy[i]);
    EXPECT_EQ(g_CharaEffectParamRev[i].m_bReversed, 1);
  }
  EXPECT_EQ(g_CharaEffectParam[0].m_pRow->m_nKind, 0);
  EXPECT_EQ(g_CharaEffectParamRev[0].m_pRow->m_nKind, 0);
  // The table rows stay as stored; the copy rows are reversed once.
  EXPECT_EQ(Params(chara[1]), (std::vector<int>{5, 0, 32, 4, 0}));
  // This kind swaps p1 and p2, 0 and 32 here. Reversing a second time would bring back {5, 0, 32,
  // 4, 0}, so the check also catches a double reversal.
  EXPECT_EQ(Params(*g_CharaEffectParamRev[1].m_pRow), (std::vector<int>{5, 32, 0, 4, 0}));
  // Kind 6 has no range in p1 and p2, so its copy stays as stored; a swap would give {10, 0, 2, 0,
  // 0}.
  EXPECT_EQ(Params(*g_CharaEffectParamRev[2].m_pRow), (std::vector<int>{10, 2, 0, 0, 0}));
  EXPECT_EQ(g_CharaEffectParamRev[3].m_pRow->m_nParam[1], 1440);
  EXPECT_EQ(g_CharaEffectParamRev[3].m_pRow->m_nParam[2], 0);
  EXPECT_EQ(chara[3].m_nParam[1], 0);

  ASSERT_EQ(g_ScrEffectParam.size(), 2u);
  ASSERT_EQ(g_ScrEffectParamRev.size(), 2u);
  EXPECT_EQ(g_ScrEffectParam[1].m_pRow, &screen[1]);
  EXPECT_EQ(Params(screen[1]), (std::vector<int>{10, 0, 0, 640, 0}));
  EXPECT_EQ(g_ScrEffectParamRev[1].m_pRow, &g_Database.m_ScrEffectCopy[1]);
  // For this kind the pair (p1, p2) trades places with (p3, p4): (0, 0) and (640, 0) become (640,
  // 0) and (0, 0).
  EXPECT_EQ(Params(g_Database.m_ScrEffectCopy[1]), (std::vector<int>{10, 640, 0, 0, 0}));
}

// The values a set starts from, by kind: ranges from p1 and p2 (swapped in the
// reversed copy), blinking kinds counting up to p0, timed sets when start equals end.
TEST_F(EffectParamSetup, SetsStartFromTheirRowsValues) {
  cSafeVector<cCharaEffectData>& chara = g_Database.m_CharaEffect;
  chara.resize(4);
  SetRow(chara[1], kCharaEffectSplitH, {5, 0, 32, 4, 0});
  SetRow(chara[2], kCharaEffectBlink, {10, 2, 0, 0, 0});
  SetRow(chara[3], kCharaEffectZoom, {4, 64, 64, 0, 0});
  cSafeVector<cScrEffectData>& screen = g_Database.m_ScrEffect;
  screen.resize(4);
  SetRow(screen[1], kScrEffectMove, {10, 0, 0, 640, 0});
  SetRow(screen[2], kScrEffectZoom, {10, 100, 40, 0, 0});
  SetRow(screen[3], kScrEffectMosaic, {3, 8, 8, 0, 0});
  g_Database.ResetNoneEffects();
  g_Database.FillEffectCopies();
  BuildCharaEffectSlots(g_CharaEffectParam, g_CharaEffectParamRev);
  BuildScrEffectSlots(g_ScrEffectParam, g_ScrEffectParamRev);

  const cCharaEffectParam& split = g_CharaEffectParam[1];
  EXPECT_EQ(split.m_nStart, 0);
  EXPECT_EQ(split.m_nEnd, 32);
  EXPECT_EQ(split.m_dValue, 0.0);
  // p0 counts tenths of a second at 6 frames each, so 5 gives 30 frames and the range of 32 is
  // spread over them.
  EXPECT_DOUBLE_EQ(split.m_dStep, 32.0 / 30);
  EXPECT_EQ(split.m_nDuration, 5);
  EXPECT_FALSE(split.IsTimed());
  const cCharaEffectParam& splitRev = g_CharaEffectParamRev[1];
  EXPECT_EQ(splitRev.m_nStart, 32);
  EXPECT_EQ(splitRev.m_nEnd, 0);
  EXPECT_EQ(splitRev.m_dValue, 32.0);
  // The step is a size without a sign; the direction shows in start and end.
  EXPECT_DOUBLE_EQ(splitRev.m_dStep, 32.0 / 30);
  const cCharaEffectParam& blink = g_CharaEffectParamRev[2];
  // Blinking counts from 0 to p0 = 10 even in the reversed set. A step of 1/6 reaches 10 after 60
  // frames, the length of 10 tenths.
  EXPECT_EQ(blink.m_nStart, 0);
  EXPECT_EQ(blink.m_nEnd, 10);
  EXPECT_DOUBLE_EQ(blink.m_dStep, 1.0 / 6);
  const cCharaEffectParam& zoom = g_CharaEffectParam[3];
  // 64 to 64 leaves no range to walk, so the step measures elapsed tenths instead, 1/6 a frame.
  EXPECT_TRUE(zoom.IsTimed());
  EXPECT_DOUBLE_EQ(zoom.m_dStep, 1.0 / 6);
  EXPECT_EQ(zoom.m_dValue, 64.0);

  const cScreenEffectParam& move = g_ScrEffectParamRev[1];  // p1/p2 and p3/p4 swapped
  EXPECT_EQ(move.m_nA, 640);
  EXPECT_EQ(move.m_nB, 0);
  EXPECT_DOUBLE_EQ(move.m_dStep, 1.0 / 6);
  const cScreenEffectParam& szoom = g_ScrEffectParam[2];
  EXPECT_EQ(szoom.m_dValue, 100.0);
  EXPECT_DOUBLE_EQ(szoom.m_dStep, 60.0 / 60);
  EXPECT_EQ(szoom.m_bTimed, 0);
  EXPECT_EQ(g_ScrEffectParamRev[2].m_dValue, 40.0);
  const cScreenEffectParam& mosaic = g_ScrEffectParam[3];
  EXPECT_EQ(mosaic.m_bTimed, 1);
  EXPECT_EQ(mosaic.m_nDuration, 3);
  EXPECT_DOUBLE_EQ(mosaic.m_dStep, 1.0 / 6);
}

// Rows whose run time is 0 or less end at their first step, both ways round; a range
// from INT_MIN to INT_MAX makes a finite step.
TEST_F(EffectParamSetup, RunTimeOfZeroOrLessEndsAtTheFirstStep) {
  struct CASE {
    int charaKind, screenKind, p0, p1, p2;
  } cases[] = {
      {kCharaEffectBurst, kScrEffectZoom, 0, 0, 32},         {kCharaEffectZoom, kScrEffectMosaic, -1, 1, 60},
      {kCharaEffectSplitH, kScrEffectSplitX, -9999, 32, 0}, {kCharaEffectZoom, kScrEffectZoom, INT_MIN, 640, 1280},
      {kCharaEffectBurst, kScrEffectMosaic, -5, INT_MIN, INT_MAX},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(testing::Message() << c.p0 << " " << c.p1 << ".." << c.p2);
    g_Database.m_CharaEffect.resize(2);
    g_Database.m_ScrEffect.resize(2);
    SetRow(g_Database.m_CharaEffect[1], c.charaKind, {c.p0, c.p1, c.p2, 4, 2});
    SetRow(g_Database.m_ScrEffect[1], c.screenKind, {c.p0, c.p1, c.p2, 4, 2});
    // Copies and sets are rebuilt for every case, because both are derived from the rows just
    // written.
    g_Database.ResetNoneEffects();
    g_Database.FillEffectCopies();
    BuildCharaEffectSlots(g_CharaEffectParam, g_CharaEffectParamRev);
    BuildScrEffectSlots(g_ScrEffectParam, g_ScrEffectParamRev);
    for (int playKind : {0, 1}) {
      cCharaEffect chara;
      chara.Start(1, playKind, 0);
      EXPECT_EQ(chara.Step(), 1) << "character, play kind " << playKind;
      cScreenEffect screen;
      screen.Start(1, playKind, 0);
      // The screen step takes its range from the caller, so reversed play is handed p2 to p1,
      // matching the swapped copy row.
      const int from = playKind ? c.p2 : c.p1, to = playKind ? c.p1 : c.p2;
      EXPECT_EQ(screen.Step(from, to), 1) << "screen, play kind " << playKind;
    }
  }
}

TEST_F(EffectParamSetup, WidestRangeGivesAFiniteStep) {
  g_Database.m_CharaEffect.resize(2);
  g_Database.m_ScrEffect.resize(2);
  SetRow(g_Database.m_CharaEffect[1], kCharaEffectBurst, {10, INT_MIN, INT_MAX, 0, 0});
  SetRow(g_Database.m_ScrEffect[1], kScrEffectZoom, {10, INT_MIN, INT_MAX, 0, 0});
  g_Database.ResetNoneEffects();
  g_Database.FillEffectCopies();
  BuildCharaEffectSlots(g_CharaEffectParam, g_CharaEffectParamRev);
  BuildScrEffectSlots(g_ScrEffectParam, g_ScrEffectParamRev);
  // INT_MAX - INT_MIN is 4294967295, more than int can hold, so the difference has to be formed in
  // a wider type before it is divided by the 60 frames of p0 = 10.
  EXPECT_DOUBLE_EQ(g_CharaEffectParam[1].m_dStep, 4294967295.0 / 60);
  EXPECT_DOUBLE_EQ(g_ScrEffectParam[1].m_dStep, 4294967295.0 / 60);
  EXPECT_DOUBLE_EQ(g_ScrEffectParamRev[1].m_dStep, 4294967295.0 / 60);
}

}  // namespace
