// The stage-object base: the three clamp modes with their codes, speed limits,
// deceleration, scaling, screen and area tests, and the truncation helper.
#include "stage/object/stage_obj.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "draw/surface/surface.h"
#include "stage/object/trunc.h"
#include "stage/stage_support.h"

using stagetest::StageSpec;
using stagetest::StageWorld;

namespace {
// A bare object with a box of w x h.
struct Obj : cStageObj {
  // The size is handed over twice, so box and picture start out equal; the scaling tests below
  // read both m_nWidth and m_nPicW.
  Obj(int w, int h) { Setup(1, 1, 0, 1, 0, nullptr, 0, 0, 0, w, h, w, h, 0, 0, 0); }
};

// The whole area of the default stage is 30 x 28 blocks: [0, 960) x [0, 896); the
// stage [320, 640) x [320, 576); the scroll bounds the same as the stage.
StageSpec ScrollStage() {
  // The stage lies 10 blocks of 32 dots inside the whole area on every side. 40 x 30 blocks
  // therefore give a stage of [320, 1600) x [320, 1280) in a whole area of 60 x 50 blocks, 1920 x
  // 1600 dots.
  StageSpec s;
  s.width = 40;  // scroll bounds narrower than the stage below
  s.height = 30;
  return s;
}
}  // namespace

// The fraction is dropped before the range counts: 2147483647.9 still gives INT_MAX. Whatever lies
// beyond int after that, and NaN and the infinities, gives INT_MIN, so a caller can't tell such a
// value from a real INT_MIN.
TEST(StageObj, TruncToIntGivesIntMinOutsideInt) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    double v;
    int expected;
  } cases[] = {{31.9, 31},          {-0.5, 0},           {-1.5, -1},         {2147483647.9, INT_MAX},
               {-2147483648.9, INT_MIN}, {2147483648.0, INT_MIN}, {-2147483649.0, INT_MIN}, {nan, INT_MIN},
               {inf, INT_MIN},      {-inf, INT_MIN},     {1e300, INT_MIN}};
  for (const auto& c : cases) EXPECT_EQ(TruncToInt(c.v), c.expected) << c.v;
  // Truncation goes toward zero, so -0.5 still belongs to cell 0. From -1.0 on the cell is
  // negative: the shift by 5 turns -1 into -1, where a division by 32 would give 0.
  EXPECT_EQ(CellOf(-0.5), 0);
  EXPECT_EQ(CellOf(-1.0), -1);
}

TEST(StageObj, ClampModesAndCodes) {
  StageWorld w(ScrollStage());
  cModeStage& m = w.m_mode;
  // Both bounds are blocks counted from the stage's edge at 320, the last one included: 320 + 5 *
  // 32 = 480 and 320 + 25 * 32 = 1120.
  m.m_ScrollX.SetBounds(5, 24, 1, 1);  // view range [480, 1120)
  m.m_ScrollY.SetBounds(5, 19, 1, 1);  // [480, 960)
  // Whole area x [0, 1920), stage [320, 1600); y [0, 1600), stage [320, 1280).
  const struct {
    int mode;
    double x;
    double clamped;
    int code;
  } xs[] = {
      {2, -0.5, 0, 3},     {2, 1900, 1920 - 32, 3}, {2, 100, 100, 2},   {2, 1590, 1590, 2}, {2, 400, 400, 1},
      {2, 1100, 1100, 1},  {2, 600, 600, 0},        {1, 100, 320, 0},   {1, 1590, 1568, 0}, {1, 400, 400, 1},
      {1, 600, 600, 0},    {0, 400, 480, 0},        {0, 1100, 1088, 0}, {7, -50, -50, 0},
  };
  for (const auto& c : xs) {
    Obj o(32, 32);
    o.m_dX = c.x;
    EXPECT_EQ(o.ClampX(c.mode), c.code) << "mode " << c.mode << " x " << c.x;
    EXPECT_EQ(o.m_dX, c.clamped) << "mode " << c.mode << " x " << c.x;
    // The right edge is the last dot inside the box, so it is the width less one away. ClampX sets
    // it and the columns even when it doesn't move the object.
    EXPECT_EQ(o.m_dRight, o.m_dX + 31);
    EXPECT_EQ(o.m_nLeftCol, TruncToInt(o.m_dX) >> 5);
  }
  // Down the y axis the codes tell the sides apart: 1 to 3 at the top, and the same limits plus 3
  // at the bottom. At y 950 the bottom is 981, past the view range's 960, which gives 4.
  const struct {
    int mode;
    double y;
    double clamped;
    int code;
  } ys[] = {
      {2, -3, 0, 3},   {2, 1590, 1600 - 32, 6}, {2, 100, 100, 2}, {2, 1270, 1270, 5}, {2, 400, 400, 1},
      {2, 950, 950, 4}, {2, 600, 600, 0},       {1, 400, 400, 1}, {1, 950, 950, 4},   {1, 1270, 1248, 0},
  };
  for (const auto& c : ys) {
    Obj o(32, 32);
    o.m_dY = c.y;
    EXPECT_EQ(o.ClampY(c.mode), c.code) << "mode " << c.mode << " y " << c.y;
    EXPECT_EQ(o.m_dY, c.clamped) << "mode " << c.mode << " y " << c.y;
    EXPECT_EQ(o.m_dBottom, o.m_dY + 31);
  }
  // The edges keep their fraction and only the columns are truncated: 31.9 lies in column 31 >> 5
  // = 0, and 31.9 + 31 = 62.9 in column 62 >> 5 = 1.
  Obj o(32, 32);
  o.m_dX = 31.9;
  o.ClampX(2);
  EXPECT_DOUBLE_EQ(o.m_dRight, 62.9);
  EXPECT_EQ(o.m_nLeftCol, 0);
  EXPECT_EQ(o.m_nRightCol, 1);
}

// The limit is 6 for the tested levels up to 10. Above that it is 60 / (level - 10), so level 13
// gives 60 / 3 = 20.
TEST(StageObj, StepsLimitTheSpeedAndDecelerationStopsAtZero) {
  const struct {
    int level;
    double limit;
  } levels[] = {{1, 6}, {4, 6}, {10, 6}, {11, 60}, {13, 20}, {19, 60.0 / 9}};
  for (const auto& l : levels) {
    StageSpec spec;
    spec.hitLevel = l.level;
    StageWorld w(spec);
    Obj o(32, 32);
    // Far enough from the edges of the whole area that even the longest step, 60 dots, isn't
    // clamped. The speed is cut before the move, so the distance covered equals the limit.
    o.m_dX = 500;
    o.m_dSpeedX = 1000;
    o.StepX(2);
    EXPECT_DOUBLE_EQ(o.m_dSpeedX, l.limit) << l.level;
    EXPECT_DOUBLE_EQ(o.m_dX, 500 + l.limit) << l.level;
    o.m_dY = 400;
    o.m_dSpeedY = -1000;
    o.StepY(2);
    EXPECT_DOUBLE_EQ(o.m_dY, 400 - l.limit) << l.level;
  }
  StageWorld w;
  Obj o(32, 32);
  // Decelerate works on the caller's variable and takes 0.3 off its size, whatever its sign. A
  // value smaller than that becomes 0 and never changes sign; with apply at 0 it stays as it was.
  o.m_dDecel = 0.3;
  const struct {
    double accel, after;
    int apply;
  } decel[] = {{1, 0.7, 1}, {0.2, 0, 1}, {-0.2, 0, 1}, {-1, -0.7, 1}, {0, 0, 1}, {1, 1, 0}};
  for (const auto& d : decel) {
    double a = d.accel;
    o.Decelerate(a, d.apply);
    EXPECT_DOUBLE_EQ(a, d.after) << d.accel;
  }
  // Gravity adds 1 to the downward speed of an object that doesn't fly. The flying one keeps the 1
  // from the call before.
  o.m_bFlying = 0;
  o.m_dSpeedY = 0;
  o.ApplyGravity();
  EXPECT_DOUBLE_EQ(o.m_dSpeedY, 1);
  o.m_bFlying = 1;
  o.ApplyGravity();
  EXPECT_DOUBLE_EQ(o.m_dSpeedY, 1);
}

TEST(StageObj, MoveTypesAndScale) {
  StageWorld w;
  Obj o(24, 24);
  // Only types 0 to 2 have settings of their own; the numbers outside them, 9 and -1 here, act
  // like type 3. The one object goes through all the cases, so each call has to set both fields.
  const struct {
    int type, flying, mode;
  } types[] = {{0, 0, 1}, {1, 1, 0}, {2, 1, 1}, {3, 1, 2}, {9, 1, 2}, {-1, 1, 2}};
  for (const auto& t : types) {
    o.SetMoveType(t.type);
    EXPECT_EQ(o.m_bFlying, t.flying) << t.type;
    EXPECT_EQ(o.m_nBlockMode, t.mode) << t.type;
  }
  o.m_dX = 500;
  o.m_dY = 400;
  o.SetScale(1, 1);
  EXPECT_EQ(o.m_nWidth, 24);
  EXPECT_EQ(o.m_dX, 500);
  // The box grows around its middle: 24 becomes 48, and half of the 24 new dots goes to the left,
  // 500 - 12 = 488. The right edge is then 488 + 47 = 535.
  o.SetScale(2, 1);
  EXPECT_EQ(o.m_dX, 488);
  EXPECT_EQ(o.m_nWidth, 48);
  EXPECT_EQ(o.m_nPicW, 48);
  EXPECT_EQ(o.m_dRight, 535);
  EXPECT_EQ(o.GetDirSign(), -1);
  o.m_nDir = 5;
  EXPECT_EQ(o.GetDirSign(), 1);
}

// A stage's settings can give sizes near the ends of int: a scale change saturates them
// and moves the box by the whole shift, with no overflow on the way.
TEST(StageObj, ScalingSizesNearTheEndsOfIntSaturates) {
  StageWorld w;
  // Four times either end leaves the range of int and is held at that same end, which is why the
  // expected size is the starting one.
  for (const int size : {INT_MIN, INT_MAX}) {
    Obj o(size, size);
    o.m_dX = 500;
    o.SetScale(4, 1);
    EXPECT_EQ(o.m_nWidth, size) << size;
    EXPECT_EQ(o.m_nPicW, size) << size;
    EXPECT_TRUE(std::isfinite(o.m_dX)) << size;
  }
}

TEST(StageObj, ScreenStageAndAreaTests) {
  StageWorld w(ScrollStage());
  cModeStage& m = w.m_mode;
  m.m_ScrollX.m_dPos = 600;
  m.m_ScrollY.m_dPos = 500;
  Obj o(32, 32);
  o.m_nPicOffX = 4;
  o.m_nPicOffY = 2;
  o.m_dX = 700.5;
  o.m_dY = 500;
  // Writing m_dX and m_dY alone leaves the right and bottom edges at their old values. The clamp
  // calls bring them up to date, so one follows each new position in this test.
  o.ClampX(2);
  o.ClampY(2);
  o.UpdateScreenRect();
  // Position less scroll less picture offset, then truncated: 700.5 - 600 - 4 = 96.5 gives 96, and
  // 500 - 500 - 2 = -2.
  EXPECT_EQ(o.m_rcScreen[0], 96);
  EXPECT_EQ(o.m_rcScreen[1], -2);
  EXPECT_EQ(o.m_rcScreen[2], 127);
  EXPECT_TRUE(o.IsOnScreen());
  o.m_dX = 1240;  // the view's right edge is 1240 (exclusive)
  o.ClampX(2);
  EXPECT_FALSE(o.IsOnScreen());
  EXPECT_TRUE(o.IsOnScreenEx(true, false));
  EXPECT_TRUE(o.IsInStage(false));
  // The box now spans 1590 to 1621 across the stage's edge at 1600. IsInStage(false) wants all of
  // it inside, while true accepts a part.
  o.m_dX = 1590;
  o.ClampX(2);
  EXPECT_FALSE(o.IsInStage(false));
  EXPECT_TRUE(o.IsInStage(true));

  cStageSwitch area;
  // Four switches, one for each side, and then their margins in blocks. Two blocks put the right
  // limit at 1240 + 64 = 1304, which itself is already out, while 1303 is not.
  area.Set(1, 1, 1, 1, 2, 2, 2, 2);
  o.m_dX = 1240 + 64;  // beyond the right margin of 2 blocks
  o.ClampX(2);
  o.m_bOnScreen = 0;
  EXPECT_TRUE(o.IsOutOfArea(area));
  // The stored flag decides here, not the position: an object marked as on the screen is never out
  // by its margins.
  o.m_bOnScreen = 1;
  EXPECT_FALSE(o.IsOutOfArea(area));
  o.m_bOnScreen = 0;
  o.m_dX = 1240 + 63;
  o.ClampX(2);
  EXPECT_FALSE(o.IsOutOfArea(area));
  cStageSwitch none;
  none.Set(0, 0, 0, 0, 0, 0, 0, 0);
  // ClampX brings 3000 back to 1920 - 32 = 1888, so the object stands against the edge.
  o.m_dX = 3000;  // at the edge of the whole area: out whatever the switches
  o.ClampX(2);
  EXPECT_TRUE(o.IsOutOfArea(none));
}

TEST(StageObj, RectsOverlapWithTouchingEdges) {
  // Edges are inclusive: a single shared corner overlaps, a gap of 0.01 doesn't.
  const cDRect a(0, 0, 10, 10);
  EXPECT_TRUE(a.IsOverlap(cDRect(10, 10, 20, 20)));
  EXPECT_FALSE(a.IsOverlap(cDRect(10.01, 0, 20, 20)));
  EXPECT_FALSE(a.IsOverlap(cDRect(0, -5, 10, -0.01)));
  const cDRect2 pair;
  EXPECT_EQ(pair.b.right, 0);
}

TEST(StageObj, BlockCornersUseTheGrid) {
  StageWorld w;
  w.Put(3, 3);
  Obj o(32, 32);
  // The box starts 10 dots into cell 2 and ends at 10 + 31 = 41, which is 9 dots into cell 3, on
  // both axes.
  o.m_dX = stagetest::Dot(2) + 10;
  o.m_dY = stagetest::Dot(2) + 10;
  o.ClampX(2);
  o.ClampY(2);
  EXPECT_TRUE(o.HitBlockCorners());  // its right-bottom corner lies in (3, 3)
  o.m_nBlockKind = -1;               // the block's pass kind lets it through
  EXPECT_FALSE(o.HitBlockCorners());
}

TEST(StageObj, RemapListIndexPrefersASlotThatHoldsASurface) {
  // The table below lives on the stack, so the globals must be put back before the test returns.
  // The checks are EXPECTs, which let a failing run reach that part too.
  const int savedD3D = g_bUseD3D;
  DDSURFACEDATA* const savedTable = g_lpSurfaceTable;
  const int savedCount = g_nSurfaceCount;
  DDSURFACEDATA table[30] = {};
  DDRAWPART held;
  held.lpDDS = reinterpret_cast<IDirectDrawSurface7*>(&held);  // never used as a surface
  g_lpSurfaceTable = table;
  g_nSurfaceCount = 30;
  g_bUseD3D = 0;
  // Index 5 is paired with slot 23. Flag 1 prefers slot 23 and flag 0 prefers slot 5; each falls
  // back to the other when its choice is empty. Under Direct3D the index stays as it is.
  EXPECT_EQ(RemapListIndex(5, 1), 5);  // slot 23 is empty
  EXPECT_EQ(RemapListIndex(5, 0), 23);
  table[23].lpDDPart = &held;
  table[5].lpDDPart = &held;
  EXPECT_EQ(RemapListIndex(5, 1), 23);
  EXPECT_EQ(RemapListIndex(5, 0), 5);
  g_bUseD3D = 1;
  EXPECT_EQ(RemapListIndex(5, 1), 5);
  g_bUseD3D = savedD3D;
  g_lpSurfaceTable = savedTable;
  g_nSurfaceCount = savedCount;
}
