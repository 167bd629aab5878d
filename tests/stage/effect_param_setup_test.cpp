// The effect parameter sets as start-up builds them: normal sets on the table rows,
// reversed sets on the copy rows, each copy row reversed exactly once.
#include <gtest/gtest.h>

#include <vector>

#include "data/project/database.h"
#include "data/tables/runtime_tables.h"
#include "stage/effect_param_setup.h"

namespace {
template <class Row>
void SetRow(Row& row, int kind, std::vector<int> params) {
  row.m_nKind = kind;
  std::copy(params.begin(), params.end(), row.m_nParam);
}

template <class Row>
std::vector<int> Params(const Row& row) {
  return std::vector<int>(row.m_nParam, row.m_nParam + 5);
}

class EffectParamSetup : public ::testing::Test {
 protected:
  void TearDown() override {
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
  EXPECT_EQ(Params(*g_CharaEffectParamRev[1].m_pRow), (std::vector<int>{5, 32, 0, 4, 0}));
  EXPECT_EQ(Params(*g_CharaEffectParamRev[2].m_pRow), (std::vector<int>{10, 2, 0, 0, 0}));
  EXPECT_EQ(g_CharaEffectParamRev[3].m_pRow->m_nParam[1], 1440);
  EXPECT_EQ(g_CharaEffectParamRev[3].m_pRow->m_nParam[2], 0);
  EXPECT_EQ(chara[3].m_nParam[1], 0);

  ASSERT_EQ(g_ScrEffectParam.size(), 2u);
  ASSERT_EQ(g_ScrEffectParamRev.size(), 2u);
  EXPECT_EQ(g_ScrEffectParam[1].m_pRow, &screen[1]);
  EXPECT_EQ(Params(screen[1]), (std::vector<int>{10, 0, 0, 640, 0}));
  EXPECT_EQ(g_ScrEffectParamRev[1].m_pRow, &g_Database.m_ScrEffectCopy[1]);
  EXPECT_EQ(Params(g_Database.m_ScrEffectCopy[1]), (std::vector<int>{10, 640, 0, 0, 0}));
}

}  // namespace
