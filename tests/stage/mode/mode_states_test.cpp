// The stage-play mode's states: the frames of the fade-in and the banners, entering a
// play-through or a following sub-stage, the counters of a play-through, the lives,
// the fade-out's switch of modes and a set-up that failed.
#include "stage/mode/mode_support.h"
#include "stage/replay/replay.h"

namespace modetest {
namespace {

// One row of the banner table: the switches set before the first frame, and the frame that reaches
// Play, counted from the mode's entry with the ten fade-in frames included.
struct BannerCase {
  const char* name;
  int stageBanner, startBanner;
  int editAndFree;  // both start flags set
  int gameType;
  int playStateFrame;  // the frame in which the state becomes Play
};

// Each count is 10 fade-in frames plus the frames spent in Ready. One banner gives 10 + 80 = 90,
// both give 169, and none gives 11 because Ready still takes one frame. With both start flags set
// the banners are skipped although they are switched on, and a replay takes 90 whatever the
// switches say.
TEST_F(ModeTest, BannersDecideTheFirstPlayFrame) {
  const BannerCase cases[] = {
      {"defaults: start banner only", 0, 1, 0, GAMETYPE_NEW_STORY, 90},
      {"both banners off", 0, 0, 0, GAMETYPE_NEW_STORY, 11},
      {"both banners on", 1, 1, 0, GAMETYPE_NEW_STORY, 169},
      {"stage banner only", 1, 0, 0, GAMETYPE_NEW_STORY, 90},
      {"started by the editing tool on a stage file", 1, 1, 1, GAMETYPE_FREE_STAGE, 11},
      {"replay with banners off", 0, 0, 0, GAMETYPE_REPLAY, 90},
      {"replay with banners on", 1, 1, 0, GAMETYPE_REPLAY, 90},
  };
  for (const BannerCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The fixture is already set up when the test body starts, so each row tears down first. The
    // last SetUp is then matched by the framework's own TearDown.
    TearDown();
    SetUp();
    g_PlayStage.m_bStageBanner = c.stageBanner;
    g_PlayStage.m_bStartBanner = c.startBanner;
    g_bEditToolStart = g_bFreeStageStart = c.editAndFree;
    g_Game.m_nGameType = c.gameType;
    EXPECT_EQ(RunUntil(STAGE_READY), 10) << "the fade-in ends in its tenth frame";
    // The second call counts from the end of the fade-in, so its 10 frames are added back to
    // compare with the table.
    EXPECT_EQ(RunUntil(STAGE_PLAY) + 10, c.playStateFrame);
    EXPECT_EQ(Mode().m_nBannerCount, 0);
  }
}

// The start banner is off so that a single frame of Ready reaches Play. The hero begins with
// sequence 5, so finding 2 shows that Ready itself chose the animation for a flying hero.
TEST_F(ModeTest, ReadyStartsTheHerosStandingOrFlyingAnimation) {
  g_PlayStage.m_bStartBanner = 0;
  cHero& hero = AddHero(1, 0);
  hero.m_bFlying = 1;
  hero.m_Anime.m_nSeq = 5;
  Mode().m_nState = STAGE_READY;
  Mode().Run();
  EXPECT_EQ(Mode().m_nState, STAGE_PLAY);
  EXPECT_EQ(hero.m_Anime.m_nSeq, 2);
}

// The result is 1 when the attempt may go on. The count holds spare lives: going from 1 to 0 still
// succeeds, and only a start from 0 is refused, leaving the count at 0. A free start and unlimited
// lives succeed without changing it.
TEST_F(ModeTest, UseLife) {
  struct Case {
    int freeStart, lives, result, livesAfter;
  } cases[] = {{1, 0, 1, 0}, {0, kUnlimitedLives, 1, kUnlimitedLives}, {0, 3, 1, 2}, {0, 1, 1, 0}, {0, 0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "free start " << c.freeStart << ", lives " << c.lives);
    g_bFreeStageStart = c.freeStart;
    g_Progress.m_nLives = c.lives;
    EXPECT_EQ(Mode().UseLife(g_Progress), c.result);
    EXPECT_EQ(g_Progress.m_nLives, c.livesAfter);
  }
}

// Both passes share one fixture, so every field is filled again with a nonzero value before the
// call. Live play empties the recorded input and rewinds its index; playback must keep both, since
// they are what it plays from.
TEST_F(ModeTest, ResetAttemptClearsAPlayThrough) {
  for (int playback = 0; playback <= 1; ++playback) {
    SCOPED_TRACE(playback ? "replay playback" : "live play");
    g_Game.m_nGameType = playback ? GAMETYPE_REPLAY : GAMETYPE_CHALLENGE;
    g_bFreeStageStart = 1;
    cProgressData& p = g_Progress;
    p.m_nStartLives = 5;
    p.m_nLives = 1;
    p.m_nStageScore = p.m_nGameScore = p.m_nTotalTime = p.m_nTotalClearTime = p.m_nTotalHP = p.m_nTotalSP = 7;
    p.m_bStartPos = 1;
    p.m_nStageNo = 4;
    p.m_nSubStage = 3;
    p.m_bSuffix = 1;
    p.m_nSuffixA = 12;
    p.m_nSuffixB = 34;
    // The live pass leaves 34 here. Without this line the playback pass would find that value and
    // could not show that playback leaves the variable alone.
    p.m_Variables.At(12) = 0;
    g_Replay.m_DirValues.assign(3, 1);
    g_PrevReplay.m_BtnRuns.assign(2, 1);
    g_Replay.m_nDirIndex = 2;
    cModeStage& m = Mode();
    m.m_ScrollX.m_dPos = m.m_ScrollY.m_dPos = 50;
    m.m_nSubState = m.m_nBannerCount = m.m_nBannerCount2 = m.m_bButtonLock = m.m_nTimeLimit = 3;
    m.m_bRankingEntered = 1;
    m.m_Messages.emplace_back();

    m.ResetAttempt();
    EXPECT_EQ(p.m_nLives, 5);
    for (int v : {p.m_nStageScore, p.m_nGameScore, p.m_nTotalTime, p.m_nTotalClearTime, p.m_nTotalHP, p.m_nTotalSP,
                  p.m_bStartPos})
      EXPECT_EQ(v, 0);
    EXPECT_EQ(p.m_nSubStage, 1) << "the stage number starts the chain again";
    EXPECT_EQ(p.m_nStageNo, 4) << "the stage index is left alone";
    // In live play the suffix pair is applied as variable 12 = 34.
    EXPECT_EQ(p.m_Variables.At(12), playback ? 0 : 34);
    EXPECT_EQ(g_Replay.m_DirValues.empty(), !playback);
    EXPECT_EQ(g_PrevReplay.m_BtnRuns.empty(), !playback);
    EXPECT_EQ(g_Replay.m_nDirIndex, playback ? 2 : 0);
    EXPECT_EQ(m.m_ScrollX.m_dPos, 0);
    EXPECT_EQ(m.m_ScrollY.m_dPos, 0);
    for (int v : {m.m_nSubState, m.m_nBannerCount, m.m_nBannerCount2, m.m_bButtonLock, m.m_nTimeLimit,
                  m.m_bRankingEntered})
      EXPECT_EQ(v, 0);
    EXPECT_TRUE(m.m_Messages.empty());
  }
}

// A new play-through first restores the 5 starting lives and then takes one, giving 4, and clears
// the score. A following sub-stage keeps the 2 lives and the 900 points and loads only the
// background slots.
TEST_F(ModeTest, EnterTakesALifeOnlyForANewPlayThrough) {
  struct Case {
    const char* name;
    int prevMode;
    int loadCount;  // slots loaded
    int livesAfter, scoreAfter;
  } cases[] = {
      {"from the world map", GAMEMODE_WORLDMAP, kStageSlotCount, 4, 0},
      {"a following sub-stage", GAMEMODE_STAGE, kBackSlotCount, 2, 900},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    g_Game.m_nPrevMode = c.prevMode;
    g_Progress.m_nStartLives = 5;
    g_Progress.m_nLives = 2;
    g_Progress.m_nGameScore = 900;
    Mode().m_nSubState = 6;
    Mode().Run();
    EXPECT_EQ(Loads().counts, std::vector<int>{c.loadCount});
    EXPECT_EQ(g_Progress.m_nLives, c.livesAfter);
    EXPECT_EQ(g_Progress.m_nGameScore, c.scoreAfter);
    EXPECT_EQ(Mode().m_RankPositions.size(), 5u);
    EXPECT_EQ(Mode().m_RankValues.size(), 5u);
    EXPECT_EQ(Mode().m_nSubState, 0);
    EXPECT_EQ(Mode().m_nState, STAGE_FADEIN);
    EXPECT_FALSE(Mode().IsFailed());
  }
}

// Slots follow the layer index: a filled layer leaves its own slot empty, even with a picture name
// set, and does not move the next layer's picture forward. The slot after the last layer is empty
// too.
TEST_F(ModeTest, EnterNamesTheBackgroundPictures) {
  g_PlayStage.m_BackLayers.resize(2);
  g_PlayStage.m_BackLayers[0].m_bFill = 1;
  g_PlayStage.m_BackLayers[0].m_strPicture = "a.bmp";
  g_PlayStage.m_BackLayers[1].m_bFill = 0;
  g_PlayStage.m_BackLayers[1].m_strPicture = "sky.bmp";
  Mode().Enter();
  EXPECT_STREQ(g_BmpDefs[kBackSlotFirst].szFile, "");
  EXPECT_STREQ(g_BmpDefs[kBackSlotFirst + 1].szFile, "sky.bmp");
  EXPECT_STREQ(g_BmpDefs[kBackSlotFirst + 2].szFile, "");
}

// The state still moves on to the fade-in after a failed load, so the 20 frames make one load
// attempt, not 20. The lives stay at 3: neither the starting count nor the charge for an attempt
// is applied.
TEST_F(ModeTest, AFailedSetUpNeitherSimulatesNorDraws) {
  for (int prevMode : {GAMEMODE_WORLDMAP, GAMEMODE_STAGE}) {
    SCOPED_TRACE(prevMode);
    TearDown();
    SetUp();
    g_Game.m_nPrevMode = prevMode;
    g_Progress.m_nLives = 3;
    Loads().fail = true;
    for (int frame = 0; frame < 20; ++frame) Mode().Run();
    EXPECT_TRUE(Mode().IsFailed());
    EXPECT_EQ(Mode().m_nState, STAGE_FADEIN);
    EXPECT_EQ(Loads().counts.size(), 1u) << "entered once";
    EXPECT_EQ(g_Progress.m_nLives, 3);
    EXPECT_TRUE(m_notes.empty());
  }
}

// Here the set-up succeeded and the failure comes later. The notes of the fade-in are cleared
// first, so any note left at the end would come from a frame run after the mark; the unchanged
// banner counter shows that Ready did not advance either.
TEST_F(ModeTest, AFailureMarkedDuringPlayStopsTheFrames) {
  EXPECT_EQ(RunUntil(STAGE_READY), 10);
  m_notes.clear();
  Mode().MarkFailed();
  const int banner = Mode().m_nBannerCount2;
  for (int frame = 0; frame < 5; ++frame) Mode().Run();
  EXPECT_EQ(Mode().m_nBannerCount2, banner);
  EXPECT_TRUE(m_notes.empty());
}

TEST_F(ModeTest, FadeOutSwitchesToTheNextMode) {
  Mode().m_nState = STAGE_FADEOUT;
  // A rate other than 60 shows that the switch sets it back.
  g_Game.m_nFps = 30;
  g_Game.m_nNextMode = GAMEMODE_WORLDMAP;
  for (int frame = 1; frame < 10; ++frame) {
    Mode().Run();
    ASSERT_EQ(Mode().m_nState, STAGE_FADEOUT) << frame;
  }
  EXPECT_EQ(g_Game.m_nMode, GAMEMODE_STAGE);
  Mode().Run();
  // The state returns to -1, the value a newly made mode has, and the mode being left is recorded
  // as the previous one, which Enter uses to tell a new play-through from a following sub-stage.
  EXPECT_EQ(Mode().m_nState, -1);
  EXPECT_EQ(g_Game.m_nFps, 60);
  EXPECT_EQ(g_Game.m_nMode, GAMEMODE_WORLDMAP);
  EXPECT_EQ(g_Game.m_nPrevMode, GAMEMODE_STAGE);
}

// A separate object is built here so that the values come from the constructor alone and not from
// the fixture's set-up.
TEST_F(ModeTest, ANewModeWaitsToBeEntered) {
  cModeStage m;
  EXPECT_EQ(m.m_nState, -1);
  EXPECT_EQ(m.m_ScreenColor.m_nStrength, 255);
  EXPECT_EQ(m.m_PauseWait.m_nCount, 0);
  EXPECT_EQ(m.m_bQuit, 0);
  EXPECT_EQ(m.m_CharaGroups.size(), 8u);
  EXPECT_EQ(m.m_ShotGroups.size(), 8u);
  EXPECT_EQ(m.m_StageVars.size(), 1000u);
  EXPECT_EQ(m.m_AppearSwitches.size(), 60u);
  for (const cMode::Handler h : m.m_Handlers) EXPECT_NE(h, nullptr);
}

}  // namespace
}  // namespace modetest
