// The end of a free stage: after the fade-out a stage file that does not chain starts
// again from its file with a fresh progress record; a file that went away closes the
// program; other games and chained stages are left as they are.
#include "platform/win/msgbox.h"
#include "stage/end/end_support.h"

namespace endtest {
namespace {

class FreeStageRestart : public StageFileTest {
 protected:
  void SetUp() override {
    StageFileTest::SetUp();
    m_progress = g_Progress;
    SaveStage(27, kFile);
    plat::ForceHeadless(1);
  }
  void TearDown() override {
    plat::TakeMessageBoxLog();
    plat::ForceHeadless(-1);
    g_Progress = m_progress;
    StageFileTest::TearDown();
  }
  // Runs the fade-out to its end; the frames it took, or -1.
  int FadeOutToTheEnd() {
    Mode().m_nState = STAGE_FADEOUT;
    for (int frame = 1; frame <= 300; ++frame) {
      Mode().Run();
      if (Mode().m_nState == -1) return frame;
    }
    return -1;
  }

  static constexpr const char* kFile = "data\\stgz\\free.stgz";
  cProgressData m_progress;
};

TEST_F(FreeStageRestart, TheFadeOutStartsTheStageFileAgainOnlyForAFreeStageThatDoesNotChain) {
  struct Case {
    const char* name;
    int type, chain;
    const char* path;
    bool restarted;
    int closes;
  } cases[] = {
      {"a free stage file plays again", GAMETYPE_FREE_STAGE, 0, kFile, true, 0},
      {"a chained free stage is left to the chain", GAMETYPE_FREE_STAGE, 1, kFile, false, 0},
      {"a story stage", GAMETYPE_CONTINUE, 0, kFile, false, 0},
      {"a free stage whose file went away closes the program", GAMETYPE_FREE_STAGE, 0, "data\\stgz\\gone.stgz", false,
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_Game.m_nGameType = c.type;
    g_Game.m_nNextMode = GAMEMODE_STAGE;
    g_PlayStage.m_strPath = c.path;
    g_StageSettings.m_nWidth = 5;
    g_Progress.m_bSubStage = c.chain;
    g_Progress.m_nGameScore = 4321;
    g_Progress.m_nStageNo = 3;
    g_Progress.m_nSubStage = 2;
    playtest::PlayWorld::TakeCloses();
    ASSERT_GT(FadeOutToTheEnd(), 0);
    EXPECT_EQ(g_Game.m_nMode, GAMEMODE_STAGE);
    EXPECT_EQ(playtest::PlayWorld::TakeCloses(), c.closes);
    if (c.restarted) {
      EXPECT_EQ(g_StageSettings.m_nWidth, 27) << "the pristine copy read from the file again";
      EXPECT_EQ(g_PlayStage.m_strPath, kFile);
      EXPECT_EQ(g_Progress.m_nGameScore, 0);
      EXPECT_EQ(g_Progress.m_nStageNo, 1);
      EXPECT_EQ(g_Progress.m_nSubStage, 1);
    } else {
      EXPECT_EQ(g_StageSettings.m_nWidth, 5);
    }
    if (!c.restarted && !c.closes) {
      EXPECT_EQ(g_Progress.m_nGameScore, 4321) << "the progress is kept";
      EXPECT_EQ(g_Progress.m_nStageNo, 3);
    }
    plat::TakeMessageBoxLog();
  }
}

}  // namespace
}  // namespace endtest
