// What follows the result screen: the next sub-stage's file, the chain into it, and
// the records and modes of each game type when the chain ends.
#include "data/project/world_map.h"
#include "foundation/log.h"
#include "platform/fs/path.h"
#include "flow/cmds/record_cmds.h"
#include "stage/end/end_support.h"
#include "stage/stage_support.h"
#include "stage/replay/replay.h"
#include "support/test_support.h"

namespace endtest {
namespace {

// Each stage file saved here has its own width, so the width found in g_PlayStage after a call
// tells which file was loaded, or that none was. Most tests set the game type and the progress by
// hand, call NextStage() and check the mode it returns along with what it left in the progress.
// The last test instead runs the mode frame by frame, where the result screen makes that step
// itself. SetUp leaves sub-stage 1 of a chain being played with sub-stage 2 asked for.
class NextStageTest : public StageFileTest {
 protected:
  void SetUp() override {
    StageFileTest::SetUp();
    SaveStage(20, "data\\stgz\\w-2.stgz_000");
    // Two files share the base name w-2, so a lookup that took the first one would end up with
    // width 20 instead of 23.
    SaveStage(23, "data\\stgz\\w-2.stgz_003");
    SaveStage(31, "data\\stgz\\other.stgz_001");
    cProgressData& p = g_Progress;
    p.m_bSubStage = 1;
    // The sub-stage number goes in before the dot that ends the key: "w." with 2 asked for leads
    // to w-2.stgz_003.
    p.m_strStageKey = "data\\stgz\\w.";
    p.m_strPlayKey = "data\\stgz\\w.";
    p.m_nSubStage = 1;
    p.m_nStageNo = 2;
    p.m_pLink = nullptr;
    Mode().m_nNextSubStage = 2;
  }
  void TearDown() override {
    // A test may have pointed the link at a local of its own, which is gone by now, so it is
    // dropped before the shared clean-up runs.
    g_Progress.m_pLink = nullptr;
    StageFileTest::TearDown();
  }
};

// A file is found only when the stages chain, a next sub-stage was asked for and a matching file
// exists. The last case passes 2, for which files do exist, and still finds nothing because the
// number asked for is 0.
TEST_F(NextStageTest, TheNextStageFile) {
  struct Case {
    const char* name;
    int chain, next;
    const char* named;
    int n;
    int found;
    const char* file;
  } cases[] = {
      {"the highest numbered sub-stage file", 1, 2, "", 2, 1, "data\\stgz\\w-2.stgz_003"},
      {"a named next stage", 1, 2, "data\\stgz\\other.", 2, 1, "data\\stgz\\other.stgz_001"},
      {"no such sub-stage", 1, 3, "", 3, 0, ""},
      {"the stages do not chain", 0, 2, "", 2, 0, ""},
      {"no next sub-stage was asked for", 1, 0, "", 2, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_Progress.m_bSubStage = c.chain;
    Mode().m_nNextSubStage = c.next;
    Mode().m_NextStageName = c.named;
    // The old text must not survive a failed lookup: the cases that find nothing expect an empty
    // string.
    std::string out = "stale";
    EXPECT_EQ(Mode().GetNextStageFile(out, c.n), c.found);
    EXPECT_EQ(out, c.file);
    // The stage is the last one exactly when no next file is found, so the two answers are
    // opposite in each case.
    EXPECT_EQ(Mode().IsLastStage(c.n), 1 - c.found);
  }
}

TEST_F(NextStageTest, AChainLoadsTheNextSubStageForEveryPlayedType) {
  for (int type : {GAMETYPE_NEW_STORY, GAMETYPE_CONTINUE, GAMETYPE_CHALLENGE, GAMETYPE_FREE_STAGE}) {
    SCOPED_TRACE(type);
    g_Game.m_nGameType = type;
    // The round before left this at 2, so it goes back to 1 for the check below to mean something.
    g_Progress.m_nSubStage = 1;
    // No saved file has width 10, so a 23 afterwards can only come from loading.
    g_PlayStage.m_nWidth = 10;
    // Direction values left over from the stage just played must be gone when the next one is set
    // up.
    g_Replay.m_DirValues.assign(3, 1);
    EXPECT_EQ(Mode().NextStage(), GAMEMODE_STAGE);
    EXPECT_EQ(g_PlayStage.m_nWidth, 23);
    EXPECT_EQ(g_StageSettings.m_nWidth, 23) << "the pristine copy of the next set-up";
    EXPECT_EQ(g_Progress.m_nSubStage, 2);
    EXPECT_TRUE(g_Replay.m_DirValues.empty());
  }
}

// "Next stage" clears chain stage 1 into 2 and 3 of the same base name, whatever the
// world-map point or challenge stage the play came from; the clear of the last one
// goes back to where that kind of game goes.
TEST_F(NextStageTest, AChainOfThreeSubStagesForEveryKindOfGame) {
  SaveStage(30, "data\\stgz\\w-3.stgz_000");
  struct Case {
    int type;
    int endMode;
  } const cases[] = {{GAMETYPE_NEW_STORY, GAMEMODE_WORLDMAP},
                     {GAMETYPE_CHALLENGE, GAMEMODE_STAGESELECT},
                     {GAMETYPE_FREE_STAGE, GAMEMODE_TITLE}};
  stagetest::PlainChara boss;
  cFlowCmd clear;
  clear.m_cKind = 17;  // "ステージクリア": "次のステージへ"
  clear.m_Params.assign(9, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    g_Game.m_nGameType = c.type;
    // With this flag on, a free stage would play again instead of following the chain.
    g_bFreeStageStart = 0;
    cProgressData& p = g_Progress;
    // The file is picked by the sub-stage number alone. This number stays 5 through the whole
    // chain, and a challenge records its result under it.
    p.m_nStageNo = 5;  // the world-map switch or the challenge stage
    p.m_nSubStage = 1;
    p.m_ChallengeRecords.assign(6, cIntPair());
    // The clear in sub-stage 1 asks for 2 and loads width 23; the clear in 2 asks for 3 and loads
    // width 30.
    for (const int width : {23, 30}) {
      ASSERT_EQ(CmdStageClear(boss, clear), 1);
      ASSERT_EQ(Mode().NextStage(), GAMEMODE_STAGE);
      EXPECT_EQ(g_PlayStage.m_nWidth, width);
      EXPECT_EQ(p.m_nSubStage, width == 23 ? 2 : 3);
    }
    ASSERT_EQ(CmdStageClear(boss, clear), 1);
    EXPECT_EQ(Mode().m_nNextSubStage, 4);
    EXPECT_EQ(Mode().NextStage(), c.endMode) << "no fourth stage";
    // The sub-stage moves on only when a file was loaded, so it stays 3 although 4 was asked for.
    EXPECT_EQ(p.m_nSubStage, 3);
    EXPECT_EQ(p.m_nStageNo, 5);
  }
}

// Each way to go on after the clear records the score under the play key. Going to the title also
// puts the cursor on the continue row and leaves the sub-stage at 3, while both ways to the world
// map end with sub-stage 1.
TEST_F(NextStageTest, AStoryStageClearedOnTheWorldMap) {
  cWorldStageLink link;
  // The number of the map switch that the clear turns on.
  link.m_nClearFlag = 5;
  g_Progress.m_pLink = &link;
  g_Game.m_nGameType = GAMETYPE_CONTINUE;
  Mode().m_nNextSubStage = 3;  // no such file: the chain ends here
  struct Case {
    int afterClear, mode, round, cursorRow, subStage;
  } cases[] = {{kAfterClearNone, GAMEMODE_WORLDMAP, 0, -1, 1},
               {kAfterClearNextRound, GAMEMODE_WORLDMAP, 1, -1, 1},
               {kAfterClearTitle, GAMEMODE_TITLE, 0, GAMETYPE_CONTINUE, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.afterClear);
    cProgressData& p = g_Progress;
    p.m_nRound = 0;
    p.m_nSubStage = 1;
    p.m_MapSwitches.At(5) = 0;
    p.m_StageResults.clear();
    p.m_nGameScore = 4321;
    link.m_nAfterClear = c.afterClear;
    g_Cursor.Reset();
    // A row of -1 shows whether the cursor was moved: only the way to the title changes it.
    g_Cursor.Current().nRow = -1;
    EXPECT_EQ(Mode().NextStage(), c.mode);
    if (c.afterClear != kAfterClearNextRound) {
      EXPECT_EQ(p.m_MapSwitches.At(5), 1);
    }
    EXPECT_EQ(p.FindStageResult(p.m_strPlayKey), 4321);
    EXPECT_EQ(p.m_nRound, c.round);
    EXPECT_EQ(g_Cursor.Current().nRow, c.cursorRow);
    EXPECT_EQ(p.m_nSubStage, c.subStage) << "the stage number is restored for the world map";
  }
}

TEST_F(NextStageTest, AChallengeStageKeepsItsRecordAndSavesIt) {
  ASSERT_EQ(OpenLog("Report_Game.txt"), 1);
  g_Game.m_nGameType = GAMETYPE_CHALLENGE;
  // The upper limit of the open count: 2 grows to 3, but 3 stays 3.
  g_SystemData.m_nChallengeCount = 3;
  Mode().m_nNextSubStage = 0;
  cProgressData& p = g_Progress;
  // The result total grows by the gain over the old best: 250 against 100 adds 150, and 250
  // against 300 adds nothing. The record changes in memory even when the save fails.
  struct Case {
    const char* name;
    int best, total, open, saved;
    int bestAfter, resultsAfter, openAfter;
  } cases[] = {
      {"a failed save is logged, the game goes on", 100, 250, 2, 0, 250, 150, 3},
      {"a new best score opens the next stage", 100, 250, 2, 1, 250, 150, 3},
      {"a lower score keeps the best; the open count stays within the stages", 300, 250, 3, 1, 300, 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The save's folder exists from the second case on.
    if (c.saved) {
      plat::fs::CreateFolder("user_data");
      plat::fs::CreateFolder("user_data\\challenge");
    }
    // Stage 2 from SetUp uses entry 1, as the list counts from 0.
    p.m_ChallengeRecords.assign(3, cIntPair());
    p.m_ChallengeRecords[1].m_nBest = c.best;
    p.m_nGameScore = c.total;
    p.m_nResultTotal = 0;
    p.m_nChallengeOpen = c.open;
    p.m_nSubStage = 1;
    EXPECT_EQ(Mode().NextStage(), GAMEMODE_STAGESELECT);
    EXPECT_EQ(p.m_ChallengeRecords[1].m_bCleared, 1);
    EXPECT_EQ(p.m_ChallengeRecords[1].m_nBest, c.bestAfter);
    EXPECT_EQ(p.m_nResultTotal, c.resultsAfter);
    EXPECT_EQ(p.m_nChallengeOpen, c.openAfter);
    EXPECT_EQ(plat::fs::IsRegularFile(kChallengeSavePath), c.saved != 0);
    const std::string log = testing_support::ReadFileBytes(m_dir->path() + "/Report_Game.txt");
    EXPECT_EQ(log.find("user_data\\challenge\\Challenge.dat") != std::string::npos, c.saved == 0)
        << "only a failure is logged, naming the file";
    // Opened anew so that the failure logged by the first case is not found again in the next one.
    ASSERT_EQ(OpenLog("Report_Game.txt"), 1);
  }
}

TEST_F(NextStageTest, FreeStagesAndReplays) {
  // The start position flag is cleared only when a free stage plays again; a replay keeps it. Most
  // cases ask for sub-stage 2, whose file exists, so an unchanged width shows that these paths do
  // not follow the chain.
  struct Case {
    const char* name;
    int type, chain, freeStart, next;
    int mode, startPos;
  } cases[] = {
      {"a chain that ends goes back to the title", GAMETYPE_FREE_STAGE, 1, 0, 0, GAMEMODE_TITLE, 1},
      {"a stage file given at start-up plays again", GAMETYPE_FREE_STAGE, 1, 1, 2, GAMEMODE_STAGE, 0},
      {"a stage that does not chain plays again", GAMETYPE_FREE_STAGE, 0, 0, 2, GAMEMODE_STAGE, 0},
      {"a replay plays again", GAMETYPE_REPLAY, 1, 0, 2, GAMEMODE_STAGE, 1},
      {"any other type", GAMETYPE_OPTIONS, 1, 0, 2, GAMEMODE_STAGESELECT, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_Game.m_nGameType = c.type;
    g_Progress.m_bSubStage = c.chain;
    g_bFreeStageStart = c.freeStart;
    Mode().m_nNextSubStage = c.next;
    g_Progress.m_bStartPos = 1;
    g_PlayStage.m_nWidth = 10;
    EXPECT_EQ(Mode().NextStage(), c.mode);
    EXPECT_EQ(g_Progress.m_bStartPos, c.startPos);
    EXPECT_EQ(g_PlayStage.m_nWidth, 10) << "nothing was loaded";
  }
}

// A stage played to its clear: the totals and the extra lives they earn, the result
// screen, and the next sub-stage set up from its file after the fade-out.
TEST_F(NextStageTest, AClearedStageIsFollowedByTheNextSubStage) {
  g_PlayStage.m_Charas.assign(1, playtest::PlayWorld::Placement(2, 2, OBJKIND_PLAYER));
  g_PlayStage.m_bAutoResult = 1;
  g_PlayStage.m_bClearBanner = 0;
  // The pristine copy gets the same placement and switches, so both copies agree when the attempt
  // starts.
  g_StageSettings = g_PlayStage;
  g_SystemData.m_bLifeByScore = 1;
  g_SystemData.m_nLifeScoreStep = 1000;
  g_Progress.m_nStartLives = 3;
  cModeStage& m = Mode();
  ASSERT_NE(RunUntil(STAGE_PLAY), -1);
  ASSERT_NE(FirstHero(), nullptr);
  // Starting the attempt takes one of the three lives.
  EXPECT_EQ(g_Progress.m_nLives, 2);
  g_Progress.m_nGameScore = 900;
  g_Progress.m_nStageScore = 1500;
  // These two lines take the place of a clear command: the sub-stage to go to, and the request to
  // end the stage.
  m.m_nNextSubStage = 2;
  m.m_nEndRequest = 1;
  playtest::Requests().clear();
  EXPECT_EQ(RunUntil(STAGE_RESULT, 1), 1);
  // The stage score is added to the game score: 900 + 1500 = 2400. Each step of 1000 crossed on
  // the way gives a life, so 2 lives become 4.
  EXPECT_EQ(g_Progress.m_nGameScore, 2400);
  EXPECT_EQ(g_Progress.m_nLives, 4) << "2400 passed 1000 and 2000";
  EXPECT_EQ(playtest::Sounds(), (std::vector<int>{14, 15, 15}));
  EXPECT_EQ(RunUntil(STAGE_FADEOUT, 5), 2);
  EXPECT_EQ(g_Game.m_nNextMode, GAMEMODE_STAGE);
  // The next set-up is loaded when the result ends, before the fade-out has run.
  EXPECT_EQ(g_PlayStage.m_nWidth, 23);
  ASSERT_NE(RunUntil(-1, 20), -1);
  EXPECT_EQ(g_Game.m_nPrevMode, GAMEMODE_STAGE);
  ASSERT_NE(RunUntil(STAGE_PLAY), -1);
  EXPECT_FALSE(m.IsFailed());
  EXPECT_NE(FirstHero(), nullptr);
  EXPECT_EQ(g_PlayStage.m_nWidth, 23) << "the next sub-stage plays";
  // Unlike the first start, which went from 3 to 2, going on in a chain takes no life.
  EXPECT_EQ(g_Progress.m_nLives, 4) << "lives go on into the sub-stage";
  EXPECT_EQ(g_Progress.m_nGameScore, 2400);
  EXPECT_EQ(g_Progress.m_nSubStage, 2);
}

}  // namespace
}  // namespace endtest
