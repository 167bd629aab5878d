// The end of a stage: the totals, the extra lives with their notices, the ranking
// places, and the deaths that end a stage.
#include <algorithm>

#include "stage/end/end_support.h"
#include "stage/object/object_calls.h"

namespace endtest {
namespace {

// Ends stages through the mode's own calls and reads the outcome from g_Progress, the mode's
// fields, the recorded sound requests and the frames drawn. EndStage adds the stage score to the
// game score, gives lives for it and looks up ranking places; the totals, a character's death and
// the score limits are tested through their own calls. Progress and settings are shared globals,
// so the looping tests set what they compare before each pass. SoundsOf keeps the requests for one
// sound, in order.
std::vector<int> SoundsOf(int sound) {
  std::vector<int> all = playtest::Sounds(), out;
  std::copy_if(all.begin(), all.end(), std::back_inserter(out), [&](int s) { return s == sound; });
  return out;
}

TEST_F(EndTest, ExtraLivesComeOnePerScoreStepPassed) {
  // A life is due for each multiple of step reached: 1999 + 1002 = 3001 passes 2000 and 3000,
  // while 1000 to 1999 passes none. Going from 0 to 500 by 100 passes five, yet from 98 lives
  // there is room for one life and one notice.
  struct Case {
    const char* name;
    int on, step, lives, total, stageScore;
    int livesAfter, notices;
  } cases[] = {
      {"1999 to 3001 passes two steps", 1, 1000, 3, 1999, 1002, 5, 2},
      // No notice for a life that is not given.
      {"lives stop at 99", 1, 100, 98, 0, 500, 99, 1},
      {"already at 99", 1, 100, 99, 0, 500, 99, 0},
      {"unlimited lives never gain", 1, 100, kUnlimitedLives, 0, 500, kUnlimitedLives, 0},
      {"the switch is off", 0, 100, 3, 0, 500, 3, 0},
      {"a step of 0", 1, 0, 3, 0, 500, 3, 0},
      {"no step passed", 1, 1000, 3, 1000, 999, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    playtest::Requests().clear();
    m_notes.clear();
    g_SystemData.m_bLifeByScore = c.on;
    g_SystemData.m_nLifeScoreStep = c.step;
    g_Progress.m_nLives = c.lives;
    g_Progress.m_nGameScore = c.total;
    g_Progress.m_nStageScore = c.stageScore;
    Mode().EndStage();
    EXPECT_EQ(g_Progress.m_nGameScore, c.total + c.stageScore);
    EXPECT_EQ(g_Progress.m_nLives, c.livesAfter);
    EXPECT_EQ(playtest::Sounds().front(), 14);
    EXPECT_EQ(SoundsOf(15).size(), static_cast<size_t>(c.notices));
    EXPECT_EQ(DrawnFrames(), 30 * c.notices) << "each notice waits 30 frames";
    EXPECT_TRUE(Mode().m_Messages.empty()) << "the popups are gone";
  }
}

TEST_F(EndTest, StageTotals) {
  cHero& hero = AddHero(1, 0);
  hero.m_nHP = 40;
  hero.m_nSP = 7;
  for (int stopped = 0; stopped <= 1; ++stopped) {
    SCOPED_TRACE(stopped ? "time stopped" : "time counting");
    cProgressData& p = g_Progress;
    p.m_nTotalTime = 5;
    p.m_nTotalClearTime = 100;
    p.m_nTotalHP = p.m_nTotalSP = 1;
    Mode().m_bTimeStopped = stopped;
    Mode().m_nTimeLimit = 60;
    Mode().m_nPlayTime = 1234;
    Mode().AddStageTotals();
    // The time limit of 60 is added to 5 unless time is stopped; the play time of 1234 goes into
    // the clear time both ways.
    EXPECT_EQ(p.m_nTotalTime, stopped ? 5 : 65);
    EXPECT_EQ(p.m_nTotalClearTime, 1334);
    EXPECT_EQ(p.m_nTotalHP, 41);
    EXPECT_EQ(p.m_nTotalSP, 8);
  }
}

TEST_F(EndTest, RankingPlacesOfTheGenresTheSettingsAndTheStageBothEnable) {
  cRankingHooks hooks;
  // Returning the genre times 10 makes a place name its genre: 0 and 30 come from genres 0 and 3,
  // the two that both lists enable, and the rest are -1.
  hooks.pFindRank = [](int genre, int) { return genre * 10; };
  SetRankingHooks(hooks);
  g_Game.m_bRanking = 1;
  g_SystemData.m_Rankings.At(GAMEKIND_STORY).m_Genres.assign({1, 1, 0, 1, 0});
  g_PlayStage.m_RankGenres.assign({1, 0, 1, 1, 1});
  cProgressData& p = g_Progress;
  p.m_nStageScore = 300;
  p.m_nTotalClearTime = 4500;
  struct Case {
    const char* name;
    int edit;
    std::vector<int> places;
    int newEntry;
  } cases[] = {{"played", 0, {0, -1, -1, 30, -1}, 1}, {"a test play of the editing tool", 1, {-1, -1, -1, -1, -1}, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_bEditToolStart = c.edit;
    // Zeroed for each pass because EndStage adds the stage score of 300 to it.
    p.m_nGameScore = 0;
    // Starts at the opposite of the expected value, so the check proves that EndStage wrote the
    // flag.
    Mode().m_bNewRankEntry = 1 - c.newEntry;
    Mode().m_bRankingEntered = 1;
    Mode().EndStage();
    EXPECT_EQ(std::vector<int>(Mode().m_RankPositions.begin(), Mode().m_RankPositions.end()), c.places);
    EXPECT_EQ(Mode().m_RankValues.At(0), 300);
    EXPECT_EQ(Mode().m_RankValues.At(2), 4500);
    EXPECT_EQ(Mode().m_bNewRankEntry, c.newEntry);
    EXPECT_EQ(Mode().m_bRankingEntered, 0);
  }
  // Without rankings for the game kind nothing is evaluated.
  g_bEditToolStart = 0;
  g_Game.m_bRanking = 0;
  Mode().m_RankValues.assign(5, 77);
  Mode().EndStage();
  EXPECT_EQ(Mode().m_RankValues.At(0), 77);
  EXPECT_EQ(Mode().m_RankPositions.At(0), -1);
}

TEST_F(EndTest, AKilledCharacter) {
  cHero& hero = AddHero(1, 0);
  hero.m_nObjKind = OBJKIND_PLAYER;
  cChara& other = AddChara(2, 0);
  cChara& gone = AddChara(3, 0);
  gone.m_bRemoved = 1;
  Mode().m_nState = STAGE_PLAY;
  EXPECT_EQ(Mode().OnCharaKilled(gone), STEP_GO_ON);
  EXPECT_EQ(Mode().OnCharaKilled(other), STEP_GO_ON);
  EXPECT_EQ(other.m_bRemoved, 1) << "it died";
  EXPECT_TRUE(playtest::Sounds().empty());
  EXPECT_EQ(Mode().OnCharaKilled(hero), STEP_HERO_DIES);
  EXPECT_EQ(playtest::Sounds(), std::vector<int>{8});
  EXPECT_EQ(hero.m_bRemoved, 1) << "the hero's death started";
  EXPECT_EQ(Mode().m_nState, STAGE_PLAY);
  // A death while the stage is being cleared ends the stage.
  cChara& last = AddChara(4, 0);
  // With an end requested, the death of a character other than the hero is enough to end the stage
  // and bring the result state.
  Mode().m_nEndRequest = 1;
  EXPECT_EQ(Mode().OnCharaKilled(last), STEP_STAGE_END);
  EXPECT_EQ(Mode().m_nState, STAGE_RESULT);
  EXPECT_EQ(playtest::Sounds().back(), 14);
}

TEST_F(EndTest, ScoresStayWithinTheirRange) {
  // 999990 + 100 is held at 999999, and 10 - 50 at 0. The first entry spells out the tuple type,
  // which the plain braces after it take over.
  for (auto [before, points, after] : {std::tuple{10, 5, 15}, {999990, 100, 999999}, {10, -50, 0}}) {
    g_Progress.m_nStageScore = before;
    AddPlayerScore(points);
    EXPECT_EQ(g_Progress.m_nStageScore, after);
  }
}

}  // namespace
}  // namespace endtest
