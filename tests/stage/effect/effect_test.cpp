// Effects and pictures: where a hit effect lands and how it jitters, how long an
// effect plays, the countdown of a timed picture, screen-fixed pictures, and the
// picture list kept in step with its surfaces.
#include <gtest/gtest.h>

#include "data/project/database.h"
#include "data/tables/runtime_tables.h"
#include "draw/blit/fill.h"
#include "draw/surface/bitmaps.h"
#include "draw/surface/create.h"
#include "foundation/random.h"
#include "shell/globals/shell_globals.h"
#include "stage/draw/draw_stage_support.h"
#include "stage/draw/layer_ops.h"
#include "stage/effect/effect.h"
#include "stage/object/stage_obj.h"

namespace {

// Exercises hit effects and pictures directly, without running a stage loop. The effect tests swap
// in a four-row effect table, rebuild g_EffectSteps from it, then read the fields of constructed
// cEffect objects or call Draw until it returns nonzero. The picture tests grow three lists in
// step (pictures, surfaces, bitmap definitions) and draw them singly or through DrawPictures. Both
// fixtures change globals and put back or empty them afterwards.
HITBOX Box(double l, double t, double r, double b) {
  HITBOX box;
  box.dLeft = l;
  box.dTop = t;
  box.dRight = r;
  box.dBottom = b;
  return box;
}

class EffectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_saved = g_Database.m_Effect;
    g_Database.m_Effect.assign(4, cEffectData());
    g_Database.m_Effect[2].m_bEnlarge = 1;
    // Rows 1 and 2 differ in m_bEnlarge alone, which lets the scale 3 cases tell a 96-dot cell
    // from a 32-dot one. Row 3 keeps no frames and serves as the empty effect.
    for (int row : {1, 2}) {
      g_Database.m_Effect[static_cast<size_t>(row)].m_Frames.assign(2, cEffectFrame());
      g_Database.m_Effect[static_cast<size_t>(row)].m_Frames[1].m_nPicture = 1;
    }
    // The steps are derived from m_Effect, so they are rebuilt after the last change to the table,
    // and again once the old table is back.
    BuildEffectFrameTable(g_EffectSteps);
  }
  void TearDown() override {
    g_Database.m_Effect = m_saved;
    BuildEffectFrameTable(g_EffectSteps);
  }
  stagetest::StageWorld m_world;
  cSafeVector<cEffectData> m_saved;
};

TEST_F(EffectTest, HitEffectsSitOnTheOverlapWithAJitter) {
  // Worked for the first case: x overlaps from 120 to 131 and y from 210 to 231. With both edges
  // counted that is 12 by 22, so the middle is 6 and 11 dots in, and taking off half a 32-dot cell
  // gives (110, 205).
  struct Case {
    const char* what;
    int row, scale;
    HITBOX a, b;
    int x, y, size, jitter;  // before the jitter; cell 32 x scale; jitter range
  } cases[] = {
      {"overlap", 1, 1, Box(100, 200, 131, 231), Box(120, 210, 150, 240), 120 + 6 - 16, 210 + 11 - 16, 32, 4},
      {"no overlap: around the stage's (0, 0)", 1, 1, Box(0, 0, 10, 10), Box(100, 100, 110, 110), -16, -16, 32, 4},
      {"a giant of scale 3 with a scalable row", 2, 3, Box(0, 0, 95, 95), Box(0, 0, 95, 95), 48 - 48, 48 - 48, 96, 12},
      {"scale 3 with a row that does not scale", 1, 3, Box(0, 0, 95, 95), Box(0, 0, 95, 95), 48 - 16, 48 - 16, 32, 4},
  };
  for (const Case& c : cases) {
    SeedRandom(7);
    // Predicts the jitter from the same seed, x before y. The second SeedRandom rewinds the
    // sequence so that the constructor gets the same two numbers; swapped draws there would break
    // the match.
    const int jx = Random(-c.jitter, c.jitter), jy = Random(-c.jitter, c.jitter);
    SeedRandom(7);
    const uint64_t draws = RandomDrawCount();
    const cEffect e(c.row, c.a, c.b, c.scale);
    EXPECT_EQ(RandomDrawCount() - draws, 2u) << c.what;
    EXPECT_DOUBLE_EQ(e.m_dX, c.x + jx) << c.what;
    EXPECT_DOUBLE_EQ(e.m_dY, c.y + jy) << c.what;
    EXPECT_EQ(e.m_nWidth, c.size) << c.what;
    EXPECT_EQ(e.m_bStretch, c.size > 32 ? 1 : 0) << c.what;
    EXPECT_EQ(e.m_bAnimateWhileWaiting, 0) << c.what;
  }
}

TEST_F(EffectTest, AnEffectPlaysItsFramesOnceAndPausedFramesWait) {
  cEffect e(1, 0, 0, 32, 32, 0);
  EXPECT_EQ(e.m_bStretch, 0);
  int drawn = 0;
  for (; drawn < 100 && e.Draw(&BackBuffer, 0) == 0; ++drawn) {
    // This paused draw falls between two counted ones and is left out of drawn, so the total of 11
    // also shows that the pause used up no step.
    if (drawn == 3) {
      const int tick = e.m_Anime.m_nTick;
      EXPECT_EQ(e.Draw(&BackBuffer, 1), 0);
      EXPECT_EQ(e.m_Anime.m_nTick, tick) << "a paused frame does not step";
    }
  }
  EXPECT_EQ(drawn, 11) << "two frames of 6, ended by the 12th step";
  cEffect waiting(1, 0, 0, 64, 32, 1);
  EXPECT_EQ(waiting.m_bStretch, 1);
  waiting.Draw(&BackBuffer, 1);
  EXPECT_EQ(waiting.m_Anime.m_nTick, 1) << "animates while waiting";
  cEffect empty(3, 0, 0, 32, 32, 0);
  EXPECT_EQ(empty.Draw(&BackBuffer, 0), 1) << "a row without frames ends at its first draw";
}

class PictureTest : public drawtest::StageDrawTest {
 protected:
  void SetUp() override {
    StageDrawTest::SetUp();
    m_world->m_mode.m_nState = STAGE_PLAY;
    m_world->m_mode.m_ScrollX.m_dPos = 320;
    m_world->m_mode.m_ScrollY.m_dPos = 320;
  }
  void TearDown() override {
    DDReleaseSurfaceList(g_PictureSurfaces);
    g_PictureSurfaces.clear();
    g_PictureBmpDefs.clear();
    StageDrawTest::TearDown();
  }
  // A picture with its surface of w x h in colour c.
  cPicture& Add(int w, int c, int durationKind, int countdown, int screenFixed) {
    g_PictureSurfaces.emplace_back();
    g_PictureBmpDefs.emplace_back();
    EXPECT_TRUE(DDCreateSurface(&g_PictureSurfaces.back(), w, 8, 1, 1, 0, 0, 0));
    DDFillRectPal(&g_PictureSurfaces.back(), 0, 0, w, 8, static_cast<DWORD>(c));
    m_world->m_mode.m_Pictures.emplace_back();
    cPicture& p = m_world->m_mode.m_Pictures.back();
    p.Set(1, 400, 400, w, 8, screenFixed, 0, 100, durationKind, countdown, 0, 0, 0);
    return p;
  }
};

TEST_F(PictureTest, ATimedPictureIsDrawnForItsCountdown) {
  cPicture& p = Add(8, 7, 2, 60, 0);
  int drawn = 0;
  while (drawn < 100 && p.Draw(&BackBuffer, &g_PictureSurfaces.back(), 0) == 0) ++drawn;
  EXPECT_EQ(drawn, 60);
  cPicture& q = Add(8, 7, 2, 1, 0);
  // The countdown is 1, so if a paused draw counted, the second call would already report the end.
  EXPECT_EQ(q.Draw(&BackBuffer, nullptr, 1), 0);
  EXPECT_EQ(q.Draw(&BackBuffer, nullptr, 1), 0) << "paused frames do not count";
  cPicture& kept = Add(8, 7, 1, 0, 0);
  EXPECT_EQ(kept.Draw(&BackBuffer, nullptr, 0), 0) << "until the stage ends";
}

TEST_F(PictureTest, AScreenFixedPictureStaysWhileTheStageScrolls) {
  Add(8, 7, 1, 0, 1);
  m_world->m_mode.m_Pictures.back().m_nLayer = 1;
  Add(8, 8, 1, 0, 0);
  // Both pictures were set while the scroll was 320. The fixed one keeps 400 - 320 = 80, the other
  // follows to 70 with the fraction of 330.7 dropped, and column 69 still shows the background 9.
  m_world->m_mode.m_ScrollX.m_dPos = 330.7;
  DDFillRectPal(&BackBuffer, 0, 0, 640, 480, 9);
  DrawPictures(m_world->m_mode, 1, 0);
  DrawPictures(m_world->m_mode, 0, 0);
  EXPECT_EQ(Screen(80, 80), 7u) << "at its first screen place";
  EXPECT_EQ(Screen(70, 80), 8u) << "400 - 330";
  EXPECT_EQ(Screen(69, 80), 9u);
}

TEST_F(PictureTest, FinishedPicturesLeaveWithTheirSurfaces) {
  Add(8, 7, 1, 0, 0);
  // Timed with no countdown left, so it ends at its first draw. The widths 8, 16 and 24 show that
  // its own surface left with it and not a neighbour's.
  Add(16, 7, 2, 0, 0);
  Add(24, 7, 1, 0, 0);
  DrawPictures(m_world->m_mode, 0, 0);
  ASSERT_EQ(m_world->m_mode.m_Pictures.size(), 2u);
  ASSERT_EQ(g_PictureSurfaces.size(), 2u);
  EXPECT_EQ(g_PictureBmpDefs.size(), 2u);
  EXPECT_EQ(g_PictureSurfaces.front().nWidth, 8);
  EXPECT_EQ(g_PictureSurfaces.back().nWidth, 24);
  EXPECT_EQ(m_world->m_mode.m_Pictures.back().m_nWidth, 24);
}

}  // namespace
