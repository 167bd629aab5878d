// The blocks under the hero's feet through the play step, two sub-steps a frame: the
// speed effects, the spring, a deadly floor and a floor that hands out an item.  The
// hero walks by an "always" flow one dot a sub-step, or stands.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "data/project/common_palette.h"
#include "stage/chara/hero.h"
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
      : play(scenariotest::ViewSizedStage(kTwoSubSteps), 2, kFloorRow - 1) {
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

// After a first frame in which the hero lands, three frames: one dot a sub-step of
// walking changed by the block, or the block's push alone.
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
    f.play.Frames(1);
    const double x = f.Hero().m_dX, y = f.Hero().m_dY;
    f.play.Frames(3);
    EXPECT_NEAR(f.Hero().m_dX - x, c.moved, 1e-9) << c.name;
    EXPECT_DOUBLE_EQ(f.Hero().m_dY, y) << c.name << ": it stays on the floor";
  }
}

// A spring of 6 half blocks throws the hero up about 96 dots, with the spring sound
// once; back on it, it throws it again.
TEST(BlockEffectScenario, SpringThrowsTheHeroOncePerLanding) {
  HeroOnFloor f(false, BLOCKEFFECT_JUMP, 6);
  f.play.Frames(1);
  const double y0 = f.Hero().m_dY;
  double top = y0;
  int landings = 0;
  bool up = false;
  for (int frame = 0; frame < 200; ++frame) {
    f.play.Frames(1);
    top = std::min(top, f.Hero().m_dY);
    if (f.Hero().m_dY < y0) up = true;
    if (up && f.Hero().m_dY >= y0) {
      ++landings;
      up = false;
    }
  }
  EXPECT_NEAR(y0 - top, 6 * 16, 4) << "six half blocks";
  const std::vector<int> sounds = playtest::Sounds();
  const int springs = static_cast<int>(std::count(sounds.begin(), sounds.end(), 10));
  EXPECT_GE(landings, 2);
  EXPECT_GE(springs, landings);
  EXPECT_LE(springs, landings + 1);
}

TEST(BlockEffectScenario, DeadlyFloorKillsTheHero) {
  HeroOnFloor f(false, BLOCKEFFECT_NONE, 0, BLOCKHIT_DEADLY);
  f.play.Frames(5);
  EXPECT_NE(f.Hero().m_bRemoved, 0);
}

// A floor of item blocks under a standing hero gives the item once every 60 frames;
// walking onto the next item block gives it at once.
TEST(BlockEffectScenario, ItemFloorGivesOncePerSixtyFramesAndOnEachNewBlock) {
  cSafeVector<cItemData> saved = g_CommonPalette.m_Items;
  g_CommonPalette.m_Items.assign(1, cItemData());
  g_CommonPalette.m_Items.At(0).m_sPicture = 1;
  g_CommonPalette.m_Items.At(0).m_sSound = 3;
  const auto gives = [] {
    const std::vector<int> s = playtest::Sounds();
    return static_cast<int>(std::count(s.begin(), s.end(), 3));
  };
  for (bool walking : {false, true}) {
    HeroOnFloor f(walking, BLOCKEFFECT_NONE, 0);
    for (int x = 0; x < 20; ++x) {
      cBlockData& b = GridBlock(GridIndex(x + kStageMargin, kFloorRow + kStageMargin));
      b.m_cItemSource = 1;
      b.m_sItemIndex = 0;
    }
    playtest::Requests().clear();
    // Standing: frames 1, 61 and 121.  Walking two dots a frame, the hero is on a new
    // block every 16 frames, and each gives at once.
    std::vector<const cBlockData*> blocks;
    for (int frame = 0; frame < 150; ++frame) {
      f.play.Frames(1);
      const cBlockData* foot = f.Hero().m_pFootBlock;
      if (foot && std::find(blocks.begin(), blocks.end(), foot) == blocks.end()) blocks.push_back(foot);
    }
    EXPECT_EQ(gives(), walking ? static_cast<int>(blocks.size()) : 3) << "walking " << walking;
    if (walking) EXPECT_GE(blocks.size(), 9u);
  }
  g_CommonPalette.m_Items = saved;
}
