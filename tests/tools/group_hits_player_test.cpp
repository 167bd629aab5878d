// The real player on a copy of the sample whose cave holds two crowds of characters of
// two groups around the hero, many on the same cells, that hurt each other by their
// bodies; each one of the first group that dies summons one of the second in its place
// (in the middle of the pass that walks the second group's list).  The
// group hits walked over whole lists and found through the lists' grids (the lists'
// lengths choose the grid) show the same frames; without the bodies' power the frames
// differ (the contacts show).
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

#include "../../tools/sample_cmds.h"
#include "tools/cave_flows.h"

namespace {
using cave_test::Beside;
using cave_test::FlowOf;
using sample_cmds::SummonRow;
using tool_test::SampleCopy;

constexpr int kFrames = 150;
constexpr int kCrowd = 56;  // of each group: past the length from which the grid is used
constexpr int kGroupA = 5, kGroupB = 6;
constexpr int kColumns = 14;

// The cave with both crowds; power: their bodies' power.
void AddCrowds(const SampleCopy& game, int power) {
  cave_test::ChangeCave(game.path(), [&](cStageData& stage, cCharaData& hero) {
    cCharaData summoned = Beside(hero, 0, kGroupB);
    summoned.m_nPower = power;
    const int row = static_cast<int>(stage.m_CharaPalette.size());
    stage.m_CharaPalette.push_back(summoned);
    // The summoned character is of its row's group: the list the pass walks for the
    // first group's characters.
    cFlowCmd summon = SummonRow(row);
    summon.m_pShot->m_cSideRule = PALETTERULE_DEFINITION;
    for (int k = 0; k < kCrowd; ++k) {
      const int dx = k % kColumns - kColumns / 2, dy = 1 + k / kColumns;
      cCharaData a = Beside(hero, 0, kGroupA, {FlowOf({summon}, TRIGGER_DIED)});
      a.m_wX = static_cast<uint16_t>(std::max(0, hero.m_wX + dx));
      a.m_wY = static_cast<uint16_t>(std::max(0, hero.m_wY - dy));
      a.m_nMaxHP = 2 + k % 3;
      a.m_nPower = power;
      cCharaData b = a;
      b.m_Flows.clear();
      b.m_cGroup = kGroupB;
      b.m_nMaxHP = 3;
      if (k % 2 == 1) b.m_wX = static_cast<uint16_t>(b.m_wX + 1);
      stage.m_Charas.push_back(a);
      stage.m_Charas.push_back(b);
    }
  });
}

// The digest of the cave's play with the group hits as hits says (walk or grid, or ""
// for the lists' lengths to choose).
std::string PlayCrowds(int power, const std::string& hits) {
  SampleCopy game;
  AddCrowds(game, power);
  const std::string env = "PLAYER_SEED=1 PLAYER_UNPACED=1 PLAYER_DIGEST=1 PLAYER_SHOT_DIR=" +
                          tool_test::Quote(game / ".lock") + (hits.empty() ? "" : " PLAYER_GROUP_HITS=" + hits);
  const cave_test::CaveRun r = cave_test::PlayCave(game.path(), kFrames, 240, env);
  EXPECT_EQ(r.run.signal, 0) << r.report;
  EXPECT_EQ(r.run.status, 0) << r.report;
  std::ifstream digest(r.lock + "/digest.txt");
  return std::string((std::istreambuf_iterator<char>(digest)), {});
}

TEST(GroupHitsPlayer, CrowdsOfTwoGroupsShowTheSameFramesWalkedOrThroughTheGrid) {
  const std::string walked = PlayCrowds(1, "walk");
  EXPECT_EQ(std::count(walked.begin(), walked.end(), '\n'), kFrames);
  EXPECT_EQ(PlayCrowds(1, ""), walked) << "the grid the lists' lengths choose";
  EXPECT_NE(PlayCrowds(0, "walk"), walked) << "the contacts show";
}

}  // namespace
