#include <gtest/gtest.h>

#include <climits>

#include "data/flow/cond.h"
#include "data/project/stage_data.h"
#include "data/project/system_data.h"
#include "data/tables/cmd_kinds.h"
#include "flow/dispatch/flow_cmd_support.h"
#include "stage/chara/key_seq.h"

namespace {

cCond Cond(int kind, int object, int index, int op) {
  cCond c;
  c.m_cKind = static_cast<uint8_t>(kind);
  c.m_cObject = static_cast<uint8_t>(object);
  c.m_sIndex = static_cast<int16_t>(index);
  c.m_cOperator = static_cast<uint8_t>(op);
  return c;
}

// A character acting on its own conditions, with a second character in target slot 1
// when one is given.
struct CondStage : flowtest::HeroStage {
  CondStage() {
    self.InitState(nullptr, 0, 0, 0);
    other.InitState(nullptr, 0, 0, 0);
    self.m_nObjKind = other.m_nObjKind = 1;
  }
  cCharaBase self, other;
};

}  // namespace

TEST(CharaConditions, StateConditions) {
  struct Case {
    int state, object, op;
    bool filled;
    bool expect;
  } cases[] = {
      {CONDSTATE_FACING_LEFT, 1, 1, false, false},  // an empty slot is false even for "is not"
      {CONDSTATE_FACING_RIGHT, 1, 0, true, true},
      {CONDSTATE_FACING_RIGHT, 1, 1, true, false},
      {CONDSTATE_EXISTS, 0, 0, false, true},
      {CONDSTATE_EXISTS, 1, 0, false, false},
      {CONDSTATE_EXISTS, 1, 1, false, true},
      {CONDSTATE_EXISTS, 2, 0, true, false},  // slot 2 stays empty
      {CONDSTATE_ON_SCREEN, 1, 0, true, true},
      {CONDSTATE_ON_BLOCK, 1, 0, true, false},
      {9, 0, 1, false, false},
  };
  for (const Case& t : cases) {
    CondStage s;
    s.other.m_nDir = 1;
    s.other.m_bOnScreen = 1;
    s.other.m_bFalling = 1;
    if (t.filled) s.self.m_Targets[0] = &s.other;
    EXPECT_EQ(s.self.CheckStateCond(Cond(COND_STATUS3, t.object, t.state, t.op)), t.expect)
        << "state " << t.state << " object " << t.object << " op " << t.op;
  }
  // Standing: not flying and either on a character or neither jumping nor falling.
  CondStage s;
  const cCond standing = Cond(COND_STATUS3, 0, CONDSTATE_ON_BLOCK, 0);
  s.self.m_bFalling = 0;
  EXPECT_TRUE(s.self.CheckStateCond(standing));
  s.self.m_bJumping = 1;
  EXPECT_FALSE(s.self.CheckStateCond(standing));
  s.self.m_bOnChara = 1;
  EXPECT_TRUE(s.self.CheckStateCond(standing));
  s.self.m_bFlying = 1;
  EXPECT_FALSE(s.self.CheckStateCond(standing));
  s.other.m_bRemoved = 1;
  s.self.m_Targets[0] = &s.other;
  EXPECT_FALSE(s.self.CheckStateCond(Cond(COND_STATUS3, 1, CONDSTATE_EXISTS, 0)));
}

TEST(CharaConditions, FlagConditions) {
  CondStage s;
  s.self.m_Targets[0] = &s.other;
  s.other.m_Data.m_cFlying = 2;
  s.self.m_Data.m_cScale = 3;
  const int savedScroll = g_PlayStage.m_nAutoScrollX;
  g_PlayStage.m_nAutoScrollX = -30;
  struct Case {
    int object, flag, value, op;
    bool expect;
  } cases[] = {
      {1, STATUSFLAG_FLYING, 2, CMP_EQUAL, true},
      {1, STATUSFLAG_FLYING, 2, CMP_NOT_EQUAL, false},
      {2, STATUSFLAG_FLYING, 0, CMP_EQUAL, false},  // empty slot
      {0, STATUSFLAG_GIANT, 2, CMP_GREATER, true},
      {0, STATUSFLAG_VANISH, 0, CMP_EQUAL, false},
      {5, 0, -30, CMP_EQUAL, true},
      {5, 0, 0, CMP_LESS, true},
      {5, 2, 0, CMP_NOT_EQUAL, false},
  };
  for (const Case& t : cases) {
    cCond c = Cond(COND_STATUS2, t.object, t.flag, t.op);
    c.m_sVariable = static_cast<int16_t>(t.value);
    EXPECT_EQ(s.self.CheckFlagCond(c), t.expect) << "object " << t.object << " flag " << t.flag;
  }
  g_PlayStage.m_nAutoScrollX = savedScroll;
}

// The acting character's picture spans x 300..331 on the screen; the hero's picture is
// placed left or right of it.  A distance of 2 half blocks is 32 dots.
TEST(CharaConditions, DistanceAreasExtendByFacing) {
  struct Case {
    int shape, facing, heroLeft, op;
    bool expect;
  } cases[] = {
      {CONDAREA_FRONT, 0, 240, 0, true},  // facing left: the front is to the left
      {CONDAREA_FRONT, 0, 340, 0, false},
      {CONDAREA_FRONT, 0, 340, 1, true},
      {CONDAREA_FRONT, 1, 340, 0, true},
      {CONDAREA_FRONT, 1, 240, 0, false},
      {CONDAREA_BACK, 0, 340, 0, true},
      {CONDAREA_BACK, 0, 240, 0, false},
      {CONDAREA_ROW, 0, 240, 0, true},
      {CONDAREA_ROW, 1, 340, 0, true},
      {CONDAREA_ROW, 1, 380, 0, false},
  };
  for (const Case& t : cases) {
    CondStage s;
    s.self.m_dX = 300;
    s.self.m_nPicW = s.self.m_nPicH = 32;
    s.self.m_nDir = t.facing;
    s.m_hero.m_rcScreen[0] = t.heroLeft;
    s.m_hero.m_rcScreen[2] = t.heroLeft + 31;
    cCond c = Cond(COND_DISTANCE, 0, 0, t.op);
    c.m_cShape = static_cast<uint8_t>(t.shape);
    c.m_nValue = 2;
    EXPECT_EQ(s.self.CheckDistanceCond(c), t.expect) << "shape " << t.shape << " facing " << t.facing << " hero at "
                                                     << t.heroLeft;
  }
  // The circle measures between the box centres: 30 + 2 dots away.
  CondStage s;
  s.self.m_dX = 100;
  s.self.m_nWidth = s.self.m_nHeight = 10;
  s.m_hero.m_dX = 130;
  s.m_hero.m_nWidth = s.m_hero.m_nHeight = 10;
  cCond circle = Cond(COND_DISTANCE, 0, 0, 0);
  circle.m_cShape = CONDAREA_CIRCLE;
  circle.m_nValue = 2;
  circle.m_sRightVariable = -2;
  EXPECT_TRUE(s.self.CheckDistanceCond(circle));
  circle.m_sRightVariable = -3;
  EXPECT_FALSE(s.self.CheckDistanceCond(circle));
  circle.m_cObject = 1;  // empty target slot
  circle.m_sRightVariable = 0;
  EXPECT_FALSE(s.self.CheckDistanceCond(circle));
}

// Vertical areas narrow the other picture by its box offset; with newer data a box that
// reaches the bottom of its picture is not narrowed at its bottom end.
TEST(CharaConditions, VerticalAreaNarrowsTheOtherPicture) {
  const cSystemData saved = g_SystemData;
  struct Case {
    double boxHeight;
    int compat;
    bool expect;
  } cases[] = {{35, 0, true}, {35, 1, false}, {30, 0, false}};
  for (const Case& t : cases) {
    g_SystemData.m_bCompat733 = t.compat;
    CondStage s;
    s.self.m_dY = 300;
    s.self.m_nPicW = s.self.m_nPicH = 32;
    s.m_hero.m_rcScreen[1] = 230;
    s.m_hero.m_rcScreen[3] = 275;
    s.m_hero.m_nPicOffY = 10;
    s.m_hero.m_nPicH = 46;
    s.m_hero.m_dY = 0;
    s.m_hero.m_dBottom = t.boxHeight;
    cCond c = Cond(COND_DISTANCE, 0, 0, 0);
    c.m_cShape = CONDAREA_COLUMN;
    c.m_nValue = 2;
    EXPECT_EQ(s.self.CheckDistanceCond(c), t.expect) << "box " << t.boxHeight << " compat " << t.compat;
  }
  g_SystemData = saved;
}

// Distances of 200,000,000 half blocks and more saturate: every character is inside the
// circle and the row, none is outside a negative one.
TEST(CharaConditions, DistancesPastIntSaturate) {
  struct Case {
    int shape, value, op;
    bool expect;
  } cases[] = {
      {CONDAREA_CIRCLE, 200000000, 0, true}, {CONDAREA_CIRCLE, INT_MAX, 0, true}, {CONDAREA_CIRCLE, INT_MIN, 1, true},
      {CONDAREA_ROW, 200000000, 0, true},    {CONDAREA_BACK, INT_MAX, 0, true},  {CONDAREA_ROW, INT_MIN, 0, false},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(testing::Message() << t.shape << " " << t.value);
    CondStage s;
    s.self.m_dX = 300;
    s.self.m_nPicW = s.self.m_nPicH = 32;
    s.self.m_nWidth = s.self.m_nHeight = 32;
    s.m_hero.m_dX = 5000;
    s.m_hero.m_rcScreen[0] = 5000;
    s.m_hero.m_rcScreen[2] = 5031;
    cCond c = Cond(COND_DISTANCE, 0, 0, t.op);
    c.m_cShape = static_cast<uint8_t>(t.shape);
    c.m_nValue = t.value;
    c.m_sRightVariable = 100;
    EXPECT_EQ(s.self.CheckDistanceCond(c), t.expect);
  }
  cCond c = Cond(COND_DISTANCE, 0, 0, 0);
  c.m_nValue = 200000000;
  EXPECT_EQ(CondDistance(c), INT_MAX);
  c.m_nValue = INT_MIN;
  EXPECT_EQ(CondDistance(c), INT_MIN);
}
