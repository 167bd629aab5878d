/*
 * Checks one frame of stage play: how hits are spread over sub-steps, the two clocks, pause,
 * recording and playback, removal outside the view, quitting and death by squeezing. The clock
 * tests call the counting methods directly. Most others build a PlayWorld, change the stage
 * settings, call SetStage, force the state to STAGE_PLAY and then call Play once per frame.
 * Results are read from the mode's counters and from the sounds and closes sent to the recording
 * window, which are emptied after set-up where only the frames' own requests should count.
 */
#include <gtest/gtest.h>
#include <SDL_scancode.h>
#include <climits>

#include <fstream>
#include <iterator>

#include "foundation/log.h"

#include "platform/input/keyboard.h"
#include "stage/mode/play_support.h"
#include "stage/mode/set_stage.h"
#include "stage/replay/replay_file.h"

using playtest::PlayWorld;

namespace {

// The cases below rely on hit level 11 giving one sub-step a frame and level 4 giving four. The
// scroll speed is in tenths of a dot per frame, so 40 moves the view 4 dots.
stagetest::StageSpec Spec(int hitLevel, int autoScrollX = 0) {
  stagetest::StageSpec s;
  s.width = 60;
  s.height = 20;
  s.hitLevel = hitLevel;
  s.autoScrollX = autoScrollX;
  return s;
}

}  // namespace

// The M hits fall at t = k * N / M for k from 0 to M - 1, rounded down to an entry. For N = 10, M
// = 3 that is 0, 3.33 and 6.67, so entries 0, 3 and 6 are set.
TEST(PlayFrame, GroupHitStepsSpreadTheHitsOverTheSubSteps) {
  struct Case {
    int n, m;
    std::vector<int> steps;
  } cases[] = {
      {3, 0, {1, 1, 1}},     // 0: every sub-step
      {4, 2, {1, 0, 1, 0}},  // t = 0, 2
      {3, 2, {1, 1, 0}},     // t = 0, 1.5
      {2, 3, {1, 1}},        // t = 0, 0.67, 1.33: entry 0 set twice
      {1, 5, {1}},
      {10, 3, {1, 0, 0, 1, 0, 0, 1, 0, 0, 0}},
      {4, 3, {1, 1, 1, 0}},  // t = 0, 1.33, 2.67
      // Counts no stage of the editing tool writes: below 0 as 0, far above N as N.
      {3, -1, {1, 1, 1}},
      {4, -128, {1, 1, 1, 1}},
      {2, INT_MIN, {1, 1}},
      {2, INT_MAX, {1, 1}},
  };
  for (const Case& c : cases) {
    cSafeVector<int> steps;
    BuildGroupHitSteps(steps, c.n, c.m);
    EXPECT_EQ(std::vector<int>(steps.begin(), steps.end()), c.steps) << "N " << c.n << " M " << c.m;
  }
}

TEST(PlayFrame, TimeLimitCountsOncePerSixtyFrames) {
  struct Case {
    int start;
    int frames;
    int expected;
    int upAt;  // frame on which the time is up; 0 never
  } cases[] = {
      {0, 60, 0, 60},
      {1500, 60, 999, 0},  // above 999 no time-out
      {2, 120, 0, 120},
      {5, 59, 5, 0},
  };
  for (const Case& c : cases) {
    stagetest::StageWorld world;
    // The frame counter is shared between worlds. Without the restart, frames left over from the
    // case before would bring the count forward and shift upAt.
    ResetFrameTiming();
    world.m_mode.m_nTimeLimit = c.start;
    world.m_mode.m_bTimeStopped = 0;
    int upAt = 0;
    for (int f = 1; f <= c.frames; ++f)
      if (world.m_mode.CountTimeLimit(-1) && !upAt) upAt = f;
    EXPECT_EQ(world.m_mode.m_nTimeLimit, c.expected) << c.start;
    EXPECT_EQ(upAt, c.upAt) << c.start;
  }
  // A stopped clock does not count, nor does it advance the shared counter.
  stagetest::StageWorld world;
  ResetFrameTiming();
  world.m_mode.m_nTimeLimit = 0;
  world.m_mode.m_bTimeStopped = 1;
  for (int f = 0; f < 120; ++f) EXPECT_EQ(world.m_mode.CountTimeLimit(-1), 0);
  world.m_mode.m_bTimeStopped = 0;
  // Starts at 1 because the call that ends the loop is not counted in its body.
  int calls = 1;
  while (!world.m_mode.CountTimeLimit(-1)) calls += 1;
  EXPECT_EQ(calls, 60);
}

// The time is in hundredths of a second, frames * 100 / 60 rounded down. Frame 359999 gives
// 599998; frame 360000 would give 600000 and is held at 599999.
TEST(PlayFrame, PlayTimeAssumesSixtyFramesAndStopsAtItsCap) {
  stagetest::StageWorld world;
  cModeStage& m = world.m_mode;
  m.CountPlayTime();
  EXPECT_EQ(m.m_nPlayTime, 1);  // 100 / 60
  // Only the frame count is moved. The time jumps from 1 to 100, which shows that it is worked out
  // from the frames and not added up.
  m.m_nPlayFrames = 59;
  m.CountPlayTime();
  EXPECT_EQ(m.m_nPlayTime, 100);
  m.m_nPlayFrames = 359998;
  m.CountPlayTime();
  EXPECT_EQ(m.m_nPlayTime, 599998);
  m.CountPlayTime();
  EXPECT_EQ(m.m_nPlayTime, 599999);
  EXPECT_EQ(m.m_nPlayFrames, 360000);
  m.CountPlayTime();
  EXPECT_EQ(m.m_nPlayFrames, 360000) << "the frames stop with the time";
  EXPECT_EQ(m.m_nPlayTime, 599999);
}

TEST(PlayFrame, HeldSpaceKeyEntersPauseWithItsSoundEveryFrame) {
  PlayWorld world(Spec(11));
  cModeStage& m = world.m_mode;
  m.SetStage(0, 1);
  playtest::Requests().clear();
  plat::input::SetScancodeDown(SDL_SCANCODE_SPACE, true);
  for (int round = 0; round < 2; ++round) {
    // Pausing changed the state, so each round goes back to play with the key still down. The
    // second sound shows that holding is enough and no new press is needed.
    m.m_nState = STAGE_PLAY;
    m.m_nSubState = 5;
    const int frame = m.m_nFrame;
    m.Play();
    EXPECT_EQ(m.m_nState, STAGE_PAUSE);
    EXPECT_EQ(m.m_nSavedState, STAGE_PLAY);
    EXPECT_EQ(m.m_nSavedSubState, 5);
    EXPECT_EQ(m.m_nSubState, 0);
    EXPECT_EQ(m.m_nFrame, frame) << "the frame ends before it is counted";
  }
  plat::input::SetScancodeDown(SDL_SCANCODE_SPACE, false);
  EXPECT_EQ(playtest::Sounds(), (std::vector<int>{4, 4}));
  m.m_nState = STAGE_PLAY;
  m.Play();
  EXPECT_EQ(m.m_nState, STAGE_PLAY);
  EXPECT_EQ(m.m_nFrame, 1);
}

TEST(PlayFrame, TimeLimitZeroKillsTheHeroOnTheSixtiethFrame) {
  PlayWorld world(Spec(11));
  cModeStage& m = world.m_mode;
  // Has to come before SetStage, which takes the limit over into the mode. With the flag at 0 it
  // would set 999 and stop the clock.
  g_PlayStage.m_bTimeLimit = 1;
  g_PlayStage.m_nTimeLimit = 0;
  m.SetStage(0, 1);
  world.Row(0, 59, 3);  // a floor, so that only the time limit ends the hero
  m.m_nState = STAGE_PLAY;
  playtest::Requests().clear();
  for (int f = 1; f < 60; ++f) m.Play();
  EXPECT_EQ(FirstHero()->m_bRemoved, 0);
  // One sub-step a frame at hit level 11, so 59 frames make 59.
  EXPECT_EQ(m.m_nSubStepTotal, 59);
  m.Play();
  EXPECT_NE(FirstHero()->m_bRemoved, 0);
  EXPECT_EQ(m.m_nSubStepTotal, 59) << "the frame of the death runs no sub-step";
  EXPECT_EQ(playtest::Sounds(), (std::vector<int>{8}));
  // The dying hero is not killed again when the clock next runs out.
  for (int f = 0; f < 60; ++f) m.Play();
  EXPECT_EQ(playtest::Sounds(), (std::vector<int>{8}));
  // The play time goes on counting while the hero is dying: 60 frames up to the death and 60 after
  // it.
  EXPECT_EQ(m.m_nPlayFrames, 120);
}

TEST(PlayFrame, LiveFramesAreRecordedAfterTheButtonLock) {
  PlayWorld world(Spec(11));
  cModeStage& m = world.m_mode;
  m.SetStage(0, 1);
  m.m_nState = STAGE_PLAY;
  m.m_bButtonLock = 1;
  cInput& in = g_Inputs.At(0);
  // Direction and buttons. The lock blanks the buttons of the first two frames but leaves the
  // directions; the third frame holds no button and ends the lock, so button word 1 of the fourth
  // gets through.
  const uint16_t words[][2] = {{1, 2}, {4, 2}, {0, 0}, {8, 1}};
  for (const auto& w : words) {
    in.m_wDir = w[0];
    in.m_wButtons = w[1];
    m.Play();
  }
  EXPECT_EQ(g_Replay.FrameCount(), 4);
  // Reading goes on from the log's cursors, so they must return to the first frame before
  // ReadNext.
  g_Replay.RewindCursors();
  const uint16_t expected[][2] = {{1, 0}, {4, 0}, {0, 0}, {8, 1}};  // the lock ends with no button held
  for (const auto& w : expected) {
    cInput out;
    ASSERT_EQ(g_Replay.ReadNext(out), 0);
    EXPECT_EQ(out.m_wDir, w[0]);
    EXPECT_EQ(out.m_wButtons, w[1]);
  }
  EXPECT_EQ(g_Replay.m_nSeed, 1234);
}

TEST(PlayFrame, ReplayEndRestartsTheAttemptFromReady) {
  PlayWorld world(Spec(11));
  cModeStage& m = world.m_mode;
  g_StageSettings.CopySettings(g_PlayStage);
  m.SetStage(0, 1);
  m.m_nState = STAGE_PLAY;
  for (int f = 0; f < 3; ++f) m.Play();
  // Play the recorded attempt back from its file.
  const std::string path = ::testing::TempDir() + "play_frame_test.rplz_771";
  ASSERT_TRUE(WriteReplayFile(g_Replay, path.c_str(), g_PlayStage, g_StageSettings, g_Progress));
  g_PlayStage.m_strPath = path;
  // Switched on only after the recording, since a set-up in playback reads the file named by
  // m_strPath, which did not exist before.
  playtest::SetReplayPlayback(true);
  // Cleared so that the 1234 expected below can only come from the restart.
  m.m_nSeed = 0;
  g_Replay.RewindCursors();
  for (int f = 0; f < 3; ++f) m.Play();
  EXPECT_EQ(m.m_nState, STAGE_PLAY);
  // Three live frames and three played back; the next Play finds the log used up and starts over.
  EXPECT_EQ(m.m_nFrame, 6);
  m.Play();
  EXPECT_EQ(m.m_nState, STAGE_READY);
  EXPECT_EQ(m.m_nFrame, 0);
  EXPECT_EQ(m.m_nSeed, 1234) << "the stored seed";
  EXPECT_FALSE(m.IsFailed());
  EXPECT_EQ(FirstHero() != nullptr, true);
}

TEST(PlayFrame, UnreadableReplayFailsTheSetUp) {
  PlayWorld world(Spec(11));
  cModeStage& m = world.m_mode;
  playtest::SetReplayPlayback(true);
  g_PlayStage.m_strPath = ::testing::TempDir() + "no such replay.rplz_771";
  // Empties the posted closes, so that the count below belongs to SetStage alone.
  PlayWorld::TakeCloses();
  m.SetStage(1, 1);
  EXPECT_TRUE(m.IsFailed());
  EXPECT_EQ(PlayWorld::TakeCloses(), 1);
  EXPECT_TRUE(g_Heroes.empty()) << "no attempt is set up";
}

TEST(PlayFrame, OutOfAreaRemovalRunsInTheFirstSubStepOnly) {
  // The view scrolls 4 dots a frame.  A character whose right edge lies 1.5 dots
  // past the view's left edge leaves the view during the first frame; the activity
  // pass at the start of a sub-step decides what is on screen, and only the first
  // sub-step of a frame removes, so with one sub-step or four it goes in the second
  // frame.
  struct Case {
    int hitLevel;  // 11: N = 1, 4: N = 4
    size_t left;
  } cases[] = {{11, 1}, {4, 1}};
  for (const Case& c : cases) {
    // A hero at column 30 of 60 keeps the view clear of the stage's ends, leaving it room to
    // scroll.
    PlayWorld world(Spec(c.hitLevel, 40), 30, 2);
    cModeStage& m = world.m_mode;
    // Set before SetStage, which turns the area switches into the mode's removal flags.
    g_PlayStage.m_Areas[AREA_CHARAS].m_bLeft = 1;
    m.SetStage(0, 1);
    m.m_nState = STAGE_PLAY;
    const double left = m.m_ScrollX.m_dPos;
    auto* chara = new cChara;
    chara->m_bActive = 1;
    chara->m_dX = left - 31;
    chara->m_dRight = left + 1.5;
    chara->m_dY = 400;
    chara->m_dBottom = 431;
    chara->m_nLife = INT_MAX;
    // It acts: alive and standing still (no scroll sync), so that only the area
    // removes it.
    chara->m_nHP = 1;
    chara->m_bScrollSync = 0;
    // The list owns the character from here on; PlayWorld deletes whatever the frames leave in it,
    // so it must come from new.
    g_Charas.push_back(chara);
    m.Play();
    EXPECT_DOUBLE_EQ(m.m_ScrollX.m_dPos, left + 4) << c.hitLevel;
    EXPECT_EQ(g_Charas.size(), c.left) << c.hitLevel;
    m.Play();
    EXPECT_EQ(g_Charas.size(), 0u) << c.hitLevel;
  }
}

TEST(PlayFrame, QuitFlagOnlyAsksToCloseAgain) {
  PlayWorld world(Spec(11));
  cModeStage& m = world.m_mode;
  m.SetStage(0, 1);
  m.m_nState = STAGE_PLAY;
  m.m_bQuit = 1;
  PlayWorld::TakeCloses();
  // Each Play with the flag set posts one close and returns before the frame is counted.
  m.Play();
  m.Play();
  EXPECT_EQ(PlayWorld::TakeCloses(), 2);
  EXPECT_EQ(m.m_nFrame, 0);
}

TEST(PlayFrame, SqueezedHeroDiesOnlyWithoutTheMoveTypeWait) {
  struct Case {
    int wait;
    bool dies;
  } cases[] = {{0, true}, {2, false}};
  for (const Case& c : cases) {
    PlayWorld world(Spec(11), 12, 5);
    cModeStage& m = world.m_mode;
    m.SetStage(0, 1);
    m.m_nState = STAGE_PLAY;
    world.Put(11, 5);
    world.Put(13, 5);
    cHero& hero = *FirstHero();
    hero.m_bFlying = 1;
    hero.m_nBlockMode = BLOCKMODE_STOP;
    hero.m_nWidth = hero.m_nBaseWidth = 56;
    hero.m_nHeight = hero.m_nBaseHeight = 24;
    // Counted from the left of column 11, the hero covers dots 20 to 75. Block 11 ends at 31 and
    // block 13 starts at 64, so both sides are hit and the 32-dot gap cannot hold a width of 56.
    hero.m_dX = stagetest::Dot(11) + 20;  // 12 dots into each block
    // Dots 4 to 27 of the row, so the rows above and below are not touched.
    hero.m_dY = stagetest::Dot(5) + 4;
    hero.ClampX(2);
    hero.ClampY(2);
    hero.m_nMoveTypeWait = c.wait;
    playtest::Requests().clear();
    const std::string tracePath = ::testing::TempDir() + "play_frame_trace" + std::to_string(c.wait) + ".txt";
    // Removes the trace of an earlier run, whose lines could otherwise satisfy the searches below.
    std::remove(tracePath.c_str());
    SetTrace(1, tracePath.c_str());
    RestartTraceRunForTests();
    m.Play();
    // Tracing covers the single Play and is turned off before the file is read.
    SetTrace(0, nullptr);
    std::ifstream file(tracePath, std::ios::binary);
    const std::string trace((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(trace.find("Player[P1].LRUD = 1,1,") != std::string::npos, c.dies) << trace;
    EXPECT_EQ(trace.find("Dead SP") != std::string::npos, c.dies) << trace;
    EXPECT_EQ(hero.m_bRemoved != 0, c.dies) << c.wait;
    // Sound 8 is the one that death by the time limit requests too.
    EXPECT_EQ(playtest::Sounds(), c.dies ? std::vector<int>{8} : std::vector<int>{}) << c.wait;
    if (c.dies) {
      EXPECT_DOUBLE_EQ(hero.m_dX, stagetest::Dot(11) + 20) << "the saved position is put back";
    }
  }
}
