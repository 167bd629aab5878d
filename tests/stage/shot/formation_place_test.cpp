// Where formations start: the placement tables for an owner at screen (100, 200),
// 32 x 32, with 16 x 16 shots and no scroll offset.
#include "shot_support.h"

namespace shottest {
namespace {

// Checks the start, step and velocity that the placement functions write into a SHOTPLACE, without
// going through FireShot. Form puts the count and gap into the shot record and the size, direction
// and speed into the place, then returns a FORMATION over both. The tests go on changing the
// record and the place after that call and the placement sees the changes, so both must outlive
// the FORMATION.
class PlaceTest : public ShotWorld {
 protected:
  FORMATION Form(cEdShot& def, SHOTPLACE& p, int dir, int n, int gap = 0) {
    def.m_cCount = static_cast<uint8_t>(n);
    def.m_sFormParam[0] = static_cast<int16_t>(gap);
    p.nW = p.nH = 16;
    p.nDir = dir;
    p.dSpeed = 4;
    return FORMATION{&m().m_Shots, *owner, run, def, p, kShotCmdKind};
  }
  cEdShot def = Def();
  SHOTPLACE p;
};

TEST_F(PlaceTest, StraightAndSpreadStartsAndSteps) {
  struct Case {
    const char* name;
    void (*place)(FORMATION&);
    int dir, n, x, y, stepX, stepY;
  };
  // Three 16-dot shots make a row of 48 centred on the owner's middle at y 216, so "A left" starts
  // at 216 - 24 = 192. On a diagonal, 16 x 0.7071 = 11.3 is cut to 11.
  const Case cases[] = {
      {"A left", PlaceStraightA, 2, 3, 85, 192, 0, 16},
      {"A up", PlaceStraightA, 6, 3, 92, 184, 16, 0},
      {"A up-left", PlaceStraightA, 8, 3, 79, 202, 11, -11},
      {"B left", PlaceStraightB, 2, 3, 85, 216, 0, -16},
      {"spread right", PlaceSpread, 3, 1, 132, 208, 0, 0},
      {"spread down", PlaceSpread, 7, 1, 108, 232, 0, 0},
      {"owner centre", PlaceAtOwnerCentre, 2, 1, 108, 208, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    p = SHOTPLACE();
    FORMATION f = Form(def, p, c.dir, c.n);
    c.place(f);
    EXPECT_EQ(p.nStartX, c.x);
    EXPECT_EQ(p.nStartY, c.y);
    EXPECT_EQ(p.nStepX, c.stepX);
    EXPECT_EQ(p.nStepY, c.stepY);
  }
}

TEST_F(PlaceTest, StraightVelocityAndOffsets) {
  FORMATION f = Form(def, p, 9, 1);
  p.nOffX = 5;
  p.nOffY = -3;
  PlaceStraightA(f);
  EXPECT_DOUBLE_EQ(p.dVX, -0.7071067811865476 * 4);
  EXPECT_DOUBLE_EQ(p.dVY, 0.7071067811865476 * 4);
  SHOTPLACE plain;
  // The same formation without offsets, so the two starts differ by the offsets alone.
  FORMATION g = Form(def, plain, 9, 1);
  PlaceStraightA(g);
  EXPECT_EQ(p.nStartX, plain.nStartX + 5);
  EXPECT_EQ(p.nStartY, plain.nStartY - 3);
  // A code without a direction leaves the fields; only the offsets are added.
  SHOTPLACE none;
  none.nStartX = 7;
  none.nOffX = 1;
  FORMATION h = Form(def, none, 0, 1);
  PlaceStraightA(h);
  EXPECT_EQ(none.nStartX, 8);
  EXPECT_EQ(none.dVX, 0);
}

TEST_F(PlaceTest, LightningRowsCentreOnTheTarget) {
  PlainChara* target = Chara(1, 300, 100);
  struct Case {
    int rows, firstY, rowStep;
  };
  // The target's centre is at y 116 and the stack of 16-dot rows is centred there: three rows
  // start at 116 - 24 = 92, two at 116 - 16 = 100.
  for (const Case c : {Case{1, 108, 0}, Case{3, 92, 16}, Case{2, 100, 16}}) {
    SCOPED_TRACE(c.rows);
    p = SHOTPLACE();
    FORMATION f = Form(def, p, 2, 1);
    def.m_sFormParam[1] = static_cast<int16_t>(c.rows);
    def.m_sFormParam[2] = 1;
    PlaceLightning(f, *target);
    EXPECT_EQ(p.nStartX, 624);
    EXPECT_EQ(p.nStartY, c.firstY);
    EXPECT_EQ(p.nRowStepY, c.rowStep);
    EXPECT_EQ(p.nStepX, -16);
  }
}

TEST_F(PlaceTest, LightningColumnGapAndCompatibilitySwitch) {
  PlainChara* target = Chara(1, 300, 100);
  FORMATION f = Form(def, p, 3, 1, 2);
  def.m_sFormParam[1] = 1;
  PlaceLightning(f, *target);
  EXPECT_EQ(p.nStartX, 0);
  EXPECT_EQ(p.nStepX, 16 + 32);
  g_SystemData.m_bCompat555 = 1;
  PlaceLightning(f, *target);
  EXPECT_EQ(p.nStepX, 16) << "the old spacing is the shot size alone";
}

TEST_F(PlaceTest, DiagonalLightningEntersFromTheNearerEdge) {
  // Target centre (320, 240): 640 - 320 >= 480 - 240, so up-left comes from the bottom.
  PlainChara* target = Chara(1, 304, 224);
  FORMATION f = Form(def, p, 8, 1);
  def.m_sFormParam[1] = 1;
  PlaceLightning(f, *target);
  EXPECT_EQ(p.nStartY, 480 - 16);
  // This puts the shot's centre at (552, 472), 232 dots right of and below the target's centre, so
  // its diagonal path runs through that centre.
  EXPECT_EQ(p.nStartX, 320 + 240 - 16);
  EXPECT_EQ(p.nStepX, -11);
  EXPECT_EQ(p.nStepY, -11);
  // Near the right edge it comes in from the right instead.
  target->Place(600, 300);
  target->UpdateScreenRect();
  // The centre is now (616, 316): 24 dots from the right edge but 164 from the bottom.
  PlaceLightning(f, *target);
  EXPECT_EQ(p.nStartX, 640 - 16);
}

}  // namespace
}  // namespace shottest
