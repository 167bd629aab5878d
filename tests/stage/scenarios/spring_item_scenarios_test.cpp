// Springs and item blocks under the hero through the play step.  The hero (16 x 24,
// its feet on the last dot row above the floor, y 680) stands on a floor of blocks
// that carry the effect or the item.  A launch asks for sound 10; the item asks for
// its own sound (row 3, run-time sound 19), one per item given.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "data/records/def_frame.h"
#include "data/records/item_data.h"
#include "stage/scenarios/play_scenario.h"

using scenariotest::FlowOf;
using scenariotest::Movement;
using scenariotest::PlayScenario;

namespace {

constexpr int kFloorRow = 12;
constexpr double kRestY = 680;  // the feet on dot row 703, the floor's top is 704
constexpr int kSpringSound = 10;
constexpr int kItemSound = 19;

int Count(int sound) {
  const std::vector<int> s = playtest::Sounds();
  return static_cast<int>(std::count(s.begin(), s.end(), sound));
}

constexpr int kStill = -1;

// The hero on a floor along row 12 whose every block carries `effect` / `value` and,
// when `item` is set, names item 0 of the stage palette; it moves one dot a sub-step
// in `moveDir` unless that is kStill.
struct FloorScene {
  FloorScene(int hitLevel, double gravity, int effect, int value, bool item, int moveDir = kStill,
             int moveType = MOVETYPE_WALK)
      : play(scenariotest::ViewSizedStage(hitLevel, gravity), 2, kFloorRow - 1) {
    cCharaData& placed = g_PlayStage.m_Charas.At(0);
    placed.m_cFlying = static_cast<uint8_t>(moveType);
    if (moveDir != kStill) {
      cFlow walk = FlowOf({Movement(CMD_LINE_MOVE, moveDir, 20)});
      walk.m_Cmds.At(0).m_sUseTime = 1000;
      placed.m_Flows.push_back(walk);
    }
    cItemData given;
    given.m_sPicture = 1;
    given.m_sSound = 3;
    g_PlayStage.m_ItemPalette.assign(1, given);
    play.Start();
    for (int x = 0; x < 20; ++x) {
      cBlockData& b = play.world.Put(x, kFloorRow);
      b.m_cEffect = static_cast<uint8_t>(effect);
      b.m_nEffectValue = value;
      if (item) {
        b.m_cItemSource = PALETTE_STAGE;
        b.m_sItemIndex = 0;
      }
    }
  }
  cCharaBase& Hero() { return *g_Heroes.At(0); }
  // The floor cell under the middle of the hero's feet.
  int MiddleColumn() {
    const cCharaBase& h = Hero();
    return ((static_cast<int>(h.m_dX) + static_cast<int>(h.m_dRight)) >> 1) >> 5;
  }

  PlayScenario play;
};

}  // namespace

// The launch speed of a spring of v half blocks is the hero's jump speed for v x 16
// dots, (-g - sqrt(g (g + 8 h))) / 2 x (0.99 - 0.025 G); it is armed in the sub-step
// after the feet landed on the block, and the hero is back on it (and thrown again)
// after a whole flight.  On level 1 the speed limit of 6 dots a sub-step cuts the
// throw short.
TEST(SpringScenario, ASpringThrowsTheHeroUpByItsHeightOncePerLanding) {
  const struct Case {
    const char* name;
    int hitLevel;
    double gravity;
    int halfBlocks;
    double rise;          // highest point above the rest position
    int apexFrame;        // the frame (from 1) that shows it
    int launchesIn80;     // sound 10 requests in 80 frames
  } cases[] = {
      // N = 2, g = 0.1: v0 = (-0.1 - sqrt(51.21)) / 2 x 0.98 = -3.5555; launched in
      // sub-steps 5, 76 and 147.
      {"two sub-steps, gravity 0.4, 4 hbl", 2, 0.4, 4, 61.39789091682121, 20, 3},
      // N = 1, g = 1: v0 = (-1 - sqrt(257)) / 2 x 0.965 = -8.2176; every 16 frames.
      {"one sub-step, gravity 1, 2 hbl", 11, 1, 2, 29.74050743166208, 9, 5},
      // The same throw held to -6: 6 + 5 + 4 + 3 + 2 + 1 dots; every 14 frames.
      {"speed limit 6", 1, 1, 2, 21, 7, 6},
  };
  for (const Case& c : cases) {
    FloorScene s(c.hitLevel, c.gravity, BLOCKEFFECT_JUMP, c.halfBlocks, false);
    ASSERT_DOUBLE_EQ(s.Hero().m_dY, kRestY) << c.name;
    double top = kRestY;
    int apexFrame = 0;
    for (int frame = 1; frame <= 80; ++frame) {
      s.play.Frames(1);
      if (s.Hero().m_dY < top - 1e-12) {
        top = s.Hero().m_dY;
        apexFrame = frame;
      }
    }
    EXPECT_NEAR(kRestY - top, c.rise, 1e-9) << c.name;
    EXPECT_EQ(apexFrame, c.apexFrame) << c.name;
    EXPECT_EQ(Count(kSpringSound), c.launchesIn80) << c.name;
    EXPECT_LT(s.Hero().m_dBottom, kRestY + 24) << c.name << ": never sinks into the floor";
  }
}

// Standing still: the item once every 60 frames, although the feet touch the block
// only in the sub-step they land (every fourth here: the hero settles by 0.1, 0.2,
// 0.3 and 0.4 dots and is set back by one).  Walking one dot a sub-step: once for
// each block the middle of the feet reaches, at once.
TEST(ItemBlockScenario, TheItemComesOnceAMinuteOrOncePerBlockSteppedOn) {
  {
    FloorScene s(2, 0.4, BLOCKEFFECT_NONE, 0, true);
    std::vector<int> frames;
    for (int frame = 1; frame <= 130; ++frame) {
      const int before = Count(kItemSound);
      s.play.Frames(1);
      if (Count(kItemSound) > before) frames.push_back(frame);
    }
    // First landing in sub-step 4, then 120 sub-steps of cooldown each time.
    EXPECT_EQ(frames, (std::vector<int>{2, 62, 122}));
  }
  {
    FloorScene s(2, 0.4, BLOCKEFFECT_NONE, 0, true, MOVEDIR_RIGHT);
    std::vector<int> columns;
    for (int frame = 1; frame <= 64; ++frame) {
      const int before = Count(kItemSound);
      s.play.Frames(1);
      if (Count(kItemSound) > before) columns.push_back(s.MiddleColumn());
    }
    const int first = columns.empty() ? 0 : columns.front();
    EXPECT_EQ(columns, (std::vector<int>{first, first + 1, first + 2, first + 3, first + 4}));
  }
}

// A flying hero pressing down on the floor (one dot a sub-step) is set back on it
// every sub-step, its foot block set, but neither the spring nor the item acts on it.
TEST(ItemBlockScenario, AFlyingHeroIgnoresSpringsAndItems) {
  FloorScene s(2, 0.4, BLOCKEFFECT_JUMP, 4, true, MOVEDIR_DOWN, MOVETYPE_FLY_HIT);
  cCharaBase& hero = s.Hero();
  ASSERT_EQ(hero.m_bFlying, 1);
  s.play.Frames(5);  // down to the floor from where its flying box begins
  for (int frame = 1; frame <= 10; ++frame) {
    s.play.Frames(1);
    EXPECT_DOUBLE_EQ(hero.m_dBottom, kRestY + 23) << "on the floor, frame " << frame;
    EXPECT_NE(hero.m_pFootBlock, nullptr) << frame;
  }
  EXPECT_EQ(Count(kSpringSound), 0);
  EXPECT_EQ(Count(kItemSound), 0);
}
