// The states over the still stage: the pause menu, the result, the retry question and
// the game-over screen.
#include "data/project/world_map.h"
#include "stage/end/end_support.h"

namespace endtest {
namespace {

// Starts each test in play, on a stage whose link names clear flag 4. That is why the tests mark
// the point as cleared through m_MapSwitches.At(4).
class StatesTest : public EndTest {
 protected:
  void SetUp() override {
    EndTest::SetUp();
    g_PlayStage.m_bStartBanner = 0;
    g_StageSettings = g_PlayStage;
    // A fatal failure here makes GoogleTest skip the test body, so no test runs from a state other
    // than play.
    ASSERT_NE(RunUntil(STAGE_PLAY), -1);
    m_link.m_nClearFlag = 4;
    g_Progress.m_pLink = &m_link;
    // Drops what the start of the stage left behind, so that a test counts only its own sounds and
    // frames.
    playtest::Requests().clear();
    m_notes.clear();
  }
  void TearDown() override {
    // The global progress points into this fixture object, so the pointer has to go before the
    // object does.
    g_Progress.m_pLink = nullptr;
    EndTest::TearDown();
  }
  // Puts the stage into the pause without the pause key. The saved pair is where resuming returns
  // to. Sub-state 0 begins the menu anew, and one frame is enough both to set it up and to take a
  // choice.
  void EnterPause(int savedState, int savedSubState) {
    Mode().m_nSavedState = savedState;
    Mode().m_nSavedSubState = savedSubState;
    Mode().m_nState = STAGE_PAUSE;
    Mode().m_nSubState = 0;
  }
  void RunWithInput(uint16_t dir, uint16_t buttons) {
    // Written on each call, so a direction from the frame before doesn't stay held when dir is 0.
    g_Inputs.At(0).m_wDir = dir;
    RunWithButtons(buttons);
  }
  std::vector<int> Shown() {
    std::vector<int> shown;
    for (const cCmd& c : Mode().m_Cmds) shown.push_back(c.m_bShown);
    return shown;
  }

  cWorldStageLink m_link;
};

// The entries are leave, resume, retry and map. A story game shows retry and map only with their
// switch on and the point cleared. A challenge needs its switch and a cleared record for retry and
// has no map. Free stages and replays offer retry whatever the switches say.
TEST_F(StatesTest, PauseMenuEntriesByGameKind) {
  struct Case {
    const char* name;
    int kind, retrySwitch, mapSwitch, cleared;
    std::vector<int> shown;
  } cases[] = {
      {"story, both switches, point cleared", GAMEKIND_STORY, 1, 1, 1, {1, 1, 1, 1}},
      {"story, point not cleared", GAMEKIND_STORY, 1, 1, 0, {1, 1, 0, 0}},
      {"story, switches off", GAMEKIND_STORY, 0, 0, 1, {1, 1, 0, 0}},
      {"challenge stage cleared before", GAMEKIND_CHALLENGE, 1, 1, 1, {1, 1, 1, 0}},
      {"challenge stage not cleared", GAMEKIND_CHALLENGE, 1, 1, 0, {1, 1, 0, 0}},
      {"free stage", GAMEKIND_FREE_STAGE, 0, 0, 0, {1, 1, 1, 0}},
      {"replay", GAMEKIND_REPLAY, 0, 0, 0, {1, 1, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_Game.m_nGameKind = c.kind;
    g_SystemData.m_bStoryPauseRetry = g_SystemData.m_bChallengePauseRetry = c.retrySwitch;
    g_SystemData.m_bStoryPauseMap = c.mapSwitch;
    // The same clear is stored for both kinds of game: story looks at the map switch of the link,
    // a challenge at its record. Stage numbers start at 1, so stage 2 has record 1.
    g_Progress.m_MapSwitches.At(4) = c.cleared;
    g_Progress.m_nStageNo = 2;
    g_Progress.m_ChallengeRecords.assign(2, cIntPair());
    g_Progress.m_ChallengeRecords[1].m_bCleared = c.cleared;
    Mode().PreparePauseCmds();
    EXPECT_EQ(Shown(), c.shown);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Mode().m_Cmds[i].m_strCaption, g_SystemData.m_Texts.At(19 + i));
  }
}

// Button 2 resumes at once with sound 2. Button 1 takes the row under the cursor, which starts on
// resume, with sound 1. Either way the saved state and sub-state come back and the button lock is
// set; it is cleared beforehand so that the check means something.
TEST_F(StatesTest, ResumingGoesBackWhereThePauseKeyInterrupted) {
  struct Case {
    int state, subState;
    uint16_t buttons;
    int sound;
  } cases[] = {{STAGE_PLAY, 0, 2, 2}, {STAGE_RESULT, 1, 2, 2}, {STAGE_GAMEOVER, 0, 2, 2}, {STAGE_PLAY, 0, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "state " << c.state << ", buttons " << c.buttons);
    playtest::Requests().clear();
    EnterPause(c.state, c.subState);
    Mode().m_bButtonLock = 0;
    RunWithInput(0, c.buttons);
    EXPECT_EQ(Mode().m_nState, c.state);
    EXPECT_EQ(Mode().m_nSubState, c.subState);
    EXPECT_EQ(Mode().m_bButtonLock, 1);
    EXPECT_EQ(playtest::Sounds(), std::vector<int>{c.sound});
    // Without this the press of the next case wouldn't count as a new one.
    g_Inputs.At(0).m_bLatched = 0;
  }
}

TEST_F(StatesTest, TheMenuIsDrawnUntilAChoice) {
  EnterPause(STAGE_PLAY, 0);
  RunWithInput(0, 0);
  RunWithInput(0, 0);
  EXPECT_EQ(Mode().m_nState, STAGE_PAUSE);
  EXPECT_EQ(g_Cursor.Current().nRow, 1) << "the cursor starts on resume";
  EXPECT_EQ(DrawnFrames(), 2);
}

TEST_F(StatesTest, RetryRewindsTheStageStart) {
  g_SystemData.m_bStoryPauseRetry = 1;
  g_Progress.m_MapSwitches.At(4) = 1;
  cProgressData& p = g_Progress;
  p.m_nLives = 3;
  p.m_Variables.At(7) = 1;
  p.m_nGameScore = 100;
  // The values up to here are the stage start; those after it stand for what play changed and must
  // be gone after the retry.
  p.SnapshotStageStart();
  p.m_nLives = 2;
  p.m_Variables.At(7) = 9;
  p.m_nGameScore = 500;
  EnterPause(STAGE_PLAY, 0);
  // Within one frame the direction moves the cursor before the button is read, so a single call
  // both chooses and confirms.
  RunWithInput(kDirDown, 1);  // from resume down to retry, and take it
  EXPECT_EQ(Mode().m_nState, STAGE_READY);
  EXPECT_EQ(Mode().m_nSubState, 0);
  EXPECT_EQ(p.m_nLives, 3);
  EXPECT_EQ(p.m_Variables.At(7), 1);
  EXPECT_EQ(p.m_nGameScore, 100);
}

// A retry from the pause menu over the result screen throws the clear away: every total
// it added is rewound with the score.
TEST_F(StatesTest, RetryOverTheResultRewindsTheClearsTotals) {
  g_SystemData.m_bStoryPauseRetry = 1;
  // No extra lives for score, so the clear can't stop in the wait for a life notice.
  g_SystemData.m_bLifeByScore = 0;
  g_Progress.m_MapSwitches.At(4) = 1;
  cProgressData& p = g_Progress;
  p.m_nGameScore = 100;
  p.m_nTotalTime = 10;
  p.m_nTotalClearTime = 20;
  p.m_nTotalHP = 30;
  p.m_nTotalSP = 40;
  p.SnapshotStageStart();
  // Set after the snapshot, as points earned in play: the clear adds to the totals, and the retry
  // has to bring back the 100 from before.
  p.m_nStageScore = 50;
  Mode().m_bTimeStopped = 0;
  Mode().m_nTimeLimit = 300;
  Mode().m_nPlayTime = 5000;
  FirstHero()->m_nHP = 3;
  FirstHero()->m_nSP = 4;
  Mode().StageEnds();
  ASSERT_EQ(Mode().m_nState, STAGE_RESULT);
  // Proves that the clear did add something, 10 + 300 left on the clock; otherwise the checks
  // after the retry would pass without any rewind.
  ASSERT_EQ(p.m_nTotalTime, 310);
  EnterPause(STAGE_RESULT, 1);
  RunWithInput(kDirDown, 1);  // from resume down to retry, and take it
  EXPECT_EQ(Mode().m_nState, STAGE_READY);
  EXPECT_EQ(p.m_nGameScore, 100);
  EXPECT_EQ(p.m_nTotalTime, 10);
  EXPECT_EQ(p.m_nTotalClearTime, 20);
  EXPECT_EQ(p.m_nTotalHP, 30);
  EXPECT_EQ(p.m_nTotalSP, 40);
}

// A story game goes back to the title. A run started with a stage file has no title to return to:
// it asks once for the program to close and leaves the next mode alone.
TEST_F(StatesTest, LeavingThePauseMenu) {
  for (int freeStart = 0; freeStart <= 1; ++freeStart) {
    SCOPED_TRACE(freeStart ? "a stage file given at start-up" : "a story game");
    g_bFreeStageStart = freeStart;
    g_Game.m_nGameType = GAMETYPE_CONTINUE;
    g_Game.m_nNextMode = GAMEMODE_STAGE;
    // Empties the count of close requests, so that the check below sees only those of this case.
    playtest::PlayWorld::TakeCloses();
    EnterPause(STAGE_PLAY, 0);
    RunWithInput(kDirUp, 1);  // from resume up to leave
    g_Inputs.At(0).m_bLatched = 0;
    EXPECT_EQ(Mode().m_nState, STAGE_FADEOUT);
    EXPECT_EQ(playtest::PlayWorld::TakeCloses(), freeStart);
    EXPECT_EQ(g_Game.m_nNextMode, freeStart ? GAMEMODE_STAGE : GAMEMODE_TITLE);
    if (!freeStart) {
      EXPECT_EQ(g_Cursor.Current().nRow, GAMETYPE_CONTINUE) << "the title menu starts on the game type";
    }
  }
}

TEST_F(StatesTest, BackToTheWorldMapFromThePauseMenu) {
  g_SystemData.m_bStoryPauseMap = 1;
  g_SystemData.m_bStoryPauseRetry = 0;
  g_Progress.m_MapSwitches.At(4) = 1;
  g_Progress.m_nGameScore = 500;
  g_Progress.SnapshotStageStart();
  g_Progress.m_nGameScore = 800;
  EnterPause(STAGE_PLAY, 0);
  // The first frame of the pause puts the cursor on resume, so a row written before it would be
  // lost.
  RunWithInput(0, 0);
  g_Cursor.Current().nRow = 2;  // retry is hidden: the map is the third row
  RunWithInput(0, 1);
  EXPECT_EQ(Mode().m_nState, STAGE_FADEOUT);
  EXPECT_EQ(g_Game.m_nNextMode, GAMEMODE_WORLDMAP);
  EXPECT_EQ(g_Progress.m_bBackToMap, 1);
  EXPECT_EQ(g_Progress.m_nGameScore, 500) << "the score goes back to the stage start";
}

// The first frame sets the result up, so even the automatic one ends in frame 2 at the earliest.
// In the last case the button is down from the start: holding it does nothing, and only the press
// after the release in frame 3 ends the screen, in frame 4.
TEST_F(StatesTest, TheResultEnds) {
  struct Case {
    const char* name;
    int automatic, banner;
    std::vector<uint16_t> buttons;  // per frame
    int endFrame;
  } cases[] = {
      {"automatic without the banner: the second frame", 1, 0, {}, 2},
      {"automatic with the banner: when it has risen", 1, 1, {}, 51},
      {"by a new press once the banner is up", 0, 0, {1, 1, 0, 1}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_PlayStage.m_bAutoResult = c.automatic;
    g_PlayStage.m_bClearBanner = c.banner;
    g_Game.m_nNextMode = GAMEMODE_STAGE;
    g_Inputs.At(0).m_bLatched = 0;
    Mode().m_nState = STAGE_RESULT;
    Mode().m_nSubState = 0;
    int end = -1;
    // The limit of 100 frames only keeps a result that never ends from hanging the test; end then
    // stays -1. Frames past the case's list run with no button down.
    for (int frame = 1; frame <= 100 && end < 0; ++frame) {
      const size_t i = static_cast<size_t>(frame - 1);
      RunWithInput(0, i < c.buttons.size() ? c.buttons[i] : 0);
      if (Mode().m_nState == STAGE_FADEOUT) end = frame;
    }
    EXPECT_EQ(end, c.endFrame);
    EXPECT_EQ(g_Game.m_nNextMode, GAMEMODE_WORLDMAP) << "the story stage goes back to the map";
    EXPECT_EQ(Mode().m_nBannerCount, 0);
  }
}

// The cursor starts on retry, so button 1 alone restarts the stage. One step down gives up, which
// leads to the world map with m_bBackToMap set.
TEST_F(StatesTest, TheRetryQuestion) {
  g_Inputs.At(0).m_bLatched = 0;
  Mode().m_nState = STAGE_RETRY;
  Mode().m_nSubState = 0;
  RunWithInput(0, 0);
  EXPECT_EQ(Mode().m_nState, STAGE_RETRY);
  EXPECT_EQ(DrawnFrames(), 1);
  RunWithInput(0, 1);
  EXPECT_EQ(Mode().m_nState, STAGE_READY) << "retry";

  g_Inputs.At(0).m_bLatched = 0;
  Mode().m_nState = STAGE_RETRY;
  Mode().m_nSubState = 0;
  RunWithInput(kDirDown, 1);
  EXPECT_EQ(Mode().m_nState, STAGE_FADEOUT) << "give up";
  EXPECT_EQ(g_Game.m_nNextMode, GAMEMODE_WORLDMAP);
  EXPECT_EQ(g_Progress.m_bBackToMap, 1);
}

TEST_F(StatesTest, GameOverWaitsForButtonOne) {
  // Set to another mode first, so that the change to the title shows.
  g_Game.m_nNextMode = GAMEMODE_STAGE;
  Mode().m_nState = STAGE_GAMEOVER;
  RunWithInput(0, 2);
  EXPECT_EQ(Mode().m_nState, STAGE_GAMEOVER);
  RunWithInput(0, 1);
  EXPECT_EQ(Mode().m_nState, STAGE_FADEOUT);
  EXPECT_EQ(g_Game.m_nNextMode, GAMEMODE_TITLE);
  // The sounds cover both frames, so this also tells that button 2 made none.
  EXPECT_EQ(playtest::Sounds(), std::vector<int>{1});
}

}  // namespace
}  // namespace endtest
