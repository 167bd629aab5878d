// The shot object: set-up, range and life, stopping, facing, boxes, the block test
// and the sword's swing.
#include "flow/cmds/shot_hooks.h"
#include "shot_support.h"

namespace shottest {
namespace {

using ShotTest = ShotWorld2;  // N = 2

TEST_F(ShotTest, RangeAndLifeBecomeSubSteps) {
  struct Case {
    const char* name;
    int speed, range, life;
    int rangeLeft, lifeLeft;
    double addX;
  };
  const Case cases[] = {
      {"range over several frames", 40, 4, 0, 24, 0, -2},
      {"range within one frame", 200, 2, 0, 2, 0, -8},
      {"life", 40, 0, 10, 0, 120, -2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m().m_Shots.clear();
    cEdShot def = Def(c.speed);
    def.m_cDistLimit = c.range != 0;
    def.m_sDistance = static_cast<int16_t>(c.range);
    def.m_cTimeLimit = c.life != 0;
    def.m_sLife = static_cast<int16_t>(c.life);
    cShot& s = Fire(def);
    EXPECT_EQ(s.m_nRangeLeft, c.rangeLeft);
    EXPECT_EQ(s.m_nLifeLeft, c.lifeLeft);
    EXPECT_DOUBLE_EQ(s.m_dAddX, c.addX);
  }
}

TEST_F(ShotTest, ShortRangesLastOneFrame) {
  struct Case {
    int speed, range;
    double addX;
  };
  // Speed 0: one frame in place.  Range under the width with a fast shot: it stands
  // still for that frame.  A slow shot keeps its velocity for the frame.
  for (const Case c : {Case{0, 3, 0}, Case{400, 0, 0}, Case{20, 0, -1}}) {
    SCOPED_TRACE(c.speed);
    m().m_Shots.clear();
    cEdShot def = Def(c.speed);
    def.m_cDistLimit = 1;
    def.m_sDistance = static_cast<int16_t>(c.range);
    EXPECT_DOUBLE_EQ(Fire(def).m_dAddX, c.addX);
    EXPECT_EQ(Lifetime(), 2 + 1) << "N sub-steps, removed in the next";
  }
}

TEST_F(ShotTest, StopAtRangeHoldsThePlaceAndGoesStraight) {
  cEdShot def = Def(40);
  def.m_cDistLimit = 1;
  def.m_sDistance = 2;  // (32 - 16) / 2 = 8 sub-steps
  def.m_cStopAtDist = 1;
  def.m_cMovement = SHOTMOVE_WAVE;
  cShot& s = Fire(def);
  Step(20);
  ASSERT_EQ(m().m_Shots.size(), 1u);
  const double x = s.m_dX;
  Step(5);
  EXPECT_EQ(s.m_dX, x);
  EXPECT_EQ(s.m_Def.m_cMovement, SHOTMOVE_STRAIGHT);
  EXPECT_EQ(s.m_dAddX, 0);
}

TEST_F(ShotTest, FacingFollowsTheVelocity) {
  struct Case {
    int dirKind, ownerFacing, facing;
  };
  // Up (no x velocity) takes the owner's facing; left always faces left.
  for (const Case c : {Case{6, 1, 1}, Case{6, 0, 0}, Case{2, 1, 0}, Case{3, 0, 1}}) {
    m().m_Shots.clear();
    owner->m_nDir = c.ownerFacing;
    cEdShot def = Def();
    def.m_cDir = static_cast<uint8_t>(c.dirKind);
    EXPECT_EQ(Fire(def).m_nDir, c.facing) << c.dirKind << " " << c.ownerFacing;
  }
}

TEST_F(ShotTest, HitBoxIsCentredInThePicture) {
  cEdShot def = Def();
  owner->m_nObjKind = 0;
  cShot& hero = Fire(def);
  EXPECT_EQ(hero.m_HitBox.nX, 4);
  EXPECT_EQ(hero.m_HitBox.nW, 8);
  EXPECT_EQ(hero.m_HitBox.dLeft, hero.m_dX + 4);
  owner->m_nObjKind = 1;
  def.m_cScale = 2;
  cShot& big = Fire(def);
  EXPECT_EQ(big.m_nWidth, 32);
  EXPECT_EQ(big.m_HitBox.nX, 4) << "12 x 12 at (2, 2), doubled";
  EXPECT_EQ(big.m_HitBox.nW, 24);
}

// Firing only reads the command's record, which other characters' commands may share:
// a scale of 0 counts as 1 in the shot's own copy and stays as it is in the record.
TEST_F(ShotTest, FiringLeavesTheCommandsRecordAsItIs) {
  cEdShot def = Def();
  def.m_cScale = 0;
  EXPECT_EQ(Fire(def).m_Def.m_cScale, 1);
  EXPECT_EQ(def.m_cScale, 0);
}

TEST_F(ShotTest, AccelerationCountsTwicePerSubStep) {
  cEdShot def = Def(0);
  def.m_cDir = 3;
  def.m_cAccel = 1;
  def.m_sAccel = 120;
  cShot& s = Fire(def);
  EXPECT_EQ(s.m_dAccelX, 0) << "no direction without a velocity";
  m().m_Shots.clear();
  def.m_sSpeed = 20;
  cShot& t = Fire(def);
  const double a = t.m_dAccelX;
  EXPECT_DOUBLE_EQ(a, 120 * 0.1 / 2 / 2 / 60);
  const double x = t.m_dX;
  Step(1);
  EXPECT_NEAR(t.m_dX - x, 1.0 + a + a, 1e-12);
}

TEST_F(ShotTest, BlockTestSamplesWideShotsAndCornersOfNarrowOnes) {
  world.Put(5, 5);
  cEdShot def = Def();
  cShot& s = Fire(def);
  s.m_dY = stagetest::Dot(5);
  s.m_nWidth = 40;
  s.m_dX = stagetest::Dot(5) - 39;
  EXPECT_EQ(s.HitBlocks(), 1) << "column offset 39";
  s.m_dX = stagetest::Dot(5) - 40;
  EXPECT_EQ(s.HitBlocks(), 0);
  // 16 wide and 80 tall, the block beside its middle rows only: corners miss it.
  s.m_nWidth = 16;
  s.m_nHeight = 80;
  s.m_dX = stagetest::Dot(5);
  s.m_dY = stagetest::Dot(5) - 40;
  EXPECT_EQ(s.HitBlocks(), 0);
  s.m_dY = stagetest::Dot(5) - 79;
  EXPECT_EQ(s.HitBlocks(), 1);
  s.m_Def.m_cThroughBlocks = 1;
  EXPECT_EQ(s.HitBlocks(), 0);
}

class SwordTest : public ShotWorld2 {
 protected:
  SwordTest() {
    saved = g_Database.m_SwordType;
    g_Database.m_SwordType.assign(2, cSwordTypeData());
    cSwordTypeData& type = g_Database.m_SwordType[1];
    type.m_Frames.assign(2, cSwordFrame());
    type.m_Frames[0].m_nWidth = 40;
    type.m_Frames[0].m_nHeight = 10;
    type.m_Frames[0].m_nDuration = 1;
    type.m_Frames[0].m_nOffsetX = 3;
    type.m_Frames[1].m_nWidth = 20;
    type.m_Frames[1].m_nHeight = 30;
    type.m_Frames[1].m_nPlace = 2;
    type.m_Frames[1].m_nDuration = 0;
    def.m_cMovement = 1;
    owner->m_nDir = 1;
  }
  ~SwordTest() override { g_Database.m_SwordType = saved; }
  cShot& Swing() {
    AddSwordHook(*owner, run, def, 40, 10);
    return m().m_Shots.back();
  }
  cSafeVector<cSwordTypeData> saved;
  cEdShot def = Def();
};

TEST_F(SwordTest, SwingsThroughItsFramesWithTheirBoxes) {
  cShot& s = Swing();
  EXPECT_EQ(s.m_bShot, 0);
  EXPECT_EQ(s.m_pOwner, nullptr) << "a sword finds its owner by key";
  EXPECT_EQ(s.Owner(), owner);
  ASSERT_EQ(s.Update(), 0);
  // In front of the right-facing owner, the x offset mirrored.
  EXPECT_EQ(s.m_dX, 131 + 1 - 3);
  EXPECT_EQ(s.m_dY, 200 + 16 - 5);
  EXPECT_EQ(s.m_HitBox.nW, 40);
  EXPECT_EQ(s.m_HitBox.dLeft, 129);
  int steps = 1;
  while (s.m_nSwordFrame == 0 && steps < 100) {
    ASSERT_EQ(s.Update(), 0);
    ++steps;
  }
  EXPECT_EQ(steps, 13) << "duration 1 at N = 2: 1 x 6 x 2 + 1 sub-steps";
  EXPECT_EQ(s.Update(), 1) << "a frame of duration 0 lasts one sub-step, the last ends the swing";
  EXPECT_EQ(s.m_nWidth, 20);
  EXPECT_EQ(s.m_dY, 200 - 30) << "above the owner";
}

TEST_F(SwordTest, EndsWhenItsOwnerIsGone) {
  cShot& s = Swing();
  ASSERT_EQ(s.Update(), 0);
  g_Charas.remove(owner);
  EXPECT_EQ(s.Update(), 1);
}

}  // namespace
}  // namespace shottest
