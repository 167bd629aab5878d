// A hero standing on a floor through the play step.  Each sub-step gravity adds g =
// G / N^2 to its speed and the speed to y; the feet reach the floor's cell row only
// once the bottom edge has sunk a whole dot, and the landing then takes y back by
// (trunc(bottom) & 31) + 1 = 1 dot, keeping the fraction.  So the hero settles within
// one dot above its rest position, y 680 (feet on dot row 703, the floor at 704), and
// its foot block is set only in the sub-steps it lands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stage/scenarios/play_scenario.h"

using scenariotest::PlayScenario;

namespace {
constexpr int kFloorRow = 12;
constexpr double kRestY = 680;
}  // namespace

TEST(LandingScenario, AStandingHeroSettlesWithinOneDotOfTheFloor) {
  const struct Case {
    const char* name;
    int hitLevel;
    double gravity;
    std::vector<double> y;  // above the rest position, frames 1 to 12
    const char* landed;     // L: the last sub-step of the frame landed (foot block set)
  } cases[] = {
      // The sample's stages: 0.1 + 0.2 at the end of a frame, 0.3 + 0.4 lands.
      {"N 2, G 0.4", 2, 0.4, {0.3, 0, 0.3, 0, 0.3, 0, 0.3, 0, 0.3, 0, 0.3, 0}, ".L.L.L.L.L.L"},
      // 0.3 and 0.6 in doubles sum to just under 1 dot in frame 6: no landing yet.
      {"N 1, G 0.3", 1, 0.3, {0.3, 0.9, 0.8, 0.1, 0.4, 1.0, 0.9, 0.2, 0.5, 0.1, 0.4, 1.0}, "..LL..LL.L.."},
      // A whole dot a sub-step: it lands every sub-step and never moves.
      {"N 1, G 1", 1, 1, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "LLLLLLLLLLLL"},
      {"N 4, G 1",
       4,
       1,
       {0.625, 0.5, 0.3125, 0.1875, 0.8125, 0.5, 0.25, 0.0625, 0.9375, 0.6875, 0.4375, 0.25},
       "...L........"},
  };
  for (const Case& c : cases) {
    PlayScenario play(scenariotest::ViewSizedStage(c.hitLevel, c.gravity), 2, kFloorRow - 1);
    play.Start();
    play.world.Row(0, 19, kFloorRow);
    cCharaBase& hero = *g_Heroes.At(0);
    ASSERT_DOUBLE_EQ(hero.m_dY, kRestY) << c.name;
    ASSERT_EQ(hero.m_nHeight, 24) << c.name;
    std::string landed;
    for (size_t frame = 0; frame < c.y.size(); ++frame) {
      play.Frames(1);
      EXPECT_NEAR(hero.m_dY - kRestY, c.y[frame], 1e-9) << c.name << ", frame " << frame + 1;
      EXPECT_LT(hero.m_dBottom, kRestY + 24) << c.name << ": the feet stay above the floor";
      landed += hero.m_pFootBlock ? 'L' : '.';
    }
    EXPECT_EQ(landed, c.landed) << c.name;
    EXPECT_EQ(hero.m_bFalling, 0) << c.name << ": never falling, though most sub-steps find no block";
  }
}
