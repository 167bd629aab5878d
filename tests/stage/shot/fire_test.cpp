// Firing: volleys, angles, the random draws of a spread, offsets, keys and links.
#include <cmath>
#include <iterator>
#include <vector>

#include "data/project/common_palette.h"
#include "foundation/random.h"
#include "shot_support.h"

namespace shottest {
namespace {

// The angle in degrees a velocity points to (0 left, 90 up, 180 right, 270 down).
int AngleOf(const cShot& s) {
  double a = std::atan2(-s.m_dAddY, -s.m_dAddX) * 180 / M_PI;
  if (a < 0) a += 360;
  return static_cast<int>(std::lround(a)) % 360;
}

std::vector<int> Angles(std::list<cShot>& shots) {
  std::vector<int> v;
  for (const cShot& s : shots) v.push_back(AngleOf(s));
  return v;
}

using FireTest = ShotWorld;

TEST_F(FireTest, FanAndBurstAngles) {
  struct Case {
    int formation, count, step, facing;
    std::vector<int> angles;
  };
  const Case cases[] = {
      {FORMATION_SPREAD, 2, 30, 1, {165, 195}},
      {FORMATION_SPREAD, 3, 30, 1, {150, 180, 210}},
      {FORMATION_BURST, 4, 0, 0, {0, 90, 180, 270}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.formation * 10 + c.count);
    m().m_Shots.clear();
    cEdShot def = Def();
    def.m_cFormation = static_cast<uint8_t>(c.formation);
    def.m_cCount = static_cast<uint8_t>(c.count);
    def.m_sFormParam[0] = static_cast<int16_t>(c.step);
    owner->m_nDir = c.facing;
    FireShot(m().m_Shots, *owner, run, def);
    EXPECT_EQ(Angles(m().m_Shots), c.angles);
  }
}

TEST_F(FireTest, MirroredAngleOfARightFacingOwner) {
  cEdShot def = Def();
  def.m_sAngle = 30;
  def.m_cMirrorAngle = 1;
  owner->m_nDir = 1;
  cShot& s = Fire(def);
  EXPECT_EQ(AngleOf(s), 150) << "330 on the front's 180: up and to the right";
  EXPECT_GT(s.m_dAddX, 0);
  EXPECT_LT(s.m_dAddY, 0);
}

// A shot aimed by the hero uses where its target is now, not where its screen
// rectangle was last refreshed.
TEST_F(FireTest, AHerosAimedShotAimsAtWhereTheTargetIsNow) {
  owner->m_nObjKind = OBJKIND_PLAYER;
  PlainChara* target = Chara(1, 300, 200);  // to the right, level with the owner
  target->m_nObjKind = OBJKIND_COMPUTER;
  owner->m_Targets.At(0) = target;
  target->m_dY -= 100;  // moved up since its rectangle was refreshed
  target->m_dBottom -= 100;
  cEdShot def = Def();
  def.m_cAim = 1;
  def.m_cAimTarget = 0;
  cShot& s = Fire(def);
  EXPECT_EQ(target->m_rcScreen[1], 100);
  EXPECT_LT(s.m_dAddY, 0) << "up toward the target";
  EXPECT_GT(s.m_dAddX, 0);
  owner->m_Targets.At(0) = nullptr;
}

TEST_F(FireTest, SpreadDrawsClonesPlusTwoNumbers) {
  struct Case {
    int spread, clones, count;
    uint64_t draws;
  };
  for (const Case c : {Case{0, 3, 1, 0}, Case{30, 0, 1, 2}, Case{30, 2, 1, 4}, Case{10, 1, 0, 3}}) {
    SCOPED_TRACE(c.spread * 100 + c.clones * 10 + c.count);
    m().m_Shots.clear();
    cEdShot def = Def();
    def.m_sSpread = static_cast<int16_t>(c.spread);
    def.m_cClones = static_cast<uint8_t>(c.clones);
    def.m_cCount = static_cast<uint8_t>(c.count);
    const uint64_t before = RandomDrawCount();
    FireShot(m().m_Shots, *owner, run, def);
    EXPECT_EQ(RandomDrawCount() - before, c.draws);
    EXPECT_EQ(m().m_Shots.size(), static_cast<size_t>(c.count * (c.clones + 1)));
  }
}

TEST_F(FireTest, FirstSpreadDrawTurnsTheFirstVolley) {
  SeedRandom(1);  // draws 41, 18467, ...
  cEdShot def = Def();
  def.m_sSpread = 30;
  cShot& s = Fire(def);
  EXPECT_EQ(AngleOf(s), 11) << "41 % 61 - 30 on the left's 0";
}

TEST_F(FireTest, VolleysStepSpeedAndOffsets) {
  cEdShot def = Def(40);
  def.m_cClones = 2;
  def.m_sSpeedClone = 10;
  def.m_sOffsetYClone = 5;
  FireShot(m().m_Shots, *owner, run, def);
  ASSERT_EQ(m().m_Shots.size(), 3u);
  auto it = m().m_Shots.begin();
  for (int i = 0; i < 3; ++i, ++it) {
    EXPECT_EQ(it->m_nClone, i);
    EXPECT_NEAR(it->m_dAddX, -(4 + i), 1e-9);
    EXPECT_EQ(it->m_dY, 208 + 5 * i);
  }
}

TEST_F(FireTest, StartOffsetMirrorsOnlyWithItsSwitch) {
  owner->m_nDir = 1;
  for (int mirror : {0, 1}) {
    SCOPED_TRACE(mirror);
    m().m_Shots.clear();
    cEdShot def = Def();
    def.m_sOffsetX = 10;
    def.m_cMirrorOffsetX = static_cast<uint8_t>(mirror);
    cShot& s = Fire(def);
    EXPECT_EQ(s.m_dX, 132 + (mirror ? -10 : 10));
  }
}

TEST_F(FireTest, SurroundRingRoundsTowardPlusInfinity) {
  cEdShot def = Def();
  def.m_cFormation = FORMATION_SURROUND;
  def.m_cFormCenter = SHOTTARGET_SELF;
  def.m_cCount = 4;
  def.m_sFormParam[0] = 6;  // 96 dots
  FireShot(m().m_Shots, *owner, run, def);
  std::vector<std::pair<double, double>> at;
  for (const cShot& s : m().m_Shots) at.emplace_back(s.m_dX, s.m_dY);
  const std::vector<std::pair<double, double>> want = {{204, 208}, {108, 304}, {13, 208}, {108, 113}};
  EXPECT_EQ(at, want);
  EXPECT_LT(m().m_Shots.front().m_dAddX, 0) << "each object moves toward the centre";
}

TEST_F(FireTest, KeysGroupsAndBackLinks) {
  PlainChara* target = Chara(1, 300, 200);
  owner->m_Targets.At(0) = target;
  m().m_nShotSerial = 7;
  cEdShot def = Def();
  def.m_cSide = 3;
  def.m_cMovement = SHOTMOVE_AIM_TARGET;
  cShot& aimed = Fire(def);
  def.m_cMovement = SHOTMOVE_STRAIGHT;
  cShot& plain = Fire(def);
  EXPECT_EQ(aimed.m_nKey, 7);
  EXPECT_EQ(plain.m_nKey, 8);
  EXPECT_EQ(m().m_nShotSerial, 9);
  EXPECT_EQ(m().m_ShotGroups.At(3).size(), 2u);
  EXPECT_EQ(aimed.m_pTarget, target);
  EXPECT_EQ(plain.m_pTarget, nullptr);
  ASSERT_EQ(target->m_ShotLinks.size(), 1u);
  EXPECT_EQ(owner->m_ShotLinks.size(), 2u);
  // The target leaves: the shot lets go of it.
  target->UnlinkRefs();
  EXPECT_EQ(aimed.m_pTarget, nullptr);
  // A removed shot takes its links with it.
  RemoveShotAt(m().m_Shots, &aimed);
  EXPECT_EQ(owner->m_ShotLinks.size(), 1u);
  EXPECT_EQ(m().m_ShotGroups.At(3).size(), 1u);
}

TEST_F(FireTest, OwnerSideGivesTheOwnersGroup) {
  owner->m_Data.m_cGroup = 5;
  cEdShot def = Def();
  def.m_cSide = 2;
  def.m_cOwnerSide = 1;
  cShot& s = Fire(def);
  EXPECT_EQ(s.m_Def.m_cSide, 5);
  EXPECT_EQ(s.m_nBlockKind, 5);
  EXPECT_EQ(m().m_ShotGroups.At(5).size(), 1u);
}

TEST_F(FireTest, SummonsRefuseHeroRowsAndMissingRows) {
  const cSafeVector<cCharaData> saved = g_CommonPalette.m_Charas;
  g_CommonPalette.m_Charas.assign(1, cCharaData());
  g_CommonPalette.m_Charas[0].m_cSide = OBJKIND_PLAYER;
  const size_t before = g_Charas.size();
  cEdShot def = Def();
  def.m_sSummonNo = 0;
  SummonChara(*owner, run, def);
  def.m_sSummonNo = 5;
  SummonChara(*owner, run, def);
  EXPECT_EQ(g_Charas.size(), before);
  g_CommonPalette.m_Charas = saved;
}

// A summon that asks for more objects than one firing may make shots (the lightning's
// columns of rows, a character's copies at each place) makes none: the box and the
// stage's end.  One that asks for a few makes them.
TEST_F(FireTest, SummonsPastAFiringsBoundAreNotMade) {
  const cSafeVector<cCharaData> savedCharas = g_CommonPalette.m_Charas;
  const cSafeVector<cItemData> savedItems = g_CommonPalette.m_Items;
  g_CommonPalette.m_Charas.assign(1, cCharaData());
  g_CommonPalette.m_Charas[0].m_cSide = OBJKIND_COMPUTER;
  g_CommonPalette.m_Items.assign(1, cItemData());
  struct Case {
    bool item;
    int formation, count, rows, copies;
    size_t made;
    int quit;
  } cases[] = {
      {false, FORMATION_LIGHTNING, 255, 300, 0, 0, 1},    // 76,500 places
      {false, FORMATION_LIGHTNING, 2, 200, 255, 0, 1},    // 400 places of 256 characters
      {true, FORMATION_LIGHTNING, 255, 32767, 0, 0, 1},   // 8,355,585 items
      {false, FORMATION_STRAIGHT_A, 3, 32767, 1, 6, 0},   // the rows count only for the lightning
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.count * t.rows);
    m().m_bQuit = 0;
    g_CommonPalette.m_Charas[0].m_cCopies = static_cast<uint8_t>(t.copies);
    const size_t charas = g_Charas.size(), items = g_Items.size();
    cEdShot def = Def();
    def.m_cFormation = static_cast<uint8_t>(t.formation);
    def.m_cFormCenter = SHOTTARGET_SELF;
    def.m_cCount = static_cast<uint8_t>(t.count);
    def.m_sFormParam[1] = static_cast<int16_t>(t.rows);
    def.m_sSummonNo = 0;
    if (t.item)
      SummonItem(*owner, run, def);
    else
      SummonChara(*owner, run, def);
    EXPECT_EQ(g_Charas.size() - charas + g_Items.size() - items, t.made);
    EXPECT_EQ(m().m_bQuit, t.quit);
    std::vector<cCharaBase*> summoned(std::next(g_Charas.begin(), static_cast<long>(charas)), g_Charas.end());
    for (cCharaBase* c : summoned) m().RemoveChara(c);
  }
  m().m_bQuit = 0;
  g_CommonPalette.m_Charas = savedCharas;
  g_CommonPalette.m_Items = savedItems;
}

// Characters summoned into a block go at once and never reach the stage's bounds: the
// summons of one frame share one firing's bound, and the next frame starts anew.
TEST_F(FireTest, TheSummonsOfOneFrameShareAFiringsBound) {
  const cSafeVector<cItemData> savedItems = g_CommonPalette.m_Items;
  g_CommonPalette.m_Items.assign(1, cItemData());
  auto summon = [&](int rows) {
    const size_t before = g_Items.size();
    cEdShot def = Def();
    def.m_cFormation = FORMATION_LIGHTNING;
    def.m_cFormCenter = SHOTTARGET_SELF;
    def.m_cCount = 255;
    def.m_sFormParam[1] = static_cast<int16_t>(rows);
    def.m_sSummonNo = 0;
    SummonItem(*owner, run, def);
    return g_Items.size() - before;
  };
  StartSummonStep();
  m().m_bQuit = 0;
  EXPECT_GT(summon(200), 0u);  // asks for 51,000 places
  EXPECT_EQ(m().m_bQuit, 0);
  EXPECT_EQ(summon(64), 0u);  // 16,320 more: 67,320 in the frame
  EXPECT_EQ(m().m_bQuit, 1);
  StartSummonStep();
  m().m_bQuit = 0;
  EXPECT_GT(summon(64), 0u);
  EXPECT_EQ(m().m_bQuit, 0);
  m().m_bQuit = 0;
  g_CommonPalette.m_Items = savedItems;
}

}  // namespace
// One firing makes at most kMaxShotsPerFiring shots (a lightning of 255 columns of 300
// rows would make 76,500); each is linked once to its owner, where its link says, and
// taking them out in any order leaves every list empty.
TEST_F(FireTest, LargeFiringIsBoundedAndEachShotListedOnce) {
  cEdShot def = Def();
  def.m_cFormation = FORMATION_LIGHTNING;
  def.m_cFormCenter = SHOTTARGET_SELF;
  def.m_cCount = 255;
  def.m_sFormParam[1] = 300;
  FireShot(m().m_Shots, *owner, run, def);
  ASSERT_EQ(m().m_Shots.size(), kMaxShotsPerFiring);
  const auto& links = owner->m_ShotLinks;
  ASSERT_EQ(links.size(), kMaxShotsPerFiring);
  size_t misplaced = 0;
  for (const cShot& shot : m().m_Shots) {
    const int at = shot.m_nLinkAt[1];
    misplaced += at < 0 || links[static_cast<size_t>(at)].pShot != &shot || links[static_cast<size_t>(at)].nKind != 4;
  }
  EXPECT_EQ(misplaced, 0u);
  // A second firing in the same frame makes its own shots.
  def.m_cCount = 3;
  def.m_sFormParam[1] = 1;
  FireShot(m().m_Shots, *owner, run, def);
  EXPECT_EQ(m().m_Shots.size(), kMaxShotsPerFiring + 3);
  // Every other shot first, then the rest from the back.
  std::vector<cShot*> order;
  for (cShot& shot : m().m_Shots) order.push_back(&shot);
  for (size_t k = 0; k < order.size(); k += 2) RemoveShotAt(m().m_Shots, order[k]);
  for (size_t k = order.size(); k-- > 0;)
    if (k % 2) RemoveShotAt(m().m_Shots, order[k]);
  EXPECT_TRUE(m().m_Shots.empty());
  EXPECT_TRUE(links.empty());
  size_t grouped = 0;
  for (const auto& group : m().m_ShotGroups) grouped += group.size();
  EXPECT_EQ(grouped, 0u);
}

// A copy of a linked shot is linked to no one: destroying it leaves the links alone.
TEST_F(FireTest, CopiesOfAShotAreNotLinked) {
  cEdShot def = Def();
  cShot& shot = Fire(def);
  ASSERT_EQ(owner->m_ShotLinks.size(), 1u);
  {
    cShot copy(shot);
    EXPECT_EQ(copy.m_nLinkAt[1], -1);
  }
  ASSERT_EQ(owner->m_ShotLinks.size(), 1u);
  EXPECT_EQ(owner->m_ShotLinks[0].pShot, &shot);
  RemoveShotAt(m().m_Shots, &shot);
  EXPECT_TRUE(owner->m_ShotLinks.empty());
}

}  // namespace shottest
