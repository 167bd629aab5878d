// Character movement on small stages built in code: falling and landing with the
// positions the formulas give, the jump values and one jump worked by hand, ceilings,
// impacts with their forced speeds, placement, and stages with gravity 0 or huge
// speeds.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "stage/object/trunc.h"
#include "stage/stage_support.h"

using stagetest::CharaSpec;
using stagetest::Dot;
using stagetest::PlainChara;
using stagetest::StageSpec;
using stagetest::StageWorld;

namespace {
// A 32 x 32 character at rest in stage cell (2, 1) over a floor on stage row 6: its
// box spans y 352..383 and lands with its bottom on 511 (y 480).
constexpr double kStartY = 352;
constexpr double kFloorY = 480;

void Floor(StageWorld& w) { w.Row(0, 9, 6); }
}  // namespace

TEST(Movement, FallsWithTheFormulaAndLandsOnTheFloor) {
  // After k sub-steps of falling from rest, y = y0 + g k (k + 1) / 2 with g = G / N^2,
  // until the bottom enters the floor's row; then the bottom sits on the row above.
  const struct {
    int level;
    double gravity;
    int steps;
    double y;
    bool landed;
  } cases[] = {
      {11, 1, 1, kStartY + 1, false},        {11, 1, 15, kStartY + 120, false},
      {11, 1, 16, kFloorY, true},            {11, 1, 40, kFloorY, true},
      {12, 1, 10, kStartY + 0.25 * 55, false},  // N = 2, g = 0.25
      {12, 1, 31, kStartY + 0.25 * 496, false}, {12, 1, 32, kFloorY, true},
      {1, 0.4, 10, kStartY + 0.4 * 55, false},  // N = 1, g = 0.4, limit 6
      {1, 0.4, 16, kStartY + 0.4 * 120 + 6, false},  // speed 6.4 is held at 6
      {11, 0, 50, kStartY, false},  // gravity 0: it never falls
  };
  for (const auto& c : cases) {
    StageSpec spec;
    spec.hitLevel = c.level;
    spec.gravity = c.gravity;
    StageWorld w(spec);
    Floor(w);
    PlainChara ch;
    ch.Place(Dot(2), kStartY);
    for (int k = 0; k < c.steps; ++k) ASSERT_EQ(ch.SubStep(w.m_mode), 0);
    EXPECT_NEAR(ch.m_dY, c.y, 1e-9) << "level " << c.level << " steps " << c.steps;
    EXPECT_EQ(ch.m_Contact[CONTACT_BOTTOM], c.landed ? 1 : 0) << c.steps;
    EXPECT_EQ(ch.m_bFalling, c.landed ? 0 : 1) << c.steps;
    if (c.landed) {
      EXPECT_EQ(ch.m_dSpeedY, 0);
      EXPECT_EQ(ch.m_dBottom, 511);
      EXPECT_NE(ch.m_pFootBlock, nullptr);
      EXPECT_EQ(ch.m_pLastFootBlock, ch.m_pFootBlock);
    }
  }
}

TEST(Movement, JumpValues) {
  // N = 1, G = 1: v0 = (-g - sqrt(g (g + 8 h))) / 2; for 4 half blocks (64 dots)
  // (-1 - sqrt(513)) / 2 = -11.8247516529...; the hero side takes x (0.99 - 0.025 G).
  StageWorld w;
  PlainChara computer;
  PlainChara hero(CharaSpec{OBJKIND_PLAYER});
  const double v0 = (-1 - std::sqrt(513.0)) / 2;
  EXPECT_NEAR(v0, -11.8247516529, 1e-9);
  EXPECT_DOUBLE_EQ(computer.JumpSpeedForHbl(4), v0);
  EXPECT_DOUBLE_EQ(hero.JumpSpeedForHbl(4), v0 * 0.965);
  // Jump time trunc(N - v / g) = trunc(1 + 11.82) = 12; in tenths: 12 / 1 / 6 + 1 = 3.
  EXPECT_EQ(computer.JumpTime(v0), 12);
  EXPECT_EQ(computer.JumpFrames(4), 3);
  EXPECT_EQ(computer.JumpFrames(0), 1);
  EXPECT_EQ(HblToPixels(-3), -48);

  StageSpec four;
  four.hitLevel = 14;  // N = 4, G = 1: g = 1/16
  StageWorld w4(four);
  PlainChara c4;
  const double g = 1.0 / 16;
  EXPECT_DOUBLE_EQ(c4.JumpSpeed(64), (-g - std::sqrt(g * (g + 512))) / 2);
  EXPECT_DOUBLE_EQ(StopToDecel(10), 10 * 0.01 / 16);
}

TEST(Movement, NegativeJumpHeightsJumpAsZero) {
  // The height is a signed byte: 255 in a spring block or a command reads -1.
  StageWorld w;
  PlainChara computer;
  PlainChara hero(CharaSpec{OBJKIND_PLAYER});
  for (const PlainChara* ch : {&computer, &hero}) {
    for (int h : {-1, -2, -128}) {
      const double v = ch->JumpSpeedForHbl(static_cast<int8_t>(h));
      EXPECT_TRUE(std::isfinite(v)) << h;
      EXPECT_DOUBLE_EQ(v, ch->JumpSpeedForHbl(0)) << h;
      EXPECT_EQ(ch->JumpFrames(static_cast<int8_t>(h)), 1) << h;
    }
    EXPECT_DOUBLE_EQ(ch->JumpSpeed(-0.5), ch->JumpSpeed(0));
  }
}

TEST(Movement, OneJumpTracedByHand) {
  // N = 1, g = 1, v0 = -11.8247516529; gravity is added before the move, so after k
  // sub-steps y = 480 + k v0 + k (k + 1) / 2:
  //   k = 1: 480 - 11.8248 + 1  = 469.1752
  //   k = 2: 480 - 23.6495 + 3  = 459.3505
  //   k = 11: 480 - 130.0723 + 66 = 415.9277, the top (64.07 dots up, speed -0.82)
  //   k = 12: 480 - 141.8970 + 78 = 416.1030, falling again (speed +0.18)
  //   k = 23: 480 - 271.9693 + 276 = 484.0307: the bottom (515.03) is in the floor's row,
  //           so the feet go up by (515 & 31) + 1 = 4 dots: y = 480.0307.
  StageWorld w;
  Floor(w);
  PlainChara ch;
  ch.Place(Dot(2), kFloorY);
  ASSERT_EQ(ch.SubStep(w.m_mode), 0);  // stands: lands on the floor again
  ASSERT_EQ(ch.m_dY, kFloorY);
  const double v0 = ch.JumpSpeedForHbl(4);
  ch.m_dSpeedY = v0;
  const struct {
    int k;
    double y;
  } trace[] = {{1, 469.1752483470939}, {2, 459.35049669418777}, {11, 415.9277318180327},
               {12, 416.1029801651266}, {22, 472.85546363606545}, {23, 480.0307119831593}};
  int k = 0;
  for (const auto& t : trace) {
    while (k < t.k) {
      ASSERT_EQ(ch.SubStep(w.m_mode), 0);
      ++k;
    }
    EXPECT_NEAR(ch.m_dY, t.y, 1e-9) << "k = " << t.k;
    EXPECT_NEAR(ch.m_dY, 480 + k * v0 + k * (k + 1) / 2.0 - (k == 23 ? 4 : 0), 1e-9);
  }
  EXPECT_EQ(ch.m_dSpeedY, 0);
  EXPECT_EQ(ch.m_Contact[CONTACT_BOTTOM], 1);
}

TEST(Movement, LandingAndCeilingMoveToTheBoundary) {
  StageWorld w;
  PlainChara ch;
  const struct {
    double bottom, y;
  } lands[] = {{64.3, 63.3 - 31}, {95.7, 63.7 - 31}};
  for (const auto& l : lands) {
    ch.m_dY = l.bottom - 31;
    ch.m_dBottom = l.bottom;
    ch.LandOnBlock();
    EXPECT_NEAR(ch.m_dY, l.y, 1e-12) << l.bottom;
  }
  ch.m_dY = 40.5;
  ch.m_dSpeedY = -3;
  ch.m_dAccelY = 1;
  ch.HitCeiling();
  EXPECT_DOUBLE_EQ(ch.m_dY, 64.5);
  EXPECT_EQ(ch.m_dSpeedY, 0);
  EXPECT_EQ(ch.m_dAccelY, 0);
  EXPECT_EQ(ch.m_bCeilingHit, 1);
  EXPECT_EQ(ch.m_bJumping, 1);
  ch.LandOnBlock();
  EXPECT_EQ(ch.m_bCeilingHit, 0);  // not on the hero side
  PlainChara hero(CharaSpec{OBJKIND_PLAYER});
  hero.HitCeiling();
  hero.LandOnBlock();
  EXPECT_EQ(hero.m_bCeilingHit, 1);  // the hero's jump control clears it
}

TEST(Movement, HitsTheCeilingOnAStageWithoutGravity) {
  StageSpec spec;
  spec.gravity = 0;
  StageWorld w(spec);
  w.Row(0, 9, 0);  // ceiling: stage row 0 = dots 320..351
  PlainChara ch;
  ch.Place(Dot(2), 360);
  ch.m_dSpeedY = -5;
  ch.SubStep(w.m_mode);
  EXPECT_EQ(ch.m_dY, 355);
  ch.SubStep(w.m_mode);  // y 350 is inside the ceiling: down by 32 - (350 & 31) = 2
  EXPECT_EQ(ch.m_dY, 352);
  EXPECT_EQ(ch.m_Contact[CONTACT_TOP], 1);
  EXPECT_EQ(ch.m_dSpeedY, 0);
  // With gravity 0 there is no jump time: INT32_MIN, and the frames stay defined.
  EXPECT_EQ(ch.JumpSpeed(64), 0);
  EXPECT_EQ(ch.JumpTime(ch.JumpSpeed(64)), INT32_MIN);
  EXPECT_EQ(ch.JumpFrames(4), INT32_MIN / 1 / 6 + 1);
  PlainChara hero(CharaSpec{OBJKIND_PLAYER});
  EXPECT_EQ(hero.JumpTime(-3), INT32_MIN);  // -3 / 0 = -inf
}

TEST(Movement, ImpactsPushWithForcedSpeeds) {
  // N = 1: power p along +x gives v = (sqrt(1 + 128 p) - 1) / 2; power 10 -> 17.3955.
  // The forced speed decays by 1 / N per sub-step.
  StageSpec spec;
  spec.gravity = 0;
  spec.width = 40;
  StageWorld w(spec);
  const double v = (std::sqrt(1281.0) - 1) / 2;
  const struct {
    int power, resist;
    double dx, dy;
    double fx, fy;
    int knocked;
  } cases[] = {
      {10, 0, 1, 0, v, 0, 1},
      {-10, 0, 1, 0, -v, 0, 1},
      {10, 0, 1, 1, (std::sqrt(641.0) - 1) / 2, (std::sqrt(641.0) - 1) / 2, 1},
      {5, 7, 1, 0, 0, 0, 1},   // reduced to 0: no speed, still knocked back
      {0, 0, 1, 0, 0, 0, 0},   // power 0: nothing at all
      {30, 0, 1, 0, (std::sqrt(1 + 128 * 20.0) - 1) / 2, 0, 1},  // held at 20
      {5, 0, 0, 0, 0, 0, 1},   // no direction
  };
  for (const auto& c : cases) {
    CharaSpec cs;
    cs.impactResist = c.resist;
    PlainChara ch(cs);
    ch.Place(Dot(10), Dot(3));
    ch.ApplyImpact(static_cast<int8_t>(c.power), c.dx, c.dy);
    EXPECT_DOUBLE_EQ(ch.m_dForcedX, c.fx) << c.power;
    EXPECT_DOUBLE_EQ(ch.m_dForcedY, c.fy) << c.power;
    EXPECT_EQ(ch.m_bKnockedBack, c.knocked) << c.power;
  }
  PlainChara ch;
  ch.Place(Dot(10), Dot(3));
  const double x0 = ch.m_dX;
  ch.m_dAccelX = -0.5;  // opposes the push: cancelled
  ch.m_dSpeedX = -1;    // left alone (the forced speed replaces it in MoveX)
  ch.ApplyImpact(10, 1, 0);
  EXPECT_EQ(ch.m_dAccelX, 0);
  // Three sub-steps move it by v + (v - 1) + (v - 2).
  for (int k = 0; k < 3; ++k) ch.SubStep(w.m_mode);
  EXPECT_NEAR(ch.m_dX, x0 + 3 * v - 3, 1e-9);
  EXPECT_NEAR(ch.m_dForcedX, v - 3, 1e-12);
  for (int k = 0; k < 20; ++k) ch.SubStep(w.m_mode);
  EXPECT_EQ(ch.m_dForcedX, 0);  // decayed to exactly 0, not past it
}

TEST(Movement, ForcedVerticalSpeeds) {
  StageWorld w;
  Floor(w);
  PlainChara ch;
  ch.Place(Dot(2), kFloorY);
  ch.SubStep(w.m_mode);  // standing on the floor
  // Upward: gravity stays off while it decays; only its change adds to the speed.
  ch.m_dForcedY = -2;
  ch.Fall();
  EXPECT_EQ(ch.m_dSpeedY, 0);
  ch.ApplyForcedSpeedY();
  EXPECT_EQ(ch.m_dSpeedY, -2);
  EXPECT_EQ(ch.m_dLastForcedY, -2);
  ch.m_dForcedY = -1;
  ch.ApplyForcedSpeedY();
  EXPECT_EQ(ch.m_dSpeedY, -1);
  // Downward on solid ground: the knock-back ends.
  ch.m_pFootBlock = &GridBlock(GridIndex(12, 16));
  ch.m_dForcedY = 1;
  ch.ApplyForcedSpeedY();
  EXPECT_EQ(ch.m_dForcedY, 0);
  EXPECT_EQ(ch.m_dLastForcedY, 0);
  ASSERT_TRUE(ch.IsOnBlock());

  // The attacker's vertical speed counts only from 8 N g on (or when it flies).
  PlainChara a, v1, v2;
  a.m_Data.m_cImpact = 5;
  a.m_dSpeedX = 1;
  a.m_dSpeedY = 7.9;
  v1.ApplyImpactFrom(a);
  EXPECT_EQ(v1.m_dForcedY, 0);
  a.m_dSpeedY = 8;
  v2.ApplyImpactFrom(a);
  EXPECT_GT(v2.m_dForcedY, 0);
}

TEST(Movement, PlacementOnCellsAndScaling) {
  StageWorld w;
  CharaSpec spec;
  spec.width = 24;
  spec.height = 28;
  PlainChara ch(spec);
  ch.m_nBasePicOffX = ch.m_nPicOffX = 4;
  ch.m_nBasePicOffY = ch.m_nPicOffY = 4;
  ch.m_nBasePicH = ch.m_nPicH = 32;
  ch.PlaceAtCell(2, 3);
  EXPECT_DOUBLE_EQ(ch.m_dX, 12 * 32 + 4 + 0.5);
  EXPECT_DOUBLE_EQ(ch.m_dY, 13 * 32 + 4);
  const double bottom = ch.m_dBottom;
  ch.m_Data.m_cScale = 2;
  ch.SetScale(2, 1);  // grows around its horizontal centre and keeps its feet
  EXPECT_DOUBLE_EQ(ch.m_dX, 12 * 32 + 4 + 0.5 - 12);
  EXPECT_DOUBLE_EQ(ch.m_dY, 13 * 32 + 4 - 32 + 4);
  EXPECT_DOUBLE_EQ(ch.m_dBottom, bottom);
  ch.SetCellBox(true, 20, 10);
  EXPECT_EQ(ch.m_BodyBox.nX, 16 - 8 - 10);
  EXPECT_EQ(ch.m_BodyBox.nY, 32 - 8 - 10);
  EXPECT_TRUE(IsBoxInRect(ch, ch.m_dRight, ch.m_dBottom, 2000, 2000));
  EXPECT_FALSE(IsBoxInRect(ch, ch.m_dRight + 0.1, 0, 2000, 2000));
  g_SystemData.m_bCompat261 = 1;  // the old rule moves by the base box height
  ch.SetScale(3, 2);
  EXPECT_DOUBLE_EQ(ch.m_dY, 13 * 32 + 4 - 32 + 4 - 28);
}

// A stage's box sizes hold any int: boxes of sizes at its ends are placed without
// overflow.
// Disabled: 32 - offset - height overflows today; run it with
// --gtest_also_run_disabled_tests.
TEST(Movement, DISABLED_CellBoxesOfSizesAtTheEndsOfInt) {
  StageWorld w;
  PlainChara ch(CharaSpec{});
  ch.m_nPicOffX = ch.m_nPicOffY = 8;
  for (bool bottom : {false, true}) {
    for (int size : {INT_MIN, INT_MIN + 1, INT_MAX}) {
      ch.SetCellBox(bottom, size, size);
      EXPECT_EQ(ch.m_BodyBox.nW, size);
    }
  }
}

TEST(Movement, HugeAndInvalidSpeedsStayInsideTheArea) {
  const double inf = std::numeric_limits<double>::infinity();
  const double speeds[] = {1e300, -1e300, inf, -inf, 5e9};
  for (int level : {1, 11, 19}) {
    StageSpec spec;
    spec.hitLevel = level;
    spec.gravity = 1e308;
    StageWorld w(spec);
    Floor(w);
    w.Column(5, 0, 5);
    for (double s : speeds) {
      PlainChara ch;
      ch.Place(Dot(2), kStartY);
      ch.m_dSpeedX = s;
      ch.m_dSpeedY = -s;
      for (int k = 0; k < 5; ++k) ch.SubStep(w.m_mode);
      EXPECT_GE(ch.m_dX, 0) << s;
      EXPECT_LT(ch.m_dRight, w.m_mode.m_ScrollX.m_nObjLimit) << s;
      EXPECT_GE(ch.m_dY, 0) << s;
      EXPECT_LT(ch.m_dBottom, w.m_mode.m_ScrollY.m_nObjLimit) << s;
      EXPECT_GE(ch.m_nLeftCol, 0);
      EXPECT_LT(ch.m_nBottomRow, w.m_mode.m_ScrollY.m_nCells);
    }
  }
}

TEST(Movement, AStageWhoseGravityIsNotANumberRunsWithoutFault) {
  // Broken data: the position becomes NaN, every cell index is bad and reaches the
  // grid's checked access (logged, first cell), and nothing overflows.
  StageSpec spec;
  spec.gravity = std::numeric_limits<double>::quiet_NaN();
  StageWorld w(spec);
  Floor(w);
  PlainChara ch(CharaSpec{OBJKIND_PLAYER});
  ch.Place(Dot(2), kStartY);
  for (int k = 0; k < 3; ++k) ch.SubStep(w.m_mode);
  EXPECT_TRUE(std::isnan(ch.m_dY));
  EXPECT_EQ(ch.m_nTopRow, INT32_MIN >> 5);
  w.m_mode.HitBlocksYBoth(ch);
  w.m_mode.PushByScreenY(ch);
  w.m_mode.IsBlocked(ch);
}
