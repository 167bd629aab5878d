// Buttons 3 and 4 on the world map and the stage select: a press toggles the ranking
// panel or steps the genre once, with one sound, however many frames it is held.
#include <gtest/gtest.h>

#include <memory>

#include "shell/front/front_fixture.h"
#include "shell/front/stageselect/mode_stageselect.h"
#include "shell/front/worldmap/mode_worldmap.h"

namespace {

using fronttest::Requests;

constexpr int kPassable = 5;

// WorldMap() and StageSelect() each fill the globals first, then build the screen and run it to
// the state that takes input, so the test body can treat both screens alike.
class RankingKeys : public fronttest::MenuModeTest {
 protected:
  void SetUp() override {
    // The base SetUp replaces g_SystemData with a new record, so the ranking settings below have
    // to come after it.
    MenuModeTest::SetUp();
    // Both rankings are marked used with every genre on, as the test expects genre 1 after one
    // press and genre 2 after two.
    for (int kind : {0, 1}) {
      cRankingSetting& r = g_SystemData.m_Rankings.At(kind);
      r.m_bUsed = 1;
      for (uint8_t& g : r.m_Genres) g = 1;
    }
    g_Game.m_nPrevMode = GAMEMODE_SAVEMENU;
    g_Game.m_nSelectPos = 0;
    g_Game.m_nSelectTop = 0;
  }

  // The world map with the walker on a stage that waits for a decide.
  static std::unique_ptr<cMode> WorldMap() {
    g_Game.m_nGameKind = GAMEKIND_STORY;
    g_WorldMap = cWorldMapData();
    for (int y = 0; y < 15; ++y)
      for (int x = 0; x < 20; ++x) g_WorldMap.Cell(x, y) = kPassable;
    g_WorldMap.m_Events.clear();
    cWorldEvent e;
    e.m_nX = 5;
    e.m_nY = 5;
    e.m_Links.clear();
    cWorldStageLink link;
    link.m_nKind = kWorldLinkStage;
    link.m_nClearFlag = 1;
    link.m_bStop = 1;
    link.m_strCaption = "ステージ";
    link.m_strStage = "stgz\\s1.stgz";
    e.m_Links.push_back(link);
    g_WorldMap.m_Events.push_back(e);
    // The walker stands on the event's own cell, (5, 5); the two positions must agree.
    g_Progress.m_nMapX = 5;
    g_Progress.m_nMapY = 5;
    auto mode = std::make_unique<cModeWorldMap>();
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(RunUntil(*mode, cModeWorldMap::STATE_MOVE));
    return mode;
  }
  static std::unique_ptr<cMode> StageSelect() {
    g_Game.m_nGameKind = GAMEKIND_CHALLENGE;
    g_SystemData.m_nChallengeCount = 3;
    g_SystemData.m_bChallengeAllOpen = 1;
    g_Progress.Normalize();
    auto mode = std::make_unique<cModeStageSelect>();
    EXPECT_TRUE(RunUntil(*mode, cModeStageSelect::STATE_SELECT));
    return mode;
  }
};

TEST_F(RankingKeys, APressActsOnceHoweverLongItIsHeld) {
  for (int screen = 0; screen < 2; ++screen) {
    for (int button : {4, 8}) {
      // A toggle run on every frame would be back at 0 after 4 frames yet look right at 1 after 5,
      // so both an even and an odd hold are tried.
      for (int frames : {1, 4, 5}) {
        const char* name = screen == 0 ? "world map" : "stage select";
        SCOPED_TRACE(testing::Message() << name << ", button " << (button == 4 ? 3 : 4) << ", " << frames << " frames");
        g_Progress.m_bRankingPanel = 0;
        g_Progress.m_nRankGenre = 0;
        std::unique_ptr<cMode> mode = screen == 0 ? WorldMap() : StageSelect();
        const int state = mode->m_nState;
        // Drops whatever the screen requested while it opened, so that Sounds() holds only the
        // presses' own.
        Requests().clear();
        // Two presses, each held for `frames` frames and then released.
        for (int press = 1; press <= 2; ++press) {
          for (int f = 0; f < frames; ++f) Frame(*mode, 0, button);
          // The release frame makes the next round a new press instead of a longer hold.
          Frame(*mode);
          EXPECT_EQ(mode->m_nState, state);
          // The record is not emptied between presses: one 6 after the first, two after the
          // second.
          EXPECT_EQ(Sounds(), std::vector<int>(press, 6));
          if (button == 4) {
            EXPECT_EQ(g_Progress.m_bRankingPanel, press % 2) << "after press " << press;
            EXPECT_EQ(g_Progress.m_nRankGenre, 0);
          } else {
            EXPECT_EQ(g_Progress.m_nRankGenre, press) << "after press " << press;
            EXPECT_EQ(g_Progress.m_bRankingPanel, 0);
          }
        }
      }
    }
  }
}

}  // namespace
