// The game's outside tables: the database, the palettes in use and the settings.
#include <gtest/gtest.h>

#include "data/project/database.h"
#include "data/defs_support.h"
#include "data/records/game_refs.h"

namespace {

class GameRefs : public defstest::DataGlobals {};

TEST_F(GameRefs, CountsComeFromTheGlobals) {
  cFlowRefs& refs = g_GameRefs;
  EXPECT_EQ(refs.TableRows(REFTABLE_BGM), static_cast<int>(g_Database.m_Bgm.size()));
  EXPECT_EQ(refs.TableRows(REFTABLE_BMPCHARAEXC), static_cast<int>(g_Database.m_BmpCharaExc.size()));
  EXPECT_EQ(refs.TableRows(REFTABLE_CHARAEFFECT), static_cast<int>(g_Database.m_CharaEffect.size()));
  // The two palettes get different sizes, 4 and 3, so an answer taken from the wrong palette or
  // definition kind shows up.
  g_CommonPalette.m_Charas.resize(4);
  g_PlayStage.m_ItemPalette.resize(3);
  EXPECT_EQ(refs.PaletteCount(CMDPALETTE_COMMON, REFDEF_CHARA), 4);
  EXPECT_EQ(refs.PaletteCount(CMDPALETTE_STAGE, REFDEF_ITEM), 3);
  EXPECT_EQ(refs.PaletteCount(CMDPALETTE_STAGE, REFDEF_BLOCK), 1);
  // The setting is changed between two calls, so the answer must follow its present value.
  g_SystemData.m_bKeepTestFlows = 1;
  EXPECT_TRUE(refs.KeepTestFlows());
  g_SystemData.m_bKeepTestFlows = 0;
  EXPECT_FALSE(refs.KeepTestFlows());
  std::vector<int32_t> times;
  // One time is expected for each frame of sword type row 0.
  refs.SwordStepTimes(0, times);
  ASSERT_EQ(times.size(), g_Database.m_SwordType.At(0).m_Frames.size());
}

TEST_F(GameRefs, DefinitionsAreCheckedAgainstTheDatabase) {
  SetFlowRefs(&g_GameRefs);
  cItemData i;
  // An index equal to the row count is the first one past the end: with 4 rows, 0 to 3 are valid
  // and 4 becomes 0.
  i.m_sSound = static_cast<int16_t>(g_Database.m_Sound.size());
  i.Validate();
  EXPECT_EQ(i.m_sSound, 0);
  cStageData s;
  s.m_nMusicRow = static_cast<int32_t>(g_Database.m_Bgm.size());
  s.Normalize();
  EXPECT_EQ(s.m_nMusicRow, 0);
}

}  // namespace
