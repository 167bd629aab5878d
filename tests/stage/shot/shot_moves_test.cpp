// The movements of shots, one table: a shot leaves the left-facing owner at 4 dots per
// sub-step (N = 1) and flies for a number of sub-steps; then its own velocity and
// position are checked.
#include <cmath>
#include <functional>

#include "shot_support.h"
#include "stage/object/motion.h"

namespace shottest {
namespace {

// Flies single shots of different movement kinds through the sub-step loop and checks the velocity
// and position they end with. The fixture puts a hero below the owner and two characters of group
// 2 to the left, one above the shot and one below, so the sign of the vertical velocity tells
// which of the two it turned to. Fire returns a reference into the shot list, so a shot must
// outlast its sub-steps for the check to read it.
class MoveTest : public ShotWorld {
 protected:
  MoveTest() {
    hero = Chara(0, 100, 400);  // below the owner
    g_Heroes.assign(1, hero);
    far = Chara(2, 40, 100);    // up and to the left
    near = Chara(2, 40, 250);   // down and to the left, nearer the shot
  }

 public:
  // Public because the checks reach it through a MoveTest&, which protected access from a test's
  // derived class would not allow.
  PlainChara* hero;
  PlainChara* far;
  PlainChara* near;
};

double Speed(const cShot& s) { return std::hypot(s.m_dAddX, s.m_dAddY); }

TEST_F(MoveTest, EachMovementKind) {
  struct Case {
    const char* name;
    int kind, p1, p2, p3;
    int steps;
    std::function<void(MoveTest&, cShot&)> check;
  };
  const Case cases[] = {
      {"straight", SHOTMOVE_STRAIGHT, 0, 0, 0, 10,
       [](MoveTest&, cShot& s) {
         EXPECT_EQ(s.m_dAddX, -4);
         EXPECT_EQ(s.m_dX, 85 - 40);
       }},
      {"aim at the hero at once", SHOTMOVE_AIM_HERO, 0, 0, 0, 1,
       [](MoveTest&, cShot& s) {
         EXPECT_GT(s.m_dAddY, 3.9) << "turned down toward the hero";
         EXPECT_NEAR(Speed(s), 4, 1e-9);
         EXPECT_EQ(s.m_bMoveDone, 1);
       }},
      {"aim after 2 half blocks", SHOTMOVE_AIM_HERO, 2, 0, 0, 8,
       [](MoveTest&, cShot& s) {
         // 2 half blocks are 32 dots, which take 8 sub-steps at 4 dots each; the turn itself falls
         // in the next update.
         EXPECT_EQ(s.m_nTurnTick, 8);
         EXPECT_EQ(s.m_dAddY, 0) << "not yet: the turn comes on tick 8";
         EXPECT_EQ(s.m_dX, 85 - 32);
       }},
      {"aim at the nearest of group 2", SHOTMOVE_AIM_NEAREST, 0, 2, 0, 1,
       [](MoveTest&, cShot& s) { EXPECT_GT(s.m_dAddY, 0) << "toward the nearer one below"; }},
      {"aim without a target flies on", SHOTMOVE_AIM_TARGET, 0, 0, 0, 20,
       [](MoveTest&, cShot& s) {
         EXPECT_EQ(s.m_dAddX, -4);
         EXPECT_EQ(s.m_dAddY, 0);
       }},
      {"homing that ends at 0 never homes", SHOTMOVE_HOME_HERO, 0, 0, 0, 5,
       [](MoveTest&, cShot& s) {
         EXPECT_EQ(s.m_dAddY, 0);
         EXPECT_EQ(s.m_bMoveDone, 1);
       }},
      {"homing on the hero", SHOTMOVE_HOME_HERO, 0, 20, 0, 10,
       [](MoveTest& t, cShot& s) {
         // The shot has moved since its last update, so its rectangle is refreshed before the
         // centres are compared.
         s.UpdateScreenRect();
         const double dx = PicCentreX(*t.hero) - PicCentreX(s), dy = PicCentreY(*t.hero) - PicCentreY(s);
         // The cross product over both lengths is the sine of the angle between the velocity and
         // the line to the hero, near 0 when they line up.
         const double sine = (s.m_dAddX * dy - s.m_dAddY * dx) / (Speed(s) * std::hypot(dx, dy));
         EXPECT_NEAR(sine, 0, 0.02) << "points at the hero";
         EXPECT_EQ(s.m_bMoveDone, 0);
       }},
      {"homing on the target slot", SHOTMOVE_HOME_TARGET, 0, 20, 0, 3,
       [](MoveTest&, cShot& s) { EXPECT_LT(s.m_dAddY, 0) << "toward the target above"; }},
      {"wave", SHOTMOVE_WAVE, 1, 6, 0, 10,
       [](MoveTest&, cShot& s) {
         EXPECT_EQ(s.m_Def.m_sMoveParam[0], 16) << "the amplitude is kept in dots";
         EXPECT_NEAR(s.m_dX, 85 - 40, 1e-6) << "it keeps its speed along the travel";
       }},
      {"fall after 1 half block", SHOTMOVE_FALL, 1, 0, 0, 6,
       [](MoveTest&, cShot& s) {
         // 1 half block is 16 dots, or 4 sub-steps, so gravity has already acted by the sixth.
         EXPECT_EQ(s.m_bFlying, 0);
         EXPECT_EQ(s.m_dAddX, -4) << "the horizontal velocity stays";
         EXPECT_GT(s.m_dSpeedY, 0) << "gravity pulls it down";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m().m_Shots.clear();
    owner->m_Targets.At(0) = far;
    cEdShot def = Def(40);
    def.m_cMovement = static_cast<uint8_t>(c.kind);
    def.m_sMoveParam[0] = static_cast<int16_t>(c.p1);
    def.m_sMoveParam[1] = static_cast<int16_t>(c.p2);
    def.m_sMoveParam[2] = static_cast<int16_t>(c.p3);
    cShot& s = Fire(def);
    // Fire links a shot of this kind to the character in slot 0, so the case without a target has
    // to drop it here.
    if (c.kind == SHOTMOVE_AIM_TARGET) s.m_pTarget = nullptr;
    Step(c.steps);
    c.check(*this, s);
  }
}

TEST_F(MoveTest, WaveSwingsAcrossTheTravelByItsAmplitude) {
  cEdShot def = Def(40);
  def.m_cMovement = SHOTMOVE_WAVE;
  def.m_sMoveParam[0] = 1;  // 16 dots
  def.m_sMoveParam[1] = 6;  // 6 degrees a frame: 60 frames a period
  cShot& s = Fire(def);
  const double y0 = s.m_dY;
  double lo = 0, hi = 0;
  // 60 sub-steps of 6 degrees make one full turn of 360, so both the highest and the lowest point
  // are met.
  for (int i = 0; i < 60; ++i) {
    Step(1);
    lo = std::min(lo, s.m_dY - y0);
    hi = std::max(hi, s.m_dY - y0);
  }
  EXPECT_NEAR(hi - lo, 32, 3) << "16 dots to either side";
}

TEST_F(MoveTest, NearestHomingSwitchesTargets) {
  for (int kind : {SHOTMOVE_HOME_NEAREST, SHOTMOVE_HOME_NEAREST_NEXT}) {
    SCOPED_TRACE(kind);
    m().m_Shots.clear();
    // The pass before left this flag set; without the reset the second kind would find only the
    // far character.
    near->m_bRemoved = 0;
    cEdShot def = Def(40);
    def.m_cMovement = static_cast<uint8_t>(kind);
    def.m_sMoveParam[1] = 40;
    def.m_sMoveParam[2] = 2;
    cShot& s = Fire(def);
    Step(1);
    EXPECT_GT(s.m_dAddY, 0) << "the nearer character below";
    // Only the flag changes and the character stays in its group list, so the homing has to skip
    // removed entries when it picks a target.
    near->m_bRemoved = 1;
    Step(1);
    EXPECT_LT(s.m_dAddY, 0) << "the other one above once the first is gone";
  }
}

}  // namespace
}  // namespace shottest
