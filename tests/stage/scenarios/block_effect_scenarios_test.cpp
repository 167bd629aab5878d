// The blocks under the hero's feet through the play step, two sub-steps a frame: the
// speed effects and a deadly floor.  The hero walks by an "always" flow one dot a
// sub-step, or stands.
#include <gtest/gtest.h>

#include <vector>

#include "stage/scenarios/play_scenario.h"

using scenariotest::FlowOf;
using scenariotest::Movement;
using scenariotest::PlayScenario;

namespace {

constexpr int kTwoSubSteps = 12;
constexpr int kFloorRow = 12;

// A hero on a floor of blocks that all carry the effect (or the hit kind) given.
struct HeroOnFloor {
  HeroOnFloor(bool walking, int effect, int value, int hit = BLOCKHIT_SOLID)
      : play(scenariotest::ViewSizedStage(kTwoSubSteps, 0.3), 2, kFloorRow - 1) {
    if (walking) {
      cFlow walk = FlowOf({Movement(CMD_LINE_MOVE, MOVEDIR_RIGHT, 20)});
      walk.m_Cmds.At(0).m_sUseTime = 1000;
      g_PlayStage.m_Charas.At(0).m_Flows.push_back(walk);
    }
    play.Start();
    for (int x = 0; x < 20; ++x) {
      cBlockData& b = play.world.Put(x, kFloorRow, hit);
      b.m_cEffect = static_cast<uint8_t>(effect);
      b.m_nEffectValue = value;
    }
  }
  cCharaBase& Hero() { return *g_Heroes.At(0); }
  PlayScenario play;
};

}  // namespace

// After three frames in which the hero lands and the effect is armed, three frames:
// one dot a sub-step of walking changed by the block, or the block's push alone.
TEST(BlockEffectScenario, SpeedEffectsMoveTheHeroByTheirFormulas) {
  const struct Case {
    const char* name;
    bool walking;
    int effect, value;
    double moved;  // in three frames (six sub-steps)
  } cases[] = {
      {"plain floor", true, BLOCKEFFECT_NONE, 0, 6},
      {"speed 50 %: x 0.5 each sub-step", true, BLOCKEFFECT_SPEED, 50, 3},
      {"slowing by 10: 10 x 0.1 / N less", true, BLOCKEFFECT_LEFT, 10, 3},
      {"pushing by 10: 10 x 0.1 / N more", true, BLOCKEFFECT_RIGHT, 10, 9},
      {"conveyor under a standing hero", false, BLOCKEFFECT_RIGHT, 10, 3},
      {"conveyor to the left", false, BLOCKEFFECT_LEFT, 20, -6},
  };
  for (const Case& c : cases) {
    HeroOnFloor f(c.walking, c.effect, c.value);
    f.play.Frames(3);
    const double x = f.Hero().m_dX;
    f.play.Frames(3);
    EXPECT_NEAR(f.Hero().m_dX - x, c.moved, 1e-9) << c.name;
  }
}

TEST(BlockEffectScenario, DeadlyFloorKillsTheHero) {
  HeroOnFloor f(false, BLOCKEFFECT_NONE, 0, BLOCKHIT_DEADLY);
  f.play.Frames(5);
  EXPECT_NE(f.Hero().m_bRemoved, 0);
}
