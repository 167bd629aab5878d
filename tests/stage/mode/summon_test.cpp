#include <gtest/gtest.h>

#include "data/project/common_palette.h"
#include "data/records/ed_shot.h"
#include "foundation/bad_index.h"
#include "stage/mode/play_support.h"
#include "stage/grid/stage_grid.h"

using playtest::PlayWorld;

namespace {

cBlockData SolidBlock() {
  cBlockData b;
  b.m_sChip = 5;
  b.m_cHit = BLOCKHIT_SOLID;
  b.m_cPassKind = -1;
  return b;
}

cBlockData& Cell(int col, int row) { return GridBlock(GridIndex(col, row)); }

class SummonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    stagetest::StageSpec spec;
    spec.width = 30;
    spec.height = 20;
    m_world = std::make_unique<PlayWorld>(spec);
    m_world->m_mode.SetStage(0, 1);
    if (g_CommonPalette.m_Blocks.empty()) g_CommonPalette.m_Blocks.emplace_back();
    // The hero stands in cell (20, 20).
    cHero& hero = *FirstHero();
    hero.m_bRemoved = 0;
    hero.m_nBlockKind = 0;
    hero.m_dX = 20 * 32 + 4;
    hero.m_dY = 20 * 32 + 4;
    hero.m_dRight = hero.m_dX + 20;
    hero.m_dBottom = hero.m_dY + 20;
    hero.m_nMoveTypeWait = 0;
  }
  cModeStage& M() { return m_world->m_mode; }
  std::unique_ptr<PlayWorld> m_world;
  cEdShot m_params;
};

}  // namespace

TEST_F(SummonTest, PutEraseAndToggleChangeTheCell) {
  cBlockData block = SolidBlock();
  // (x + 16.5) >> 5: the cell of the block's centre.
  M().SummonBlock(12 * 32 - 16, 12 * 32 + 15, 0, m_params, block);
  EXPECT_EQ(Cell(12, 12).m_sChip, 5);
  m_params.m_cBlockSummonMode = BLOCKSUMMON_ERASE;
  M().SummonBlock(12 * 32, 12 * 32, 0, m_params, block);
  EXPECT_EQ(Cell(12, 12).m_sChip, 0);
  // A toggle changes each cell once per command.
  m_params.m_cBlockSummonMode = BLOCKSUMMON_TOGGLE;
  M().m_ToggledCells.clear();
  M().SummonBlock(12 * 32, 12 * 32, 0, m_params, block);
  EXPECT_EQ(Cell(12, 12).m_sChip, 5);
  M().SummonBlock(12 * 32, 12 * 32, 0, m_params, block);
  EXPECT_EQ(Cell(12, 12).m_sChip, 5);
  M().m_ToggledCells.clear();
  M().SummonBlock(12 * 32, 12 * 32, 0, m_params, block);
  EXPECT_EQ(Cell(12, 12).m_sChip, 0);
}

// Off the grid there is no cell: the summon makes nothing, and neither reaches another
// row's cell nor meets a bad index (which would end the player).
TEST_F(SummonTest, BlocksSummonedOffTheGridAreNotMade) {
  const cModeStage& mode = M();
  const double right = mode.m_ScrollX.m_nPitch * 32.0, bottom = mode.m_ScrollY.m_nCells * 32.0;
  const struct {
    double x, y;
  } places[] = {{-40, 12 * 32}, {right + 8, 12 * 32}, {12 * 32, -40}, {12 * 32, bottom + 8}, {-1e6, -1e6},
                {right - 16.5, 5 * 32}};
  const std::vector<cBlockData> before = g_StageGrid;
  const int badBefore = BadIndexCount();
  cBlockData block = SolidBlock();
  for (int kind : {BLOCKSUMMON_PUT, BLOCKSUMMON_ERASE, BLOCKSUMMON_TOGGLE}) {
    m_params.m_cBlockSummonMode = static_cast<uint8_t>(kind);
    for (const auto& p : places) {
      SCOPED_TRACE(testing::Message() << "kind " << kind << " at " << p.x << ", " << p.y);
      M().SummonBlock(p.x, p.y, 0, m_params, block);
      EXPECT_EQ(BadIndexCount(), badBefore);
      for (size_t i = 0; i < before.size(); ++i) ASSERT_EQ(g_StageGrid[i].m_sChip, before[i].m_sChip) << "cell " << i;
    }
  }
  EXPECT_TRUE(M().m_ToggledCells.empty());
}

TEST_F(SummonTest, ProtectedCellsAreLeftAlone) {
  cBlockData block = SolidBlock();
  cBlockData kept = SolidBlock();
  kept.m_sChip = 9;
  kept.m_cKeep = 1;
  struct Case {
    int compat;
    int chip;  // of the protected cell
    int after;
  } cases[] = {{0, 9, 9}, {0, 0, 5}, {1, 0, 0}, {1, 9, 9}};
  for (const Case& c : cases) {
    g_SystemData.m_bCompat637 = c.compat;
    Cell(14, 14) = kept;
    Cell(14, 14).m_sChip = static_cast<int16_t>(c.chip);
    M().SummonBlock(14 * 32, 14 * 32, 0, m_params, block);
    EXPECT_EQ(Cell(14, 14).m_sChip, c.after) << c.compat << " " << c.chip;
  }
  g_SystemData.m_bCompat637 = 0;
}

TEST_F(SummonTest, BlockOverTheHeroIsRefusedOrFlagsIt) {
  cBlockData block = SolidBlock();
  // Without refusal the block is put and the hero may not be squeezed for a while.
  M().SummonBlock(20 * 32, 20 * 32, 0, m_params, block);
  EXPECT_EQ(Cell(20, 20).m_sChip, 5);
  EXPECT_EQ(FirstHero()->m_nMoveTypeWait, 2);
  // Refusing on a hero puts the old cell back; a refused toggle is not recorded.
  Cell(20, 20) = cBlockData();
  FirstHero()->m_nMoveTypeWait = 0;
  m_params.m_cRefuseOnHero = 1;
  M().SummonBlock(20 * 32, 20 * 32, 0, m_params, block);
  EXPECT_EQ(Cell(20, 20).m_sChip, 0);
  m_params.m_cBlockSummonMode = BLOCKSUMMON_TOGGLE;
  M().m_ToggledCells.clear();
  M().SummonBlock(20 * 32, 20 * 32, 0, m_params, block);
  EXPECT_EQ(Cell(20, 20).m_sChip, 0);
  EXPECT_TRUE(M().m_ToggledCells.empty());
  // A neighbouring cell is free.
  M().SummonBlock(22 * 32, 20 * 32, 0, m_params, block);
  EXPECT_EQ(Cell(22, 20).m_sChip, 5);
  EXPECT_EQ(M().m_ToggledCells.size(), 1u);
  // A dying hero does not count; refusing on characters alone lets the hero be.
  m_params.m_cBlockSummonMode = BLOCKSUMMON_PUT;
  FirstHero()->m_bRemoved = 1;
  M().SummonBlock(20 * 32, 20 * 32, 0, m_params, block);
  EXPECT_EQ(Cell(20, 20).m_sChip, 5);
}

TEST_F(SummonTest, SummonedCharacterInABlockIsRemovedAtOnce) {
  cCharaData def = PlayWorld::Placement(0, 0, OBJKIND_COMPUTER);
  def.m_cGroup = 2;
  Cell(15, 15) = SolidBlock();
  int key = 4;
  cChara* kept = M().SummonChara(g_Charas, 15 * 32, 15 * 32, 2, 0, 0, m_params, def, &key, FirstHero());
  if (kept && kept->m_nWidth == 0) GTEST_SKIP() << "needs the character set-up";
  EXPECT_EQ(kept, nullptr);
  EXPECT_TRUE(g_Charas.empty());
  EXPECT_EQ(key, 4);
  // In a free cell it stays, in the list of its group, with its life time.
  m_params.m_cDistLimit = 1;
  m_params.m_sDistance = 10;
  kept = M().SummonChara(g_Charas, 17 * 32, 15 * 32, 2, 0, 0, m_params, def, &key, FirstHero());
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(key, 5);
  EXPECT_EQ(kept->m_nLife, 60 * g_PlayStage.m_nSubSteps);
  EXPECT_EQ(kept->m_pParent, FirstHero());
  const auto& group = M().m_CharaGroups.At(2);
  EXPECT_EQ(std::count(group.begin(), group.end(), kept), 1);
}

// A killing block counts as covering the hero as well as a character: both are
// flagged, and a command that refuses on the hero does not put it over the hero.
TEST_F(SummonTest, KillingBlockCoversTheHeroAndCharacters) {
  auto* chara = new cChara;
  chara->m_bActive = 1;
  chara->m_nObjKind = OBJKIND_COMPUTER;
  chara->m_dX = 20 * 32 + 8;
  chara->m_dY = 20 * 32 + 8;
  chara->m_dRight = chara->m_dX + 10;
  chara->m_dBottom = chara->m_dY + 10;
  g_Charas.push_back(chara);
  FirstHero()->m_nObjKind = OBJKIND_PLAYER;
  struct Case {
    int hit;
    int heroWait, charaWait;
  } cases[] = {{BLOCKHIT_SOLID, 2, 2}, {BLOCKHIT_DEADLY, 2, 2}, {BLOCKHIT_NONE, 0, 0}};
  for (const Case& c : cases) {
    cBlockData block = SolidBlock();
    block.m_cHit = static_cast<uint8_t>(c.hit);
    Cell(20, 20) = cBlockData();
    FirstHero()->m_nMoveTypeWait = 0;
    chara->m_nMoveTypeWait = 0;
    M().SummonBlock(20 * 32, 20 * 32, 0, m_params, block);
    EXPECT_EQ(FirstHero()->m_nMoveTypeWait, c.heroWait) << c.hit;
    EXPECT_EQ(chara->m_nMoveTypeWait, c.charaWait) << c.hit;
  }
  // Refusing on the hero keeps a killing block off it; refusing on characters puts the
  // old cell back.
  cBlockData killer = SolidBlock();
  killer.m_cHit = BLOCKHIT_DEADLY;
  m_params.m_cRefuseOnHero = 1;
  Cell(20, 20) = cBlockData();
  M().SummonBlock(20 * 32, 20 * 32, 0, m_params, killer);
  EXPECT_EQ(Cell(20, 20).m_sChip, 0);
  m_params.m_cRefuseOnHero = 0;
  m_params.m_cRefuseOnChara = 1;
  Cell(20, 20) = cBlockData();
  cBlockData block = SolidBlock();
  M().SummonBlock(20 * 32, 20 * 32, 0, m_params, block);
  EXPECT_EQ(Cell(20, 20).m_sChip, 0);
}
