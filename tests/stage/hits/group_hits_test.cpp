// Group hits on a small stage built in code: shots against characters, characters
// against characters, shots against shots, and the hit-point check.
#include "../shot/shot_support.h"
#include "data/project/common_palette.h"
#include "stage/chara/hero.h"

namespace shottest {
namespace {

// Each test places characters and shots on the stage, calls HitGroups one or more times as the
// stage's own step would, and reads the outcome from hit points, m_Shots and m_ShotGroups.
class HitTest : public ShotWorld {
 protected:
  HitTest() {
    // Sub-steps count from 1 while the table counts from 0, so sub-step 1 reads entry 0; the 1
    // there lets shots test characters in every pass of these tests.
    m().m_nSubStep = 1;
    m().m_GroupHitSteps.assign(1, 1);
    g_PlayStage.m_nHitChecks = 0;
    g_PlayStage.m_bOnScreenHits = 0;
    g_PlayStage.m_nOtherNoDamage = 0;
    g_PlayStage.m_nOtherImmunity = 3;
    g_SystemData.m_bKillRule = 0;
  }
  // A character of group at stage (x, 300) with hit points hp and its two boxes on its
  // 32 x 32 body.
  PlainChara* Victim(int group, int x, int hp, int power = 0) {
    // Maximum and current hit points start equal. The power is what the body takes from a
    // character of another group on touch, so the default 0 keeps overlapping victims from hurting
    // each other in the shot tests.
    PlainChara* c = Chara(group, x, 300);
    c->m_Data.m_nMaxHP = c->m_nHP = hp;
    c->m_Data.m_nPower = power;
    // Both boxes get the same edges, so a shot hit and a body hit cover the same area. The edges
    // come from the placed character and must be copied after Chara has set them.
    for (HITBOX* b : {&c->m_ShotBox, &c->m_BodyBox}) {
      b->dLeft = c->m_dX;
      b->dTop = c->m_dY;
      b->dRight = c->m_dRight;
      b->dBottom = c->m_dBottom;
    }
    return c;
  }
  // A shot of group at stage (x, 308).
  cShot& Shot(int group, int x, int power, int through = 0) {
    // The height 308 lies inside a victim's 300 to 332, so x alone decides whether the shot meets
    // it. The returned reference is the shot in the stage's list: tests still change its m_Def
    // there before the pass reads it.
    cEdShot def = Def();
    def.m_cSide = static_cast<uint8_t>(group);
    def.m_nPower = power;
    def.m_cThroughChara = static_cast<uint8_t>(through);
    SHOTPLACE p;
    p.nX = x;
    p.nY = 308;
    cShot s;
    s.Init(m().m_nShotSerial++, owner, kShotCmdKind, def, p);
    return AddShot(m().m_Shots, s);
  }
};

TEST_F(HitTest, ShotsDamageAndKillCharactersOfOtherGroups) {
  PlainChara* c = Victim(1, 400, 10);
  Shot(0, 408, 4);
  EXPECT_EQ(m().HitGroups(), 0);
  EXPECT_EQ(c->m_nHP, 6);
  EXPECT_TRUE(m().m_Shots.empty()) << "a shot that does not pierce is spent";
  EXPECT_TRUE(m().m_ShotGroups.At(0).empty());
  EXPECT_EQ(m().m_bGroupHitsStarted, 0);
  Shot(1, 408, 4);
  m().HitGroups();
  EXPECT_EQ(c->m_nHP, 6) << "a shot of its own group never hits it";
  // The group 1 shot struck nothing and is still listed. Both lists are emptied so that the next
  // shot meets only the character.
  m().m_Shots.clear();
  m().m_ShotGroups.At(1).clear();
  // 50 against the 6 hit points left ends at 0, not at -44.
  Shot(0, 408, 50);
  m().HitGroups();
  EXPECT_EQ(c->m_nHP, 0);
  EXPECT_EQ(c->m_bRemoved, 1) << "killed";
}

TEST_F(HitTest, AShotWithAHitEffectShowsItAtTheVictim) {
  const cSafeVector<cEffectData> saved = g_Database.m_Effect;
  // Two entries make effect number 1 valid whatever the database held before.
  g_Database.m_Effect.assign(2, cEffectData{});
  Victim(1, 400, 10);
  Shot(0, 408, 4).m_Def.m_sHitEffect = 1;
  m().m_Effects.clear();
  m().HitGroups();
  EXPECT_EQ(m().m_Effects.size(), 1u);
  // The effects made from the temporary entries go before the old table comes back.
  m().m_Effects.clear();
  g_Database.m_Effect = saved;
}

TEST_F(HitTest, PiercingShotHitsEachCharacterOnce) {
  PlainChara* a = Victim(1, 400, 10);
  PlainChara* b = Victim(2, 410, 10);
  cShot& s = Shot(0, 408, 3, 1);
  // The shot overlaps both bodies in all three passes, yet each loses 3 only once: m_HitList
  // remembers who was struck, and 10 - 3 stays 7.
  for (int i = 0; i < 3; ++i) m().HitGroups();
  EXPECT_EQ(a->m_nHP, 7);
  EXPECT_EQ(b->m_nHP, 7);
  EXPECT_EQ(s.m_HitList.size(), 2u);
  EXPECT_EQ(m().m_Shots.size(), 1u);
}

TEST_F(HitTest, BlockCharactersTakeShotsButNoBodyHits) {
  PlainChara* block = Victim(1, 400, 10, 5);
  block->m_Data.m_cBlockChara = 1;
  PlainChara* other = Victim(2, 410, 10, 5);
  // The shot does not pierce and is used up on the block character, 10 - 2 = 8. A body hit would
  // have taken 5 more from it and 5 from the other.
  Shot(0, 408, 2);
  m().HitGroups();
  EXPECT_EQ(block->m_nHP, 8);
  EXPECT_EQ(other->m_nHP, 10) << "the block character's body does not touch it";
}

TEST_F(HitTest, CharactersOfTwoGroupsHurtEachOtherOncePerImmunity) {
  PlainChara* q = Victim(1, 400, 10, 3);
  PlainChara* s = Victim(2, 420, 10, 4);
  // Each loses the other's power in the same pass: 10 - 4 = 6 and 10 - 3 = 7.
  m().HitGroups();
  EXPECT_EQ(q->m_nHP, 6);
  EXPECT_EQ(s->m_nHP, 7);
  m().HitGroups();
  EXPECT_EQ(q->m_nHP, 6) << "immune to the same attacker for a while";
  // A newcomer has no immunity yet, and either neighbour's power, 3 or 4, exceeds its 2 hit
  // points. Its own power is 0, so the first character stays at 6.
  PlainChara* weak = Victim(3, 410, 2);
  m().HitGroups();
  EXPECT_EQ(weak->m_bRemoved, 1) << "a body hit kills it";
  EXPECT_EQ(q->m_nHP, 6);
}

TEST_F(HitTest, PlayerOperatedVictimAsksForTheHerosDeath) {
  PlainChara* hero = Victim(1, 400, 3);
  hero->m_nObjKind = OBJKIND_PLAYER;
  Shot(0, 408, 5);
  // For a player's character the pass only reports the death through its result; m_bRemoved stays
  // 0 and the caller has to act on it.
  EXPECT_EQ(m().HitGroups(), STEP_HERO_DIES);
  EXPECT_EQ(m().m_bGroupHitsStarted, 0);
  EXPECT_EQ(hero->m_bRemoved, 0);
}

TEST_F(HitTest, ShotsTestCharactersOnlyInTheirSubSteps) {
  g_PlayStage.m_nHitChecks = 2;
  m().m_GroupHitSteps.assign({1, 0, 1, 0});  // N = 4, M = 2
  PlainChara* c = Victim(1, 400, 100);
  std::vector<int> shotHits, clashes;
  for (int k = 1; k <= 4; ++k) {
    m().m_nSubStep = k;
    Shot(0, 408, 10);
    cShot& p = Shot(3, 700, 0);
    cShot& s = Shot(4, 704, 0);
    p.m_Def.m_cShotHit = s.m_Def.m_cShotHit = 1;
    // Taken before the pass, so the difference is the damage of this sub-step alone.
    const int hp = c->m_nHP;
    m().HitGroups();
    shotHits.push_back(hp - c->m_nHP);
    clashes.push_back(m().m_ShotGroups.At(3).empty() && m().m_ShotGroups.At(4).empty());
    m().m_Shots.clear();
    // In sub-steps 2 and 4 the shot at 408 is not used up and would otherwise still be there to
    // strike in the next one.
    m().m_ShotGroups.assign(8, {});
  }
  EXPECT_EQ(shotHits, (std::vector<int>{10, 0, 10, 0}));
  EXPECT_EQ(clashes, (std::vector<int>{1, 1, 1, 1})) << "shots clash in every sub-step";
}

TEST_F(HitTest, ShotClashes) {
  struct Case {
    int clashP, clashS, strengthP, strengthS;
    bool pLeft, sLeft;
  };
  // The cases follow one rule: a shot goes when its own m_cShotHit is set and its m_cClash is not
  // greater than the other's. With 5 against 3 only the weaker goes, with 4 against 4 both go, and
  // a shot with the flag at 0 stays even in a tie.
  const Case cases[] = {
      {1, 1, 5, 3, true, false}, {1, 1, 3, 5, false, true}, {1, 1, 4, 4, false, false},
      {1, 0, 4, 4, false, true}, {0, 1, 4, 4, true, false}, {0, 0, 4, 4, true, true},
  };
  for (const Case& c : cases) {
    // The trace shows the four numbers as digits: the first case reads 1153.
    SCOPED_TRACE(c.clashP * 1000 + c.clashS * 100 + c.strengthP * 10 + c.strengthS);
    m().m_Shots.clear();
    m().m_ShotGroups.assign(8, {});
    cShot& p = Shot(0, 500, 0);
    cShot& s = Shot(1, 504, 0);
    p.m_Def.m_cShotHit = static_cast<uint8_t>(c.clashP);
    p.m_Def.m_cClash = static_cast<int8_t>(c.strengthP);
    s.m_Def.m_cShotHit = static_cast<uint8_t>(c.clashS);
    s.m_Def.m_cClash = static_cast<int8_t>(c.strengthS);
    m().HitGroups();
    EXPECT_EQ(m().m_ShotGroups.At(0).size(), c.pLeft ? 1u : 0u);
    EXPECT_EQ(m().m_ShotGroups.At(1).size(), c.sLeft ? 1u : 0u);
    EXPECT_EQ(m().m_Shots.size(), static_cast<size_t>(c.pLeft + c.sLeft));
  }
}

// A shot that hands out an item gives it to the hero at each hit; an item that clears
// the stage ends the pass at once with its result.
TEST_F(HitTest, AShotsItemIsGivenToTheHero) {
  cSafeVector<cItemData> saved = g_CommonPalette.m_Items;
  g_CommonPalette.m_Items.assign(2, cItemData());
  for (cItemData& d : g_CommonPalette.m_Items) d.m_sPicture = 1;  // without a picture nothing is given
  cFlowCmd clear;
  clear.m_cKind = 2;  // "ステージクリア"
  // Only item 1 carries the command, so item 0 shows the ordinary course of the pass.
  g_CommonPalette.m_Items[1].m_Cmds.assign(1, clear);
  cCharaData data;
  data.Register(kDataVersion);
  data.SetDefault();
  cHero hero;
  hero.InitState(&data, 0, 0, 0);
  g_Heroes.push_back(&hero);
  struct Case {
    int item, result;
    size_t shotsLeft;
  } const cases[] = {{0, 0, 0}, {1, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    m().m_Shots.clear();
    m().m_ShotGroups.assign(8, {});
    PlainChara* victim = Victim(1, 400, 100);
    cShot& s = Shot(0, 408, 1);
    s.m_Def.m_cItemPalette = PALETTE_COMMON;
    s.m_Def.m_sItemNo = static_cast<int16_t>(c.item);
    EXPECT_EQ(m().HitGroups(), c.result);
    // The damage is dealt in both cases, also when the item ends the pass.
    EXPECT_EQ(victim->m_nHP, 99);
    EXPECT_EQ(m().m_Shots.size(), c.shotsLeft) << "the clear leaves before the spent shot is taken out";
    // The next case adds its own victim at the same place, so this one must leave the group first.
    m().m_CharaGroups.At(1).clear();
  }
  // The list points at the local hero and must be emptied before that goes out of scope.
  g_Heroes.clear();
  g_CommonPalette.m_Items = saved;
}

TEST_F(HitTest, PendingShotsGoInTheNextPass) {
  cShot& s = Shot(0, 500, 0);
  // No character of another group is on the stage, so the flag alone takes the shot out.
  s.m_bPendingRemoval = 1;
  m().HitGroups();
  EXPECT_TRUE(m().m_Shots.empty());
}

TEST_F(HitTest, HitPointCheckRemovesTheDeadAndTheVanished) {
  PlainChara* dead = Victim(1, 400, 5);
  PlainChara* gone = Victim(1, 500, 5);
  PlainChara* alive = Victim(1, 600, 5);
  dead->m_nHP = 0;
  gone->m_bVanished = 1;
  // Other characters may be listed besides these three, so the test compares with the count
  // before.
  const size_t before = g_Charas.size();
  EXPECT_EQ(m().CheckHitPoints(), 0);
  EXPECT_EQ(g_Charas.size(), before - 2);
  EXPECT_EQ(m().m_CharaGroups.At(1).size(), 1u);
  EXPECT_EQ(m().m_CharaGroups.At(1).front(), alive);
  // EraseChara destroyed them: the fixture must not destroy them again.
  for (auto& p : charas)
    if (p.get() == dead || p.get() == gone) (void)p.release();
}

}  // namespace
}  // namespace shottest
