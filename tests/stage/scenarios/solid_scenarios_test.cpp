// Characters and block characters on a small stage, stepped as the play step does:
// a glider pushes a walker along the floor, crushes it against a wall, and carries
// a rider that keeps its place on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "stage/scenarios/scenario_support.h"

using scenariotest::StepCharas;
using stagetest::Dot;

namespace {

// A floor along row 10; a glider (a flying block character, 32 x 32) 40 dots left of
// a walker standing on the floor at column 10, gliding right 4 dots a sub-step.
struct PushFixture {
  scenariotest::ScenarioWorld w;
  stagetest::PlainChara& glider;
  stagetest::PlainChara& walker;
  explicit PushFixture(bool wall)
      : glider(w.Add(Dot(10) - 40, Dot(9), 32, 32, true, true)), walker(w.Add(Dot(10), Dot(9), 32, 32)) {
    w.world.Row(0, 19, 10);
    if (wall) w.world.Put(11, 9);
    glider.m_dSpeedX = 4;
  }
};

}  // namespace

TEST(SolidScenarios, GliderPushesAWalkerAlongTheFloor) {
  PushFixture f(false);
  for (int step = 1; step <= 8; ++step) {
    ASSERT_TRUE(StepCharas(f.w.world.m_mode).empty()) << step;
    const double gliderRight = Dot(10) - 8 + 4 * step;
    EXPECT_DOUBLE_EQ(f.glider.m_dX, gliderRight - 32) << step;
    // Untouched until the glider's box (right edge x + 31) overlaps it, then pushed
    // half a dot clear of that edge.
    EXPECT_DOUBLE_EQ(f.walker.m_dX, step < 3 ? Dot(10) : gliderRight + 0.5) << step;
    EXPECT_DOUBLE_EQ(f.walker.m_dY, Dot(9)) << step;
  }
}

TEST(SolidScenarios, WalkerBetweenAGliderAndAWallIsCrushed) {
  PushFixture f(true);
  const int walkerKey = f.walker.m_nKey;
  std::vector<int> erased;
  int step = 0;
  while (erased.empty() && step < 10) {
    ++step;
    erased = StepCharas(f.w.world.m_mode);
  }
  EXPECT_EQ(erased, std::vector<int>{walkerKey});
  EXPECT_EQ(step, 3) << "the first sub-step the glider overlaps it";
  EXPECT_EQ(g_Charas.size(), 1u);
}

TEST(SolidScenarios, RiderKeepsItsPlaceOnAMovingGlider) {
  const struct {
    double vx, vy;
  } cases[] = {{2, 0}, {-3, 0}, {1.5, -1}, {0, 1}};
  for (const auto& c : cases) {
    scenariotest::ScenarioWorld w;
    auto& glider = w.Add(Dot(8), Dot(6), 64, 16, true, true);
    auto& rider = w.Add(Dot(8) + 10, Dot(6) - 32, 32, 32);
    // It lands on the resting glider first.
    for (int step = 0; step < 3; ++step) StepCharas(w.world.m_mode);
    ASSERT_EQ(rider.m_bOnChara, 1);
    const double offset = rider.m_dX - glider.m_dX;
    glider.m_dSpeedX = c.vx;
    glider.m_dSpeedY = c.vy;
    for (int step = 1; step <= 12; ++step) {
      rider.m_dSpeedX = 0;  // standing still on it, as a character without a move does
      ASSERT_TRUE(StepCharas(w.world.m_mode).empty()) << step;
      EXPECT_DOUBLE_EQ(glider.m_dX, Dot(8) + c.vx * step) << step;
      EXPECT_DOUBLE_EQ(rider.m_dX - glider.m_dX, offset) << c.vx << "," << c.vy << " step " << step;
      EXPECT_DOUBLE_EQ(rider.m_dY + 32, glider.m_dY) << c.vx << "," << c.vy << " step " << step;
      EXPECT_EQ(rider.m_bOnChara, 1) << step;
    }
  }
}
