// How character effects run: their frames from start to end, repeat and back and
// forth, timed rows, the blinking kinds' phases, paused and hidden frames, and the
// death display that waits for them.
#include <gtest/gtest.h>

#include "stage/chara_effect/effect_tables.h"
#include "draw/surface/surface.h"
#include "shell/game.h"
#include "stage/object/object_calls.h"
#include "stage/chara/draw/effect_renderers.h"
#include "stage/draw/draw_source.h"
#include "stage/stage_support.h"

namespace {

using effecttest::EffectTables;

enum { kBurst = 1, kBurstRepeat, kRotate, kBlink2, kTimedZoom, kWave, kAlpha3, kWaveLong, kPlain, kPastTable, kBackwards };

const std::vector<effecttest::ROW>& CharaRows() {
  static const std::vector<effecttest::ROW> rows = {
      {kCharaEffectBurst, {5, 0, 32}},          // 1
      {kCharaEffectBurst, {5, 0, 32}},          // 2
      {kCharaEffectRotateA, {10, 0, 1440}},     // 3
      {kCharaEffectBlink, {10, 2}},             // 4
      {kCharaEffectZoom, {3, 48, 48}},          // 5: start = end, timed
      {kCharaEffectWaveH, {5, 0, 32, 2, 2}},    // 6
      {kCharaEffectAlpha, {10, 3}},             // 7
      {kCharaEffectWaveV, {100, 0, 32, 2, 2}},  // 8
      {0, {10, 0, 32}},                         // 9: draws plainly, for ever
      {17, {10, 0, 32}},                        // 10: past the table, drawn as kind 0
      {kCharaEffectBurst, {-5, 0, 32}},         // 11: a run time below 0
  };
  return rows;
}

class CharaEffectRun : public ::testing::Test {
 protected:
  CharaEffectRun() : m_tables(CharaRows(), {}) {}

  // Frames the running effect of the character takes to end when stepped hidden.
  int FramesToEnd(int limit = 100000) {
    for (int n = 1; n <= limit; ++n) {
      m_chara.StepEffectHidden(0);
      if (m_chara.m_Effect.m_nIndex == 0) return n;
    }
    return -1;
  }

  EffectTables m_tables;
  stagetest::StageWorld m_world;
  stagetest::PlainChara m_chara;
};

TEST_F(CharaEffectRun, RunsFromStartToEndInItsFrames) {
  struct CASE {
    int row, playKind, frames;
  } cases[] = {
      {kBurst, 0, 31},       // 32 / 30 a frame, the value compared as a double
      {kBurst, 1, 31},       // the same reversed, from 32 down to 0
      {kRotate, 2, 122},     // four turns forward in 61 frames, four back in 61
      {kTimedZoom, 0, 19},   // 1/6 tenth a frame while elapsed <= 3
      {kBlink2, 0, 61},      // blinking kinds run 0 to p0 in steps of 1/6
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.row);
    StartCharaEffect(m_chara, c.row, c.playKind, 0);
    EXPECT_EQ(FramesToEnd(), c.frames);
  }
}

TEST_F(CharaEffectRun, ReversedAndBackAndForthRunsTurnAround) {
  StartCharaEffect(m_chara, kRotate, 1, 0);
  EXPECT_EQ(m_chara.m_Effect.m_dValue, 1440);
  EXPECT_EQ(m_chara.m_Effect.m_bReversed, 1);

  StartCharaEffect(m_chara, kRotate, 2, 0);
  for (int i = 0; i < 61; ++i) m_chara.StepEffectHidden(0);
  EXPECT_EQ(m_chara.m_Effect.m_bReversed, 1);
  EXPECT_EQ(m_chara.m_Effect.m_dValue, 1440);
  EXPECT_NE(m_chara.m_Effect.m_nIndex, 0);
}

TEST_F(CharaEffectRun, RepeatStartsAgainFromTheStart) {
  StartCharaEffect(m_chara, kBurstRepeat, 0, 1);
  for (int i = 0; i < 31; ++i) m_chara.StepEffectHidden(0);
  EXPECT_NE(m_chara.m_Effect.m_nIndex, 0);
  EXPECT_EQ(m_chara.m_Effect.m_dValue, 0);
  EXPECT_EQ(FramesToEnd(2000), -1);
}

TEST_F(CharaEffectRun, RowZeroStopsTheEffect) {
  StartCharaEffect(m_chara, kBurst, 0, 0);
  StartCharaEffect(m_chara, 0, 0, 0);
  EXPECT_EQ(m_chara.m_Effect.m_nIndex, 0);
  EXPECT_EQ(m_chara.m_Effect.Kind(), 0);
}

// Whether each of the first frames shows the character (blink: phase 1, the
// semi-transparent kind: phase 0, read before the frame draws).
std::string Shown(cCharaBase& chara, int frames, int shownPhase) {
  std::string s;
  DRAWSOURCE src;
  for (int i = 0; i < frames; ++i) {
    s += chara.m_Effect.m_nPhase == shownPhase ? 'o' : '.';
    CharaEffectDrawTable[chara.m_Effect.Kind()](chara, &BackBuffer, src, 0, 1);
  }
  return s;
}

TEST_F(CharaEffectRun, BlinkingKindsHideFirstForOneFrameMoreThanTheInterval) {
  StartCharaEffect(m_chara, kBlink2, 0, 0);
  EXPECT_EQ(Shown(m_chara, 11, 1), "...oo..oo..");
  StartCharaEffect(m_chara, kAlpha3, 0, 0);
  EXPECT_EQ(Shown(m_chara, 11, 0), "oooo...ooo.");
}

TEST_F(CharaEffectRun, PausedFramesDrawWithoutAdvancing) {
  DRAWSOURCE src;
  StartCharaEffect(m_chara, kWave, 0, 0);
  DrawEffectWaveH(m_chara, &BackBuffer, src, 0, 1);
  const double value = m_chara.m_Effect.m_dValue;
  for (int i = 0; i < 5; ++i) EXPECT_EQ(DrawEffectWaveH(m_chara, &BackBuffer, src, 1, 1), 0);
  EXPECT_EQ(m_chara.m_Effect.m_dValue, value);
  EXPECT_EQ(m_chara.m_Effect.m_nPhaseCount, 1);
  // Stepped without drawing it advances also in a paused frame.
  DrawEffectWaveH(m_chara, nullptr, src, 1, 0);
  EXPECT_GT(m_chara.m_Effect.m_dValue, value);
  EXPECT_EQ(m_chara.m_Effect.m_nPhaseCount, 2);
}

TEST_F(CharaEffectRun, WavePhaseWrapsAt360) {
  DRAWSOURCE src;
  StartCharaEffect(m_chara, kWaveLong, 0, 0);
  for (int i = 0; i < 359; ++i) DrawEffectWaveV(m_chara, nullptr, src, 0, 0);
  EXPECT_EQ(m_chara.m_Effect.m_nPhaseCount, 359);
  DrawEffectWaveV(m_chara, nullptr, src, 0, 0);
  EXPECT_EQ(m_chara.m_Effect.m_nPhaseCount, 0);
}

TEST_F(CharaEffectRun, HiddenAndTransparentCharactersStillRunTheirEffectOut) {
  for (int transparent = 0; transparent < 2; ++transparent) {
    SCOPED_TRACE(transparent);
    m_chara.m_bHidden = !transparent;
    m_chara.m_Data.m_cTransparent = static_cast<uint8_t>(transparent);
    StartCharaEffect(m_chara, kBurst, 0, 0);
    int frames = 0;
    while (m_chara.m_Effect.m_nIndex != 0 && frames < 100) {
      m_chara.Draw(&BackBuffer, 1);  // still frames too
      ++frames;
    }
    EXPECT_EQ(frames, 31);
  }
}

TEST_F(CharaEffectRun, DeathDisplayWaitsForTheDeathEffect) {
  // The character side: over at once without an effect, else when the effect ends.
  m_chara.m_nObjKind = OBJKIND_COMPUTER;
  EXPECT_EQ(m_chara.DrawPlain(&BackBuffer, 0), 1);
  StartCharaEffect(m_chara, kBurst, 0, 0);
  int frames = 1;
  while (m_chara.DrawPlain(&BackBuffer, 0) == 0 && frames < 100) ++frames;
  EXPECT_EQ(frames, 31);
  EXPECT_EQ(m_chara.m_Effect.m_nIndex, 0);
  // A paused frame neither advances it nor ends it.
  StartCharaEffect(m_chara, kBurst, 0, 0);
  for (int i = 0; i < 40; ++i) EXPECT_EQ(m_chara.DrawPlain(&BackBuffer, 1), 0);

  // The hero side: the effect first, then one second of frames (paused ones not counted).
  m_chara.m_nObjKind = 0;
  int count = 0;
  StartCharaEffect(m_chara, kBurst, 0, 0);
  for (int i = 0; i < 31; ++i) EXPECT_EQ(m_chara.DrawPlain(&BackBuffer, 0, &count), 0);
  EXPECT_EQ(m_chara.m_Effect.m_nIndex, 0);
  EXPECT_EQ(count, 0);
  for (int i = 0; i < g_Game.m_nFps; ++i) {
    EXPECT_EQ(m_chara.DrawPlain(&BackBuffer, 0, &count), 0);
    EXPECT_EQ(m_chara.DrawPlain(&BackBuffer, 1, &count), 0);
  }
  EXPECT_EQ(m_chara.DrawPlain(&BackBuffer, 0, &count), 1);
  // Reported once.
  EXPECT_EQ(m_chara.DrawPlain(&BackBuffer, 0, &count), 0);
}

// A death effect that would never end (kind 0, a kind past the table, a repeating one)
// is shown as no effect: the character side is over at once, the hero's display lasts
// its second; one with a run time below 0 ends at its first frame.
TEST_F(CharaEffectRun, DeathDisplayWithAnEffectThatCannotEndEnds) {
  struct CASE {
    int row, repeat;
  } cases[] = {{kPlain, 0}, {kPastTable, 0}, {kBurst, 1}, {kBackwards, 0}};
  for (const CASE& c : cases) {
    SCOPED_TRACE(testing::Message() << "row " << c.row << " repeat " << c.repeat);
    m_chara.m_nObjKind = OBJKIND_COMPUTER;
    StartCharaEffect(m_chara, c.row, 0, c.repeat);
    EXPECT_EQ(m_chara.DrawPlain(&BackBuffer, 0), 1);
    m_chara.m_nObjKind = 0;
    StartCharaEffect(m_chara, c.row, 0, c.repeat);
    int count = 0, frames = 1;
    while (m_chara.DrawPlain(&BackBuffer, 0, &count) == 0 && frames < 1000) ++frames;
    EXPECT_LE(frames, g_Game.m_nFps + 2);
    EXPECT_EQ(m_chara.m_Effect.m_nIndex, 0);
  }
}

}  // namespace
