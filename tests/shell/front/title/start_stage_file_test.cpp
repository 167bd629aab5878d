// Starting a stage file: the new-game state, the stage loaded for play, the lives of
// the free-stage kind (unlimited for a stage named at start-up) and the stage's name.
#include <gtest/gtest.h>

#include <filesystem>

#include "data/project/stage_data.h"
#include "data/project/system_data.h"
#include "data/save/progress_data.h"
#include "foundation/globals.h"
#include "platform/win/msgbox.h"
#include "shell/front/front_fixture.h"
#include "shell/startup/startup.h"
#include "stage/mode/mode_progress.h"

namespace {

using StartStage = fronttest::FrontTest;

// Only a file with the suffix _001 exists, yet the name is passed without it, so the call has to
// find the numbered file. Four start lives leave 3 after the one in play. Either the start-up flag
// or the unlimited setting alone is enough for kUnlimitedLives.
TEST_F(StartStage, AStageFileStartsAFreshGameWithTheFreeStageLives) {
  g_nDataVersion = kDataVersion;
  std::filesystem::create_directories("data/stgz");
  SaveStage("data\\stgz\\a-1.stgz_001", 20);
  struct Case {
    int freeStart, unlimited;
    int wantStart, wantLives;
  } cases[] = {{0, 0, 4, 3}, {1, 0, kUnlimitedLives, kUnlimitedLives}, {0, 1, kUnlimitedLives, kUnlimitedLives}};
  for (const Case& c : cases) {
    g_bFreeStageStart = c.freeStart;
    g_SystemData.m_StartLives.At(2) = 4;
    g_SystemData.m_UnlimitedLives.At(2) = c.unlimited;
    // Stale values from an earlier game, written before each call to show that it clears them.
    g_Progress.m_nGameScore = 50;
    g_Progress.m_nMapX = 7;
    ASSERT_EQ(StartStageFile("data\\stgz\\a-1.stgz", 1), 1);
    EXPECT_EQ(g_Progress.m_nStartLives, c.wantStart);
    EXPECT_EQ(g_Progress.m_nLives, c.wantLives);
    EXPECT_EQ(g_Progress.m_nGameScore, 0);
    EXPECT_EQ(g_Progress.m_nMapX, 0) << "the new-game state";
    EXPECT_EQ(g_Progress.m_nStageNo, 1);
    EXPECT_EQ(g_Progress.m_nSubStage, 1);
    EXPECT_EQ(g_Progress.m_strStageKey, "data\\stgz\\a.");
  }
}

// The old progress is not put back when the load fails: the call returns 0 with the score and name
// already at their new-game values.
TEST_F(StartStage, AFileThatCannotBeLoadedLeavesTheProgressReset) {
  // Message boxes are logged instead of shown while this is on. The log is emptied and the setting
  // undone at the end, so neither carries over into later tests.
  plat::ForceHeadless(1);
  g_Progress.m_nGameScore = 50;
  g_Progress.m_strPlayerName = "bob";
  EXPECT_EQ(StartStageFile("data\\stgz\\none.stgz_001", 0), 0);
  EXPECT_EQ(g_Progress.m_nGameScore, 0);
  EXPECT_EQ(g_Progress.m_strPlayerName, "aaa");
  plat::TakeMessageBoxLog();
  plat::ForceHeadless(-1);
}

}  // namespace
