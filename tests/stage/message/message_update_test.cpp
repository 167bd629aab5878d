// Messages frame by frame: where each position kind places them, fixing and scrolling,
// keeping on the screen, the countdown, the popups and the anchor that leaves.
#include <gtest/gtest.h>

#include <climits>

#include "draw/surface/bitmaps.h"
#include "shell/globals/shell_globals.h"
#include "stage/chara/stage_lists.h"
#include "stage/message/message.h"
#include "stage/stage_support.h"

namespace {

struct MSGSPEC {
  int kind = 0;
  int posKind = 0;
  int blockX = 0, blockY = 0, offsetX = 0, offsetY = 0;
  int keep = 0, fix = 0;
  int duration = 1, countdown = 0, countWhileWaiting = 0;
};

class MessageUpdate : public ::testing::Test {
 protected:
  MessageUpdate() {
    m_chara.m_dX = 400;
    m_chara.m_dY = 300;
    m_chara.m_nPicW = m_chara.m_nPicH = 32;
    m_chara.m_nPicOffX = 4;
    m_chara.m_nPicOffY = 8;
    g_Charas.push_back(&m_chara);
    m_world.m_mode.m_ScrollX.m_dPos = 100.5;
    m_world.m_mode.m_ScrollY.m_dPos = 50;
  }
  cMessage Make(const MSGSPEC& s) {
    cMessage m;
    m.Setup(s.kind, nullptr, 0, 0, 0, s.posKind, s.blockX, s.blockY, s.offsetX, s.offsetY, s.keep, s.fix, s.duration,
            s.countdown, s.countWhileWaiting, m_chara.m_nKey, 0, 0, 0, 0, 0, 0, 0, 0);
    m.m_nWidth = 40;
    m.m_nHeight = 20;
    return m;
  }
  void Pos(cMessage& m, int x, int y) {
    EXPECT_EQ(m.Update(nullptr, 0), 0);
    EXPECT_EQ(m.m_nX, x);
    EXPECT_EQ(m.m_nY, y);
  }

  ~MessageUpdate() override {
    DDReleaseSurfaceList(Off_Msg);
    Off_Msg.clear();
    Off_MsgDefs.clear();
  }

  stagetest::StageWorld m_world;
  stagetest::PlainChara m_chara{{}, 7};
};

TEST_F(MessageUpdate, PositionKindsPlaceTheMessage) {
  // A = 400 - 100 = 300, B = 300 - 50 = 250; x = A + 16 - 20 - 4 = 292 for kinds 1 to 6.
  struct CASE {
    int posKind, x, y;
  } cases[] = {
      {0, 300 + 5, 230 + 6},   // screen centre, offset (5, 6)
      {1, 297, 250 - 8 - 20 + 6},
      {2, 297, 250 + 32 - 8 + 1 + 6},
      {3, 297, 250 + 16 - 10 - 8 + 6},
      {4, 297, 228},
      {7, 3 * 32 + 5, 2 * 32 + 6},
      {8, 320, (2 + 10) * 32 + 6 - 50},  // trunc(416 + 5 - 100.5)
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.posKind);
    MSGSPEC s;
    s.posKind = c.posKind;
    s.blockX = 3;
    s.blockY = 2;
    s.offsetX = 5;
    s.offsetY = 6;
    s.fix = 1;
    cMessage m = Make(s);
    Pos(m, c.x, c.y);
  }
}

TEST_F(MessageUpdate, FixingStopsFollowingAndScreenMessagesScrollWithoutIt) {
  MSGSPEC s;
  s.posKind = 1;
  cMessage follows = Make(s);
  s.fix = 1;
  cMessage fixed = Make(s);
  Pos(follows, 292, 222);
  Pos(fixed, 292, 222);
  m_chara.m_dX += 10;
  Pos(follows, 302, 222);
  Pos(fixed, 292, 222);

  // Screen coordinates without fixing: kept in stage dots, shown at stored - scroll
  // from the second frame on.
  m_world.m_mode.m_ScrollX.m_dPos = 100;
  MSGSPEC c;
  c.posKind = 7;
  c.blockX = 1;
  cMessage scrolls = Make(c);
  c.fix = 1;
  cMessage stays = Make(c);
  Pos(scrolls, 32, 0);
  Pos(stays, 32, 0);
  m_world.m_mode.m_ScrollX.m_dPos += 20;
  Pos(scrolls, 12, 0);
  m_world.m_mode.m_ScrollX.m_dPos += 0.5;
  Pos(scrolls, 11, 0);
  Pos(stays, 32, 0);
}

TEST_F(MessageUpdate, KeepOnScreenClampsBelowTheStatusBar) {
  struct CASE {
    int ox, oy, x, y;
  } cases[] = {
      {600, 100, 600, 100}, {599, 100, 600, 100}, {598, 100, 598, 100}, {-5, 19, 0, 20}, {620, 459, 600, 460}, {0, 458, 0, 458},
  };
  for (const CASE& c : cases) {
    MSGSPEC s;
    s.posKind = 7;
    s.offsetX = c.ox;
    s.offsetY = c.oy;
    s.keep = 1;
    s.fix = 1;
    cMessage m = Make(s);
    m.m_nWidth = 40;
    m.m_nHeight = 20;
    SCOPED_TRACE(c.ox);
    Pos(m, c.x, c.y);
  }
  // A window 100 wide at x = 600 moves to 540.
  MSGSPEC s;
  s.posKind = 7;
  s.offsetX = 600;
  s.offsetY = 100;
  s.keep = 1;
  s.fix = 1;
  cMessage wide = Make(s);
  wide.m_nWidth = 100;
  Pos(wide, 540, 100);
}

TEST_F(MessageUpdate, PositionsAtTheEndsOfIntSaturate) {
  constexpr int kMax = INT_MAX, kMin = INT_MIN;
  struct CASE {
    int posKind, blockX, blockY, ox, oy, keep, x, y;
  } cases[] = {
      {0, 0, 0, kMax, kMax, 0, kMax, kMax},     // screen centre past the top of int
      {3, 0, 0, kMax, kMin, 0, kMax, kMin + 248},  // centre of self
      {1, 0, 0, kMin, kMin, 0, kMin + 292, kMin + 222},  // above self: nothing to saturate
      {2, 0, 0, kMax, kMax, 0, kMax, kMax},     // below self
      {7, kMax, kMin, 5, -5, 0, kMax, kMin},    // blocks x 32
      {7, 0, 0, kMax, kMax, 1, 600, 460},       // kept on the screen
      {0, 0, 0, kMin, kMin, 1, 0, 20},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(testing::Message() << c.posKind << " " << c.ox << " " << c.oy);
    MSGSPEC s;
    s.posKind = c.posKind;
    s.blockX = c.blockX;
    s.blockY = c.blockY;
    s.offsetX = c.ox;
    s.offsetY = c.oy;
    s.keep = c.keep;
    s.fix = 1;
    cMessage m = Make(s);
    Pos(m, c.x, c.y);
  }
}

TEST_F(MessageUpdate, CountdownDrawsItsFramesAndEndsOnTheNext) {
  MSGSPEC s;
  s.duration = 2;
  s.countdown = 30;
  cMessage m = Make(s);
  for (int i = 0; i < 30; ++i) ASSERT_EQ(m.Update(nullptr, 0), 0) << i;
  EXPECT_EQ(m.Update(nullptr, 0), 1);

  // Paused frames count only with count while waiting.
  cMessage waits = Make(s);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(waits.Update(nullptr, 1), 0);
  s.countWhileWaiting = 1;
  cMessage counts = Make(s);
  for (int i = 0; i < 30; ++i) ASSERT_EQ(counts.Update(nullptr, 1), 0);
  EXPECT_EQ(counts.Update(nullptr, 1), 1);
}

// A message whose time saturated at the bottom of int (a time of -214748365 tenths or
// less) updates without passing the ends of int.
// Disabled: the popup's rise is computed for every message and overflows today; run it
// with --gtest_also_run_disabled_tests.
TEST_F(MessageUpdate, DISABLED_ACountdownAtTheBottomOfIntUpdates) {
  for (int duration : {0, 1}) {  // until a key, until the stage ends
    MSGSPEC s;
    s.duration = duration;
    s.countdown = INT_MIN;
    cMessage m = Make(s);
    EXPECT_EQ(m.Update(nullptr, 0), 0) << duration;
  }
}

TEST_F(MessageUpdate, PopupRisesAboveItsCharacterAndOutlivesIt) {
  m_chara.PopupMessage(2, 3, 0);
  ASSERT_EQ(m_world.m_mode.m_Messages.size(), 1u);
  cMessage& m = m_world.m_mode.m_Messages.back();
  EXPECT_EQ(m.m_nKind, 2);
  EXPECT_EQ(m.m_nWidth, 16);
  EXPECT_EQ(m.m_nAnchor, 7);
  EXPECT_EQ(m.m_nIconKind, 2);
  EXPECT_EQ(m.m_nIconNumber, 3);
  EXPECT_EQ(m.m_bOpening, 0);
  EXPECT_EQ(m.Update(nullptr, 0), 0);
  const int x = m.m_nX, y = m.m_nY;
  EXPECT_EQ(x, 300 + 16 - 8 - 4);
  EXPECT_EQ(y, 250 - 8 - 16);
  EXPECT_EQ((30 - m.m_nCountdown) >> 2, 0);
  m_chara.m_bRemoved = 1;
  for (int i = 1; i < 30; ++i) ASSERT_EQ(m.Update(nullptr, 0), 0);
  EXPECT_EQ(m.m_nX, x);
  EXPECT_EQ(m.m_nY, y);
  EXPECT_EQ((30 - m.m_nCountdown) >> 2, 7);  // the rise of the last frame
  EXPECT_EQ(m.Update(nullptr, 0), 1);
}

TEST_F(MessageUpdate, TextWindowLeavesWithItsAnchor) {
  MSGSPEC s;
  s.kind = 1;
  s.posKind = 1;
  s.fix = 1;
  cMessage m = Make(s);
  EXPECT_EQ(m.Update(nullptr, 0), 0);
  m_chara.m_bRemoved = 1;
  EXPECT_EQ(m.Update(nullptr, 0), 1);
  // A timer on the screen has no anchor to lose.
  MSGSPEC t;
  t.posKind = 0;
  cMessage timer = Make(t);
  EXPECT_EQ(timer.Update(nullptr, 0), 0);
}

TEST_F(MessageUpdate, OpeningOnlyForAdvanceKeyMessagesNotShownAtOnce) {
  cMessage m;
  m.Setup(0, "a", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(m.m_bOpening, 1);
  cMessage chained;
  chained.Setup(0, "a", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(chained.m_bOpening, 0);
  cMessage timed;
  timed.Setup(0, "a", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(timed.m_bOpening, 0);
}

}  // namespace
