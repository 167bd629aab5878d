// How screen effects run: their frames, the move's and the shake's offsets, blinking,
// back and forth and repeat, paused frames, and the end that clears the effect.
#include <gtest/gtest.h>

#include <string>

#include "stage/chara_effect/effect_tables.h"
#include "stage/stage_support.h"

namespace {

using effecttest::EffectTables;

enum { kMove = 1, kShake, kBlink, kZoom, kZoomTimed, kNone, kSplit };

const std::vector<effecttest::ROW>& ScreenRows() {
  static const std::vector<effecttest::ROW> rows = {
      {kScrEffectMove, {10, 0, 0, 640, 0}},      // 1
      {kScrEffectShakeX, {10, 4, 4}},            // 2
      {kScrEffectBlink, {100, 10}},              // 3
      {kScrEffectZoom, {10, 640, 1280}},         // 4
      {kScrEffectZoom, {10, 800, 800}},          // 5
      {kScrEffectNone, {10}},                    // 6
      {kScrEffectSplitX, {5, 0, 30, 15}},        // 7
  };
  return rows;
}

class ScreenEffectRun : public ::testing::Test {
 protected:
  ScreenEffectRun() : m_tables({}, ScreenRows()) {}
  cScreenEffect& Fx() { return m_world.m_mode.m_ScreenEffect; }
  int FramesToEnd(int limit = 100000) {
    for (int n = 1; n <= limit; ++n) {
      m_world.m_mode.RunScreenEffect(0);
      if (Fx().m_nIndex == 0) return n;
    }
    return -1;
  }

  EffectTables m_tables;
  stagetest::StageWorld m_world;
};

TEST_F(ScreenEffectRun, RunsItsFramesComparingTheTruncatedValue) {
  struct CASE {
    int row, playKind, repeat, frames;
  } cases[] = {
      {kMove, 0, 0, 67},      // 66 additions of 1/6 stay below 11
      {kShake, 0, 0, 67},
      {kZoom, 0, 0, 61},      // 640 to 1280 in steps of 640 / 60
      {kZoom, 1, 0, 60},      // reversed, 1280 down: 60 steps of 32/3 end just below 640
      {kZoom, 2, 0, 121},     // there and back
      {kZoomTimed, 0, 0, 61}, // a timed run: elapsed 1/6 a frame while <= 10
      {kSplit, 0, 0, 31},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(testing::Message() << c.row << " " << c.playKind);
    Fx().Start(c.row, c.playKind, c.repeat);
    EXPECT_EQ(FramesToEnd(), c.frames);
  }
}

TEST_F(ScreenEffectRun, ReversedZoomRunsFromItsEndValue) {
  Fx().Start(kZoom, 1, 0);
  EXPECT_EQ(Fx().m_dValue, 1280);
  m_world.m_mode.RunScreenEffect(0);
  EXPECT_LT(Fx().m_dValue, 1280);
}

TEST_F(ScreenEffectRun, MoveSlidesSixtyFourDotsATenth) {
  Fx().Start(kMove, 0, 0);
  for (int i = 0; i < 6; ++i) m_world.m_mode.RunScreenEffect(0);
  EXPECT_EQ(Fx().m_nA, 53);  // from the value before the 6th step, 5/6
  m_world.m_mode.RunScreenEffect(0);
  EXPECT_EQ(Fx().m_nA, 63);  // six sixths add up to just below 1
  int last = 0;
  while (Fx().m_nIndex != 0) {
    EXPECT_EQ(Fx().m_nB, 0);
    last = Fx().m_nA;
    m_world.m_mode.RunScreenEffect(0);
  }
  EXPECT_GT(last, 640);  // the last frames slide the picture out of the screen
}

TEST_F(ScreenEffectRun, ShakeSwingsBetweenItsWidths) {
  Fx().Start(kShake, 0, 0);
  // 4 swings x 4 dots x 4 over 60 frames: 16/15 dot a frame.
  m_world.m_mode.RunScreenEffect(0);
  EXPECT_DOUBLE_EQ(Fx().m_dAux, 64.0 / 60);
  int turns = 0, dir = Fx().m_nA;
  for (int i = 1; i < 60; ++i) {
    m_world.m_mode.RunScreenEffect(0);
    EXPECT_LE(std::abs(Fx().m_dAux), 4);
    if (Fx().m_nA != dir) ++turns, dir = Fx().m_nA;
  }
  EXPECT_EQ(turns, 8);
}

TEST_F(ScreenEffectRun, BlinkHidesFirstForElevenFrames) {
  Fx().Start(kBlink, 0, 0);
  std::string s;
  for (int i = 0; i < 42; ++i) {
    s += Fx().m_nB == 0 ? '.' : 'o';
    m_world.m_mode.RunScreenEffect(0);
  }
  EXPECT_EQ(s, "...........oooooooooo..........oooooooooo.");
}

TEST_F(ScreenEffectRun, PausedFramesStandStillAndKindZeroNeverEnds) {
  Fx().Start(kZoom, 0, 0);
  for (int i = 0; i < 100; ++i) m_world.m_mode.RunScreenEffect(1);
  EXPECT_EQ(Fx().m_dValue, 640);
  EXPECT_EQ(Fx().m_nIndex, kZoom);
  Fx().Start(kNone, 0, 0);
  EXPECT_EQ(FramesToEnd(5000), -1);
}

TEST_F(ScreenEffectRun, RepeatCyclesUntilReplaced) {
  Fx().Start(kZoom, 2, 1);
  EXPECT_EQ(FramesToEnd(1000), -1);
  Fx().Start(0, 0, 0);
  EXPECT_EQ(Fx().m_nIndex, 0);
}

}  // namespace
