// The status bar (items spread with equal gaps, icons, gauges and their warning
// colours) and the time limit with its warning sound.
#include <gtest/gtest.h>

#include "data/project/system_data.h"
#include "draw/blit/fill.h"
#include "foundation/frame_timing.h"
#include "platform/win/window.h"
#include "stage/chara/hero.h"
#include "stage/chara/stage_lists.h"
#include "stage/draw/draw_stage_support.h"
#include "stage/draw/layer_ops.h"
#include "stage/mode/play_support.h"

namespace {

// Palette indices of the status window and of the left gauge in acc.bmp. The right gauge uses 40
// to 42, so a gauge taken from the wrong column is noticed.
constexpr uint32_t kWindow = 5, kFrame = 30, kFill = 31, kLow = 32;

class StatusTest : public drawtest::StageDrawTest {
 protected:
  void SetUp() override {
    StageDrawTest::SetUp();
    WriteBmp("status.bmp", 640, 20, [](int, int) { return 5; });
    LoadSlot(46, "status.bmp");
    // Icons at (16 i, 32) in colour 10 + i; gauge frames at (0 | 64, 128), fills below.
    WriteBmp("acc.bmp", 128, 176, [](int x, int y) {
      if (y >= 32 && y < 48 && x < 80) return 10 + x / 16;
      // Each gauge is 50 dots wide, with three rows of 16: the frame at 128, the fill at 144 and
      // the warning fill at 160.
      if (y >= 128 && x % 64 < 50) return (y < 144 ? 30 : y < 160 ? 31 : 32) + (x >= 64 ? 10 : 0);
      return 0;
    });
    LoadSlot(49, "acc.bmp");
    g_SystemData.m_Gauges.assign(5, cSystemGauge());
    m_world->m_mode.m_nStatusMode = 1;
    m_hero.m_nHP = 50;
    m_hero.m_Data.m_nMaxHP = 100;
    // The list points to a member of the fixture, so TearDown clears it before anything else goes
    // away.
    g_Heroes.push_back(&m_hero);
  }
  void TearDown() override {
    g_Heroes.clear();
    StageDrawTest::TearDown();
  }
  cSystemGauge& Item(int i) { return g_SystemData.m_Gauges[static_cast<size_t>(i)]; }
  // Makes item i visible with its icon. The icon takes 16 dots and each digit another 16, so four
  // digits give 80. Width 0 is used for the gauge.
  void Show(int i, int digits) {
    Item(i).m_bShown = 1;
    Item(i).m_bIcon = 1;
    Item(i).m_nWidth = digits;
  }
  cHero m_hero;
};

// Items 2 and 3 are not shown and take up no room. Item 4 therefore starts at 3 * 99 + 2 * 80 =
// 457, and dot 98 is the last of the first gap.
TEST_F(StatusTest, ItemsAreSpreadWithEqualGaps) {
  for (int i : {0, 1, 4}) Show(i, 4);  // three items 80 wide: gap (638 - 240) / 4 = 99
  DrawStatus(m_world->m_mode);
  EXPECT_EQ(Screen(0, 0), kWindow);
  EXPECT_EQ(Screen(98, 3), kWindow);
  EXPECT_EQ(Screen(99, 3), 10u);
  EXPECT_EQ(Screen(278, 18), 11u);  // 99 + 80 + 99
  EXPECT_EQ(Screen(457, 3), 14u);
}

TEST_F(StatusTest, GaugesFillByTheValueAndWarnAtTheirLine) {
  Show(2, 0);  // 16 + 50 wide: gap (638 - 66) / 2 = 286, the gauge at 302
  // 50 of 100 fills 25 of the 50 dots, so 326 is the last filled dot and 327 shows the frame. A
  // value equal to the low line already warns. A maximum of 0 must give an empty gauge.
  struct Case {
    int hp, max, lowLine;
    int filled;  // dots of fill
    uint32_t fill;
  } cases[] = {{50, 100, 0, 25, kFill}, {50, 100, 50, 25, kLow}, {100, 100, 0, 50, kFill}, {5, 0, 0, 0, kFill}};
  for (const Case& c : cases) {
    m_hero.m_nHP = c.hp;
    m_hero.m_Data.m_nMaxHP = c.max;
    Item(2).m_nLowLine = c.lowLine;
    DrawStatus(m_world->m_mode);
    EXPECT_EQ(Screen(286, 3), 12u);
    if (c.filled > 0) {
      EXPECT_EQ(Screen(302 + c.filled - 1, 3), c.fill) << c.hp << "/" << c.max;
    }
    if (c.filled < 50) {
      EXPECT_EQ(Screen(302 + c.filled, 3), kFrame) << c.hp << "/" << c.max;
    }
    EXPECT_EQ(Screen(352, 3), kWindow);
  }
}

// The back buffer is not cleared between the two halves, so the second check relies on the first
// call having drawn nothing.
TEST_F(StatusTest, NothingWithoutTheStatusSettingOrShownItems) {
  DrawStatus(m_world->m_mode);
  EXPECT_NE(Screen(0, 0), kWindow) << "no item shown";
  Show(0, 4);
  m_world->m_mode.m_nStatusMode = 0;
  DrawStatus(m_world->m_mode);
  EXPECT_NE(Screen(0, 0), kWindow);
}

class TimeLimitTest : public drawtest::StageDrawTest {
 protected:
  void SetUp() override {
    StageDrawTest::SetUp();
    // Digit d is the 32-dot cell at (32 d, 160) in colour 100 + d, and the rest is transparent.
    WriteBmp("word.bmp", 320, 192, [](int x, int y) { return y >= 160 ? 100 + x / 32 : 0; });
    LoadSlot(51, "word.bmp");
    m_oldWindow = g_hWndMain;
    // The main window is replaced by one whose procedure records requests, so that the tests can
    // read the sounds asked for. The old handle returns in TearDown.
    g_hWndMain = CreateHubWindow(playtest::RecordingProc);
    playtest::Requests().clear();
    g_PlayStage.m_nTimeWarning = 30;
  }
  void TearDown() override {
    DestroyWindow(g_hWndMain);
    g_hWndMain = m_oldWindow;
    StageDrawTest::TearDown();
  }
  HWND m_oldWindow = nullptr;
};

TEST_F(TimeLimitTest, WarningSoundOnceASecondAtOrBelowTheWarningTime) {
  cModeStage& mode = m_world->m_mode;
  mode.m_bTimeStopped = 0;
  struct Case {
    // Sound 13 is expected from 30 down to 1, but not at 0 or 31. It also needs permission and the
    // first frame of a second: one counted frame makes time 30 silent.
    int time, soundAllowed, counted;  // counted: frames into the second
    std::vector<int> sounds;
  } cases[] = {
      {999, 1, 0, {}}, {31, 1, 0, {}}, {30, 1, 0, {13}}, {1, 1, 0, {13}}, {0, 1, 0, {}}, {30, 0, 0, {}}, {30, 1, 1, {}},
  };
  for (const Case& c : cases) {
    SkipCount(0, 0);
    for (int i = 0; i < c.counted; ++i) SkipCount(1, 60);
    // Requests of the case before would otherwise be counted again.
    playtest::Requests().clear();
    mode.m_nTimeLimit = c.time;
    DrawTimeLimit(mode, c.soundAllowed);
    EXPECT_EQ(playtest::Sounds(), c.sounds) << c.time << " " << c.soundAllowed << " " << c.counted;
  }
  mode.m_nTimeLimit = 7;
  DDFillRectPal(&BackBuffer, 0, 0, 640, 480, 9);
  DrawTimeLimit(mode, 0);
  // Three digit cells of 32 around the middle start at 272, so the centre one covers 304 to 335
  // and holds dot 320. Digit 7 shows 107.
  EXPECT_EQ(Screen(320, 40), 107u) << "one digit in the middle of three";
  // With the time stopped nothing is drawn, so the dot keeps the fill colour 9.
  mode.m_bTimeStopped = 1;
  DDFillRectPal(&BackBuffer, 0, 0, 640, 480, 9);
  DrawTimeLimit(mode, 1);
  EXPECT_EQ(Screen(320, 40), 9u);
}

}  // namespace
