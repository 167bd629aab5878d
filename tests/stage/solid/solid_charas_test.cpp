// Solid characters: landing on, riding, being squeezed and crushed by block characters.
#include <gtest/gtest.h>

#include "stage/object/object_calls.h"
#include "stage/solid/solid_charas.h"
#include "stage/solid/solid_support.h"

using namespace solidtest;

namespace {

// A walker whose feet are 2 dots inside the top of a 64 x 32 solid at (480, 480).
struct RestingFixture {
  RestingFixture() : solid(w.Solid(480, 480)), walker(w.Walker(490, 450)) {}
  SolidWorld w;
  PlainChara& solid;
  PlainChara& walker;
};

}  // namespace

TEST(SolidCharas, RestingWalkerIsLandedAgainEverySubStep) {
  RestingFixture f;
  for (int step = 0; step < 3; ++step) {
    f.walker.Place(490, 448 + 2 + step);  // sunk into the solid's top edge
    f.walker.SavePos();
    f.walker.m_dSpeedY = 0;
    ASSERT_EQ(f.w.world.m_mode.HitSolidCharas(f.walker), 0) << step;
    EXPECT_DOUBLE_EQ(f.walker.m_dY, 448) << step;
    EXPECT_EQ(f.walker.m_bOnChara, 1) << step;
    EXPECT_EQ(f.walker.m_nCarrierKey, f.solid.m_nKey) << step;
    EXPECT_DOUBLE_EQ(f.walker.m_CarrierBox.left, 480) << step;
    EXPECT_EQ(f.walker.m_Contact[CONTACT_BOTTOM], 0) << step;  // only a rising carrier pushes
  }
}

TEST(SolidCharas, RiderTakesCarrierMovement) {
  struct Case {
    bool bFlying, bHeld;
    double expectSpeedY;
  } const cases[] = {{false, false, 0.5}, {true, false, 2}, {false, true, 2}};
  for (const Case& c : cases) {
    SolidWorld w;
    PlainChara& carrier = w.Solid(480, 480);
    PlainChara& rider = w.Walker(490, 448);
    carrier.m_bFlying = c.bFlying ? 1 : 0;
    carrier.m_bHeld = c.bHeld ? 1 : 0;
    rider.m_bOnChara = 1;
    rider.m_nCarrierKey = carrier.m_nKey;
    rider.m_CarrierBox = cDRect(477, 478, 540, 509);  // where the carrier was
    rider.m_dSpeedX = 1;
    rider.m_dSpeedY = 0.5;
    EXPECT_EQ(w.world.m_mode.RideCarrier(rider), 0);
    EXPECT_DOUBLE_EQ(rider.m_dSpeedX, 4) << c.bFlying << c.bHeld;
    EXPECT_DOUBLE_EQ(rider.m_dSpeedY, c.expectSpeedY) << c.bFlying << c.bHeld;
  }
  SolidWorld w;
  PlainChara& rider = w.Walker(490, 448);
  rider.m_nCarrierKey = 99;  // no such character
  rider.m_dSpeedX = 1;
  w.world.m_mode.RideCarrier(rider);
  EXPECT_DOUBLE_EQ(rider.m_dSpeedX, 1);
}

TEST(SolidCharas, PinnedInMidAirMovesBelowFirstSolidAndIsNotCrushed) {
  SolidWorld w;
  PlainChara& left = w.Solid(470, 400, 34, 31);
  w.Solid(528, 400, 34, 31);
  PlainChara& c = w.Walker(500, 410);
  EXPECT_EQ(w.world.m_mode.HitSolidCharas(c), 0);
  EXPECT_DOUBLE_EQ(c.m_dY, left.m_dBottom + 1);
  EXPECT_DOUBLE_EQ(c.m_dX, 500);
  EXPECT_EQ(c.m_Contact[CONTACT_LEFT], 0);
  EXPECT_EQ(c.m_Contact[CONTACT_RIGHT], 0);
  EXPECT_EQ(c.m_bJumping, 1);
  EXPECT_EQ(c.m_bCeilingHit, 1);
}

TEST(SolidCharas, OpposedContactsCrush) {
  // A solid on the right of a walker that a block already pushes from the left, or a
  // rising carrier under a walker that a block already holds down.
  struct Case {
    int preset;  // contact set by the block collision before, or -1
    bool bRightSolid;
    int expect;
  } const cases[] = {
      {CONTACT_LEFT, true, 2}, {-1, true, 0}, {CONTACT_TOP, false, 2}, {-1, false, 0}};
  for (const Case& k : cases) {
    SolidWorld w;
    PlainChara* c = nullptr;
    if (k.bRightSolid) {
      w.Solid(528, 400, 34, 31);
      c = &w.Walker(500, 410);
    } else {
      w.Solid(480, 480).m_dSpeedY = -1;
      c = &w.Walker(490, 450);
    }
    if (k.preset >= 0) c->m_Contact[k.preset] = 1;
    EXPECT_EQ(w.world.m_mode.HitSolidCharas(*c), k.expect) << k.preset << k.bRightSolid;
  }
}

TEST(SolidCharas, AllCornersInsideSolidsCrushEvenWithClearContacts) {
  SolidWorld w;
  w.Solid(490, 400, 100, 100);
  PlainChara& c = w.Walker(500, 410);
  EXPECT_EQ(w.world.m_mode.HitSolidCharas(c), 2);
  EXPECT_EQ(c.m_Contact[CONTACT_LEFT] && c.m_Contact[CONTACT_RIGHT], false);
  EXPECT_DOUBLE_EQ(c.m_dX, 490 - 32 - 0.5);  // pushed out to the left first
}

TEST(SolidCharas, CarrierHandOverInsideTheStrip) {
  // The walker stands with its feet at 479 on carrier A; A then goes away.
  struct Case {
    double aY;  // A's top afterwards
    bool bOther;
    int expectOnChara;
    int expectCarrier;  // 1 A, 2 B, 0 none
  } const cases[] = {{481, true, 1, 1}, {600, true, 1, 2}, {600, false, 0, 0}};
  for (const Case& k : cases) {
    SolidWorld w;
    PlainChara& a = w.Solid(480, k.aY);
    PlainChara* b = k.bOther ? &w.Solid(480, 482) : nullptr;
    PlainChara& c = w.Walker(490, 448);
    c.m_bOnChara = 1;
    c.m_nCarrierKey = a.m_nKey;
    EXPECT_EQ(w.world.m_mode.HitSolidCharas(c), 0);
    EXPECT_EQ(c.m_bOnChara, k.expectOnChara) << k.aY << k.bOther;
    if (k.expectCarrier) {
      EXPECT_EQ(c.m_nCarrierKey, k.expectCarrier == 1 ? a.m_nKey : b->m_nKey);
      EXPECT_DOUBLE_EQ(c.m_CarrierBox.top, k.expectCarrier == 1 ? a.m_dY : b->m_dY);
    } else {
      EXPECT_EQ(c.m_bPressed, 1);
    }
  }
}

TEST(SolidCharas, FlyingCharactersByBlockMode) {
  struct Case {
    int moveType;
    int expect;
    double expectX;
    int contact;
  } const cases[] = {
      {MOVETYPE_FLY_THROUGH, 0, 500, 0}, {MOVETYPE_FLY_HIT, 0, 528 - 32, 1}, {MOVETYPE_FLY_DEADLY, 2, 500, 1}};
  for (const Case& k : cases) {
    SolidWorld w;
    w.Solid(528, 400, 34, 60);
    PlainChara& c = w.Add(500, 410, 32, 32, false, k.moveType);
    EXPECT_EQ(w.world.m_mode.HitSolidCharas(c), k.expect) << k.moveType;
    EXPECT_DOUBLE_EQ(c.m_dX, k.expectX) << k.moveType;
    EXPECT_EQ(c.m_Contact[CONTACT_RIGHT], k.contact) << k.moveType;
    EXPECT_EQ(HitsSolidChara(c), k.moveType != MOVETYPE_FLY_THROUGH && k.expect == 2) << k.moveType;
  }
}

TEST(SolidCharas, OnlyActiveLivingBlockCharactersAreSolid) {
  struct Case {
    bool bSolid, bActive, bRemoved;
  } const cases[] = {{true, true, false}, {false, true, false}, {true, false, false}, {true, true, true}};
  for (const Case& k : cases) {
    SolidWorld w;
    PlainChara& s = w.Add(480, 470, 64, 32, k.bSolid);
    s.m_bActive = k.bActive;
    s.m_bRemoved = k.bRemoved;
    PlainChara& c = w.Walker(490, 450);
    EXPECT_EQ(HitsSolidChara(c), k.bSolid && k.bActive && !k.bRemoved);
  }
}
