// Block collision on small stages built in code: solid blocks from each side, kill
// blocks, pass kinds, flying modes, the probes along an edge, the rising exception,
// the airborne count, stairs, and the screen edges of an automatically scrolling view.
#include <gtest/gtest.h>

#include "stage/collision/hit_kind.h"
#include "stage/stage_support.h"
#include "support/test_support.h"

using stagetest::CharaSpec;
using stagetest::Dot;
using stagetest::PlainChara;
using stagetest::StageSpec;
using stagetest::StageWorld;

namespace {
StageSpec NoGravity() {
  StageSpec s;
  s.gravity = 0;
  return s;
}
}  // namespace

TEST(BlockCollision, SolidWallsPushOutOnEachSide) {
  // Walls on stage columns 1 (dots 352..383) and 6 (512..543), rows 0 to 7.
  const struct {
    double x, speed;
    int steps;
    double x_after;
    int side, wallSide;
  } cases[] = {
      // Moving right at 3: 472 -> 475 -> 478 -> 481: the right edge 512 is in the wall,
      // back by (512 & 31) + 1 = 1.
      {472, 3, 3, 480, CONTACT_RIGHT, 1},
      // Right edge reaching 540: back by (540 & 31) + 1 = 29.
      {460, 49, 1, 480, CONTACT_RIGHT, 1},
      // Moving left at 3: 392 -> 389 -> 386 -> 383: forward by 32 - (383 & 31) = 1.
      {392, -3, 3, 384, CONTACT_LEFT, 0},
      // The left edge on a boundary inside the wall (352): pushed a full 32 dots.
      {360, -8, 1, 384, CONTACT_LEFT, 0},
  };
  for (const auto& c : cases) {
    for (int side : {OBJKIND_COMPUTER, OBJKIND_PLAYER}) {
      StageWorld w(NoGravity());
      w.Column(1, 0, 7);
      w.Column(6, 0, 7);
      PlainChara ch(CharaSpec{side});
      ch.Place(c.x, Dot(3));
      ch.m_dSpeedX = c.speed;
      for (int k = 0; k < c.steps; ++k) ASSERT_EQ(ch.SubStep(w.m_mode), 0);
      EXPECT_EQ(ch.m_dX, c.x_after) << c.x << " side " << side;
      EXPECT_EQ(ch.m_Contact[c.side], 1) << c.x;
      EXPECT_EQ(ch.m_nWallSide, c.wallSide) << c.x;
    }
  }
}

TEST(BlockCollision, KillBlocksKillPlayerOperatedObjectsOnly) {
  // A kill block on one side of a 32 x 32 box at (Dot(4), Dot(3)) touching it by one dot.
  const struct {
    const char* name;
    int bx, by;
    double x, y;
    bool vertical;
  } sides[] = {
      {"left", 3, 3, Dot(4) - 1, Dot(3), false},
      {"right", 5, 3, Dot(4) + 1, Dot(3), false},
      {"top", 4, 2, Dot(4), Dot(3) - 1, true},
      {"bottom", 4, 4, Dot(4), Dot(3) + 1, true},
  };
  for (const auto& s : sides) {
    for (int side : {OBJKIND_PLAYER, OBJKIND_COMPUTER}) {
      StageWorld w(NoGravity());
      w.Put(s.bx, s.by, BLOCKHIT_DEADLY);
      PlainChara ch(CharaSpec{side});
      ch.Place(s.x, s.y);
      const int r = s.vertical ? w.m_mode.HitBlocksYBoth(ch) : w.m_mode.HitBlocksXBoth(ch);
      const int rOneSide = s.vertical ? w.m_mode.HitBlocksY(ch) : w.m_mode.HitBlocksX(ch);
      if (side == OBJKIND_PLAYER) {
        EXPECT_EQ(r, 2) << s.name;
        EXPECT_EQ(rOneSide, 2) << s.name;
      } else {
        EXPECT_EQ(r, 0) << s.name;
        EXPECT_EQ(rOneSide, 0) << s.name;
        // Pushed out as by a solid block.
        EXPECT_EQ(ch.m_dX, Dot(4)) << s.name;
        EXPECT_EQ(ch.m_dY, Dot(3)) << s.name;
      }
    }
  }
}

TEST(BlockCollision, FlyingModesAndPassKinds) {
  const struct {
    int moveType, group, passKind, hit;
    int result;
    bool pushed;
  } cases[] = {
      {MOVETYPE_WALK, 1, -1, BLOCKHIT_SOLID, 0, true},
      {MOVETYPE_WALK, 1, 1, BLOCKHIT_SOLID, 0, false},    // its own group passes
      {MOVETYPE_WALK, 1, 2, BLOCKHIT_SOLID, 0, true},     // another group's pass kind
      {MOVETYPE_WALK, 0, 0, BLOCKHIT_DEADLY, 0, false},   // passes a kill block too
      {MOVETYPE_WALK, 1, -1, 7, 0, false},                // an unknown hit kind: no contact
      {MOVETYPE_FLY_THROUGH, 1, -1, BLOCKHIT_SOLID, 0, false},
      {MOVETYPE_FLY_HIT, 1, -1, BLOCKHIT_SOLID, 0, true},
      {MOVETYPE_FLY_DEADLY, 1, -1, BLOCKHIT_SOLID, 2, false},
      {MOVETYPE_FLY_DEADLY, 1, 1, BLOCKHIT_SOLID, 0, false},
  };
  for (const auto& c : cases) {
    StageWorld w(NoGravity());
    w.Put(5, 3, c.hit, c.passKind);
    CharaSpec spec;
    spec.moveType = c.moveType;
    spec.group = c.group;
    PlainChara ch(spec);
    ch.Place(Dot(4) + 1, Dot(3));
    EXPECT_EQ(w.m_mode.IsBlocked(ch), c.pushed || c.result == 2) << c.moveType << " " << c.passKind;
    EXPECT_EQ(w.m_mode.HitBlocksX(ch), c.result) << c.moveType << " " << c.passKind;
    EXPECT_EQ(ch.m_dX == Dot(4), c.pushed) << c.moveType << " " << c.passKind;
  }
}

TEST(BlockCollision, FallingThroughOneWayFloors) {
  // A floor on stage row 6 whose pass kind is 3: characters of group 3 fall through,
  // others land on it.
  for (int group : {1, 3}) {
    StageWorld w;
    for (int x = 0; x < 10; ++x) w.Put(x, 6, BLOCKHIT_SOLID, 3);
    w.Row(0, 9, 7);  // a solid floor below
    CharaSpec spec;
    spec.group = group;
    PlainChara ch(spec);
    ch.Place(Dot(2), Dot(1));
    for (int k = 0; k < 40; ++k) ch.SubStep(w.m_mode);
    EXPECT_EQ(ch.m_dBottom, group == 3 ? Dot(7) - 1 : Dot(6) - 1) << group;
  }
}

TEST(BlockCollision, ProbesAlongAnEdge) {
  StageWorld w(NoGravity());
  // Scale 2, base 20 x 20 (box 40 x 40) at x 452, y 416: the left edge (column 14) is
  // probed at y, y + 19 (both row 13) and y + 38 (row 14).
  CharaSpec spec;
  spec.width = 20;
  spec.height = 20;
  spec.scale = 2;
  PlainChara ch(spec);
  ch.SetScale(2, 1);
  ch.Place(Dot(4) + 4, Dot(3));
  const int x = static_cast<int>(ch.m_dX);
  const int y = static_cast<int>(ch.m_dY);
  w.Put(4, 4);
  EXPECT_EQ(w.m_mode.GetEdgeBlock(ch, x, y, x, y + 39), GridIndex(14, 14));
  // A stronger block wins; among equals the first probe.
  w.Put(4, 3, BLOCKHIT_DEADLY);
  EXPECT_EQ(w.m_mode.GetEdgeBlock(ch, x, y, x, y + 39), GridIndex(14, 13));
  EXPECT_EQ(w.m_mode.GetEdgeBlock(ch, x, y, x + 5, y + 39), 0);  // neither edge

  // Under the feet of a 32-wide box at x 400: probes at 400 (column 12), 416 and 431
  // (column 13), the middle being 415.  A solid block at the middle probe beats an
  // equal one at the left; a kill block anywhere beats both.
  StageWorld f(NoGravity());
  PlainChara feet(CharaSpec{OBJKIND_PLAYER});
  feet.Place(Dot(2) + 16, Dot(2));  // bottom 415: row 12
  f.Put(2, 2);
  f.Put(3, 2);
  EXPECT_EQ(f.m_mode.GetFootBlock(feet), GridIndex(13, 12));
  f.Put(2, 2, BLOCKHIT_DEADLY);
  EXPECT_EQ(f.m_mode.GetFootBlock(feet), GridIndex(12, 12));
  EXPECT_EQ(f.m_mode.GetCornerBlock(12, 12, 13, 12, 1), GridIndex(12, 12));
  EXPECT_EQ(f.m_mode.GetCornerBlock(13, 12, 13, 12, 1), GridIndex(13, 12));
}

TEST(BlockCollision, RisingCharactersAreNotLanded) {
  // A ground character moving up with its feet inside a solid block and its head in
  // another: HitBlocksYBoth returns at once without the head test; with the old
  // rise-landing rule it lands.
  for (int compat : {0, 1}) {
    StageWorld w(NoGravity());
    g_SystemData.m_bCompat677 = compat;
    w.Put(2, 3);
    w.Put(2, 2);
    PlainChara ch;
    ch.Place(Dot(2), Dot(2) + 10);  // top in row 2, bottom in row 3
    ch.m_dSpeedY = -4;
    EXPECT_EQ(w.m_mode.HitBlocksYBoth(ch), 0);
    if (compat) {
      // Landed: up by (425 & 31) + 1 = 10 to y 384; the head, now on row 12's top
      // boundary inside the other block, is then pushed down a full 32 dots.
      EXPECT_EQ(ch.m_Contact[CONTACT_BOTTOM], 1);
      EXPECT_EQ(ch.m_Contact[CONTACT_TOP], 1);
      EXPECT_EQ(ch.m_dY, Dot(2) + 10 - 10 + 32);
    } else {
      // Without the early return the head's block (row 12) would stop the rise.
      EXPECT_EQ(ch.m_Contact[CONTACT_BOTTOM], 0);
      EXPECT_EQ(ch.m_Contact[CONTACT_TOP], 0);
      EXPECT_EQ(ch.m_dY, Dot(2) + 10);
    }
  }
}

TEST(BlockCollision, AirborneCountSetsFallingAfter8NSubSteps) {
  StageSpec spec = NoGravity();
  spec.hitLevel = 3;  // N = 3: 24 sub-steps
  StageWorld w(spec);
  PlainChara ch;
  ch.Place(Dot(2), Dot(2));
  ch.m_bFalling = 0;
  for (int k = 1; k <= 24; ++k) {
    w.m_mode.HitBlocksY(ch);
    EXPECT_EQ(ch.m_bFalling, k >= 24 ? 1 : 0) << k;
    EXPECT_EQ(ch.m_nAirSteps, k);
  }
  PlainChara rider(CharaSpec{OBJKIND_PLAYER});
  rider.Place(Dot(2), Dot(2));
  rider.m_bFalling = 0;
  rider.m_bOnChara = 1;
  for (int k = 0; k < 30; ++k) w.m_mode.HitBlocksY(rider);
  EXPECT_EQ(rider.m_bFalling, 0);  // riding a carrier counts as standing
}

TEST(BlockCollision, SlidesDownStairs) {
  // Stairs going down to the right: step n is stage cell (n + 1, n + 2).  A character
  // walking right at 2 dots per sub-step lands on each step and falls off its edge.
  StageWorld w;
  for (int n = 0; n < 5; ++n) w.Put(n + 1, n + 2);
  w.Row(0, 9, 7);
  PlainChara ch;
  ch.Place(Dot(1), Dot(1));  // on step 0
  int lastBottom = 0;
  int steps = 0;
  for (int k = 0; k < 120; ++k) {
    ch.m_dSpeedX = 2;
    ch.SubStep(w.m_mode);
    if (ch.m_Contact[CONTACT_BOTTOM]) {
      EXPECT_GE(static_cast<int>(ch.m_dBottom), lastBottom);
      if (static_cast<int>(ch.m_dBottom) > lastBottom) ++steps;
      lastBottom = static_cast<int>(ch.m_dBottom);
      EXPECT_EQ(lastBottom & 31, 31);  // always on a row boundary
    }
    EXPECT_EQ(ch.m_Contact[CONTACT_RIGHT], 0);  // never pushed by a step's side
  }
  EXPECT_EQ(lastBottom, static_cast<int>(Dot(7)) - 1);
  EXPECT_GE(steps, 6);  // five steps and the floor
}

TEST(BlockCollision, ScreenEdgesOfAnAutoScrollingView) {
  StageSpec spec = NoGravity();
  spec.width = 40;
  spec.height = 40;
  spec.autoScrollX = 10;
  spec.autoScrollY = 10;
  StageWorld w(spec);
  cModeStage& m = w.m_mode;
  m.m_ScrollX.m_dPos = 600;
  m.m_ScrollY.m_dPos = 500;
  const struct {
    int moveType;
    double y;
    int result;
    double y_after;
  } cases[] = {
      {MOVETYPE_WALK, 500 + 470, 2, 500 + 480 - 32 - 1},  // ground, below the view: dies
      {MOVETYPE_FLY_HIT, 500 + 470, 0, 500 + 480 - 32 - 1},
      {MOVETYPE_WALK, 490, 0, 500},  // above the view: pushed down
      {MOVETYPE_WALK, 700, 0, 700},
  };
  for (const auto& c : cases) {
    CharaSpec cs;
    cs.moveType = c.moveType;
    PlainChara ch(cs);
    ch.Place(900, c.y);
    EXPECT_EQ(m.PushByScreenY(ch), c.result) << c.y;
    EXPECT_EQ(ch.m_dY, c.y_after) << c.y;
  }
  PlainChara ch;
  ch.Place(590, 700);
  m.PushByScreenX(ch);
  EXPECT_EQ(ch.m_dX, 600);
  EXPECT_EQ(ch.m_Contact[CONTACT_LEFT], 1);
  ch.Place(1230, 700);
  m.PushByScreenX(ch);
  EXPECT_EQ(ch.m_dX, 600 + 640 - 32 - 1);
  EXPECT_EQ(ch.m_Contact[CONTACT_RIGHT], 1);

  // Without automatic scrolling a ground character is left where it is.
  StageWorld still(NoGravity());
  PlainChara g;
  g.Place(Dot(0), Dot(7) + 20);
  still.m_mode.m_ScrollY.m_dPos = 0;
  EXPECT_EQ(still.m_mode.PushByScreenY(g), 0);
  EXPECT_EQ(g.m_dY, Dot(7) + 20);
}

// A character taller or wider than the whole area probes cells outside the grid: they
// count as empty, the blocks inside still count, and no bad index is reported.
TEST(BlockCollision, ProbesOutsideTheGridSeeEmptyCells) {
  testing_support::RecordingMainWindow window;
  StageWorld w;
  w.Put(4, 0);  // the stage's top row; the grid is 30 x 28 cells
  PlainChara giant(CharaSpec{OBJKIND_PLAYER, MOVETYPE_WALK, 1, 32, 32, 60});
  const int x = static_cast<int>(Dot(4)) + 5;
  struct CASE {
    int x1, y1, x2, y2;
    bool block;
  } cases[] = {
      {x, -5000, x, -5000 + 40, false},           // a column of probes wholly above the grid
      {x, -1500, x, 100, true},                    // from above the grid down over the block
      {-4000, 100, 4000, 100, false},              // a row of probes wider than the grid
      {x, 40000, x, 41000, false},                 // below the grid
      {-100000, static_cast<int>(Dot(0)) + 3, -90000, static_cast<int>(Dot(0)) + 3, false},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1);
    const int cell = w.m_mode.GetEdgeBlock(giant, c.x1, c.y1, c.x2, c.y2);
    if (c.block)
      EXPECT_EQ(cell, GridIndex(4 + kStageMargin, kStageMargin));
    else
      EXPECT_EQ(GridBlock(cell).m_sChip, 0);
  }
  // The giant walking at the top of the area plays its sub-steps.
  giant.Place(Dot(2), 0);
  for (int k = 0; k < 5; ++k) ASSERT_EQ(giant.SubStep(w.m_mode), 0);
  EXPECT_EQ(GridBlock(w.m_mode.GetFootBlock(giant)).m_sChip, 0);
  EXPECT_EQ(window.CountCloses(), 0);
}
